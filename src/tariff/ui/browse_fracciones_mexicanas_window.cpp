#include "tariff/ui/browse_fracciones_mexicanas_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/picture_file.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/sql_file_statement_runner.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/browse_fraccion_anteriores.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/line_report_calls.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/row_list_view.h"
#include "tariff/ui/vent_buscar_fracciones.h"
#include "tariff/ui/vent_buscar_sinonimo.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

namespace {

QPointer<BrowseFraccionesMexicanasWindow> openOlderBrowse;

const QString kImageBrowse = QStringLiteral("BrowseImagenes");
const QString kUnitConverter = QStringLiteral("VentConversiones");
const QString kQuotations = QStringLiteral("VentCotizador");

constexpr int kMainListColumnCharacters = 45;

QString forDisplay(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace

bool BrowseFraccionesMexicanasWindow::ownsKey(const QKeyEvent* key) const {
  if (key->modifiers() != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_F5:
      return true;
    case Qt::Key_F10:
      return context_.canOpen(kImageBrowse);
    case Qt::Key_F12:
      return context_.canOpen(kUnitConverter);
    default:
      return false;
  }
}

BrowseFraccionesMexicanasWindow* BrowseFraccionesMexicanasWindow::open(
    const TariffWindowContext& context, std::shared_ptr<data::DataContext> data, QWidget* parent) {
  if (openOlderBrowse) {
    BrowseFraccionesMexicanasWindow* w = openOlderBrowse;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QWidget* outer = sub ? static_cast<QWidget*>(sub) : w;
    if (outer->isMinimized()) outer->showNormal();
    outer->show();
    outer->raise();
    if (sub && sub->mdiArea()) {
      sub->mdiArea()->setActiveSubWindow(sub);
    } else {
      w->activateWindow();
    }
    if (w->listReady_) w->browse_->takeHandOverOfSecondStart();
    return w;
  }
  auto* w = new BrowseFraccionesMexicanasWindow(context, std::move(data), parent);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return w;
}

BrowseFraccionesMexicanasWindow* BrowseFraccionesMexicanasWindow::instance() { return openOlderBrowse; }

BrowseFraccionesMexicanasWindow::BrowseFraccionesMexicanasWindow(const TariffWindowContext& context,
                                                                 std::shared_ptr<data::DataContext> data,
                                                                 QWidget* parent)
    : QWidget(parent), context_(context), data_(std::move(data)) {
  Q_ASSERT(context_.selected);
  if (!openOlderBrowse) openOlderBrowse = this;
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  if (!data_) data_ = context_.makeDataContext();
  data_->setProcedureName(QString::fromLatin1(kProcedure));
  forms_ = SqlForms::forContext(*data_);
  browse_ = std::make_unique<BrowseFraccionesMexicanas>(*context_.selected);
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  timer_.setInterval(RefreshDebounce::kTickMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &BrowseFraccionesMexicanasWindow::tick);
  buildLayout();
  connectActions();
}

BrowseFraccionesMexicanasWindow::~BrowseFraccionesMexicanasWindow() {
  timer_.stop();
  // The views go before the models they show.
  delete sheet_;
  delete list_;
}

void BrowseFraccionesMexicanasWindow::buildLayout() {
  // Created in the window's tab order.
  list_ = new QTableView(this);
  setUpRowList(list_);
  list_->setModel(&browse_->model());
  const auto& columns = mainListColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const bool hidden = columns[i].hidden || static_cast<MainColumn>(i) == MainColumn::Nico;
    list_->setColumnHidden(static_cast<int>(i), hidden);
  }
  list_->setColumnWidth(static_cast<int>(MainColumn::FraccionPunto), 90);
  list_->setColumnWidth(static_cast<int>(MainColumn::Descripcion), 300);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  for (const LineViewerEntry& entry : lineViewerEntries()) {
    connect(menu_->addAction(entry.caption), &QAction::triggered, this,
            [this, word = entry.word] { openDocument(word); });
  }
  QWidget* side = buildSideColumn();

  auto* hint = new QLabel(QStringLiteral("Nota: Doble click para consultar información o documento."), this);
  sheet_ = new MeasureSheet(
      context_, SheetSource{[this] { return browse_->shownLine(); }, forms_, BrowseVariant::Older}, *data_,
      RequestNone, *reader_, this);

  locator_ = new QLineEdit(this);
  locator_->setMaxLength(8);
  locator_->setMaximumWidth(120);
  locator_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  correlationButton_ = new QPushButton(QStringLiteral("CORRELACION"), this);
  usTariffButton_ = new QPushButton(QStringLiteral("  TARIFA USA"), this);
  closeButton_ = new QPushButton(QStringLiteral("SALIR"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  // Inactive until their windows are there.
  quotationButton_->setEnabled(context_.canOpen(kQuotations));
  printButton_->setEnabled(lineReportOffered(context_));
  mailButton_->setEnabled(lineMailOffered(context_));

  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(list_, 1);
  listColumn->addWidget(hint);
  auto* middle = new QHBoxLayout;
  middle->addLayout(listColumn, 2);
  middle->addWidget(side, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Fracción:"), this));
  bottom->addWidget(locator_);
  bottom->addWidget(new QLabel(QStringLiteral("Enter oTab"), this));
  bottom->addStretch();
  bottom->addWidget(correlationButton_);
  bottom->addWidget(usTariffButton_);
  bottom->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(middle, 3);
  layout->addWidget(sheet_, 2);
  layout->addLayout(bottom);
  resize(1100, 760);

  enterAsTab_ = new platform::EnterAsTab(this);
  enterAsTab_->AddExcluded(closeButton_);
  enterAsTab_->Setup();
  locatorHelper_ = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& t) { return browse_->locate(t); }, this);
}

QWidget* BrowseFraccionesMexicanasWindow::buildSideColumn() {
  auto* side = new QWidget(this);
  quotationButton_ = new QPushButton(QStringLiteral("Cotizador"), side);
  quotationButton_->setToolTip(QStringLiteral("Cotizador de Impuestos"));
  picture_ = new QLabel(side);
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->setMinimumSize(160, 120);
  picture_->setAlignment(Qt::AlignCenter);
  nextButton_ = new QPushButton(QStringLiteral("Siguiente"), side);
  nextButton_->setToolTip(QStringLiteral("Siguiente"));
  previousButton_ = new QPushButton(QStringLiteral("Anterior"), side);
  previousButton_->setToolTip(QStringLiteral("Anterior"));
  searchButton_ = new QPushButton(QStringLiteral("Buscar por Palabra"), side);
  printButton_ = new QPushButton(QStringLiteral("Imprimir"), side);
  printButton_->setToolTip(QStringLiteral("Impimir la Fracción"));
  synonymButton_ = new QPushButton(QStringLiteral("Favoritas"), side);
  mailButton_ = new QPushButton(QStringLiteral("Correo"), side);
  mailButton_->setToolTip(QStringLiteral("Enviar por Correo"));
  auto* heading = new QLabel(QStringLiteral("INFORMACION GENERAL"), side);
  info_ = new QPlainTextEdit(side);
  info_->setReadOnly(true);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  consultButton_ = new QPushButton(QStringLiteral("&Consultar"), side);
  consultButton_->setToolTip(QStringLiteral("Consultar la Fracción"));
  consultButton_->setEnabled(context_.dispatch.has(1) || bool(context_.dispatch.documentViewer));

  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(previousButton_);
  pictureButtons->addWidget(nextButton_);
  auto* actions = new QGridLayout;
  actions->addWidget(searchButton_, 0, 0);
  actions->addWidget(printButton_, 0, 1);
  actions->addWidget(synonymButton_, 1, 0);
  actions->addWidget(mailButton_, 1, 1);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(quotationButton_);
  layout->addWidget(picture_);
  layout->addLayout(pictureButtons);
  layout->addLayout(actions);
  layout->addWidget(heading);
  layout->addWidget(info_, 1);
  layout->addWidget(consultButton_);
  return side;
}

void BrowseFraccionesMexicanasWindow::connectActions() {
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
  connect(list_, &QTableView::doubleClicked, this, &BrowseFraccionesMexicanasWindow::consult);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
  connect(consultButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::consult);
  connect(nextButton_, &QPushButton::clicked, this, [this] { stepPicture(1); });
  connect(previousButton_, &QPushButton::clicked, this, [this] { stepPicture(-1); });
  connect(searchButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openQuickSearch);
  connect(synonymButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openSynonymSearch);
  connect(correlationButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openCorrelation);
  connect(quotationButton_, &QPushButton::clicked, this,
          [this] { context_.call(kQuotations, *data_, this); });
  connect(printButton_, &QPushButton::clicked, this, [this] {
    if (const auto line = reportLine()) printLine(*line, lineReportCalls(context_, *data_, this));
  });
  connect(mailButton_, &QPushButton::clicked, this, [this] {
    if (const auto line = reportLine()) mailLine(*line, lineReportCalls(context_, *data_, this));
  });
  connect(usTariffButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openUsTariff);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

QMenu* BrowseFraccionesMexicanasWindow::contextMenu() { return menu_; }

bool BrowseFraccionesMexicanasWindow::event(QEvent* event) {
  // The browse's keys win over the frame's while it has the focus: they are
  // claimed before any shortcut and arrive as key presses.
  if (event->type() == QEvent::ShortcutOverride && ownsKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void BrowseFraccionesMexicanasWindow::keyPressEvent(QKeyEvent* event) {
  if (!ownsKey(event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_F5) {
    openSynonymSearch();
    return;
  }
  // The image browse (whose "Ver " hands a line over) or the unit converter,
  // on this browse's data context; then the reposition routine.
  context_.call(event->key() == Qt::Key_F10 ? kImageBrowse : kUnitConverter, *data_, this);
  repositionOnSelectedLine();
}

std::optional<ReportLine> BrowseFraccionesMexicanasWindow::reportLine() const {
  if (browse_->currentRow() < 0) return std::nullopt;
  const LineRow line = browse_->currentLine();
  ReportLine r;
  r.sysId = line.sysId;
  r.fraccion = line.fraccion;
  r.fraccionPunto = line.fraccionPunto;
  // The picture shown belongs to the line of the last refresh.
  const auto& shown = browse_->shownLine();
  if (shown && shown->fraccion == line.fraccion) r.picture = rtrim(picturePath_);
  return r;
}

void BrowseFraccionesMexicanasWindow::openUsTariff() {
  const QString code = browse_->currentRow() >= 0 ? browse_->currentLine().fraccion : QString();
  // The lookup runs on the reader; the US browse opens when it answered, on
  // the line found or, without one, on its first line.
  reader_->ask(QStringLiteral("us line"), statementJob([this, code, forms = forms_](StatementRunner& runner) {
                 const std::optional<int> consecutivo =
                     code.isEmpty() ? std::nullopt : usLineForMexicanCode(runner, forms, code);
                 return [this, consecutivo] {
                   BrowseFraccionesUSA::call(context_, consecutivo.value_or(0), this);
                   repositionOnSelectedLine();
                 };
               }));
}

void BrowseFraccionesMexicanasWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  openToken_.emplace();
  locator_->setFocus();
  nextButton_->setEnabled(false);
  previousButton_->setEnabled(false);
  readList();
}

void BrowseFraccionesMexicanasWindow::closeEvent(QCloseEvent* event) {
  timer_.stop();
  openToken_.reset();
  if (openOlderBrowse == this) openOlderBrowse = nullptr;
  QWidget::closeEvent(event);
}

void BrowseFraccionesMexicanasWindow::readList() {
  setCursor(Qt::BusyCursor);
  reader_->ask(QStringLiteral("list"), statementJob([this, forms = forms_](StatementRunner& runner) {
                 auto rows = std::make_shared<Result<TextRows>>(runner.run(mainListStatement(forms)));
                 return [this, rows] { onListRead(*rows); };
               }));
}

void BrowseFraccionesMexicanasWindow::onListRead(const Result<TextRows>& rows) {
  unsetCursor();
  highlighting_ = true;
  browse_->setList(rows ? rows.value() : TextRows{});
  highlighting_ = false;
  if (!rows) context_.message(this, QStringLiteral("Error al listar fracciones: ") + rows.error().detail);
  listReady_ = true;
  fitColumnsToTexts(list_, kMainListColumnCharacters);
  if (browse_->currentRow() >= 0) highlight(browse_->currentRow());
  repositionOnSelectedLine();
  timer_.start();
}

void BrowseFraccionesMexicanasWindow::onCurrentRowChanged(int row) {
  if (highlighting_ || row < 0) return;
  if (!browse_->selectRow(row)) return;
  locatorHelper_->follow(browse_->currentLine().fraccion);
}

void BrowseFraccionesMexicanasWindow::highlight(int row) {
  if (!browse_->selectRow(row)) return;
  highlighting_ = true;
  const QModelIndex target = shownIndexOfRow(list_, row);
  if (target.isValid()) {
    if (list_->currentIndex() != target) list_->setCurrentIndex(target);
    list_->scrollTo(target);
  }
  highlighting_ = false;
  locatorHelper_->follow(browse_->currentLine().fraccion);
}

void BrowseFraccionesMexicanasWindow::tick() {
  if (browse_->debounce().tick()) refreshRoutine();
}

void BrowseFraccionesMexicanasWindow::repositionOnSelectedLine() {
  if (!listReady_) return;
  const auto row = browse_->takeHandedOverRow();
  if (!row) return;
  if (*row >= 0) highlight(*row);
  refreshRoutine();
}

void BrowseFraccionesMexicanasWindow::refreshRoutine() {
  const auto line = browse_->beginRefresh();
  if (line) requestDetails(*line);
}

void BrowseFraccionesMexicanasWindow::requestDetails(const LineRow& line) {
  const std::optional<Tab> onTop = sheet_->childListOnTop();
  reader_->ask(QStringLiteral("details"),
               statementJob([this, line, onTop, forms = forms_](StatementRunner& runner) {
                 LineDetailsLoader loader(runner, forms);
                 auto details = std::make_shared<LineDetails>(loader.load(line));
                 auto child = std::make_shared<std::optional<ChildRead>>();
                 if (onTop) {
                   // The list on top comes with the details, unless its tab is switched off.
                   const auto on = details->tabEnabled.find(*onTop);
                   if (on != details->tabEnabled.end() && on->second) {
                     ChildRead read;
                     read.tab = *onTop;
                     const ChildListDefinition& spec =
                         *onTop == Tab::Regulaciones ? regulationsChildList() : *childList(*onTop);
                     read.rows = loader.childRows(spec, line, read.errors);
                     *child = std::move(read);
                   }
                 }
                 return [this, line, details, child] {
                   browse_->setDetails(line, *details);
                   showDetails(*details, *child);
                 };
               }));
}

void BrowseFraccionesMexicanasWindow::showDetails(const LineDetails& d,
                                                  const std::optional<ChildRead>& onTop) {
  reader_->forget(QStringLiteral("pictures"));
  info_->setPlainText(forDisplay(d.informacionGeneral));
  sheet_->apply(d, onTop);
  pictureIndex_ = 1;
  pictureCount_ = d.picturesApply ? d.pictureCount : 0;
  nextButton_->setEnabled(pictureCount_ >= 2);
  previousButton_->setEnabled(false);
  showPicture(pictureCount_ >= 1 ? d.firstPicture : QString());
  for (const QString& e : d.errors) context_.message(this, e);
  emit detailsShown();
}

void BrowseFraccionesMexicanasWindow::showPicture(const QString& path) {
  picturePath_ = path;
  QPixmap pixmap;
  if (platform::isPictureFile(path)) pixmap.load(path);
  if (pixmap.isNull()) {
    picture_->clear();
    return;
  }
  picture_->setPixmap(pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BrowseFraccionesMexicanasWindow::stepPicture(int step) {
  const auto& shown = browse_->shownLine();
  if (!shown) return;
  const int index = pictureIndex_ + step;
  // A second click before the first answer never steps past the pictures counted.
  if (index < 1 || (step > 0 && index > pictureCount_)) return;
  pictureIndex_ = index;
  const LineRow line = *shown;
  reader_->ask(QStringLiteral("pictures"),
               statementJob([this, line, index, step, forms = forms_](StatementRunner& runner) {
                 LineDetailsLoader loader(runner, forms);
                 auto errors = std::make_shared<QStringList>();
                 auto path = std::make_shared<QString>(loader.picturePath(line.fraccion, index, *errors));
                 const long long count = loader.pictureCount(line.fraccion, *errors);
                 return [this, line, index, step, path, count, errors] {
                   if (browse_->shownLine() != line || pictureIndex_ != index) return;
                   showPicture(*path);
                   if (step > 0) {
                     pictureCount_ = count;
                     nextButton_->setEnabled(count > index);
                     previousButton_->setEnabled(true);
                   } else {
                     nextButton_->setEnabled(true);
                     previousButton_->setEnabled(index > 1);
                   }
                   for (const QString& e : *errors) context_.message(this, e);
                 };
               }));
}

void BrowseFraccionesMexicanasWindow::consult() {
  if (browse_->currentRow() < 0) return;
  // The details follow the row acted on, before the hand-over takes its code.
  refreshRoutine();
  const LineRow line = browse_->currentLine();
  context_.selected->set(line.fraccion);
  if (line.nivel == 0) return;
  if (line.nivel == 1 || line.nivel == 2) {
    if (context_.dispatch.documentViewer)
      context_.dispatch.documentViewer(this, QStringLiteral("Capitulo"), line.fraccionPunto);
    return;
  }
  context_.dispatch.run(1, FormCall{RequestChange, line.sysId, data_.get(), this}, RequestNone);
}

void BrowseFraccionesMexicanasWindow::openDocument(const QString& word) {
  if (browse_->currentRow() < 0) return;
  const LineRow line = browse_->currentLine();
  if (line.nivel == 0 || !context_.dispatch.documentViewer) return;
  refreshRoutine();
  // The viewer takes the line from the hand-over.
  context_.selected->set(line.fraccion);
  context_.dispatch.documentViewer(this, word, line.fraccionPunto);
}

void BrowseFraccionesMexicanasWindow::openQuickSearch() {
  VentBuscarFracciones dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

void BrowseFraccionesMexicanasWindow::openSynonymSearch() {
  VentBuscarSinonimo dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

void BrowseFraccionesMexicanasWindow::openCorrelation() {
  BrowseFraccionAnteriores dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

}  // namespace orvek::tariff
