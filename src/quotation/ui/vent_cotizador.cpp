/*
 * Shows companies and quotations in two lists, with the amounts of the highlighted quotation
 * beside them, and starts the forms, deletes, report and mail for the highlighted rows.
 * companyKeys_ and rows_ run parallel to the two tables, so a row number leads to its key.
 * Companies are read directly on the GUI thread, quotations through the background reader, whose
 * answer arrives in onQuotationsRead. Actions on an existing row first load it into the context's
 * table record, because forms, deletes and the report work from that shared record. Many of them
 * then read the lists again, keeping the highlight by key where it still exists.
 */
#include "quotation/ui/vent_cotizador.h"

#include <iterator>

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "data/schema/quotation_fields.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/mail_request.h"
#include "kits/report/report_pdf_file.h"
#include "kits/report/ui/report_runner.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/clip.h"
#include "platform/program_paths.h"
#include "platform/ui/calculator.h"
#include "quotation/quotation_deletes.h"
#include "quotation/quotation_list.h"
#include "quotation/rep_g_cotizador_impuestos.h"
#include "quotation/ui/catalogue_browse.h"
#include "quotation/ui/update_cotizacion.h"

namespace orvek::quotation {

using namespace data::fields;

namespace {

const QString kSistema = QStringLiteral("Sistema");
const QString kEmpresas = QStringLiteral("sEmpresas");
const QString kCotizaciones = QStringLiteral("sCotizaciones");

// The heading is UTF-8 text and has to be decoded with fromUtf8, since several headings carry
// accents.
struct CompanyColumn {
  const char* heading;
  data::FieldName field;
};
// The order here is the column order. buildCompanies takes the headings from this table and
// readCompanies the cells, so a new entry adds both at once.
constexpr CompanyColumn kCompanyColumns[] = {
    {"Clave", Empresas::CLAVE_EMPRESA}, {"Nombre", Empresas::NOMBRE}, {"Dirección", Empresas::DIRECCION},
    {"Ciudad", Empresas::CIUDAD},       {"Estado", Empresas::ESTADO}, {"Pais", Empresas::PAIS},
    {"Teléfono", Empresas::TELEFONO},   {"Correo", Empresas::CORREO}};

// The captions of the summary, in the order shown.
const char* const kSummaryCaptions[] = {"Valor Mercancia:",
                                        "IGIE:",
                                        "Cta. Extranjero:",
                                        "Iva:",
                                        "DTA:",
                                        "IEPS:",
                                        "Impuestos:",
                                        "Cta. Ag. Aduanal:",
                                        "Comercializadora:",
                                        "Total:"};

// Both lists allow one whole row at a time and no editing, so the current row can stand for the
// highlighted record. The columns are fixed by the headings; rows come later.
QTableWidget* makeList(QWidget* parent, const QStringList& headings) {
  auto* list = new QTableWidget(0, static_cast<int>(headings.size()), parent);
  list->setHorizontalHeaderLabels(headings);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(false);
  return list;
}

}  // namespace

// Only builds the widgets; the lists are not read until the window is first shown.
VentCotizador::VentCotizador(QuotationWindowContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Cotizador"));
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  build();
}

VentCotizador::~VentCotizador() = default;

// Runs the window modally. The dialog lives on the stack and owns the window, which is deleted
// with it when exec returns. The exit button also closes the window itself, but inside a dialog
// that would only hide the content, so a second connection accepts the dialog and ends exec.
void VentCotizador::run(const QuotationWindowContext& context, QWidget* parent) {
  QDialog dialog(parent);
  auto* window = new VentCotizador(context, &dialog);
  dialog.setObjectName(window->objectName());
  dialog.setWindowTitle(window->windowTitle());
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(window);
  connect(window->button(QStringLiteral("salir")), &QPushButton::clicked, &dialog, &QDialog::accept);
  context.placeWindow(&dialog, QString::fromLatin1(kProcedure));
  dialog.exec();
}

QPushButton* VentCotizador::addButton(const QString& name, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  // The name is the key by which build, connectControls and run find the button again, so it must
  // be unique; a second button of the same name would replace the first in the map.
  buttons_[name] = b;
  return b;
}

// Gives null for an unknown name. The callers in this class use the result without a test, so
// their names must match those given to addButton.
QPushButton* VentCotizador::button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Looked up by the exact caption, colon included; an unknown caption gives null.
QLabel* VentCotizador::summaryValue(const QString& caption) const {
  const auto it = summary_.find(caption);
  return it == summary_.end() ? nullptr : it->second;
}

QLabel* VentCotizador::summaryPrompt(const QString& caption) const {
  const auto it = prompts_.find(caption);
  return it == prompts_.end() ? nullptr : it->second;
}

// The three build helpers must run before the buttons are looked up, before connectControls, and
// before showSummary, which needs both the quotation table and the summary labels.
void VentCotizador::build() {
  auto* heading = new QLabel(QStringLiteral("COTIZADOR DE IMPUESTOS"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  heading->setFont(bold);
  QPushButton* calculator =
      addButton(QStringLiteral("calculadora"), QStringLiteral("Calc"), QStringLiteral("Calculadora"));
  platform::connectCalculatorButton(calculator);
  QGroupBox* companyBox = buildCompanies();
  QGroupBox* quotationBox = buildQuotations();
  QVBoxLayout* actions = buildActions();

  auto* top = new QHBoxLayout;
  top->addWidget(calculator);
  top->addWidget(heading);
  top->addStretch();
  auto* lists = new QVBoxLayout;
  // Stretch 2 against 3 shares the height in that proportion, so of 500 spare pixels the companies
  // would get about 200 and the quotations about 300.
  lists->addWidget(companyBox, 2);
  lists->addWidget(quotationBox, 3);
  auto* body = new QHBoxLayout;
  body->addLayout(lists, 1);
  body->addLayout(actions);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  resize(1100, 700);

  // Without a company form only its delete is offered.
  button(QStringLiteral("empresaNuevo"))->setEnabled(static_cast<bool>(context_.companyForm));
  button(QStringLiteral("empresaEditar"))->setEnabled(static_cast<bool>(context_.companyForm));
  connectControls();
  // No row exists yet, so this puts the summary in its blank state until the first read is
  // answered.
  showSummary();
}

// EMPRESAS: the list, its locator and buttons.
QGroupBox* VentCotizador::buildCompanies() {
  auto* companyBox = new QGroupBox(QStringLiteral("EMPRESAS"), this);
  QStringList companyHeadings;
  for (const CompanyColumn& c : kCompanyColumns) companyHeadings << QString::fromUtf8(c.heading);
  companies_ = makeList(companyBox, companyHeadings);
  companies_->setObjectName(QStringLiteral("empresas"));
  companyLocator_ = new QLineEdit(companyBox);
  companyLocator_->setObjectName(QStringLiteral("localizadorEmpresa"));
  auto* companyButtons = new QHBoxLayout;
  companyButtons->addWidget(new QLabel(QStringLiteral("Clave:"), companyBox));
  companyButtons->addWidget(companyLocator_);
  companyButtons->addStretch();
  companyButtons->addWidget(
      addButton(QStringLiteral("empresaNuevo"), QStringLiteral("&Nuevo"), QStringLiteral("Agregar Empresa")));
  companyButtons->addWidget(addButton(QStringLiteral("empresaEditar"), QStringLiteral("&Editar"),
                                      QStringLiteral("Editar Empresa")));
  companyButtons->addWidget(addButton(QStringLiteral("empresaBorrar"), QStringLiteral("&Borrar"),
                                      QStringLiteral("Borrar Empresa")));
  auto* companyLayout = new QVBoxLayout(companyBox);
  companyLayout->addWidget(companies_, 1);
  companyLayout->addLayout(companyButtons);
  return companyBox;
}

// COTIZACIONES: the list, its locator and buttons.
QGroupBox* VentCotizador::buildQuotations() {
  auto* quotationBox = new QGroupBox(QStringLiteral("COTIZACIONES"), this);
  QStringList quotationHeadings;
  for (const statements::ColumnDef& c : quotationColumns()) quotationHeadings << c.heading;
  quotations_ = makeList(quotationBox, quotationHeadings);
  quotations_->setObjectName(QStringLiteral("cotizaciones"));
  // Hidden columns stay in the table rather than being left out, so a table column and a cell of a
  // row in rows_ keep the same index.
  for (int i = 0; i < static_cast<int>(quotationColumns().size()); ++i)
    if (quotationColumns()[static_cast<size_t>(i)].hidden) quotations_->setColumnHidden(i, true);
  quotationLocator_ = new QLineEdit(quotationBox);
  quotationLocator_->setObjectName(QStringLiteral("localizadorCotizacion"));
  auto* quotationButtons = new QHBoxLayout;
  quotationButtons->addWidget(new QLabel(QStringLiteral("Num Cotizacion:"), quotationBox));
  quotationButtons->addWidget(quotationLocator_);
  quotationButtons->addStretch();
  quotationButtons->addWidget(addButton(QStringLiteral("cotizacionNuevo"), QStringLiteral("&Nuevo"),
                                        QStringLiteral("Agregar Cotización")));
  quotationButtons->addWidget(addButton(QStringLiteral("cotizacionEditar"), QStringLiteral("&Editar"),
                                        QStringLiteral("Editar Cotización")));
  quotationButtons->addWidget(addButton(QStringLiteral("cotizacionBorrar"), QStringLiteral("&Borrar"),
                                        QStringLiteral("Borrar Cotización")));
  auto* quotationLayout = new QVBoxLayout(quotationBox);
  quotationLayout->addWidget(quotations_, 1);
  quotationLayout->addLayout(quotationButtons);
  return quotationBox;
}

// INFORMACION: the highlighted quotation's amounts.
QGroupBox* VentCotizador::buildSummary() {
  auto* infoBox = new QGroupBox(QStringLiteral("INFORMACION:"), this);
  auto* info = new QGridLayout(infoBox);
  int r = 0;
  // Prompt and value are both stored under the caption, which lets showSummary set a value by name
  // and hide the two labels of a line together.
  for (const char* caption : kSummaryCaptions) {
    const QString c = QString::fromUtf8(caption);
    auto* prompt = new QLabel(c, infoBox);
    auto* value = new QLabel(infoBox);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(100);
    value->setFrameShape(QFrame::StyledPanel);
    prompts_[c] = prompt;
    summary_[c] = value;
    info->addWidget(prompt, r, 0);
    info->addWidget(value, r, 1);
    ++r;
  }
  // After the loop r is the number of captions, 10, so the currency label lands in row 9 beside
  // the total. The empty row 10 then takes the spare height and keeps the lines together at the
  // top.
  info->addWidget(new QLabel(QStringLiteral("Pesos"), infoBox), r - 1, 2);
  info->setRowStretch(r, 1);
  return infoBox;
}

// The summary and the buttons beside the lists.
QVBoxLayout* VentCotizador::buildActions() {
  auto* actions = new QVBoxLayout;
  actions->addWidget(buildSummary(), 1);
  actions->addWidget(addButton(QStringLiteral("imprimir"), QStringLiteral("Imprimir"),
                               QStringLiteral("Imprimir Cotización")));
  QPushButton* mail = addButton(QStringLiteral("correo"), QStringLiteral("Correo"), QString());
  // The button is off when the context has no mail function; mailQuotation makes the same test
  // before calling it.
  mail->setEnabled(static_cast<bool>(context_.mail));
  actions->addWidget(mail);
  QPushButton* followUp =
      addButton(QStringLiteral("seguimiento"),
                QStringLiteral("CONFIGURACION DEL SEGUIMIENTO DE LA COTIZACION"), QString());
  actions->addWidget(followUp);
  actions->addWidget(addButton(QStringLiteral("salir"), QStringLiteral("Salir"), QString()));
  return actions;
}

void VentCotizador::connectControls() {
  // textEdited fires for the user's typing but not for setText, so a locator can be filled by code
  // without moving the highlight.
  connect(companyLocator_, &QLineEdit::textEdited, this, &VentCotizador::locateCompany);
  connect(quotationLocator_, &QLineEdit::textEdited, this, &VentCotizador::locateQuotationText);
  // The summary follows the highlight through this signal. onQuotationsRead blocks it while
  // filling the table and therefore calls showSummary itself.
  connect(quotations_, &QTableWidget::currentCellChanged, this, &VentCotizador::showSummary);
  connect(button(QStringLiteral("empresaNuevo")), &QPushButton::clicked, this, &VentCotizador::insertCompany);
  connect(button(QStringLiteral("empresaEditar")), &QPushButton::clicked, this,
          &VentCotizador::changeCompany);
  connect(button(QStringLiteral("empresaBorrar")), &QPushButton::clicked, this,
          &VentCotizador::deleteCompany);
  connect(button(QStringLiteral("cotizacionNuevo")), &QPushButton::clicked, this,
          &VentCotizador::insertQuotation);
  connect(button(QStringLiteral("cotizacionEditar")), &QPushButton::clicked, this,
          &VentCotizador::changeQuotation);
  connect(button(QStringLiteral("cotizacionBorrar")), &QPushButton::clicked, this,
          &VentCotizador::deleteQuotation);
  // Activating a row opens the company form only if there is one, in step with the disabled edit
  // button.
  connect(companies_, &QTableWidget::activated, this, [this] {
    if (context_.companyForm) changeCompany();
  });
  connect(quotations_, &QTableWidget::activated, this, &VentCotizador::changeQuotation);
  connect(button(QStringLiteral("imprimir")), &QPushButton::clicked, this, &VentCotizador::printQuotation);
  connect(button(QStringLiteral("correo")), &QPushButton::clicked, this, &VentCotizador::mailQuotation);
  connect(button(QStringLiteral("seguimiento")), &QPushButton::clicked, this,
          &VentCotizador::startFollowUpCatalogue);
  connect(button(QStringLiteral("salir")), &QPushButton::clicked, this, &QWidget::close);
}

void VentCotizador::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again when a hidden window is shown again; only the first one reads the
  // lists. The flag is set before refresh, so a show event during the read cannot start a second
  // one.
  if (loaded_) return;
  loaded_ = true;
  refresh();
}

QString VentCotizador::currentCompany() const {
  const int r = companies_->currentRow();
  // The range test covers both row -1, when nothing is highlighted, and the stretch of
  // readCompanies where the keys are already cleared but the table still has its old rows.
  return r >= 0 && r < static_cast<int>(companyKeys_.size()) ? companyKeys_[static_cast<size_t>(r)]
                                                             : QString();
}

QString VentCotizador::currentNumber() const {
  const int r = quotations_->currentRow();
  // The number comes from rows_, not from the table item, so it does not depend on which columns
  // are shown. With no valid row the result is empty, which callers take as nothing to act on.
  return r >= 0 && r < static_cast<int>(rows_.size())
             ? rows_[static_cast<size_t>(r)].value(static_cast<int>(QuotationColumn::NumCotizacion))
             : QString();
}

void VentCotizador::refresh() {
  // The key is taken as the argument before readCompanies clears companyKeys_; read any later, it
  // would be lost and the highlight would fall back to the first row.
  readCompanies(currentCompany());
  readQuotations(currentNumber());
}

void VentCotizador::readCompanies(const QString& keepKey) {
  companyKeys_.clear();
  data::Table& t = context_.data->table(kEmpresas);
  // Walking the table overwrites its shared record, so the record is saved here and put back after
  // the close for whoever was using it.
  const data::Record kept = t.record();
  std::vector<data::Record> rows;
  if (t.open()) {
    // If the table cannot be opened or ordered, rows stays empty and the list ends up empty too.
    if (t.setOrder(QStringLiteral("CATEMP:PK_CLAVEEMP")))
      while (t.tryNext()) rows.push_back(t.record());
    t.close();
  }
  t.record() = kept;
  companies_->setRowCount(static_cast<int>(rows.size()));
  // The row to highlight is the first unless keepKey is found. With keys A, B and C, keeping B
  // gives row 1; if B has gone, row 0 is taken, and an empty list gives -1, so nothing is
  // selected.
  int keep = rows.empty() ? -1 : 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const data::Record& row = rows[static_cast<size_t>(r)];
    // Added in the same pass as the cells, so that index r means the same company in companyKeys_
    // and in the table.
    companyKeys_.push_back(row.clipped(Empresas::CLAVE_EMPRESA));
    if (!keepKey.isEmpty() && companyKeys_.back() == keepKey) keep = r;
    for (int c = 0; c < static_cast<int>(std::size(kCompanyColumns)); ++c)
      companies_->setItem(r, c, new QTableWidgetItem(row.clipped(kCompanyColumns[c].field)));
  }
  if (keep >= 0) companies_->selectRow(keep);
}

void VentCotizador::readQuotations(const QString& keepNumber) {
  // Stays false until the answer has been handled, and the busy cursor stays as long.
  listReady_ = false;
  setCursor(Qt::BusyCursor);
  const data::SqlForms forms = context_.forms();
  reader_->ask(
      QStringLiteral("list"),
      statements::statementJob([this, keepNumber, forms](statements::StatementRunner& runner) {
        auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(quotationListStatement(forms)));
        // The rows are also prepared on the reader's thread, leaving only the table filling to the
        // GUI thread. A failed read passes through unchanged and is reported in onQuotationsRead.
        if (*rows) *rows = quotationListRows(std::move(rows->value()));
        return [this, rows, keepNumber] { onQuotationsRead(*rows, keepNumber); };
      }));
}

// Runs for success and failure alike. After an error the previous rows and table stay as they
// were, but the cursor, the ready flag and the signal are still dealt with, so nobody waits for an
// answer that has already failed.
void VentCotizador::onQuotationsRead(const Result<statements::TextRows>& rows, const QString& keepNumber) {
  unsetCursor();
  if (!rows) {
    context_.message(this, kSistema, QStringLiteral("Error al listar cotizaciones: ") + rows.error().detail);
  } else {
    rows_ = rows.value();
    // Holds back currentCellChanged until the table is filled; otherwise showSummary would run
    // during the rebuild.
    QSignalBlocker quiet(quotations_);
    // Going through 0 rows drops the old items and the old current row, so no highlight of the
    // previous list carries over.
    quotations_->setRowCount(0);
    quotations_->setRowCount(static_cast<int>(rows_.size()));
    const auto& columns = quotationColumns();
    int keep = rows_.empty() ? -1 : 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      const QStringList& row = rows_[static_cast<size_t>(r)];
      if (!keepNumber.isEmpty() && row.value(0) == keepNumber) keep = r;
      for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        auto* item = new QTableWidgetItem(row.value(c));
        // Columns with places of 0 or more are aligned right like the amounts; a negative value
        // leaves the default alignment.
        if (columns[static_cast<size_t>(c)].places >= 0)
          item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        quotations_->setItem(r, c, item);
      }
    }
    if (keep >= 0) {
      quotations_->selectRow(keep);
      quotations_->scrollToItem(quotations_->item(keep, 0));
    }
  }
  showSummary();
  // Set before the signal, so a receiver that checks the flag already finds the list ready.
  listReady_ = true;
  emit quotationsRead();
}

void VentCotizador::locateCompany(const QString& typed) {
  if (companyKeys_.empty()) return;
  const QString key = typed.trimmed();
  // Starts at the last row, which is kept if no key reaches the typed text. The search takes the
  // first key not less than it, ignoring case, and so relies on the keys being in ascending order.
  // With A01, B05 and C10, typing b goes to B05, z goes to C10, and empty text goes to A01.
  int row = static_cast<int>(companyKeys_.size()) - 1;
  for (int r = 0; r < static_cast<int>(companyKeys_.size()); ++r) {
    if (companyKeys_[static_cast<size_t>(r)].compare(key, Qt::CaseInsensitive) >= 0) {
      row = r;
      break;
    }
  }
  companies_->selectRow(row);
  companies_->scrollToItem(companies_->item(row, 0));
}

void VentCotizador::locateQuotationText(const QString& typed) {
  const int row = locateQuotation(rows_, typed);
  // A negative row means no match, and the highlight stays where it is.
  if (row < 0) return;
  quotations_->selectRow(row);
  quotations_->scrollToItem(quotations_->item(row, 0));
}

void VentCotizador::showSummary() {
  const int r = quotations_->currentRow();
  QuotationSummary s;
  const bool any = r >= 0 && r < static_cast<int>(rows_.size());
  // Without a valid row the default summary is shown, which clears the amounts of a quotation no
  // longer highlighted.
  if (any) s = quotationSummary(rows_[static_cast<size_t>(r)]);
  // These captions must equal those in kSummaryCaptions to the letter. The lookup below uses
  // operator[], which would create a null label for an unknown caption and then call setText on
  // it.
  const std::pair<const char*, QString> values[] = {{"Valor Mercancia:", s.valorMercancia},
                                                    {"IGIE:", s.igie},
                                                    {"Cta. Extranjero:", s.cuentaExtranjero},
                                                    {"Iva:", s.iva},
                                                    {"DTA:", s.dta},
                                                    {"IEPS:", s.ieps},
                                                    {"Impuestos:", s.impuestos},
                                                    {"Cta. Ag. Aduanal:", s.cuentaAgencia},
                                                    {"Comercializadora:", s.comercializadora},
                                                    {"Total:", s.total}};
  for (const auto& [caption, value] : values) summary_[QString::fromUtf8(caption)]->setText(value);
  const QString ieps = QStringLiteral("IEPS:");
  // The IEPS line is shown or hidden as a pair, so no caption is left without its value.
  summary_[ieps]->setVisible(s.iepsShown);
  prompts_[ieps]->setVisible(s.iepsShown);
}

// The highlighted company as the context's sEmpresas record.
bool VentCotizador::loadCompany() {
  const QString key = currentCompany();
  if (key.isEmpty()) return false;
  data::Table& t = context_.data->table(kEmpresas);
  // Cleared first, so the fetch starts from the key alone and no field of an earlier record
  // lingers.
  t.clear();
  t.setValue(Empresas::CLAVE_EMPRESA, key);
  if (!t.open()) return false;
  // The fetch can fail even for a listed company, for instance when it was deleted after the list
  // was read. Callers then stop instead of working on an incomplete record.
  const bool found = t.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP")).ok();
  t.close();
  return found;
}

// The highlighted quotation as the context's sCotizaciones record.
bool VentCotizador::loadQuotation() {
  const QString number = currentNumber();
  if (number.isEmpty()) return false;
  data::Table& t = context_.data->table(kCotizaciones);
  t.clear();
  t.setValue(Cotizaciones::NUMCOTIZACION, number);
  if (!t.open()) return false;
  const bool found = t.tryFetch(QStringLiteral("SCTS:PKNUMCOTIZACION")).ok();
  // Only the table is closed; callers go on to use the record that was fetched.
  t.close();
  return found;
}

void VentCotizador::say(const QString& text) { context_.message(this, kSistema, text); }

// The shared sEmpresas record carries data both ways: it is cleared for an insert or loaded for a
// change, and after completion the form's key is read back from it. So a company just added as E7
// is highlighted once the list is read again. Any other response leaves the list untouched.
void VentCotizador::runCompanyForm(int request) {
  if (!context_.companyForm) return;
  if (request == forms::RequestInsert) {
    context_.data->table(kEmpresas).clear();
  } else if (!loadCompany()) {
    return;
  }
  const int response = context_.companyForm(this, request);
  if (response != forms::ResponseCompleted) return;
  const QString key = context_.data->table(kEmpresas).record().clipped(Empresas::CLAVE_EMPRESA);
  readCompanies(key);
}

void VentCotizador::insertCompany() { runCompanyForm(forms::RequestInsert); }
void VentCotizador::changeCompany() { runCompanyForm(forms::RequestChange); }

void VentCotizador::deleteCompany() {
  const QString key = currentCompany();
  if (key.isEmpty()) return;
  if (!context_.ask(this, kSistema,
                    QStringLiteral("Esta seguro que desea borrar la empresa ") + key + QLatin1Char('?')))
    return;
  if (!loadCompany()) return;
  // The qualified name is needed because this method hides the free function of the same name. The
  // callback does the actual removal, through the company form when there is one and on the table
  // directly otherwise, and reports whether it succeeded.
  const Status deleted = quotation::deleteCompany(*context_.data, key, [this] {
    if (context_.companyForm)
      return context_.companyForm(this, forms::RequestDelete) == forms::ResponseCompleted;
    data::Table& t = context_.data->table(kEmpresas);
    if (!t.open()) return false;
    const bool removed = t.relationsDelete(false).ok();
    t.close();
    return removed;
  });
  // An error without text ends quietly; only one with text is shown.
  if (!deleted && !deleted.error().text().isEmpty()) say(deleted.error().text());
  // Both lists are read again whatever the outcome. If the company has gone, its key is not found
  // and the first row is highlighted.
  refresh();
}

void VentCotizador::runQuotationForm(int request) {
  if (request == forms::RequestInsert) {
    context_.data->table(kCotizaciones).clear();
  } else if (!loadQuotation()) {
    return;
  }
  const int response = UpdateCotizacion::run(context_, request, this);
  // The number is copied before the list is read again. It counts only if the form was completed;
  // after a cancelled insert the record may hold no saved quotation, so the highlighted number is
  // kept instead.
  const QString number = context_.data->table(kCotizaciones).record().clipped(Cotizaciones::NUMCOTIZACION);
  // Unlike the company list, this one is read again even when the form was cancelled.
  readQuotations(response == forms::ResponseCompleted ? number : currentNumber());
}

void VentCotizador::insertQuotation() { runQuotationForm(forms::RequestInsert); }
void VentCotizador::changeQuotation() { runQuotationForm(forms::RequestChange); }

void VentCotizador::deleteQuotation() {
  const QString number = currentNumber();
  if (number.isEmpty()) return;
  if (!context_.ask(this, kSistema, QStringLiteral("Desea borrar la cotización?"))) return;
  if (!loadQuotation()) return;
  // The form itself, opened in delete mode, carries out the removal; any response other than
  // completed is returned as false.
  const Status deleted = quotation::deleteQuotation(*context_.data, number, [this] {
    return UpdateCotizacion::run(context_, forms::RequestDelete, this) == forms::ResponseCompleted;
  });
  if (!deleted && !deleted.error().text().isEmpty()) say(deleted.error().text());
  // The empty number asks for no particular row, so the first quotation is highlighted.
  readQuotations(QString());
}

void VentCotizador::printQuotation() {
  if (!loadQuotation()) return;
  // The report takes the header from the shared record, so loadQuotation must have succeeded just
  // before.
  RepGCotizadorImpuestos report(*context_.data, context_.data->table(kCotizaciones).record(),
                                platform::programFolder());
  report::ConfigurationRows rows(*context_.data);
  report::runReport(report, rows, report::ReportRequest::preview(), reportDialogs_, this);
  refresh();
}

void VentCotizador::mailQuotation() {
  if (!context_.mail || !loadQuotation()) return;
  // A copy, not a reference: the report further down must still print this quotation if the shared
  // record changes in the meantime.
  const data::Record header = context_.data->table(kCotizaciones).record();
  const QString company = header.clipped(Cotizaciones::EMPRESA);
  // The recipient is always given, empty included: a company without an
  // address must not inherit the last one.
  QString to;
  {
    data::Table& t = context_.data->table(kEmpresas);
    // The company is looked up through the shared sEmpresas record, which is restored at the end
    // of the block. If the table does not open or the company is not found, the address stays
    // empty.
    const data::Record kept = t.record();
    t.clear();
    t.setValue(Empresas::CLAVE_EMPRESA, header.value(Cotizaciones::EMPRESA));
    if (t.open()) {
      if (t.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP"))) to = t.record().clipped(Empresas::CORREO);
      t.close();
    }
    t.record() = kept;
  }
  const Result<QString> path =
      report::reportPdfPath(platform::programFolder(), header.clipped(Cotizaciones::NUMCOTIZACION));
  // Without a path there is nothing to write to, so the method stops before the report is run.
  if (!path) {
    say(report::pdfNotWrittenText(path.error()));
    return;
  }
  // The address and the text naming the company travel inside the request, and the same request
  // later builds the mail.
  const report::ReportRequest request =
      report::ReportRequest::pdf(path.value(), QStringLiteral("Cotización a: ") + company, to);
  RepGCotizadorImpuestos report(*context_.data, header, platform::programFolder());
  report::ConfigurationRows rows(*context_.data);
  const report::ReportOutcome outcome = report::runReport(report, rows, request, reportDialogs_, this);
  // The mail function is called only once the PDF has been written. An output error is shown; if
  // neither is set, the method ends without a message.
  if (outcome.pdfWritten) {
    context_.mail(this, report::MailRequest::forReport(request, true));
  } else if (outcome.outputError) {
    say(report::pdfNotWrittenText(*outcome.outputError));
  }
}

void VentCotizador::startFollowUpCatalogue() {
  // A started window: a data context of its own where the connection can be
  // opened again (the window's own otherwise), kept alive by the window.
  QuotationWindowContext own = context_;
  static int serial = 0;
  if (data::BackgroundReader::canReadInBackground(*context_.data)) {
    // The counter is shared by all windows of this class, so each attempt gets a name of its own:
    // the first ends in -1, the second in -2. If opening fails, own.data still points to this
    // window's context.
    auto opened = context_.data->forThread(QStringLiteral("BrowseSeguimientoCot-%1").arg(++serial));
    if (opened) own.data = std::shared_ptr<data::DataContext>(std::move(opened.value()));
  }
  // Only the copy lets go of the caller's runner; context_ keeps it for this window.
  own.statements.reset();
  auto* browse = new CatalogueBrowse(own, Catalogue::SeguimientoCot);
  // The window has no parent to delete it, so it deletes itself on closing. With WA_QuitOnClose
  // off, it does not keep the program running once the other windows are closed.
  browse->setAttribute(Qt::WA_DeleteOnClose);
  browse->setAttribute(Qt::WA_QuitOnClose, false);
  browse->setWindowFlag(Qt::Window, true);
  browse->show();
  browse->raise();
  // show returns at once, so this reads the lists while the catalogue is still open, not after it
  // closes.
  refresh();
}

}  // namespace orvek::quotation
