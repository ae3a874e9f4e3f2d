/*
 * Runs the system update in one window: it reads the configuration row, picks up work an
 * interrupted run left in the tables, and leads the user through the pages. Continuar goes by way
 * of the open sessions to the pending notes, and Actualizar queues the packages and starts a
 * package pass whose callbacks drive the download page. When the pass finishes, recorded data
 * files are interpreted, on a worker thread if the database allows a second connection, and
 * finishRun() chooses the success or the error page. errors_, qap_ and the package bookkeeping
 * carry results from step to step. Widgets are touched only on the GUI thread, so worker results
 * return as queued calls.
 */
#include "admin/ui/vent_g_actualizacion_sistema.h"

#include <atomic>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/settings_mirror.h"
#include "admin/update_right.h"
#include "admin/update_row_secrets.h"
#include "admin/update_source_row.h"
#include "admin/update_window_steps.h"
#include "data/background_reader.h"
#include "data/data_context.h"
#include "data/table.h"
#include "platform/day_numbers.h"
#include "platform/ini_file.h"
#include "platform/program_paths.h"
#include "platform/secret_store.h"
#include "platform/text_line_writer.h"
#include "platform/version_info.h"

namespace orvek::admin {

namespace {

const QString kSistema = QStringLiteral("Sistema");
const QString kActualizacion = QStringLiteral("ACTUALIZACION");
// The status callback in interpret() compares the interpreter's text with this constant to choose
// the waiting page. The match is exact, double space included, so changing the wording here alone
// would put the text on the interpreting page instead.
const QString kWaitingText = QStringLiteral("Favor de  esperar que el sistema se esta actualizando ...");
const QString kNoPassText = QStringLiteral(
    "Esta versión del sistema no descarga paquetes de actualización; los paquetes pendientes "
    "no se instalaron.");
// Numbers the worker connections across the windows of the process. The first worker takes 0 and
// the next 1, so two runs never ask for a connection under the same name.
std::atomic<int> workerSerial{0};

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLabel* value(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// Without root decoration the tree shows as a flat table: there is no indent or expander in front
// of the first column.
QTreeWidget* list(QWidget* parent, const QStringList& headings, const char* name) {
  auto* t = new QTreeWidget(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setRootIsDecorated(false);
  t->setHeaderLabels(headings);
  t->header()->setStretchLastSection(true);
  return t;
}

QString dateText(int day) { return platform::formatDate(day, platform::DatePicture::DayMonthAbbrYear2); }

QString timeText(int clock) { return platform::formatTime(clock, platform::TimePicture::HourMinuteSecond); }

// The data file's name for the interpreter: the files of the run have no folder.
bool isManual(const QString& tipo) { return tipo == QLatin1String("MANUAL"); }

// The data files whose transaction committed.
// "Registros omitidos (TABLA NO DEFINIDA):" and a line "table: count" per table; hidden when none.
void showSkippedTables(QLabel* label, const QMap<QString, int>& skipped) {
  QStringList lines{QStringLiteral("Registros omitidos (TABLA NO DEFINIDA):")};
  for (auto it = skipped.constBegin(); it != skipped.constEnd(); ++it)
    lines << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
  // An empty map clears the text as well as hiding the label, so the list of an earlier run cannot
  // reappear. With one entry "X" of 3 the label reads the heading and, below it, "X: 3".
  label->setText(skipped.isEmpty() ? QString() : lines.join(QLatin1Char('\n')));
  label->setVisible(!skipped.isEmpty());
}

// The names returned are the keys with which interpreted() looks up dataPackages_. A file whose
// transaction did not commit is left out, so it does not get its package marked as applied.
QStringList committedFiles(const std::vector<UpdateFileOutcome>& outcomes) {
  QStringList out;
  for (const UpdateFileOutcome& o : outcomes) {
    if (o.committed) out << o.archivo;
  }
  return out;
}

}  // namespace

// queues_ is set from ctx_ and not from the parameter, which has already been moved from; this
// depends on ctx_ being declared before queues_ in the class. A context without queues falls back
// on noQueues_, so the rest of the code needs no null check.
VentGActualizacionSistema::VentGActualizacionSistema(UpdateWindowContext context, QWidget* parent)
    : QWidget(parent), ctx_(std::move(context)), queues_(ctx_.queues ? *ctx_.queues : noQueues_) {
  setWindowTitle(QString::fromLatin1(kTitle));
  setObjectName(QString::fromLatin1(kProcedure));
  buildWindow();
  connect(&transfer_, &UpdateTransfer::commandDone, this, &VentGActualizacionSistema::onClientDone);
  connect(&transfer_, &UpdateTransfer::failed, this, &VentGActualizacionSistema::onClientFailed);
  if (ctx_.data) ctx_.data->setProcedureName(QString::fromLatin1(kProcedure));

  // Opening, steps 1 to 7.
  prepareFolders();
  if (ctx_.keepPlacement) ctx_.keepPlacement(this, QString::fromLatin1(kProcedure));
  // openTables() also answers false when there is no data context, and the short circuit then
  // keeps readConfiguration() from using it. On either failure the opening stops here, with
  // nothing resumed and no request sent.
  if (!openTables() || !readConfiguration()) return;
  // Each readConfiguration() refreshes fechaUltimaAct_ and consecutivoAct_. These copies keep the
  // values of the opening for page 1, while pages 6 and 9 show where the run got to.
  fechaAtOpen_ = fechaUltimaAct_;
  consecutivoAtOpen_ = consecutivoAct_;
  if (tipo_ == QLatin1String("FTP") && updateSourceConfigured(source_)) {
    // A text in probing_ marks the next answer of transfer_ as the window's own request, and
    // "abrir" makes onClientDone() go on with leftover downloads. It is set before the request so
    // that the answer cannot arrive unmarked.
    probing_ = QStringLiteral("abrir");
    transfer_.getDirListing(source_.ftp);
  }
  resumeAtOpening();
  // The order of these calls matters: showVersions() hides Continuar and showPendingPackages()
  // decides whether it comes back. openAfterProgramUpdate() is last because it may switch to
  // another page.
  showVersions();
  showPendingPackages();
  openAfterProgramUpdate();
}

VentGActualizacionSistema::~VentGActualizacionSistema() {
  // The worker's function uses this window and its data context, so destruction blocks until the
  // thread has finished. The pass goes next, while the widgets its callbacks write to still exist.
  if (worker_) worker_->wait();
  pass_.reset();
  transfer_.abort();
}

// ---- building

void VentGActualizacionSistema::buildWindow() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  // The order of these nine calls is the page numbering: page() adds 1 to the stack index and
  // showPage() takes 1 off. The download page is added fourth, so it has index 3 and number 4. A
  // page inserted or moved here needs the same change in the Page enum.
  pages_->addWidget(buildVersionsPage());
  pages_->addWidget(buildSessionsPage());
  pages_->addWidget(buildPendingPage());
  pages_->addWidget(buildDownloadPage());
  pages_->addWidget(buildInterpretingPage());
  pages_->addWidget(buildSuccessPage());
  pages_->addWidget(buildWaitingPage());
  pages_->addWidget(buildErrorsPage());
  pages_->addWidget(buildSummaryPage());
  layout->addWidget(pages_, 2);

  packages_ = list(this,
                   {QStringLiteral("Tipo"), QStringLiteral("Archivo Remoto"), QStringLiteral("Medida"),
                    QStringLiteral("Fecha"), QString::fromUtf8("Extensión"), QStringLiteral("Version"),
                    QStringLiteral("Nivel"), QString::fromUtf8("Versión Completa")},
                   "packages");
  layout->addWidget(packages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  salir_ = new QPushButton(QStringLiteral("Salir"), this);
  salir_->setAutoDefault(false);
  buttons->addWidget(salir_);
  layout->addLayout(buttons);
  connect(salir_, &QPushButton::clicked, this, &QWidget::close);
  resize(760, 620);
}

QWidget* VentGActualizacionSistema::buildVersionsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The digit at the end of a label member is the number of its page. showVersions() fills the
  // copies on pages 1, 6 and 9 together.
  versionOrvek1_ = value(page, "versionOrvek");
  versionActualizador1_ = value(page, "versionActualizador");
  versionReplicador1_ = value(page, "versionReplicador");
  fecha1_ = value(page, "fechaActualizacion");
  metodo1_ = value(page, "metodo");
  status_ = boldLabel(QString(), page);
  status_->setObjectName(QStringLiteral("status"));
  form->addRow(QStringLiteral("VERSION ORVEK:"), versionOrvek1_);
  form->addRow(QStringLiteral("VERSION ACTUALIZADOR:"), versionActualizador1_);
  form->addRow(QStringLiteral("VERSION REPLICADOR:"), versionReplicador1_);
  form->addRow(QStringLiteral("FECHA DE ACTUALIZACION:"), fecha1_);
  form->addRow(QStringLiteral("METODO DE ACTUALIZACION:"), metodo1_);
  form->addRow(status_);
  auto* row = new QHBoxLayout;
  continuar1_ = new QPushButton(QStringLiteral("Continuar"), page);
  verificar_ = new QPushButton(QStringLiteral("Verificar"), page);
  continuar1_->setAutoDefault(false);
  verificar_->setAutoDefault(false);
  row->addStretch(1);
  row->addWidget(verificar_);
  row->addWidget(continuar1_);
  form->addRow(row);
  connect(continuar1_, &QPushButton::clicked, this, &VentGActualizacionSistema::continuar);
  connect(verificar_, &QPushButton::clicked, this, &VentGActualizacionSistema::verificar);
  return page;
}

QWidget* VentGActualizacionSistema::buildSessionsPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(boldLabel(QString::fromUtf8("Máquinas que están utilizando actualmente el sistema."), page));
  sessions_ =
      list(page,
           {QStringLiteral("Maquina"), QStringLiteral("IP"), QStringLiteral("Fecha Entrada"),
            QStringLiteral("Fecha Salida"), QStringLiteral("Hora Entrada"), QStringLiteral("Hora Salida")},
           "sessions");
  v->addWidget(sessions_, 1);
  v->addWidget(new QLabel(QString::fromUtf8("Favor de cerrar sesión en cada una de ellas"), page));
  v->addWidget(new QLabel(QString::fromUtf8("para continuar con la actualización."), page));
  auto* again = new QPushButton(QStringLiteral("Continuar"), page);
  again->setObjectName(QStringLiteral("continuarSesiones"));
  again->setAutoDefault(false);
  v->addWidget(again, 0, Qt::AlignRight);
  // This is the same slot as Continuar on page 1, so each press reads the configuration and the
  // sessions again. The list is refreshed, and the window moves on once no other session is open.
  connect(again, &QPushButton::clicked, this, &VentGActualizacionSistema::continuar);
  return page;
}

QWidget* VentGActualizacionSistema::buildPendingPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(boldLabel(QStringLiteral("LISTA DE ACTUALIZACIONES PENDIENTES"), page));
  notes_ = new QPlainTextEdit(page);
  notes_->setObjectName(QStringLiteral("notes"));
  notes_->setReadOnly(true);
  v->addWidget(notes_, 1);
  actualizar_ = new QPushButton(QStringLiteral("&Actualizar"), page);
  actualizar_->setAutoDefault(false);
  v->addWidget(actualizar_, 0, Qt::AlignRight);
  connect(actualizar_, &QPushButton::clicked, this, &VentGActualizacionSistema::actualizar);
  return page;
}

QWidget* VentGActualizacionSistema::buildDownloadPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  heading4_ = boldLabel(QString(), page);
  heading4_->setObjectName(QStringLiteral("downloadHeading"));
  form->addRow(heading4_);
  counts4_ = value(page, "downloadCounts");
  form->addRow(QStringLiteral("ARCHIVOS DESCARGADOS:"), counts4_);
  file4_ = value(page, "downloadFile");
  form->addRow(QStringLiteral("DESCARGANDO:"), file4_);
  transferBar_ = new QProgressBar(page);
  transferBar_->setObjectName(QStringLiteral("transferBar"));
  // The bars of this page run from 0 to 100 because their callers pass percentages, not byte
  // counts. Sizes in bytes go to the labels beside them.
  transferBar_->setRange(0, 100);
  form->addRow(transferBar_);
  percent4_ = value(page, "downloadPercent");
  form->addRow(QStringLiteral("% Porcentaje"), percent4_);
  expected4_ = value(page, "downloadExpected");
  form->addRow(QStringLiteral("Medida"), expected4_);
  fileList4_ = new QListWidget(page);
  fileList4_->setObjectName(QStringLiteral("downloadFileList"));
  form->addRow(QStringLiteral("DESCOMPRIMIENDO:"), fileList4_);
  message4_ = value(page, "downloadMessage");
  message4_->setWordWrap(true);
  form->addRow(message4_);
  unzipEntryBar_ = new QProgressBar(page);
  unzipEntryBar_->setObjectName(QStringLiteral("unzipEntryBar"));
  unzipTotalBar_ = new QProgressBar(page);
  unzipTotalBar_->setObjectName(QStringLiteral("unzipTotalBar"));
  for (QProgressBar* bar : {unzipEntryBar_, unzipTotalBar_}) {
    bar->setRange(0, 100);
    form->addRow(bar);
  }
  size4_ = value(page, "downloadSize");
  form->addRow(QStringLiteral("Bytes"), size4_);
  return page;
}

QWidget* VentGActualizacionSistema::buildInterpretingPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(boldLabel(QString::fromUtf8("Interpretando Información ..."), page));
  files5_ = list(page, {QStringLiteral("Archivo"), QStringLiteral("Fecha"), QStringLiteral("Consecutivo")},
                 "interpretFiles");
  form->addRow(files5_);
  total5_ = value(page, "interpretTotal");
  done5_ = value(page, "interpretDone");
  status5_ = value(page, "interpretStatus");
  percent5_ = value(page, "interpretPercent");
  size5_ = value(page, "interpretSize");
  bar5_ = new QProgressBar(page);
  bar5_->setRange(0, 100);
  form->addRow(QStringLiteral("Total de Archivos a Interpretar:"), total5_);
  form->addRow(QStringLiteral("Total de Archivos Interpretados:"), done5_);
  form->addRow(status5_);
  form->addRow(QStringLiteral("Porcentaje"), percent5_);
  form->addRow(bar5_);
  form->addRow(QString::fromUtf8("Tamaño (Bytes)"), size5_);
  return page;
}

QWidget* VentGActualizacionSistema::buildSuccessPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  last6_ = value(page, "successLast");
  time6_ = value(page, "successTime");
  versionOrvek6_ = value(page, "successVersionOrvek");
  versionActualizador6_ = value(page, "successVersionActualizador");
  fecha6_ = value(page, "successFecha");
  form->addRow(QStringLiteral("ULTIMA ACTUALIZACION:"), last6_);
  form->addRow(QStringLiteral("TIEMPO DE ACTUALIZACION"), time6_);
  form->addRow(QStringLiteral("VERSION ORVEK:"), versionOrvek6_);
  form->addRow(QStringLiteral("VERSION ACTUALIZADOR:"), versionActualizador6_);
  form->addRow(QStringLiteral("FECHA DE ACTUALIZACION:"), fecha6_);
  form->addRow(boldLabel(QString::fromUtf8("Proceso de Actualización Exitoso!"), page));
  skipped6_ = value(page, "successSkipped");
  // Stays hidden until showSkippedTables() has a skipped table to report.
  skipped6_->hide();
  form->addRow(skipped6_);
  return page;
}

QWidget* VentGActualizacionSistema::buildWaitingPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(boldLabel(kWaitingText, page), 0, Qt::AlignCenter);
  return page;
}

QWidget* VentGActualizacionSistema::buildErrorsPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(boldLabel(QString::fromUtf8("Errores en la Actualización"), page));
  errorList_ = list(page, {QStringLiteral("Num"), QStringLiteral("Error")}, "errors");
  v->addWidget(errorList_, 1);
  support8_ = value(page, "supportLine");
  support8_->setWordWrap(true);
  v->addWidget(support8_);
  continuar8_ = new QPushButton(QStringLiteral("Continuar"), page);
  continuar8_->setObjectName(QStringLiteral("continuarErrores"));
  continuar8_->setAutoDefault(false);
  v->addWidget(continuar8_, 0, Qt::AlignRight);
  // actualizar() hides Salir and endRunWithErrors() does not bring it back, so after a failed run
  // the user gets it here, once the errors have been on screen. The configuration is read again
  // because files committed before the error may have moved the date and sequence shown on page 9.
  connect(continuar8_, &QPushButton::clicked, this, [this] {
    salir_->show();
    readConfiguration();
    last9_->setText(dateText(fechaUltimaAct_) + QLatin1Char('-') + sequenceText(consecutivoAct_));
    showPage(Resumen);
  });
  return page;
}

QWidget* VentGActualizacionSistema::buildSummaryPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(boldLabel(QStringLiteral("Existen actualizaciones pendinetes por descargar"), page));
  versionOrvek9_ = value(page, "summaryVersionOrvek");
  versionActualizador9_ = value(page, "summaryVersionActualizador");
  last9_ = value(page, "summaryLast");
  time9_ = value(page, "summaryTime");
  form->addRow(QStringLiteral("VERSION ORVEK:"), versionOrvek9_);
  form->addRow(QStringLiteral("VERSION ACTUALIZADOR:"), versionActualizador9_);
  form->addRow(QStringLiteral("FECHA HASTA DONDE EL SISTEMA SE ACTUALIZO:"), last9_);
  form->addRow(QStringLiteral("TIEMPO DE ACTUALZACION"), time9_);
  regresar_ = new QPushButton(QStringLiteral("Regresar"), page);
  regresar_->setAutoDefault(false);
  form->addRow(regresar_);
  connect(regresar_, &QPushButton::clicked, this, [this] { showPage(Errores); });
  return page;
}

// Page numbers start at 1 and stack indexes at 0, the reverse of the step in showPage().
int VentGActualizacionSistema::page() const { return pages_->currentIndex() + 1; }

void VentGActualizacionSistema::showPage(Page page) {
  pages_->setCurrentIndex(static_cast<int>(page) - 1);
  // The signal goes out only for the three pages that end a run, not for the steps in between. It
  // is sent each time such a page is shown, so going from Resumen back to Errores sends it again.
  if (page == Exito || page == Errores || page == Resumen) emit pageShown(page);
}

// ---- opening

void VentGActualizacionSistema::prepareFolders() {
  const QDir folder(ctx_.programFolder);
  // mkpath() also succeeds when the folder is already there, so opening the window again changes
  // nothing.
  folder.mkpath(QStringLiteral("Actualizaciones"));
  QFile temp(folder.filePath(QStringLiteral("temp.txt")));
  // Opening with Truncate leaves an empty temp.txt whether or not one existed. A failure to create
  // it does not stop the opening.
  if (temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) temp.close();
}

bool VentGActualizacionSistema::openTables() {
  if (!ctx_.data) return false;
  for (const char* label :
       {"sConfiguracion", "sArchivosDescargados", "sArchivosProcesados", "gAccesos", "sComputadoras"}) {
    if (!ctx_.data->table(QString::fromLatin1(label)).open()) return false;  // the table layer said why
  }
  return true;
}

// Fetches the one configuration row, SYSID 1, and copies what a run needs into members. It is
// called again before each decision that depends on the row, since the settings can change while
// the window is open and a run can advance the date. A missing row is reported here, and the
// members keep their former values.
bool VentGActualizacionSistema::readConfiguration() {
  data::Table& conf = ctx_.data->table(QStringLiteral("sConfiguracion"));
  // Drops the values of the previous fetch so that only the key set below takes part in the new
  // one.
  conf.clear();
  conf.setValue(QStringLiteral("SYSID"), 1);
  if (!conf.tryFetch(QStringLiteral("SCONF:PKSYSID"))) {
    message(QStringLiteral("No se encontró la configuración del sistema."));
    return false;
  }
  const data::Record& row = conf.record();
  source_ = updateSourceFromRow(row, ctx_.programFolder);
  // Trimmed and in upper case, because the rest of the window compares with exact words: " ftp "
  // in the row becomes "FTP".
  tipo_ = source_.tipoActualizacion.trimmed().toUpper();
  rutaServidor_ = row.clipped(QStringLiteral("RUTASERVIDOR"));
  sinCerrar_ = row.toInt(QStringLiteral("ACTUALIZACION_SIN_CERRAR")) == 1;
  fechaUltimaAct_ = static_cast<int>(row.toInt(QStringLiteral("FECHAULTIMAACT")));
  consecutivoAct_ = static_cast<int>(row.toInt(QStringLiteral("CONSECUTIVOACT")));
  return true;
}

// Continues with data files a former run recorded in sArchivosProcesados but did not finish
// interpreting. They are loaded into qap_ and an ordinary pass is started, whose end leads through
// endRun() to interpret().
void VentGActualizacionSistema::resumeAtOpening() {
  const Result<qint64> rows = workRows(*ctx_.data, QStringLiteral("sArchivosProcesados"));
  if (!rows) {
    message(rows.error().text());
    return;
  }
  if (*rows <= 0) return;
  const auto files =
      filesLeftToInterpret(*ctx_.data, UpdateInterpreter::dataFolderFor(ctx_.programFolder, tipo_));
  if (!files) {
    message(files.error().text());
    return;
  }
  // The empty list is tested first, so the user hears about a missing update right only when there
  // is something to install.
  if (files->empty() || !checkUpdateRight()) return;
  qap_ = *files;
  // Set directly and not through setPackageCounts(): these are files to interpret, and the label
  // on the download page counts packages.
  total_ = static_cast<int>(qap_.size());
  done_ = 0;
  errors_.clear();
  runPass();
}

void VentGActualizacionSistema::showVersions() {
  // Continuar stays hidden until showPendingPackages() finds a configured source and a waiting
  // package. A run that ends with errors does not get that far, so there the button remains
  // hidden.
  continuar1_->hide();
  platform::IniFile ini(programIni(QStringLiteral("Actualizar.ini")));
  (void)ini.load();  // an unreadable file shows the defaults
  const QString orvek = platform::VersionInfo::programFileVersion();
  const QString updater =
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionActualizador"), QStringLiteral("0.0.0.0"));
  for (QLabel* l : {versionOrvek1_, versionOrvek6_, versionOrvek9_}) l->setText(orvek);
  for (QLabel* l : {versionActualizador1_, versionActualizador6_, versionActualizador9_}) l->setText(updater);
  versionReplicador1_->setText(
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionReplicador"), QStringLiteral("0.0.0.0")));
  fecha1_->setText(dateText(fechaAtOpen_) + QLatin1Char(' ') + sequenceText(consecutivoAtOpen_));
  fecha6_->setText(dateText(fechaUltimaAct_));
  metodo1_->setText(tipo_);
}

// Fills the package list from queues_ and then sets the status line and Continuar to match.
// finishRun() calls it again after emptying the queue, which turns the status to "up to date" when
// a source is configured.
void VentGActualizacionSistema::showPendingPackages() {
  packages_->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const PendingPackage& p : queues_.packages) {
    auto* item = new QTreeWidgetItem(packages_);
    item->setIcon(0, icon);
    item->setText(0, p.tipo);
    item->setText(1, p.archivoRemoto);
    item->setText(2, QString::number(p.medida));
    item->setText(3, dateText(p.fecha));
    item->setText(4, p.extension);
    item->setText(5, QString::number(p.version));
    item->setText(6, QString::number(p.nivel));
    item->setText(7, p.versionCompleta);
  }
  // Done after the rows are in, because the width is taken from the contents.
  for (int column = 0; column < packages_->columnCount(); ++column) packages_->resizeColumnToContents(column);
  if (!updateSourceConfigured(source_)) {
    // Nothing was asked of a source that is not there: the system is not known to be current.
    status_->setText(QString::fromUtf16(kConfigureUpdateSourceText));
    continuar1_->hide();
  } else if (queues_.packages.empty()) {
    status_->setText(QStringLiteral("USTED TIENE LA ULTIMA ACTUALIZACION DEL SISTEMA"));
    continuar1_->hide();
  } else {
    status_->setText(QStringLiteral("TIENE ACTUALIZACIONES PENDIENTES"));
    continuar1_->show();
  }
}

// Chooses the first page when the flag in Orvek.ini says a program update has to be completed. A
// missing file or key counts as "NO", and the window then stays on the page it has.
void VentGActualizacionSistema::openAfterProgramUpdate() {
  const QString orvekIni = programIni(QStringLiteral("Orvek.ini"));
  platform::IniFile ini(orvekIni);
  (void)ini.load();
  if (ini.value(kActualizacion, QStringLiteral("Terminar_OrvekAct"), QStringLiteral("NO")).trimmed() !=
      QLatin1String("SI"))
    return;
  const Result<qint64> downloads = workRows(*ctx_.data, QStringLiteral("sArchivosDescargados"));
  // Only a count that was read and is zero leads to the success page. Remaining downloads and a
  // count that failed both lead to the download page, so an unreadable table is not reported as
  // success.
  if (downloads.ok() && *downloads <= 0) {
    writeIni(orvekIni, kActualizacion, QStringLiteral("actualizando"), QStringLiteral("NO"));
    writeIni(orvekIni, kActualizacion, QStringLiteral("Terminar_KavelAct"), QStringLiteral("NO"));
    const int start = ini.value(kActualizacion, QStringLiteral("InicioAct"), QStringLiteral("0")).toInt();
    time6_->setText(QString::number(elapsedSeconds(start, clockNow())) + QStringLiteral(" Segs."));
    last6_->setText(dateText(fechaUltimaAct_) + QLatin1Char('-') + sequenceText(consecutivoAct_));
    salir_->show();
    showPage(Exito);
  } else {
    heading4_->setText(QStringLiteral("DESCARGANDO INFORMACION"));
    showPage(Descarga);
  }
}

// ---- page 1 and 2

void VentGActualizacionSistema::continuar() {
  // Slot of Continuar on pages 1 and 2. It checks the server path, then moves to the pending
  // notes, or to the session list when other machines are still in the system.
  if (!readConfiguration()) return;
  if (rutaServidor_.isEmpty()) {
    if (ctx_.showMessage)
      ctx_.showMessage(
          this, kSistema,
          QString::fromUtf8("Favor de configurar la ruta del servidor en Configuración del Sistema."));
    return;
  }
  // Filled before the branches below because more than one of them ends on the page that shows
  // these notes.
  notes_->setPlainText(pendingNotesText(queues_.notes));
  // With ACTUALIZACION_SIN_CERRAR set to 1 the update may run while others work, so the sessions
  // are not even read.
  if (sinCerrar_) {
    showPage(Pendientes);
    return;
  }
  const QDateTime now = present();
  // The window passes its own access number, because its own session is open too and would
  // otherwise keep the list from ever being empty.
  const auto open = otherOpenSessions(*ctx_.data, ctx_.accessNumber, platform::dayNumberFromDate(now.date()),
                                      platform::clockFromTime(now.time()));
  sessions_->clear();
  if (!open) {
    message(open.error().text());
    showPage(Pendientes);
    return;
  }
  for (const OpenSession& s : *open) {
    auto* item = new QTreeWidgetItem(sessions_);
    item->setText(0, s.maquina);
    item->setText(1, s.ip);
    item->setText(2, dateText(s.fechaInicial));
    item->setText(3, dateText(s.fechaFinal));
    item->setText(4, timeText(s.horaInicial));
    item->setText(5, timeText(s.horaFinal));
  }
  showPage(open->empty() ? Pendientes : Sesiones);
}

void VentGActualizacionSistema::verificar() {
  // transfer_ handles one request at a time and probing_ has room for one name, so a press during
  // a transfer is ignored.
  if (!readConfiguration() || transfer_.busy()) return;
  if (!updateSourceConfigured(source_)) {
    message(QString::fromUtf16(kConfigureUpdateSourceText));
    return;
  }
  if (tipo_ == QLatin1String("FTP")) {
    probing_ = QStringLiteral("verificar");
    transfer_.getDirListing(source_.ftp);
  } else if (tipo_ == QLatin1String("HTTP")) {
    const QString index =
        QDir(UpdateCheckRun::workFolder(ctx_.programFolder)).filePath(QStringLiteral("indice.log"));
    // The old index goes first, so that a file found there afterwards can only come from this
    // request.
    QFile::remove(index);
    // A copy, so that the timeouts set below hold for this check and source_ keeps the configured
    // ones for the package pass.
    UpdateHttpSettings http = source_.http;
    http.connectTimeout = 2000;
    http.idleTimeout = 90000;
    probing_ = QStringLiteral("verificar");
    // The address is joined without a separator, so paginaHttp has to end in a slash.
    transfer_.fetchHttp(source_.paginaHttp + QStringLiteral("indice.log"), index, http);
  }
}

void VentGActualizacionSistema::onClientDone(const QString& command, const QByteArray& listing) {
  // Receives each completed command of transfer_. An empty probing_ means the window did not ask,
  // and the answer is left to the pass.
  if (probing_.isEmpty()) return;  // the pass's request
  const QString probe = probing_;
  // Cleared before the answer is handled, so that a run started further down does not have its own
  // answers taken for the window's.
  probing_.clear();
  if (command == QLatin1String("fetch")) {
    QFile::remove(
        QDir(UpdateCheckRun::workFolder(ctx_.programFolder)).filePath(QStringLiteral("indice.log")));
    return;
  }
  if (command != QLatin1String("getdirlisting")) return;
  fileList4_->clear();
  for (const OfferedFile& f : readFtpListing(listing))
    fileList4_->addItem(f.nombre + QLatin1Char(' ') + QString::number(f.medida));
  // Only the listing requested at opening may start a run; the one from Verificar just fills the
  // list. An existing worker or pass means resumeAtOpening() or the user has already started one,
  // and a second must not be added.
  if (probe != QLatin1String("abrir") || worker_ || pass_) return;
  // The FTP downloads left by a run that was interrupted go on.
  const Result<qint64> rows = workRows(*ctx_.data, QStringLiteral("sArchivosDescargados"));
  if (!rows || *rows <= 0 || !checkUpdateRight()) return;
  errors_.clear();
  setPackageCounts(0, static_cast<int>(*rows));
  runPass();
}

void VentGActualizacionSistema::onClientFailed(const QString& command, int curlCode, const QString& text) {
  if (probing_.isEmpty()) return;
  probing_.clear();
  // The number and the text are shown together, as in "28 = " followed by the text for a curl
  // timeout.
  const QString detail = QString::number(curlCode) + QStringLiteral(" = ") + text;
  if (command == QLatin1String("fetch"))
    message(QStringLiteral("Este sitio web no pudo ser cargado. Error ") + detail);
  else
    message(QStringLiteral("Error de FTP ") + detail);
}

// ---- a run

bool VentGActualizacionSistema::checkUpdateRight() {
  // Two answers are unpacked here: the outer result tells whether the lookup worked, the inner
  // bool whether this host has the right.
  const Result<bool> right = hasUpdateRight(*ctx_.data, ctx_.hostName);
  if (!right) {
    message(right.error().text());
    return false;
  }
  if (!*right) {
    message(QString::fromLatin1(kNoUpdateRightText));
    return false;
  }
  return true;
}

void VentGActualizacionSistema::actualizar() {
  // The right is checked before the first write, so a machine without it leaves tables and INI
  // files as they were.
  if (worker_ || !checkUpdateRight()) return;
  if (!readConfiguration()) return;
  // Must follow readConfiguration(), because it takes the settings from the record that call has
  // just fetched.
  writeRunStartIni();
  const int start = clockNow();
  startClock_ = start;
  // Salir stays hidden during the run. finishRun() shows it again on success, the Continuar button
  // of the error page after a failure.
  salir_->hide();
  errors_.clear();
  programKept_ = false;
  shownPercent_ = 0;
  // The finished pass of an earlier run is dropped before its tables are emptied.
  pass_.reset();
  // Leftovers of former runs are removed before new rows are queued. If that fails nothing has
  // been queued yet, so the user gets a message and Salir instead of the error page.
  if (Status emptied = emptyRunTables(*ctx_.data); !emptied) {
    message(emptied.error().text());
    salir_->show();
    return;
  }
  qap_.clear();
  files5_->clear();
  if (Status queued = queueDownloads(*ctx_.data, queues_.packages, tipo_, start); !queued) {
    errors_.add(queued.error().text());
    endRunWithErrors();
    return;
  }
  setPackageCounts(0, static_cast<int>(queues_.packages.size()));
  const QString listPath =
      QDir(UpdateCheckRun::workFolder(ctx_.programFolder)).filePath(QStringLiteral("ArchivosBajados.txt"));
  // The list of downloaded files is started afresh for each run, with a dated heading and a blank
  // line. Later lines would otherwise follow those of the last run.
  QFile::remove(listPath);
  const QDateTime now = present();
  for (const QString& line : {downloadListHeading(platform::dayNumberFromDate(now.date())), QString()}) {
    if (Status written = platform::appendTextLine(line, listPath); !written) {
      message(written.error().text());
      // One message is enough: if the heading cannot be written, the blank line is not tried. The
      // update itself goes on without the list.
      break;
    }
  }
  // Kept on disk so that a later window which resumes this run can still work out the elapsed
  // time; finishRun() reads it when startClock_ is negative.
  writeIni(programIni(QStringLiteral("Actualizar.ini")), kActualizacion, QStringLiteral("InicioAct"),
           QString::number(start));
  // Has to come after queueDownloads(), which put these rows in the table. A failure is reported,
  // but the run continues with what is queued.
  if (isManual(tipo_) && queues_.versionSeen) {
    if (Status dropped = dropQueuedDataPackages(*ctx_.data); !dropped) message(dropped.error().text());
  }
  runPass();
}

void VentGActualizacionSistema::writeRunStartIni() {
  const data::Record& row = ctx_.data->table(QStringLiteral("sConfiguracion")).record();
  const QString orvekIni = programIni(QStringLiteral("Orvek.ini"));
  // The password in this user's protected form, never the plain text; one that
  // cannot be opened or protected keeps the value the file has.
  const MirroredSettings settings = mirroredSettingsFromRow(
      row, [&orvekIni](const QString& stored) { return revealRowSecret(stored, orvekIni); });
  const std::vector<IniWrite> writes =
      actualizacionWrites(settings, QStringLiteral("Actualizar.ini"),
                          [](const QString& plain) { return platform::SecretStore().protect(plain); });
  if (Status written = applyIniWrites(ctx_.programFolder, writes); !written) message(written.error().text());
  // This goes to the server's copy of Actualizar.ini. With no server path serverIni() returns an
  // empty path and writeIni() does nothing.
  writeIni(serverIni(), kActualizacion, QStringLiteral("actualizando"), QStringLiteral("NO"));
}

// Starts a pass over whatever the tables hold. Three callers share it: the resume at opening, the
// answer to the FTP listing, and Actualizar.
void VentGActualizacionSistema::runPass() {
  // Assigning pass_ destroys the previous pass, so one that is still working must not be replaced.
  if (pass_ && pass_->running()) return;
  PackagePassSettings settings;
  settings.programFolder = ctx_.programFolder;
  settings.source = source_;
  // Key and size limit are read from Orvek.ini for each pass, so a change in the file counts from
  // the next run without reopening the window.
  settings.publicKeyBase64 =
      platform::readIniValue(programIni(QStringLiteral("Orvek.ini")), QStringLiteral("PAQUETES"),
                             QStringLiteral("ClavePublica"))
          .trimmed();
  settings.unsizedLimit = unsizedDownloadLimit(programIni(QStringLiteral("Orvek.ini")));
  pass_ = makeUpdatePackagePass(*ctx_.data, settings, errors_, passCallbacks());
  pass_->ActualizarPaquetes();
}

// Connects the pass to this window. The lambdas hold a plain this, which is why the destructor
// removes the pass first. A pass reports its end through finished, which goes on to
// interpretation, or stopped, which goes straight to the errors.
PackagePassCallbacks VentGActualizacionSistema::passCallbacks() {
  PackagePassCallbacks c;
  c.packageStarted = [this](const QString& heading, const QString& archivo, qint64 medida) {
    showDownload(heading, archivo, medida);
  };
  c.transferProgress = [this](int percent) { showTransferPercent(percent); };
  c.counts = [this](int done, int total) { setPackageCounts(done, total); };
  c.unzipProgress = [this](const PackageExtractor::Progress& progress) { showUnzipProgress(progress); };
  c.unzipMessage = [this](const QString& text) { message4_->setText(text); };
  c.unpacked = [this](const QStringList& files) {
    fileList4_->clear();
    fileList4_->addItems(files);
  };
  // Three records are kept for each data file: qap_ lists it for the interpreting page,
  // unpackedData_ names the files to delete on closing, and dataPackages_ ties it to its package.
  // The package counts as applied only later, when interpreted() learns that the file was
  // committed.
  c.dataFileQueued = [this](const ProcessedFile& file, const PackageFiles& from) {
    qap_.push_back(file);
    unpackedData_ << from.unpacked;
    dataPackages_.insert(file.archivo, from.package);
  };
  // A package reported here is already applied, so it is marked for deletion at once and does not
  // wait for interpretation.
  c.packageApplied = [this](const PackageFiles& applied) { appliedPackages_ << applied.package; };
  c.message = [this](const QString& title, const QString& text) {
    QString shown = text;
    // A bar in the text stands for a line break: "A|B" is shown as two lines. The replacement
    // works on a copy because the argument is const.
    if (ctx_.showMessage) ctx_.showMessage(this, title, shown.replace(QLatin1Char('|'), QLatin1Char('\n')));
  };
  // Remembered for endRun(), which then leaves out the interpretation.
  c.programHandedOver = [this] { programKept_ = true; };
  c.finished = [this] { endRun(); };
  c.stopped = [this] { endRunWithErrors(); };
  return c;
}

// ---- the download page, for the pass

void VentGActualizacionSistema::showDownload(const QString& heading, const QString& archivo, qint64 medida) {
  heading4_->setText(heading);
  file4_->setText(archivo);
  // The percentage shown never falls within one file, so it has to return to 0 here; otherwise a
  // second package would stay at the 100 of the first.
  shownPercent_ = 0;
  transferBar_->setValue(0);
  percent4_->setText(QStringLiteral("0"));
  // A size of 0 leaves the field blank, and the sign is dropped: -2048 is shown as 2048.
  expected4_->setText(medida == 0 ? QString() : QString::number(qAbs(medida)));
  fileList4_->clear();
  message4_->clear();
  unzipEntryBar_->setValue(0);
  unzipTotalBar_->setValue(0);
  size4_->clear();
  showPage(Descarga);
}

void VentGActualizacionSistema::showUnzipProgress(const PackageExtractor::Progress& progress) {
  const auto percent = [](qint64 done, qint64 size) {
    // An entry without size counts as complete, which also avoids a division by zero. 300 of 1200
    // bytes gives 25, and a count beyond the stated size is held at 100.
    return size <= 0 ? 100 : static_cast<int>(qBound(qint64(0), done * 100 / size, qint64(100)));
  };
  const QString text = QStringLiteral("Descomprimiendo: ") + progress.entry;
  if (message4_->text() != text) message4_->setText(text);
  size4_->setText(QString::number(progress.totalDone));
  // The package is unpacked on this thread: bars whose value moved are painted at once.
  const int entry = percent(progress.entryDone, progress.entrySize);
  const int total = percent(progress.totalDone, progress.totalSize);
  // Progress arrives far more often than a percentage changes, so without this test the widgets
  // would be repainted for nothing. The labels set above are painted along with the next bar
  // movement.
  if (entry == unzipEntryBar_->value() && total == unzipTotalBar_->value()) return;
  unzipEntryBar_->setValue(entry);
  unzipTotalBar_->setValue(total);
  // repaint() draws immediately, whereas update() would wait for the event loop, which does not
  // run while this thread unpacks.
  if (isVisible()) {
    unzipEntryBar_->repaint();
    unzipTotalBar_->repaint();
    size4_->repaint();
    message4_->repaint();
  }
}

void VentGActualizacionSistema::showTransferPercent(int percent) {
  if (percent < 0) {  // the source gave no size
    percent4_->clear();
    return;
  }
  percent = qBound(0, percent, 100);
  // Reports that go backwards are ignored: after 40 a 35 changes nothing. showDownload() resets
  // the mark for the next file.
  if (percent < shownPercent_) return;
  shownPercent_ = percent;
  transferBar_->setValue(percent);
  percent4_->setText(QString::number(percent));
}

// Keeps the two numbers in members and shows them as, for example, "2 de 5".
void VentGActualizacionSistema::setPackageCounts(int done, int total) {
  done_ = done;
  total_ = total;
  counts4_->setText(QStringLiteral("%1 de %2").arg(done).arg(total));
}

// ---- the end of a run

void VentGActualizacionSistema::endRun() {
  // While a worker exists its interpretation is under way, and interpreted() will end the run.
  if (worker_) return;
  transfer_.abort();  // ends the FTP connection, closes the HTTP client
  const Result<qint64> rows = workRows(*ctx_.data, QStringLiteral("sArchivosProcesados"));
  if (!rows) errors_.add(rows.error().text());
  // Interpretation is skipped in three cases: the count failed, no data file was recorded, or the
  // program was handed over. In the last case the rows remain in the table, where
  // resumeAtOpening() looks the next time the window opens.
  if (!rows || *rows <= 0 || programKept_) {
    finishRun();
    return;
  }
  interpret();
}

// Shows the files, prepares callbacks that are valid from another thread, and applies the data
// files either here or on a worker. Both ways end in a queued call of interpreted().
void VentGActualizacionSistema::interpret() {
  files5_->clear();
  for (const ProcessedFile& f : qap_) {
    auto* item = new QTreeWidgetItem(files5_);
    item->setText(0, f.archivo);
    item->setText(1, dateText(f.fecha));
    item->setText(2, sequenceText(f.consecutivo));
  }
  showPage(Interpretando);

  // The worker's callbacks come back to this window through its event loop.
  QPointer<VentGActualizacionSistema> self(this);
  // Wraps a step so that it runs later on the window's thread. The callbacks capture their
  // arguments by value, because the references they were given may be gone by the time the event
  // loop runs the step.
  const auto post = [self](std::function<void(VentGActualizacionSistema&)> step) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, step] {
          if (self) step(*self);
        },
        Qt::QueuedConnection);
  };
  UpdateCallbacks callbacks;
  callbacks.status = [post](const QString& text) {
    post([text](VentGActualizacionSistema& w) {
      // One status text stands for a wait and switches to the waiting page. The next different
      // text brings the interpreting page back.
      if (text == kWaitingText) {
        w.showPage(Espera);
      } else {
        w.status5_->setText(text);
        w.showPage(Interpretando);
      }
    });
  };
  callbacks.fileStarted = [post](const ProcessedFile& file, int index, int total) {
    post([file, index, total](VentGActualizacionSistema& w) {
      w.total5_->setText(QString::number(total));
      // The index counts from 1 and the items from 0, so file 1 selects item 0. A number outside
      // the list yields a null item and the selection stays.
      if (QTreeWidgetItem* item = w.files5_->topLevelItem(index - 1)) w.files5_->setCurrentItem(item);
      (void)file;
    });
  };
  callbacks.progress = [post](qint64, qint64, int percent) {
    post([percent](VentGActualizacionSistema& w) {
      w.bar5_->setValue(percent);
      w.percent5_->setText(QString::number(percent));
    });
  };
  callbacks.fileSize = [post](qint64 size) {
    post([size](VentGActualizacionSistema& w) { w.size5_->setText(QString::number(size)); });
  };
  callbacks.counts = [post](int interpreted, int total) {
    post([interpreted, total](VentGActualizacionSistema& w) {
      w.done5_->setText(QString::number(interpreted));
      w.total5_->setText(QString::number(total));
    });
  };
  callbacks.message = [post](const QString& text) {
    post([text](VentGActualizacionSistema& w) { w.message(text); });
  };
  const QString folder = UpdateInterpreter::dataFolderFor(ctx_.programFolder, tipo_);
  // Work files of a bulk load ("formatolocal.fmt", "formatoreal.fmt") go to
  // "Actualizaciones" on every source, also when MANUAL reads its data from "Manual".
  const QString workFolder = UpdateInterpreter::workFolderFor(ctx_.programFolder);
  // The interpreter works on a copy, so the worker never touches errors_ while the window may read
  // it. The copy starts with the errors so far and comes back complete through interpreted().
  const UpdateErrorQueue start = errors_;

  if (!data::BackgroundReader::canReadInBackground(*ctx_.data)) {
    // A database that cannot be opened twice: applied here, the pages follow.
    UpdateErrorQueue queue = start;
    UpdateInterpreter interpreter(*ctx_.data, queue, callbacks);
    interpreter.setDataFolder(folder);
    interpreter.setWorkFolder(workFolder);
    // This call holds the GUI thread until the files are done, so the page steps it posts are
    // shown only afterwards.
    const std::vector<UpdateFileOutcome> outcomes = interpreter.InterpretarActualizaciones();
    // Queued even on the same thread, so that it runs after the page steps posted before it;
    // called directly, it would show the final page first and the old steps would then replace it.
    QMetaObject::invokeMethod(
        this, [this, queue, outcomes] { interpreted(queue, outcomes); }, Qt::QueuedConnection);
    return;
  }
  const data::DataContext* source = ctx_.data.get();
  // The serial number keeps the names apart: for a connection "c" the first worker uses
  // "c_actualizacion_0" and the next "c_actualizacion_1".
  const QString name =
      QStringLiteral("%1_actualizacion_%2").arg(source->connectionName()).arg(workerSerial++);
  worker_ = QThread::create([this, source, name, folder, workFolder, start, callbacks] {
    UpdateErrorQueue queue = start;
    std::vector<UpdateFileOutcome> outcomes;
    {
      // The worker opens its own connection, since a database connection belongs to the thread
      // that created it. The inner block destroys the interpreter and then the context on this
      // thread, before the result is posted.
      auto context = source->forThread(name);
      if (!context) {
        // A connection that could not be opened becomes an entry in the error list. The outcomes
        // stay empty, and the run ends on the error page.
        queue.add(context.error().text());
      } else {
        (*context)->setProcedureName(QString::fromLatin1(kProcedure));
        UpdateInterpreter interpreter(**context, queue, callbacks);
        interpreter.setDataFolder(folder);
        interpreter.setWorkFolder(workFolder);
        outcomes = interpreter.InterpretarActualizaciones();
      }
    }
    // Posted after a failure too: interpreted() is what clears worker_, and until then the window
    // refuses to close.
    QMetaObject::invokeMethod(
        this, [this, queue, outcomes] { interpreted(queue, outcomes); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void VentGActualizacionSistema::interpreted(const UpdateErrorQueue& errors,
                                            const std::vector<UpdateFileOutcome>& outcomes) {
  const QStringList committed = committedFiles(outcomes);
  showSkippedTables(skipped6_, skippedTablesOf(outcomes));
  if (worker_) {
    // The result is posted just before the thread's function returns, so the thread may still be
    // ending. Deleting a QThread that is running aborts the program, so the wait comes first.
    worker_->wait();
    delete worker_;
    // A null worker_ is what lets the window close and a new run begin.
    worker_ = nullptr;
  }
  for (const QString& file : committed) {
    // Files resumed from an earlier window have no entry here, because the map is filled only by
    // the passes of this one; they are passed over.
    const auto package = dataPackages_.constFind(file);
    if (package != dataPackages_.constEnd()) appliedPackages_ << *package;
  }
  // Replaces the list and does not append to it: the returned queue began as a copy of errors_, so
  // adding it would show the earlier entries twice.
  errors_ = errors;
  finishRun();
}

void VentGActualizacionSistema::finishRun() {
  int start = startClock_;
  // startClock_ is set by actualizar(). A run resumed in a new window has no start of its own, so
  // the time noted in Actualizar.ini by the original run is used.
  if (start < 0) {
    platform::IniFile ini(programIni(QStringLiteral("Actualizar.ini")));
    (void)ini.load();
    start = ini.value(kActualizacion, QStringLiteral("InicioAct"), QStringLiteral("0")).toInt();
  }
  const QString elapsed = QString::number(elapsedSeconds(start, clockNow())) + QStringLiteral(" Segs.");
  time6_->setText(elapsed);
  time9_->setText(elapsed);
  showVersions();
  // Errors turn the run away before the steps below, so the success page and the emptied package
  // queue are reached only with a clean list.
  if (!errors_.isEmpty()) {
    endRunWithErrors();
    return;
  }
  writeIni(programIni(QStringLiteral("Actualizar.ini")), kActualizacion, QStringLiteral("actualizando"),
           QStringLiteral("NO"));
  // showVersions() above filled fecha6_ from the values read before the run. The row is read again
  // here, and both date labels are set from the result.
  readConfiguration();
  last6_->setText(dateText(fechaUltimaAct_) + QLatin1Char('-') + sequenceText(consecutivoAct_));
  fecha6_->setText(dateText(fechaUltimaAct_));
  salir_->show();
  regresar_->hide();
  // Emptied before the refresh so that the list clears and Continuar is not offered again for
  // packages already installed.
  queues_.packages.clear();
  showPendingPackages();
  showPage(Exito);
}

// Common end of failed runs: from finishRun(), from a pass that stopped, and from actualizar()
// when queueing fails. In the last case the pass has not started.
void VentGActualizacionSistema::endRunWithErrors() {
  writeIni(serverIni(), kActualizacion, QStringLiteral("estatus"), QStringLiteral("0"));
  transfer_.abort();
  // A successful run hides this button, so a later failed run in the same window has to show it
  // again.
  regresar_->show();
  showErrors();
  showPage(Errores);
}

void VentGActualizacionSistema::showErrors() {
  errorList_->clear();
  for (const UpdateErrorEntry& e : errors_.entries()) {
    auto* item = new QTreeWidgetItem(errorList_);
    item->setText(0, QString::number(e.num));
    item->setText(1, e.error);
  }
  // The address is read each time the errors are shown. An absent key and one with only blanks
  // both give the general wording without an address.
  const QString support = platform::readIniValue(programIni(QStringLiteral("Orvek.ini")),
                                                 QStringLiteral("SOPORTE"), QStringLiteral("CorreoSoporte"))
                              .trimmed();
  support8_->setText(
      support.isEmpty()
          ? QString::fromUtf8("Favor de enviar esta lista de errores por correo electrónico a "
                              "soporte técnico.")
          : QString::fromUtf8("Favor de enviar esta lista de errores por correo electrónico a ") + support +
                QLatin1Char('.'));
}

// ---- closing

void VentGActualizacionSistema::closeEvent(QCloseEvent* event) {
  // Closing is refused while data files are being applied. It works again once interpreted() has
  // cleared worker_.
  if (worker_) {
    event->ignore();
    return;
  }
  transfer_.abort();
  emptyWorkFolder();
  // The row is read once more so that the owner receives the date and sequence as they stand after
  // the last run. If it cannot be read, updated is not called and the window still closes.
  if (ctx_.data && readConfiguration() && ctx_.updated) ctx_.updated(fechaUltimaAct_, consecutivoAct_);
  QWidget::closeEvent(event);
}

void VentGActualizacionSistema::emptyWorkFolder() {
  // "Actualizaciones" holds only the program's own work files. Of "Manual" (the source MANUAL)
  // only what this window's runs unpacked there, and the packages they applied with their
  // signatures, go: a package the user put there and no run applied stays for a later run.
  const QDir work(UpdateCheckRun::workFolder(ctx_.programFolder));
  QStringList files;
  if (work.exists()) {
    // The filters include hidden and system files but no folders, so anything in a subfolder
    // stays.
    for (const QString& file : work.entryList(QDir::Files | QDir::Hidden | QDir::System))
      files << work.filePath(file);
  }
  files << unpackedData_;
  // The signature is the package's own name with ".sig" added: "p.zip" goes together with
  // "p.zip.sig".
  for (const QString& package : appliedPackages_) files << package << package + QStringLiteral(".sig");
  for (const QString& file : files) {
    // Existence is tested first because the list may name a file twice, or a signature that was
    // never there. Only a file that is present and cannot be removed is logged.
    if (QFileInfo::exists(file) && !QFile::remove(file))
      qWarning("update work file not deleted: %s", qPrintable(file));
  }
  // The lists start empty again, so closing a reopened window does not try the same files a second
  // time.
  unpackedData_.clear();
  appliedPackages_.clear();
  dataPackages_.clear();
}

// ---- helpers

QString VentGActualizacionSistema::programIni(const QString& file) const {
  return QDir(ctx_.programFolder).filePath(file);
}

// Gives the path of Actualizar.ini in the server folder, or an empty text when no server path is
// configured; writeIni() takes that as nothing to do.
QString VentGActualizacionSistema::serverIni() const {
  if (rutaServidor_.isEmpty()) return {};
  QString folder = rutaServidor_;
  // The path is configured in Windows form: "\\srv\datos" becomes "//srv/datos".
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString found = platform::findExistingPath(folder);
  // When no existing folder is found the configured one is kept, so the caller still gets a path
  // and a failed write is reported under it.
  const QString base = found.isEmpty() ? folder : found;
  const auto path = platform::resolveForWriting(base, QStringLiteral("Actualizar.ini"));
  return path.ok() ? *path : QDir(base).filePath(QStringLiteral("Actualizar.ini"));
}

// Changes one key and leaves the rest of the file alone by loading, setting and saving. Each step
// runs only if the one before succeeded, so a file that could not be read is never overwritten
// with a nearly empty one. The first failure is shown to the user.
void VentGActualizacionSistema::writeIni(const QString& path, const QString& section, const QString& key,
                                         const QString& text) {
  if (path.isEmpty()) return;
  platform::IniFile ini(path);
  Status s = ini.load();
  if (s) s = ini.setValue(section, key, text);
  if (s) s = ini.save();
  if (!s) message(s.error().text());
}

void VentGActualizacionSistema::message(const QString& text) {
  if (ctx_.showMessage) ctx_.showMessage(this, kSistema, text);
}

// The window takes the time from here, so a context that supplies its own clock governs session
// checks, run start and elapsed time alike.
QDateTime VentGActualizacionSistema::present() const {
  return ctx_.now ? ctx_.now() : QDateTime::currentDateTime();
}

int VentGActualizacionSistema::clockNow() const { return platform::clockFromTime(present().time()); }

}  // namespace orvek::admin
