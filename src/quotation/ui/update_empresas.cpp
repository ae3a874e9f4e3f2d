/*
 * Runs the dialog that adds or edits a company, with its quotation defaults and its list of part
 * numbers. The company passes through the sEmpresas buffer: loading fills the entries from it, and
 * collecting writes them back before a check or a save. A part row needs a saved company, so
 * adding or importing parts first saves a new one, after which the form continues as a change. An
 * import runs on a worker thread with its own connection and reports to the window through queued
 * calls. While worker_ is set, the window can neither be accepted, rejected nor closed.
 */
#include "quotation/ui/update_empresas.h"

#include <atomic>

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/clip.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/lookup_entry.h"
#include "platform/ui/picture_box.h"
#include "quotation/ui/update_num_parte_x_empresa.h"

namespace orvek::quotation {

namespace {

const QString kCompanies = QStringLiteral("sEmpresas");
const QString kParts = QStringLiteral("sNumPartesXEmpresa");
const QString kProcedure = QStringLiteral("UpdateEmpresas");

// Numbers the import connections across all openings of the form, so two imports do not use the
// same connection name.
std::atomic<int> workerSerial{0};

// The field name serves as column name, object name, history key and key of entries_, so it must
// match the table definition exactly.
struct CompanyField {
  const char* field;
  const char* caption;
};
constexpr CompanyField kCompanyFields[] = {
    {"CLAVE_EMPRESA", "Clave:"}, {"NOMBRE", "Nombre:"}, {"DIRECCION", "Dirección:"}, {"CIUDAD", "Ciudad:"},
    {"ESTADO", "Estado:"},       {"PAIS", "Pais:"},     {"TELEFONO", "Teléfono:"},   {"CORREO", "Correo:"}};

// The order must match the header labels in buildParts() and the texts array in refreshParts(),
// which fill the columns by position.
enum PartColumn { ColEmpresa, ColNumParte, ColFraccion, ColDescripcion, ColFoto };

// No sign is accepted, and the fraction has at most four digits. With 3 integer digits the largest
// entry is 999.9999.
QValidator* decimalValidator(int integerDigits, QObject* parent) {
  return new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,%1}(\\.\\d{0,4})?").arg(integerDigits)), parent);
}

// The history of the company entries, kept between openings on the GUI thread.
std::shared_ptr<platform::FieldHistoryRecord> companyHistory() {
  // One record is shared by all openings and lasts until the program ends; the function-local
  // static creates it on first use.
  static auto record = std::make_shared<platform::FieldHistoryRecord>();
  return record;
}

}  // namespace

int UpdateEmpresas::run(const QuotationWindowContext& context, int request, QWidget* parent) {
  // Deletion opens no window. The caller must have put the company key in the sEmpresas buffer,
  // since the fetch reads it from there.
  if (request == forms::RequestDelete) {
    data::Table& t = context.data->table(kCompanies);
    if (!t.open()) return forms::ResponseCancelled;
    // The delete is tried only when the row was found, and the table is closed on either result
    // before the response is returned.
    const bool deleted = t.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP")) && t.relationsDelete(false);
    t.close();
    return deleted ? forms::ResponseCompleted : forms::ResponseCancelled;
  }
  UpdateEmpresas form(context, request, parent);
  form.exec();
  return form.response();
}

UpdateEmpresas::UpdateEmpresas(QuotationWindowContext context, int request, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), request_(request), response_(forms::ResponseCancelled) {
  setObjectName(kProcedure);
  setWindowTitle(request_ == forms::RequestInsert ? QStringLiteral("Agregar Empresa")
                                                  : QStringLiteral("Editar Empresa"));
  // Both tables stay open for the life of the form and are closed by the destructor. They are
  // opened before load(), which already reads from them.
  context_.data->table(kCompanies).open();
  context_.data->table(kParts).open();
  build();
  load();
  context_.placeWindow(this, kProcedure);
}

UpdateEmpresas::~UpdateEmpresas() {
  // The worker uses this window's data context as the source of its connection, so it has to end
  // before the tables are closed and the members go away. Destroying a QThread that still runs
  // would also abort the program.
  if (worker_) worker_->wait();
  delete worker_;
  context_.data->table(kParts).close();
  context_.data->table(kCompanies).close();
}

QLineEdit* UpdateEmpresas::entry(const QString& field) const {
  // An unknown name gives null. checkKeyAndName() uses the result directly because its two names
  // are in kCompanyFields.
  const auto it = entries_.find(field);
  return it == entries_.end() ? nullptr : it->second;
}

void UpdateEmpresas::build() {
  // The three sections create the buttons used below, so they must be built before the loop and
  // before connectControls().
  QGroupBox* company = buildCompany();
  QGroupBox* defaults = buildDefaults();
  QGroupBox* partsBox = buildParts();
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("Salir"), this);
  // Without this, Enter in an entry could click one of the buttons, because push buttons in a
  // dialog are auto-default.
  for (QPushButton* b :
       {feeButton_, noteButton_, newPart_, changePart_, deletePart_, import_, accept_, cancel_})
    b->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(company, 3);
  top->addWidget(defaults, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(partsBox, 1);
  layout->addLayout(buttons);
  resize(900, 640);
  connectControls();
  auto* enterAsTab = new platform::EnterAsTab(this);
  for (QPushButton* b : {deletePart_, newPart_, accept_}) enterAsTab->AddExcluded(b);
  enterAsTab->Setup();
}

// EMPRESA: an entry per company field, each with its history.
QGroupBox* UpdateEmpresas::buildCompany() {
  const data::TableDef& def = context_.data->table(kCompanies).def();
  history_ = new platform::FieldHistory(this, companyHistory());
  auto* company = new QGroupBox(QStringLiteral("EMPRESA:"), this);
  auto* companyForm = new QFormLayout(company);
  for (const CompanyField& f : kCompanyFields) {
    const QString field = QString::fromLatin1(f.field);
    auto* e = new QLineEdit(company);
    e->setObjectName(field);
    // The limit comes from the column size in the table definition. The field pointer is used
    // unchecked, so each name in kCompanyFields must exist in sEmpresas.
    e->setMaxLength(def.field(field)->size);
    companyForm->addRow(QString::fromUtf8(f.caption), e);
    entries_[field] = e;
    history_->addField(e, field);
  }
  return company;
}

// CONFIGURACION: the quotation defaults of the company.
QGroupBox* UpdateEmpresas::buildDefaults() {
  auto* defaults = new QGroupBox(QStringLiteral("CONFIGURACION:"), this);
  auto* defaultsForm = new QFormLayout(defaults);
  moneda_ = new QComboBox(defaults);
  // The currency is stored as its text and found again by that text in load(). If a spelling here
  // changes, stored values no longer match and the first item is shown.
  moneda_->addItems({QStringLiteral("Pesos"), QStringLiteral("Dolares"), QStringLiteral("Euros")});
  tipoCambio_ = new QLineEdit(defaults);
  tipoCambio_->setValidator(decimalValidator(3, tipoCambio_));
  tipoCambio_->setAlignment(Qt::AlignRight);
  iva_ = new QComboBox(defaults);
  iva_->setToolTip(QStringLiteral("Iva"));
  fee_ = new QLineEdit(defaults);
  // The key checker needs the finished entry, which is why it is an optional filled here and not
  // in the constructor's initializers. The note key works the same way.
  feeKey_.emplace(catalogueKeyEntry(context_, Catalogue::Honorarios, fee_, this));
  fee_->setMaxLength(20);
  feeButton_ = new QPushButton(QStringLiteral("..."), defaults);
  otros_ = new QLineEdit(defaults);
  otros_->setValidator(decimalValidator(9, otros_));
  otros_->setAlignment(Qt::AlignRight);
  note_ = new QLineEdit(defaults);
  noteKey_.emplace(catalogueKeyEntry(context_, Catalogue::Notas, note_, this));
  note_->setMaxLength(20);
  noteButton_ = new QPushButton(QStringLiteral("..."), defaults);
  auto withButton = [defaults](QLineEdit* e, QPushButton* b) {
    return platform::entryWithButton(defaults, e, b);
  };
  defaultsForm->addRow(QStringLiteral("Moneda:"), moneda_);
  defaultsForm->addRow(QStringLiteral("Tipo Cambio:"), tipoCambio_);
  defaultsForm->addRow(QStringLiteral("Tasa IVA:"), iva_);
  defaultsForm->addRow(QStringLiteral("Honorarios:"), withButton(fee_, feeButton_));
  defaultsForm->addRow(QStringLiteral("Otros:"), otros_);
  defaultsForm->addRow(QStringLiteral("Nota:"), withButton(note_, noteButton_));
  return defaults;
}

// NUMERO DE PARTES POR EMPRESA: the list, the photo and the buttons.
QGroupBox* UpdateEmpresas::buildParts() {
  auto* partsBox = new QGroupBox(QStringLiteral("NUMERO DE PARTES POR EMPRESA:"), this);
  parts_ = new QTableWidget(0, 5, partsBox);
  parts_->setHorizontalHeaderLabels({QStringLiteral("Clave Empresa"), QStringLiteral("Num Parte"),
                                     QStringLiteral("Fracción"), QStringLiteral("Descripción"),
                                     QStringLiteral("Foto")});
  // Hidden but needed: runPartForm() takes the company half of the part's key from this column.
  parts_->setColumnHidden(ColEmpresa, true);
  parts_->setSelectionBehavior(QAbstractItemView::SelectRows);
  parts_->setSelectionMode(QAbstractItemView::SingleSelection);
  parts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  parts_->verticalHeader()->hide();
  parts_->horizontalHeader()->setStretchLastSection(true);
  photo_ = new platform::PictureBox(partsBox);
  newPart_ = new QPushButton(QStringLiteral("&Nuevo"), partsBox);
  changePart_ = new QPushButton(QStringLiteral("&Editar"), partsBox);
  deletePart_ = new QPushButton(QStringLiteral("&Borrar"), partsBox);
  import_ = new QPushButton(QStringLiteral("Importar Partes"), partsBox);
  import_->setToolTip(
      QStringLiteral("Layout para levantar Partes \n  Archivo : CSV \n [Parte][Fraccion][Descripción] "));
  auto* partsLayout = new QGridLayout(partsBox);
  partsLayout->addWidget(parts_, 0, 0);
  auto* photoColumn = new QVBoxLayout;
  photoColumn->addWidget(new QLabel(QStringLiteral("FOTO:"), partsBox));
  photoColumn->addWidget(photo_, 1);
  partsLayout->addLayout(photoColumn, 0, 1);
  auto* partButtons = new QHBoxLayout;
  partButtons->addWidget(import_);
  partButtons->addStretch();
  partButtons->addWidget(newPart_);
  partButtons->addWidget(changePart_);
  partButtons->addWidget(deletePart_);
  partsLayout->addLayout(partButtons, 1, 0, 1, 2);
  partsLayout->setColumnStretch(0, 3);
  partsLayout->setColumnStretch(1, 1);
  return partsBox;
}

// What the controls do.
void UpdateEmpresas::connectControls() {
  // Leaving the entry without typing does not check the catalogue, as only typing sets the
  // modified flag; the note entry behaves alike.
  connect(fee_, &QLineEdit::editingFinished, this, [this] {
    if (fee_->isModified()) feeLeft();
  });
  connect(note_, &QLineEdit::editingFinished, this, [this] {
    if (note_->isModified()) noteLeft();
  });
  connect(feeButton_, &QPushButton::clicked, this, &UpdateEmpresas::feeLookup);
  connect(noteButton_, &QPushButton::clicked, this, &UpdateEmpresas::noteLookup);
  // Moving through the list updates the photo; refreshParts() calls showPhoto() itself for the
  // case where the current cell does not change.
  connect(parts_, &QTableWidget::currentCellChanged, this, &UpdateEmpresas::showPhoto);
  connect(parts_, &QTableWidget::activated, this, [this] { runPartForm(forms::RequestChange); });
  connect(newPart_, &QPushButton::clicked, this, [this] { runPartForm(forms::RequestInsert); });
  connect(changePart_, &QPushButton::clicked, this, [this] { runPartForm(forms::RequestChange); });
  connect(deletePart_, &QPushButton::clicked, this, [this] { runPartForm(forms::RequestDelete); });
  connect(import_, &QPushButton::clicked, this, &UpdateEmpresas::importParts);
  connect(accept_, &QPushButton::clicked, this, &UpdateEmpresas::accept);
  connect(cancel_, &QPushButton::clicked, this, &UpdateEmpresas::reject);
}

void UpdateEmpresas::load() {
  data::DataContext& dataContext = *context_.data;
  data::Table& companies = dataContext.table(kCompanies);
  if (request_ != forms::RequestInsert) {
    // Kept apart from the entry because the user may change the key. The save, the defaults and
    // the part list go on using this value for the stored company.
    oldKey_ = companies.clipped(QStringLiteral("CLAVE_EMPRESA"));
    // The row to change becomes the table's current row.
    (void)companies.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP"));  // the save says when it is gone
  }
  for (const auto& [field, e] : entries_) e->setText(companies.clipped(field));
  iva_->clear();
  // Each item carries its number as data, so the rate is found and read back as an integer and not
  // by its shown text.
  for (const IvaChoice& choice : loadIvaChoices(dataContext))
    iva_->addItem(QString::number(choice.value), choice.value);
  // A new company, or one without stored defaults, gets the values that CompanyDefaults starts
  // with.
  CompanyDefaults d;
  if (request_ != forms::RequestInsert)
    if (const auto stored = loadCompanyDefaults(dataContext, oldKey_)) d = *stored;
  const int currency = moneda_->findText(d.moneda);
  // A currency that is not in the list gives -1 from findText() and shows the first item instead.
  moneda_->setCurrentIndex(currency < 0 ? 0 : currency);
  tipoCambio_->setText(d.tipoCambio.toString(4));
  const int rate = iva_->findData(d.tasaIva);
  iva_->setCurrentIndex(rate < 0 ? 0 : rate);
  fee_->setText(d.honorarios);
  otros_->setText(d.otros.toString(4));
  note_->setText(d.nota);
  refreshParts();
}

// The entries into the sEmpresas buffer.
void UpdateEmpresas::collect() {
  data::Table& companies = context_.data->table(kCompanies);
  // Overwrites the eight company fields of the buffer with the clipped texts. The stored row does
  // not change until saveCompany() runs.
  for (const auto& [field, e] : entries_) companies.setValue(field, platform::clipped(e->text()));
}

CompanyDefaults UpdateEmpresas::defaultsOfForm() const {
  CompanyDefaults d;
  d.moneda = moneda_->currentText();
  d.tipoCambio = data::Decimal::fromStringOr0(tipoCambio_->text());
  // With an empty rate list the combo has no current item, and the invalid data converts to 0.
  d.tasaIva = iva_->currentData().toInt();
  d.honorarios = fee_->text().trimmed();
  d.otros = data::Decimal::fromStringOr0(otros_->text());
  d.nota = note_->text().trimmed();
  return d;
}

void UpdateEmpresas::say(const QString& text, const QString& title) { context_.message(this, title, text); }

bool UpdateEmpresas::checkKeyAndName() {
  // The checks read the buffer, so the entries must be collected first. The key is tested before
  // the name, and the first one missing gets the focus.
  collect();
  data::Table& companies = context_.data->table(kCompanies);
  if (companies.clipped(QStringLiteral("CLAVE_EMPRESA")).isEmpty()) {
    say(QStringLiteral("Favor de capturar la clave de la empresa."));
    entry(QStringLiteral("CLAVE_EMPRESA"))->setFocus();
    return false;
  }
  if (companies.clipped(QStringLiteral("NOMBRE")).isEmpty()) {
    say(QStringLiteral("Favor de capturar el nombre de la empresa."));
    entry(QStringLiteral("NOMBRE"))->setFocus();
    return false;
  }
  return true;
}

// "&Nuevo" (and "Importar Partes") on a company not saved yet: asks, then saves
// it with its defaults; the form goes on as a change. False when the part
// form is not to open.
bool UpdateEmpresas::saveEarly() {
  // The key and name are checked for an existing company as well, but in that case nothing is
  // saved here; its edits wait for accept().
  if (!checkKeyAndName()) return false;
  if (request_ != forms::RequestInsert) return true;
  if (!context_.ask(this, QStringLiteral("Sistema"),
                    QStringLiteral("Desea grabar la información de la empresa?")))
    return false;
  const CompanySave saved =
      saveCompany(*context_.data, context_.data->table(kCompanies), defaultsOfForm(), true);
  if (!saved.saved) {
    if (!saved.message.isEmpty()) say(saved.message);
    say(QStringLiteral("Error al agregar empresa."));
    return false;
  }
  history_->save();
  // From here on the company exists. The request becomes a change so that "&Aceptar" does not
  // insert it a second time, and the saved key becomes the one the part list and import use.
  request_ = forms::RequestChange;
  oldKey_ = context_.data->table(kCompanies).clipped(QStringLiteral("CLAVE_EMPRESA"));
  // Set now, so leaving with "Salir" afterwards still tells the caller that a company was saved.
  response_ = forms::ResponseCompleted;
  setWindowTitle(QStringLiteral("Editar Empresa"));
  return true;
}

void UpdateEmpresas::runPartForm(int request) {
  data::Table& parts = context_.data->table(kParts);
  if (request == forms::RequestInsert) {
    // Must come before the buffer is primed, because for a new company oldKey_ is only set by the
    // early save.
    if (!saveEarly()) return;
    parts.clear();
    parts.setValue(QStringLiteral("EMPRESA"), oldKey_);
  } else {
    const int row = parts_->currentRow();
    if (row < 0) return;
    parts.clear();
    parts.setValue(QStringLiteral("EMPRESA"), parts_->item(row, ColEmpresa)->text());
    parts.setValue(QStringLiteral("NUMPARTE"), parts_->item(row, ColNumParte)->text());
    // The row may have gone since the list was read. The list is then read again and the part form
    // does not open.
    if (!parts.tryFetch(QStringLiteral("SNU:PKEMPRESANUMPARTE"))) {
      refreshParts();
      return;
    }
  }
  if (UpdateNumParteXEmpresa::run(context_, request, partHistory_, this) != forms::ResponseCompleted) return;
  // After an insert or change the saved part is selected by its number. After a delete an empty
  // name is passed, so the selection stays near the same row.
  refreshParts(request == forms::RequestDelete ? QString() : parts.clipped(QStringLiteral("NUMPARTE")));
}

void UpdateEmpresas::refreshParts(const QString& positionOn) {
  // A company not saved yet is listed by the key typed so far. Otherwise the stored key is used,
  // so editing the key entry does not switch the list to another company.
  const QString key = request_ == forms::RequestInsert
                          ? platform::clipped(entry(QStringLiteral("CLAVE_EMPRESA"))->text())
                          : oldKey_;
  data::Table& parts = context_.data->table(kParts);
  // Walking the rows overwrites the table's buffer, so the record is copied here and put back
  // after the loop.
  const data::Record kept = parts.record();
  std::vector<data::Record> rows;
  if (!key.isEmpty()) {
    parts.clear();
    parts.setValue(QStringLiteral("EMPRESA"), key);
    // Starts from the company's key and reads until a row of another company appears. This relies
    // on the key order keeping the parts of one company together.
    if (parts.setPosition(QStringLiteral("SNU:PKEMPRESANUMPARTE")))
      while (parts.tryNext() && parts.clipped(QStringLiteral("EMPRESA")) == key)
        rows.push_back(parts.record());
  }
  parts.record() = kept;
  const int current = parts_->currentRow();
  parts_->setRowCount(static_cast<int>(rows.size()));
  int position = -1;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const data::Record& row = rows[static_cast<size_t>(r)];
    const QString texts[] = {row.clipped(QStringLiteral("EMPRESA")), row.clipped(QStringLiteral("NUMPARTE")),
                             row.clipped(QStringLiteral("FRACCION")),
                             row.clipped(QStringLiteral("DESCRIPCION")), row.clipped(QStringLiteral("FOTO"))};
    // The table widget owns its items; setting a new one deletes the item that was in the cell.
    for (int c = 0; c < 5; ++c) parts_->setItem(r, c, new QTableWidgetItem(texts[c]));
    if (!positionOn.isEmpty() && texts[ColNumParte] == positionOn) position = r;
  }
  // Keeps the old row number within the new list. With row 4 current and 4 rows left, min(4, 3)
  // selects row 3; on the first fill -1 is raised to 0; with no rows the result is -1 and nothing
  // is selected.
  if (position < 0) position = qMin(qMax(current, 0), static_cast<int>(rows.size()) - 1);
  if (position >= 0) parts_->selectRow(position);
  // Called directly because selecting the row that is already current sends no signal, although
  // its photo may differ now.
  showPhoto();
}

void UpdateEmpresas::showPhoto() {
  const int row = parts_->currentRow();
  // No current row, or a row without a photo cell, passes an empty file name.
  photo_->showFile(row >= 0 && parts_->item(row, ColFoto) ? parts_->item(row, ColFoto)->text() : QString());
}

void UpdateEmpresas::feeLeft() {
  // Cleared first, so a later editingFinished without new typing does not check the key again.
  fee_->setModified(false);
  feeKey_->left();
}

void UpdateEmpresas::feeLookup() { feeKey_->lookup(); }

void UpdateEmpresas::noteLeft() {
  note_->setModified(false);
  noteKey_->left();
}

void UpdateEmpresas::noteLookup() { noteKey_->lookup(); }

void UpdateEmpresas::accept() {
  // While an import runs the form must stay, since the worker reports back to it.
  if (worker_) return;
  collect();
  data::Table& companies = context_.data->table(kCompanies);
  if (companies.clipped(QStringLiteral("CLAVE_EMPRESA")).isEmpty() ||
      companies.clipped(QStringLiteral("NOMBRE")).isEmpty()) {
    say(QStringLiteral("Favor de capturar clave y nombre de la empresa."));
    return;
  }
  // The old key is passed along with the buffer because the buffer may already hold an edited key.
  const CompanySave saved =
      saveCompany(*context_.data, companies, defaultsOfForm(), request_ == forms::RequestInsert, oldKey_);
  if (!saved.saved) {
    if (!saved.message.isEmpty()) say(saved.message);
    // The form stays open for a correction. The response is left alone, so an earlier early save
    // still counts as completed.
    return;
  }
  history_->save();
  response_ = forms::ResponseCompleted;
  QDialog::accept();
}

void UpdateEmpresas::importParts() {
  // Refuses a second import while one runs. The early save makes sure that the company row and
  // oldKey_ exist before parts are added to it.
  if (worker_ || !saveEarly()) return;
  const QString path = context_.openFile(this, QStringLiteral("Seleccionar archivo"),
                                         QStringLiteral("archivos csv (*.csv)"), QString());
  if (path.isEmpty()) return;

  wait_ = new QDialog(this);
  wait_->setWindowTitle(QString());
  auto* bar = new QProgressBar(wait_);
  // A range of 0 to 0 shows a busy bar until the first progress call brings the total.
  bar->setRange(0, 0);
  auto* text = new QLabel(wait_);
  text->setObjectName(QStringLiteral("progreso"));
  auto* waitLayout = new QVBoxLayout(wait_);
  waitLayout->addWidget(bar);
  waitLayout->addWidget(text);
  wait_->setModal(true);
  wait_->show();
  // Undone by importFinished(), which runs on success and on failure alike.
  setEnabled(false);

  // The worker makes its own connection from this window's and imports there.
  const data::DataContext* source = context_.data.get();
  const QString name =
      QStringLiteral("%1_importar_partes_%2").arg(source->connectionName()).arg(workerSerial.fetch_add(1));
  // Copied for the worker, so that it does not read a member of the window from another thread.
  const QString empresa = oldKey_;
  // Runs outside the GUI thread, so it must not touch widgets directly. Progress and result are
  // both handed over with queued calls.
  worker_ = QThread::create([this, source, name, path, empresa, bar, text] {
    PartImportOutcome outcome;
    {
      // The connection is made on the worker thread that uses it. The enclosing block releases it
      // there too, before the result is posted.
      auto context = source->forThread(name);
      if (!context) {
        outcome.failure = context.error().text();
      } else {
        // The namespace is written out because the member importParts() would hide the free
        // function. The callback is called on the worker thread and only posts the numbers.
        outcome = quotation::importParts(path, **context, empresa, [this, bar, text](int done, int total) {
          QMetaObject::invokeMethod(
              bar,
              [this, bar, text, done, total] {
                // Runs on the GUI thread. With 3 of 10 lines done, the bar goes to 3 in a range of
                // 10 and the label reads "3/10".
                bar->setRange(0, total);
                bar->setValue(done);
                progressText_ = QStringLiteral("%1/%2").arg(done).arg(total);
                text->setText(progressText_);
              },
              Qt::QueuedConnection);
        });
      }
    }
    // Posted after the progress calls, so those are handled before the wait window is taken down.
    // A failed connection arrives the same way, in the failure text.
    QMetaObject::invokeMethod(
        this, [this, outcome] { importFinished(outcome); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void UpdateEmpresas::importFinished(const PartImportOutcome& outcome) {
  // The result is posted from inside the thread function, so the thread may still be ending. It
  // has to be finished before it is deleted.
  worker_->wait();
  delete worker_;
  // Lets the form be accepted, rejected and closed again.
  worker_ = nullptr;
  wait_->close();
  wait_->deleteLater();
  wait_ = nullptr;
  setEnabled(true);
  // Messages come after the wait window is closed and this one is enabled, so that they appear
  // over a usable form. Each refusal gets its own message.
  for (const QString& refusal : outcome.refusals) say(refusal, QString());
  if (!outcome.failure.isEmpty()) say(outcome.failure);
  // Read again whatever the outcome, and before the signal, so that receivers of imported() find
  // the list up to date.
  refreshParts();
  emit imported(outcome);
}

void UpdateEmpresas::closeEvent(QCloseEvent* event) {
  // The window closes once the lines being imported are all tried.
  if (worker_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void UpdateEmpresas::reject() {
  // Escape and "Salir" come through here, so the import guard is needed in addition to the one in
  // closeEvent().
  if (worker_) return;
  QDialog::reject();
}

}  // namespace orvek::quotation
