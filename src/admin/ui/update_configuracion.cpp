/*
 * Shows the single configuration row of the installation on six pages and saves it, together with
 * the settings kept in INI files and the report image path kept in a second table. The constructor
 * builds the pages, opens three tables and loads the controls; the destructor closes the tables.
 * Controls for row columns are registered in maps keyed by column name, and loadRow and storeRow
 * walk those maps. Saving writes the row first, then the INI files from that row, then the image
 * path, and gathers the later failures into one message. The computer list works on its own table
 * and is written at once, independently of save.
 */
#include "admin/ui/update_configuracion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/settings_mirror.h"
#include "admin/ui/update_computadoras.h"
#include "admin/ui/vent_sa.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/sql_dialect.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "platform/clip.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"

namespace orvek::admin {

namespace {

const QString kSystem = QStringLiteral("Sistema");
const QString kOrvek = QStringLiteral("ORVEK");
const QString kConf = QStringLiteral("sConfiguracion");
const QString kComputers = QStringLiteral("sComputadoras");
const QString kQuotationConf = QStringLiteral("sConfiguracionCotizador");
const char* const kRowSecrets[] = {"PASSWORDFTP", "PROXYUSERPASS"};

// Gives the store that seals secrets for the INI files. The two passwords in the row do not pass
// through it: they are sealed under the installation's key, reached through the INI path.
platform::SecretStore userSecrets(const ConfigurationContext& c) {
  return c.keyFilePath.isEmpty() ? platform::SecretStore() : platform::SecretStore(c.keyFilePath);
}

QLabel* bold(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// A style sheet without a selector also reaches child widgets, so a spin box colours its inner
// text field too.
void setEntryColour(QWidget* w, bool enabled) {
  w->setEnabled(enabled);
  w->setStyleSheet(QStringLiteral("background-color: %1;")
                       .arg(QString::fromLatin1(enabled ? kEnabledEntryColour : kDisabledEntryColour)));
}

// Checks the button with that text; none when no button has it.
void checkByText(QButtonGroup* group, const QString& text) {
  // An exclusive group does not let its checked button be unchecked, so an unknown or empty text
  // could not clear the choice. With exclusivity off, a text that matches no button leaves none
  // checked.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(b->text() == text);
  group->setExclusive(true);
}

}  // namespace

UpdateConfiguracion::UpdateConfiguracion(ConfigurationContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QString::fromUtf8("Configuración "));
  // The context is this window's own copy, so records made here live with it. Keeping them in the
  // context lets the computer dialog find the same history each time it is opened from here.
  if (!context_.history) context_.history = std::make_shared<platform::FieldHistoryRecord>();
  if (!context_.computerHistory) context_.computerHistory = std::make_shared<platform::FieldHistoryRecord>();
  // Has to exist before the pages are built, because addEntry and addCheck register their controls
  // with it.
  history_ = new platform::FieldHistory(this, context_.history);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(bold(QStringLiteral("CONFIGURACION DEL SISTEMA ORVEK"), this));
  sysId_ = new QLabel(this);
  top->addWidget(sysId_);
  top->addStretch(1);
  auto* redraw = new QPushButton(QStringLiteral("Actualizar"), this);
  redraw->setAutoDefault(false);
  // update() only asks Qt to repaint; the row is not read again.
  connect(redraw, &QPushButton::clicked, this, [this] { update(); });
  top->addWidget(redraw);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* menuBox = new QVBoxLayout;
  menuBox->addWidget(new QLabel(QStringLiteral("MENU:"), this));
  menu_ = new QButtonGroup(this);
  const char* menuTexts[] = {"GENERAL", "CORREO", "ACTUALIZACION", "USUARIOS", "PROXY", "COTIZADOR"};
  for (int i = 0; i < 6; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(menuTexts[i]), this);
    // The button's id goes straight to showPage, which subtracts one to get the stack index. The
    // menu lists PROXY before COTIZADOR, while the stack below holds the quotation page at index 4
    // and the proxy page at index 5, so PROXY needs id 6 and COTIZADOR id 5.
    menu_->addButton(b, kMenuValues[i]);
    menuBox->addWidget(b);
  }
  menuBox->addStretch(1);
  middle->addLayout(menuBox);
  pages_ = new QStackedWidget(this);
  // The order of these calls fixes the page numbers, 1 for general to 6 for proxy. Moving one
  // means changing the menu ids as well.
  pages_->addWidget(buildGeneralPage());
  pages_->addWidget(buildMailPage());
  pages_->addWidget(buildUpdatePage());
  pages_->addWidget(buildUsersPage());
  pages_->addWidget(buildQuotationPage());
  pages_->addWidget(buildProxyPage());
  middle->addWidget(pages_, 1);
  layout->addLayout(middle, 1);
  // idClicked comes from clicks and not from setChecked, so showPage can check the button without
  // calling itself again.
  connect(menu_, &QButtonGroup::idClicked, this, &UpdateConfiguracion::showPage);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  exit_ = new QPushButton(QStringLiteral("Salir"), this);
  accept_->setAutoDefault(false);
  exit_->setAutoDefault(false);
  buttons->addWidget(accept_);
  buttons->addWidget(exit_);
  layout->addLayout(buttons);
  connect(accept_, &QPushButton::clicked, this, [this] { save(); });
  connect(exit_, &QPushButton::clicked, this, &QWidget::close);

  // openTables returns false without a data context, and the short circuit then keeps the null
  // pointer from being dereferenced.
  hasRow_ = openTables() && readFirstConfigurationRow(*context_.data);
  if (!hasRow_) {
    context_.message(this, kSystem, QStringLiteral("Configuracion no definida."));
    // The window is normally not shown yet while its constructor runs, so the close is queued for
    // the event loop. Until then hasRow_ stops save and changeCounters from working on a row that
    // was never read.
    QTimer::singleShot(0, this, &QWidget::close);
  } else {
    loadLogo();
    loadRow();
    loadMailSettings();
    refreshComputers();
  }
  showPage(1);

  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(accept_);
  enter->AddExcluded(newComputer_);
  enter->AddExcluded(deleteComputer_);
  enter->AddExcluded(exit_);
  enter->Setup();
  resize(760, 520);
  // Comes after resize, so that 760 by 520 is only the starting size and a stored placement can
  // replace it.
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

// Covers the case where the tables opened but no row was found, as well as the normal end.
UpdateConfiguracion::~UpdateConfiguracion() { closeTables(); }

// Opens all three tables or leaves none open: a failure closes those opened before it, in reverse
// order. tablesOpen_ is set only at the end, so closeTables has no partial state to deal with.
bool UpdateConfiguracion::openTables() {
  if (!context_.data) return false;
  data::Table& conf = context_.data->table(kConf);
  if (!conf.open()) return false;
  if (!context_.data->table(kComputers).open()) {
    conf.close();
    return false;
  }
  if (!context_.data->table(kQuotationConf).open()) {
    context_.data->table(kComputers).close();
    conf.close();
    return false;
  }
  tablesOpen_ = true;
  return true;
}

void UpdateConfiguracion::closeTables() {
  if (!tablesOpen_) return;
  // Cleared before closing, so a second call does nothing. The flag is set only when there is a
  // data context, which is why the pointer needs no test here.
  tablesOpen_ = false;
  for (const QString& t : {kQuotationConf, kComputers, kConf}) context_.data->table(t).close();
}

// ---- building

QLineEdit* UpdateConfiguracion::addEntry(const QString& field, QWidget* page) {
  // Registers a text control for a column of sConfiguracion. Putting it in entries_ is enough to
  // have the column loaded and saved, so a control for a value kept elsewhere must not be made
  // here.
  auto* e = new QLineEdit(page);
  // The column's size limits typing. Without a data context, table definition or field definition
  // the Qt default length stays.
  if (const data::TableDef* def = context_.data ? context_.data->dictionary().table(kConf) : nullptr)
    if (const data::FieldDef* f = def->field(field)) e->setMaxLength(f->size);
  entries_.insert(field, e);
  history_->addField(e, field);
  return e;
}

// Registers a check box for a numeric column. loadRow checks it only for the value 1 and storeRow
// writes 1 or 0, so a stored 2 shows as unchecked and is saved as 0.
QCheckBox* UpdateConfiguracion::addCheck(const QString& field, const QString& text, QWidget* page) {
  auto* c = new QCheckBox(text, page);
  checks_.insert(field, c);
  history_->addField(c, field);
  return c;
}

QWidget* UpdateConfiguracion::buildGeneralPage() {
  // Made without a parent; the stacked widget takes ownership when the constructor adds the page.
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  const struct {
    const char* field;
    const char* caption;
  } fields[] = {{"EMPRESA", "Empresa:"},
                {"CALLE", "Calle, Num:"},
                {"CIUDAD", "Ciudad:"},
                {"ESTADO", "Estado:"},
                {"PAIS", "País:"},
                {"CODIGOPOSTAL", "Codigo Postal:"},
                {"TELEFONOS", "Teléfonos:"},
                {"CORREOELECTRONICO", "Correo Electrónico:"},
                {"SERVIDORRED", "Nombre de la computadora con permiso a actualizar:"}};
  for (const auto& f : fields)
    form->addRow(QString::fromUtf8(f.caption), addEntry(QString::fromLatin1(f.field), page));

  auto* types = new QHBoxLayout;
  connection_ = new QButtonGroup(page);
  // The button texts are the very values kept in CONNECTIONTYPE: loadRow looks for them and
  // storeRow writes them. Translating a caption would change the stored data and stop existing
  // rows from matching.
  for (const char* t : {"Network", "Local"}) {
    auto* b = new QRadioButton(QString::fromLatin1(t), page);
    b->setToolTip(QStringLiteral("Para saber tipo de conexion LOCAL o de RED"));
    connection_->addButton(b);
    types->addWidget(b);
  }
  types->addStretch(1);
  form->addRow(QString(), types);
  // buttonClicked follows user clicks only, so loadRow calls applyConnectionType itself after
  // choosing the button.
  connect(connection_, &QButtonGroup::buttonClicked, this, [this] { applyConnectionType(); });

  auto* docRow = new QHBoxLayout;
  docRow->addWidget(addEntry(QStringLiteral("RUTAFILE"), page), 1);
  documentFolder_ = new QToolButton(page);
  documentFolder_->setText(QStringLiteral("..."));
  docRow->addWidget(documentFolder_);
  updateNow_ = new QPushButton(QStringLiteral("Actualizar Ahora"), page);
  updateNow_->setToolTip(QStringLiteral("Actualizar los archivos entre el servidor y la maquina local"));
  updateNow_->setAutoDefault(false);
  docRow->addWidget(updateNow_);
  documentFolderCaption_ = new QLabel(QStringLiteral("Ruta del Servidor de Documentos:"), page);
  form->addRow(documentFolderCaption_, docRow);
  connect(documentFolder_, &QToolButton::clicked, this, &UpdateConfiguracion::chooseDocumentFolder);
  connect(updateNow_, &QPushButton::clicked, this, &UpdateConfiguracion::updateNow);

  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(addEntry(QStringLiteral("RUTASERVIDOR"), page), 1);
  serverFolder_ = new QToolButton(page);
  serverFolder_->setText(QStringLiteral("..."));
  serverRow->addWidget(serverFolder_);
  form->addRow(QStringLiteral("Ruta Servidor:"), serverRow);
  connect(serverFolder_, &QToolButton::clicked, this, &UpdateConfiguracion::chooseServerFolder);
  return page;
}

QWidget* UpdateConfiguracion::buildMailPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The sender, security flag, user and password come from the EMAIL section of the INI file. They
  // are plain members outside the maps, so storeRow does not treat them as columns.
  from_ = new QLineEdit(page);
  from_->setMaxLength(99);
  history_->addField(from_, QStringLiteral("From"));
  form->addRow(QStringLiteral("Correo de:"), from_);
  QLineEdit* smtp = addEntry(QStringLiteral("EMAILSMTP"), page);
  smtp->setToolTip(QStringLiteral("Servidor SMTP de salida para correos"));
  form->addRow(QStringLiteral("Servidor SMTP:"), smtp);
  auto* port = new QSpinBox(page);
  // The spin box clamps what loadRow gives it: a stored 70000 shows as 65535, and that is what the
  // next save writes.
  port->setRange(0, 65535);
  port->setToolTip(QStringLiteral("Puerto de salida para correos"));
  numbers_.insert(QStringLiteral("EMAILPUERTO"), port);
  history_->addField(port, QStringLiteral("EMAILPUERTO"));
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(port);
  portRow->addWidget(new QLabel(QStringLiteral("[25 predeterminado]"), page));
  portRow->addStretch(1);
  form->addRow(QStringLiteral("Puerto:"), portRow);
  secure_ = new QCheckBox(QStringLiteral("El correo requiere seguridad"), page);
  form->addRow(QString(), secure_);
  mailUser_ = new QLineEdit(page);
  mailUser_->setMaxLength(19);
  mailPassword_ = new QLineEdit(page);
  mailPassword_->setMaxLength(19);
  mailPassword_->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Usuario:"), mailUser_);
  form->addRow(QStringLiteral("Password:"), mailPassword_);
  return page;
}

QWidget* UpdateConfiguracion::buildUpdatePage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* types = new QHBoxLayout;
  updateTypes_ = new QButtonGroup(page);
  // As with the connection type, these texts are the values stored in TIPOACTUALIZACION.
  for (const char* t : {"HTTP", "MANUAL", "FTP"}) {
    auto* b = new QRadioButton(QString::fromLatin1(t), page);
    updateTypes_->addButton(b);
    types->addWidget(b);
  }
  types->addStretch(1);
  form->addRow(QString(), types);
  connect(updateTypes_, &QButtonGroup::buttonClicked, this, [this] { applyUpdateType(); });

  auto* dateRow = new QHBoxLayout;
  date_ = new QLineEdit(page);
  // Shows the date as text only. The number behind it is fechaUltimaAct_, which changes through
  // loadRow and is what storeRow writes back.
  date_->setReadOnly(true);
  dateButton_ = new QToolButton(page);
  dateButton_->setText(QStringLiteral("..."));
  dateButton_->setToolTip(QString::fromUtf8("Modificación de Fecha de Actualización"));
  dateRow->addWidget(date_, 1);
  dateRow->addWidget(dateButton_);
  form->addRow(QString::fromUtf8("Fecha Actualización:"), dateRow);
  connect(dateButton_, &QToolButton::clicked, this, &UpdateConfiguracion::changeCounters);
  form->addRow(QString(), addCheck(QStringLiteral("ACTUALIZACION_SIN_CERRAR"),
                                   QStringLiteral("Actualizar Sin Aviso "), page));
  form->addRow(QStringLiteral("Pagina HTTP:"), addEntry(QStringLiteral("PAGINAHTTP"), page));
  form->addRow(QStringLiteral("Servidor FTP:"), addEntry(QStringLiteral("SERVIDORFTP"), page));
  form->addRow(QStringLiteral("Directorio FTP:"), addEntry(QStringLiteral("DIRECTORIO_FTP"), page));
  form->addRow(QStringLiteral("Usuario FTP:"), addEntry(QStringLiteral("USUARIOFTP"), page));
  QLineEdit* ftpPassword = addEntry(QStringLiteral("PASSWORDFTP"), page);
  ftpPassword->setEchoMode(QLineEdit::Password);
  // Must follow addEntry, which sets the limit from the column. The column holds the sealed text,
  // so its size says nothing about how long the typed password may be.
  ftpPassword->setMaxLength(50);
  form->addRow(QString::fromUtf8("Contraseña FTP:"), ftpPassword);
  form->addRow(QString(), addCheck(QStringLiteral("TRANSFEERENCIA_BINARIA"),
                                   QStringLiteral("Transferencia Binaria"), page));
  auto* manualRow = new QHBoxLayout;
  manualRow->addWidget(addEntry(QStringLiteral("PATHMANUAL"), page), 1);
  manualFolder_ = new QToolButton(page);
  manualFolder_->setText(QStringLiteral("..."));
  manualRow->addWidget(manualFolder_);
  form->addRow(QStringLiteral("Ruta Manual:"), manualRow);
  connect(manualFolder_, &QToolButton::clicked, this, &UpdateConfiguracion::chooseManualFolder);
  manualDownload_ = new QPushButton(QStringLiteral("Descarga Manual"), page);
  manualDownload_->setAutoDefault(false);
  manualDownload_->setToolTip(QString::fromUtf8(
      "Decargar de las ultimas actualizaciones desde el sitio de quintavela en base a la ultima fecha de "
      "actualización"));
  form->addRow(QString(), manualDownload_);
  connect(manualDownload_, &QPushButton::clicked, this, &UpdateConfiguracion::manualDownload);
  return page;
}

QWidget* UpdateConfiguracion::buildUsersPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  computers_ = new QTableWidget(0, 4, page);
  computers_->setHorizontalHeaderLabels({QStringLiteral("Nombre Computadora"), QStringLiteral("IP"),
                                         QStringLiteral("Derecho Act"), QStringLiteral("Carpeta Kavel")});
  // The update right and the folder are filled in for each row but hidden; refreshComputers still
  // writes four cells per row, so the column count must stay at 4.
  computers_->setColumnHidden(2, true);
  computers_->setColumnHidden(3, true);
  computers_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, since editing and deleting act on the current row alone.
  computers_->setSelectionMode(QAbstractItemView::SingleSelection);
  computers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  computers_->verticalHeader()->setVisible(false);
  computers_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(computers_, 1);
  auto* buttons = new QHBoxLayout;
  newComputer_ = new QPushButton(QStringLiteral("&Nuevo"), page);
  editComputer_ = new QPushButton(QStringLiteral("&Editar"), page);
  deleteComputer_ = new QPushButton(QStringLiteral("&Borrar"), page);
  newComputer_->setToolTip(QStringLiteral("Agregar Usuario"));
  editComputer_->setToolTip(QStringLiteral("Editar Usuario"));
  deleteComputer_->setToolTip(QStringLiteral("Borrar Usuario"));
  thisComputer_ = new QPushButton(QStringLiteral("Nombre de esta Computadora"), page);
  for (QPushButton* b : {newComputer_, editComputer_, deleteComputer_, thisComputer_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(newComputer_, &QPushButton::clicked, this, [this] { addComputer(); });
  connect(editComputer_, &QPushButton::clicked, this, [this] { editComputer(); });
  connect(deleteComputer_, &QPushButton::clicked, this, [this] { deleteComputer(); });
  connect(computers_, &QTableWidget::cellDoubleClicked, this, [this] { editComputer(); });
  connect(thisComputer_, &QPushButton::clicked, this, &UpdateConfiguracion::identifyComputer);
  return page;
}

QWidget* UpdateConfiguracion::buildQuotationPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* row = new QHBoxLayout;
  logo_ = new QLineEdit(page);
  // The image path belongs to sConfiguracionCotizador, so it stays out of entries_ and has its own
  // loadLogo and writeLogo.
  logo_->setMaxLength(5000);
  history_->addField(logo_, QStringLiteral("RUTAIMAGEN"));
  logoButton_ = new QToolButton(page);
  logoButton_->setText(QStringLiteral("..."));
  row->addWidget(logo_, 1);
  row->addWidget(logoButton_);
  form->addRow(QStringLiteral("Ruta de la imagen del reporte:"), row);
  connect(logoButton_, &QToolButton::clicked, this, &UpdateConfiguracion::chooseLogo);
  return page;
}

QWidget* UpdateConfiguracion::buildProxyPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  QCheckBox* use = addCheck(QStringLiteral("USEPROXY"), QStringLiteral("Utilizar Servidor Proxy"), page);
  use->setToolTip(QStringLiteral("Utilizar proxy para la conexion? 1-si 0-no"));
  form->addRow(QString(), use);
  form->addRow(QStringLiteral("Nombre del Servidor Proxy:"), addEntry(QStringLiteral("PROXYSERVER"), page));
  auto* port = new QSpinBox(page);
  port->setRange(0, 65535);
  numbers_.insert(QStringLiteral("PROXYPORT"), port);
  history_->addField(port, QStringLiteral("PROXYPORT"));
  form->addRow(QStringLiteral("Puerto del Proxy:"), port);
  form->addRow(QString(), addCheck(QStringLiteral("USEPROXYAUTH"),
                                   QString::fromUtf8("Utilizar Autenticación para el Proxy"), page));
  form->addRow(QStringLiteral("Usuario:"), addEntry(QStringLiteral("PROXYUSER"), page));
  QLineEdit* pass = addEntry(QStringLiteral("PROXYUSERPASS"), page);
  pass->setEchoMode(QLineEdit::Password);
  // Replaces the limit that addEntry took from the column, as for the FTP password.
  pass->setMaxLength(100);
  form->addRow(QString::fromUtf8("Contraseña:"), pass);
  // Unlike a click signal, toggled also fires when loadRow changes the box, so applyProxy can run
  // in the middle of loading. Both connections are made last, when all the controls it touches
  // exist.
  connect(use, &QCheckBox::toggled, this, [this] { applyProxy(); });
  connect(checks_.value(QStringLiteral("USEPROXYAUTH")), &QCheckBox::toggled, this, [this] { applyProxy(); });
  return page;
}

// ---- pages and enabling

int UpdateConfiguracion::page() const { return pages_->currentIndex() + 1; }

void UpdateConfiguracion::showPage(int value) {
  // Pages count from 1, as page() returns them. Other values are ignored and leave the current
  // page and menu button alone.
  if (value < 1 || value > 6) return;
  if (QAbstractButton* b = menu_->button(value)) b->setChecked(true);
  pages_->setCurrentIndex(value - 1);
}

// Finds a menu button by its exact caption; null when there is none.
QAbstractButton* UpdateConfiguracion::menuButton(const QString& text) const {
  for (QAbstractButton* b : menu_->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

QAbstractButton* UpdateConfiguracion::connectionButton(const QString& type) const {
  for (QAbstractButton* b : connection_->buttons())
    if (b->text() == type) return b;
  return nullptr;
}

QAbstractButton* UpdateConfiguracion::updateTypeButton(const QString& type) const {
  for (QAbstractButton* b : updateTypes_->buttons())
    if (b->text() == type) return b;
  return nullptr;
}

// Empty when no button is checked, which happens when the stored value matched none of them.
// storeRow then writes that empty text back.
QString UpdateConfiguracion::connectionType() const {
  QAbstractButton* b = connection_->checkedButton();
  return b ? b->text() : QString();
}

QString UpdateConfiguracion::updateType() const {
  QAbstractButton* b = updateTypes_->checkedButton();
  return b ? b->text() : QString();
}

void UpdateConfiguracion::applyConnectionType() {
  // Follows the choice on screen, saved or not. Disabled controls keep their text, and storeRow
  // still saves it.
  const bool on = documentServerEnabled(connectionType());
  for (QWidget* w : {static_cast<QWidget*>(entries_.value(QStringLiteral("RUTAFILE"))),
                     static_cast<QWidget*>(documentFolder_), static_cast<QWidget*>(documentFolderCaption_),
                     static_cast<QWidget*>(updateNow_)})
    w->setEnabled(on);
}

void UpdateConfiguracion::applyUpdateType() {
  // Works out once which groups of controls apply to the chosen type. The manual download button
  // stays enabled whatever the type; manualDownload checks the type itself when pressed.
  const UpdateTypeEnabling e = updateTypeEnabling(updateType());
  for (const char* f : {"SERVIDORFTP", "USUARIOFTP", "PASSWORDFTP", "DIRECTORIO_FTP"})
    entries_.value(QString::fromLatin1(f))->setEnabled(e.ftp);
  checks_.value(QStringLiteral("TRANSFEERENCIA_BINARIA"))->setEnabled(e.ftp);
  entries_.value(QStringLiteral("PAGINAHTTP"))->setEnabled(e.http);
  entries_.value(QStringLiteral("PATHMANUAL"))->setEnabled(e.manual);
  manualFolder_->setEnabled(e.manual);
}

void UpdateConfiguracion::applyProxy() {
  // The rule takes the flags as 1 and 0, the form they have in the row.
  const ProxyEnabling e = proxyEnabling(checks_.value(QStringLiteral("USEPROXY"))->isChecked() ? 1 : 0,
                                        checks_.value(QStringLiteral("USEPROXYAUTH"))->isChecked() ? 1 : 0);
  setEntryColour(entries_.value(QStringLiteral("PROXYSERVER")), e.serverPortAuth);
  setEntryColour(numbers_.value(QStringLiteral("PROXYPORT")), e.serverPortAuth);
  // The check box is only enabled or disabled: the entries' colour would hide its caption.
  checks_.value(QStringLiteral("USEPROXYAUTH"))->setEnabled(e.serverPortAuth);
  setEntryColour(entries_.value(QStringLiteral("PROXYUSER")), e.userPassword);
  setEntryColour(entries_.value(QStringLiteral("PROXYUSERPASS")), e.userPassword);
}

// ---- the row in the controls

void UpdateConfiguracion::loadRow() {
  // Fills the controls from the record in the buffer without reading the database, so the caller
  // must have a current row there. The constructor calls it once and changeCounters calls it again
  // after the counter window.
  const data::Record& r = context_.data->table(kConf).record();
  sysId_->setText(QString::number(r.toInt(QStringLiteral("SYSID"))));
  const QString ini = context_.iniPath();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const QString& field = it.key();
    const QString stored = r.clipped(field);
    if (field == QLatin1String("PASSWORDFTP") || field == QLatin1String("PROXYUSERPASS")) {
      // The stored text is kept unopened beside the flag that says whether it could be opened.
      // rowSecret needs both to decide whether to leave the column as it was.
      storedSecrets_[field] = stored;
      const Result<QString> opened = revealRowSecret(stored, ini);
      secretOpened_[field] = opened.ok();
      it.value()->setText(opened ? opened.value() : QString());
      // A placeholder is visible only while the entry is empty, which the line above has just
      // ensured.
      if (!opened) it.value()->setPlaceholderText(QString::fromUtf8("(no se pudo leer; escriba de nuevo)"));
    } else {
      it.value()->setText(stored);
    }
    // From here on, modified means changed by the user since loading; rowSecret relies on that to
    // tell a typed password from a loaded one.
    it.value()->setModified(false);
  }
  for (auto it = checks_.begin(); it != checks_.end(); ++it) it.value()->setChecked(r.toInt(it.key()) == 1);
  for (auto it = numbers_.begin(); it != numbers_.end(); ++it)
    it.value()->setValue(static_cast<int>(r.toInt(it.key())));
  // The number is kept because the entry only holds formatted text, which would have to be parsed
  // back to be saved or put in the download address.
  fechaUltimaAct_ = static_cast<int>(r.toInt(QStringLiteral("FECHAULTIMAACT")));
  date_->setText(shortDate(fechaUltimaAct_));
  // Checking by code raises no click signal, so the three apply calls below are what bring the
  // enabling into line with the row. applyProxy is needed too, since toggled stays silent for a
  // box whose state did not change.
  checkByText(connection_, r.clipped(QStringLiteral("CONNECTIONTYPE")));
  checkByText(updateTypes_, r.clipped(QStringLiteral("TIPOACTUALIZACION")));
  applyUpdateType();
  applyProxy();
  applyConnectionType();
}

void UpdateConfiguracion::loadMailSettings() {
  platform::IniFile ini(context_.iniPath());
  (void)ini.load();  // a missing file gives empty values
  const QString section = QStringLiteral("EMAIL");
  from_->setText(ini.value(section, QStringLiteral("From"), QString()));
  // Blanks around the number are accepted. A missing key, or text that is not a number, gives 0
  // and leaves the box unchecked.
  secure_->setChecked(
      ini.value(section, QStringLiteral("Seguridad"), QStringLiteral("0")).trimmed().toInt() == 1);
  mailUser_->setText(ini.value(section, QStringLiteral("User"), QString()));
  const Result<QString> password =
      userSecrets(context_).reveal(ini.value(section, QStringLiteral("Password"), QString()));
  // The failure is kept for saving: an empty entry that stands for an unreadable password must be
  // distinguishable from one the user left empty.
  mailPasswordFailure_ = password ? QString() : password.error().text();
  mailPassword_->setText(password ? password.value() : QString());
  mailPassword_->setModified(false);
}

void UpdateConfiguracion::loadLogo() {
  data::Table& cot = context_.data->table(kQuotationConf);
  // Reset first, because chooseLogo calls this again and a failed read must not leave the flag
  // from an earlier one.
  hasLogoRow_ = false;
  if (cot.setOrder().ok() && cot.tryNext()) {
    hasLogoRow_ = true;
    logoId_ = static_cast<int>(cot.record().toInt(QStringLiteral("ID")));
    logo_->setText(cot.clipped(QStringLiteral("RUTAIMAGEN")));
    // The values were taken from the first row; the loop only runs the read to its end, so further
    // rows do not change the path shown.
    while (cot.tryNext()) {
    }
  }
}

// ---- saving

QString UpdateConfiguracion::rowSecret(const QString& field, QStringList& problems) const {
  // Returns the text to put in the column for one of the two passwords. On failure it adds a line
  // to problems and returns the old stored text, so the rest of the row can still be saved without
  // losing the secret.
  QLineEdit* e = entries_.value(field);
  const QString stored = storedSecrets_.value(field);
  const bool typed = e->isModified();
  const QString ini = context_.iniPath();
  // A value that could not be opened stays unless a new one is typed; one
  // already sealed under the installation's key stays as it is. A plain value
  // or one sealed under a user's key is sealed again under the installation's.
  if (!typed && (!secretOpened_.value(field) || stored.isEmpty() || isSealedForInstallation(stored, ini)))
    return stored;
  // An emptied entry skips this step, so clearing a password does not depend on having an
  // installation key. A non-empty one needs the key before it can be sealed.
  if (!e->text().isEmpty()) {
    if (Status key = ensureInstallationKey(ini); !key) {
      problems << field + QStringLiteral(": ") + key.error().text();
      return stored;
    }
  }
  const Result<QString> sealed = protectRowSecret(e->text(), ini);
  if (sealed) return sealed.value();
  problems << field + QStringLiteral(": ") + sealed.error().text();
  return stored;
}

// Copies the controls into the buffer without writing to the database; save does that next.
// Password failures go to problems and do not stop the copy.
void UpdateConfiguracion::storeRow(QStringList& problems) {
  data::Table& conf = context_.data->table(kConf);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const QString& field = it.key();
    // Passwords take the way through rowSecret, since the entry holds the opened text and storing
    // it directly would put it in the table unsealed.
    if (field == QLatin1String("PASSWORDFTP") || field == QLatin1String("PROXYUSERPASS"))
      conf.setValue(field, rowSecret(field, problems));
    else
      conf.setValue(field, it.value()->text());
  }
  for (auto it = checks_.begin(); it != checks_.end(); ++it)
    conf.setValue(it.key(), it.value()->isChecked() ? 1 : 0);
  for (auto it = numbers_.begin(); it != numbers_.end(); ++it) conf.setValue(it.key(), it.value()->value());
  // Written from the member and not from the date entry, whose text is only for display.
  conf.setValue(QStringLiteral("FECHAULTIMAACT"), fechaUltimaAct_);
  conf.setValue(QStringLiteral("CONNECTIONTYPE"), connectionType());
  conf.setValue(QStringLiteral("TIPOACTUALIZACION"), updateType());
}

// Returns false, with the window still open, when there is no row, the server folder is missing or
// the row cannot be updated. Once the row is written the result is true, even if an INI file or
// the image path failed.
bool UpdateConfiguracion::save() {
  if (!hasRow_) return false;
  // Checked before storeRow, so a refused save leaves the buffer untouched.
  if (serverFolderMissing(connectionType(), entries_.value(QStringLiteral("RUTASERVIDOR"))->text())) {
    context_.message(this, kOrvek, QString::fromLatin1(kServerFolderRequiredText));
    return false;
  }
  QStringList problems;
  storeRow(problems);
  // Nothing outside the table has been written at this point, so a failed update cannot leave the
  // INI files ahead of the row.
  if (!context_.data->table(kConf).update()) return false;
  history_->save();
  // Has to follow storeRow, because the mirrored settings are read from the record and not from
  // the controls.
  writeIniFiles(problems);
  writeLogo(problems);
  if (!problems.isEmpty())
    context_.message(this, kSystem,
                     QStringLiteral("La configuración se guardó, pero no todo se pudo escribir:\n") +
                         problems.join(QLatin1Char('\n')));
  close();
  return true;
}

void UpdateConfiguracion::writeIniFiles(QStringList& problems) {
  const platform::SecretStore secrets = userSecrets(context_);
  // Holds the store by reference, so the store must stay alive until both lists of writes have
  // been built.
  const ProtectSecret protect = [&secrets](const QString& plain) { return secrets.protect(plain); };
  EmailIniSettings mail;
  mail.secure = secure_->isChecked();
  mail.user = mailUser_->text();
  mail.password = mailPassword_->text();
  mail.from = from_->text();
  // An untouched password carries its reading failure along, so the empty entry is not taken for a
  // password the user emptied. Once the user types, the old failure no longer matters.
  if (!mailPassword_->isModified()) mail.passwordFailure = mailPasswordFailure_;
  const QString ini = context_.iniPath();
  // Row passwords are opened with the installation's key here and sealed again by protect for the
  // INI files, so the same secret is stored in two different forms.
  const MirroredSettings mirrored =
      mirroredSettingsFromRow(context_.data->table(kConf).record(),
                              [&ini](const QString& stored) { return revealRowSecret(stored, ini); });
  // Mail and update settings are joined into one list, so they are applied in a single call.
  std::vector<IniWrite> writes = emailWrites(mail, protect);
  for (IniWrite& w :
       updateSettingsWrites(mirrored, QDir::toNativeSeparators(context_.workingFolder), protect))
    writes.push_back(std::move(w));
  // There are two kinds of failure: one for the call as a whole, and the ones iniWriteFailures
  // finds in the list. Both are collected, since either can occur while the row itself is already
  // saved.
  if (Status s = applyIniWrites(context_.workingFolder, writes); !s) problems << s.error().text();
  if (const QString failures = iniWriteFailures(writes); !failures.isEmpty()) problems << failures;
}

void UpdateConfiguracion::writeLogo(QStringList& problems) {
  // Only an existing row is updated. Without one the path in the entry is not stored and no
  // problem is reported.
  if (!hasLogoRow_) return;
  const data::TableDef* def = context_.data->dictionary().table(kQuotationConf);
  data::SqlFile& sql = context_.data->sqlFile();
  if (!sql.open()) {
    problems << QStringLiteral("Error al guardar la imagen del reporte.");
    return;
  }
  sql.clear();
  // Table and column names come from the dialect, while the path and the id are bound as
  // parameters, so quotes or backslashes in a path need no escaping.
  const QString statement =
      QStringLiteral("UPDATE %1 SET %2 = :ruta WHERE %3 = :id")
          .arg(context_.data->sqlTableName(kQuotationConf),
               context_.data->dialect().column(*def->field(QStringLiteral("RUTAIMAGEN"))),
               context_.data->dialect().column(*def->field(QStringLiteral("ID"))));
  // The error text is read before the close below, and the close is reached whether or not the
  // statement worked.
  if (!sql.exec(statement, {{QStringLiteral(":ruta"), logo_->text()}, {QStringLiteral(":id"), logoId_}}))
    problems << QStringLiteral("Error al guardar la imagen del reporte: ") + sql.errorText();
  sql.close();
}

// ---- buttons

void UpdateConfiguracion::changeCounters() {
  if (!hasRow_) return;
  // A replacement runs instead of the real window. Either way the code after it expects the call
  // to return only when the counters are done, which is why the window is run with exec.
  if (context_.runCounters) {
    context_.runCounters(this);
  } else {
    VentSA window(context_, this);
    window.exec();
  }
  // Brings the date and its number back in step with the buffer the counter window shares.
  // Otherwise a later save would write the old fechaUltimaAct_ over the new one.
  loadRow();
  update();
}

void UpdateConfiguracion::chooseServerFolder() {
  QLineEdit* e = entries_.value(QStringLiteral("RUTASERVIDOR"));
  // The folder and file dialogs of this form all save and restore the current directory, because a
  // native dialog can change it for the whole process.
  const QString current = QDir::currentPath();
  const QString chosen = context_.chooseFolder(this, QStringLiteral("Seleccionar Carpeta de Red"), e->text());
  QDir::setCurrent(current);
  if (chosen.isEmpty()) return;
  // A folder that is not on the network empties the entry instead of keeping the previous path.
  // With a connection type that requires a server folder, save then refuses until one is given.
  if (!context_.isNetworkFolder(chosen)) {
    context_.message(this, kSystem, networkFolderExample());
    e->clear();
    return;
  }
  e->setText(QDir::toNativeSeparators(chosen));
}

void UpdateConfiguracion::chooseDocumentFolder() {
  QLineEdit* e = entries_.value(QStringLiteral("RUTAFILE"));
  const QString current = QDir::currentPath();
  const QString chosen = context_.chooseFolder(this, QStringLiteral("Seleccionar Carpeta de Red"), e->text());
  QDir::setCurrent(current);
  // A cancelled dialog leaves the entry alone. The path is accepted without the network test that
  // the server folder goes through.
  if (!chosen.isEmpty()) e->setText(QDir::toNativeSeparators(chosen));
}

void UpdateConfiguracion::chooseManualFolder() {
  QLineEdit* e = entries_.value(QStringLiteral("PATHMANUAL"));
  const QString current = QDir::currentPath();
  const QString chosen =
      context_.chooseFolder(this, QString::fromUtf8("Seleccionar Carpeta de Conexión Manual"), e->text());
  QDir::setCurrent(current);
  if (!chosen.isEmpty()) e->setText(QDir::toNativeSeparators(chosen));
}

void UpdateConfiguracion::chooseLogo() {
  // Reads the stored path again, so the dialog starts there. If there is a row, a cancel leaves
  // the stored path in the entry.
  loadLogo();
  const QString current = QDir::currentPath();
  const QString chosen =
      context_.chooseFile(this, QStringLiteral("Seleccionar imagen a mostrar:"), logo_->text(),
                          QStringLiteral("archivos jpg (*.JPG *.jpg);;Archivos bmp (*.bmp);;"
                                         "Archivos GIF (*.gif)"));
  QDir::setCurrent(current);
  if (!chosen.isEmpty()) logo_->setText(QDir::toNativeSeparators(chosen));
}

void UpdateConfiguracion::updateNow() {
  // The button is enabled by applyConnectionType, but the type is tested again here because this
  // method can also be called directly.
  if (!isNetworkConnection(connectionType())) return;
  // The document replicator is a Windows program that is never run here.
  context_.message(this, kOrvek, QString::fromLatin1(kReplicatorMissingText));
  context_.open(this, context_.webHost + QString::fromLatin1(kReplicatorDownloadPath));
}

void UpdateConfiguracion::manualDownload() {
  // Judged by the button checked on screen, so the type need not be saved first. Trailing blanks
  // do not matter in the comparison.
  if (platform::withoutTrailingBlanks(updateType()) != u"MANUAL") {
    context_.message(this, kOrvek, QString::fromUtf8(kManualOnlyText));
    return;
  }
  // The address is built from the date number last loaded, so new counters count as soon as
  // loadRow has run.
  context_.open(this, manualDownloadAddress(context_.webHost, fechaUltimaAct_));
}

void UpdateConfiguracion::identifyComputer() {
  const QString name = context_.localHostName();
  if (!name.isEmpty()) context_.message(this, kSystem, computerNameText(name, context_.addressOf(name)));
  if (name.isEmpty()) context_.message(this, kSystem, QString::fromLatin1(kHostNameErrorText));
  // Runs in both cases: after a failed lookup the entry gets what entitledComputerName makes of an
  // empty name. Only the control changes; the row follows with save.
  entries_.value(QStringLiteral("SERVIDORRED"))->setText(entitledComputerName(name));
}

// ---- computers

void UpdateConfiguracion::refreshComputers() {
  // Read before the table is refilled, because a smaller row count can move or drop the current
  // row.
  const int keep = computers_->currentRow();
  Result<std::vector<Computer>> all = listComputers(*context_.data);
  // A failed query leaves the old list and its rows on screen, still matching each other.
  if (!all) {
    context_.message(this, kSystem, all.error().text());
    return;
  }
  // Row n of the table widget shows computerRows_[n], and readCurrentComputer depends on that. The
  // list must therefore not be sortable in the widget alone.
  computerRows_ = std::move(all.value());
  computers_->setRowCount(static_cast<int>(computerRows_.size()));
  for (int row = 0; row < computers_->rowCount(); ++row) {
    const Computer& c = computerRows_[static_cast<size_t>(row)];
    const QString cells[] = {c.nombre, c.ip, QString::number(c.derechoAct), c.carpeta};
    // The widget owns its items and deletes the one it replaces, so refilling does not leak.
    for (int col = 0; col < 4; ++col) computers_->setItem(row, col, new QTableWidgetItem(cells[col]));
  }
  computers_->resizeColumnsToContents();
  // Keeps the selection near where it was. After deleting the last of 3 rows, keep is 2 and the
  // upper bound 1, so row 1 is selected; on the first filling keep is -1 and becomes 0. An empty
  // list is skipped, as its upper bound would be -1.
  if (!computerRows_.empty()) computers_->selectRow(qBound(0, keep, computers_->rowCount() - 1));
}

// Puts the selected computer's full row into the shared buffer, which UpdateComputadoras expects
// for Change and Delete. False when nothing is selected or the row can no longer be fetched, for
// instance because it was deleted elsewhere.
bool UpdateConfiguracion::readCurrentComputer() {
  const int row = computers_->currentRow();
  if (row < 0 || row >= static_cast<int>(computerRows_.size())) return false;
  data::Table& t = context_.data->table(kComputers);
  // Clearing first keeps values of an earlier computer out of the buffer; the name set next is the
  // key for the fetch.
  t.clear();
  t.setValue(QStringLiteral("NOMBRECOMPUTADORA"), computerRows_[static_cast<size_t>(row)].nombre);
  return t.tryFetch(QStringLiteral("SCO:PKNOMBRE")).ok();
}

bool UpdateConfiguracion::addComputer() {
  // Needs no row in the buffer, since the dialog clears it for Insert. The list is read again only
  // after a completed request, so a cancel costs no query.
  const bool done =
      UpdateComputadoras::run(context_, UpdateComputadoras::Insert, this) == UpdateComputadoras::kCompleted;
  if (done) refreshComputers();
  return done;
}

bool UpdateConfiguracion::editComputer() {
  // The row is fetched anew and not taken from the list, so the dialog starts from the current
  // data even if the list is old.
  if (!readCurrentComputer()) return false;
  const bool done =
      UpdateComputadoras::run(context_, UpdateComputadoras::Change, this) == UpdateComputadoras::kCompleted;
  if (done) refreshComputers();
  return done;
}

bool UpdateConfiguracion::deleteComputer() {
  // The fetch decides which row is deleted, so a failed one must stop here, before run acts on
  // whatever the buffer holds.
  if (!readCurrentComputer()) return false;
  const bool done =
      UpdateComputadoras::run(context_, UpdateComputadoras::Delete, this) == UpdateComputadoras::kCompleted;
  if (done) refreshComputers();
  return done;
}

}  // namespace orvek::admin
