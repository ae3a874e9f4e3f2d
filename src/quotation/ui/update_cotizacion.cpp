/*
 * Shows one quotation in a modal window and lets the user insert or change it, together with its
 * item lines and its follow-up steps. The record buffer of the sCotizaciones table is the shared
 * state: collect() copies the controls into it, recalculate() works on it, and display() copies it
 * back to the controls. Because recalc() starts with collect(), code that writes straight to the
 * buffer has to call display() before recalc(), or the old control text overwrites the new values.
 * The displaying_ flag keeps signals raised by display() from being taken for user edits. Lines
 * and follow-up steps are keyed by the quotation number, so a new quotation is stored and numbered
 * before they are touched, and request_ then turns from insert to change.
 */
#include "quotation/ui/update_cotizacion.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/rules/numbering.h"
#include "data/rules/quotation_rules.h"
#include "data/schema/quotation_fields.h"
#include "data/table.h"
#include "kits/forms/delete_request.h"
#include "kits/forms/window_codes.h"
#include "platform/day_numbers.h"
#include "platform/ui/calculator.h"
#include "quotation/quotation_store.h"
#include "quotation/ui/update_cotizacion_partida.h"

namespace orvek::quotation {

using namespace data::fields;

namespace {

// The window works on this table's current record throughout. For a change, the caller must
// already have the wanted quotation in it, since run() receives no key.
const QString kHeader = QStringLiteral("sCotizaciones");
// Prefix for amounts that have no header field. display() skips these keys in its general loop and
// fills them from totals_ by name.
const QString kLoc = QStringLiteral("LOC:");
// The summary's copy of a header amount: "RES:" and the field.
const QString kSummary = QStringLiteral("RES:");

// The header fields typed in decimal entries, and whether leaving one reruns
// the computation.
struct EntryField {
  data::FieldName field;
  bool recomputes;
};
// This table drives both the creation of the entries in build() and their signal wiring in
// connectEntries(), and collect() writes back every entry made from it. TIPOCAMBIO is marked false
// because it has its own handler, which does recompute; the other false ones are only collected
// when left.
constexpr EntryField kEntries[] = {
    {Cotizaciones::TIPOCAMBIO, false},
    {Cotizaciones::VALORMERCANCIA, true},
    {Cotizaciones::FLETES, true},
    {Cotizaciones::INCREMENTABLES, true},
    {Cotizaciones::OTROS, true},
    {Cotizaciones::PREVALIDACION, false},
    {Cotizaciones::BODEGA, true},
    {Cotizaciones::FLETESCA, true},
    {Cotizaciones::OTROSCA, true},
    {Cotizaciones::TCAMBIOEXTRANJERO, true},
    {Cotizaciones::TOTALHONORARIOS, false},
    {Cotizaciones::SERVICIOSCOMPLEMENTARIOS, true},
    {Cotizaciones::GASTOS, true},
    {Cotizaciones::VALIDACION, true},
    {Cotizaciones::FLETEAA, true},
    {Cotizaciones::COMERCIALIZADORA, true},
    {Cotizaciones::CUENTATERCEROS, true},
};

// One row of a form grid: the caption, the control and, when given, a
// control beside it.
void addRow(QGridLayout* g, int r, const QString& caption, QWidget* w, QWidget* extra = nullptr) {
  // The label gets no parent here. Qt gives it, and reparents the control, to the widget that owns
  // the layout, either at once or when the layout is added to an owned one, as happens with the
  // heading grid.
  g->addWidget(new QLabel(caption), r, 0);
  g->addWidget(w, r, 1);
  if (extra) g->addWidget(extra, r, 2);
}

}  // namespace

// A delete request is handled without building the window. Otherwise the result is response(),
// which stays at ResponseCancelled unless accept() completes a save.
int UpdateCotizacion::run(const QuotationWindowContext& context, int request, QWidget* parent) {
  if (request == forms::RequestDelete) return forms::deleteRequested(context.data->table(kHeader), false);
  UpdateCotizacion form(context, request, parent);
  form.exec();
  return form.response();
}

// reader_ is built from context_.data, so context_ has to be declared before reader_ in the class;
// members are initialised in declaration order, not in the order listed here.
UpdateCotizacion::UpdateCotizacion(QuotationWindowContext context, int request, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      reader_(std::make_unique<data::BackgroundReader>(*context_.data)),
      request_(request),
      response_(forms::ResponseCancelled) {
  // The name is set first because placeWindow() receives it below. build() must come before
  // open(), which writes into the controls that build() creates.
  setObjectName(QStringLiteral("UpdateCotizacion"));
  build();
  open();
  context_.placeWindow(this, objectName());
}

// A late answer is dropped before the list it fills goes.
UpdateCotizacion::~UpdateCotizacion() { reader_.reset(); }

// Creates a decimal entry and registers it under its field name, which collect() and display()
// later use as the column to write and read.
QLineEdit* UpdateCotizacion::addEntry(const QString& field, int places) {
  auto* e = new QLineEdit(this);
  e->setObjectName(field);
  e->setAlignment(Qt::AlignRight);
  // Accepts an optional minus, up to nine whole digits and up to the given number of decimals.
  // With places = 2, "-12.50" passes while "1234567890" and "1.234" do not. Empty text and a lone
  // "-" also pass, so readers of the entry go through fromStringOr0().
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("-?\\d{0,9}(\\.\\d{0,%1})?").arg(places)), e));
  entries_[field] = e;
  return e;
}

// Creates a read-only amount label. Its key tells display() where the value comes from: a plain
// field name, a "RES:" copy of a field, or a "LOC:" figure held in totals_.
QLabel* UpdateCotizacion::addAmount(const QString& field) {
  auto* l = new QLabel(this);
  l->setObjectName(field);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFrameShape(QFrame::StyledPanel);
  l->setMinimumWidth(110);
  amounts_[field] = l;
  return l;
}

// Gives null for a field without an entry. Callers in this window use the result unchecked, so a
// field they ask for must be listed in kEntries.
QLineEdit* UpdateCotizacion::entry(const QString& field) const {
  const auto it = entries_.find(field);
  return it == entries_.end() ? nullptr : it->second;
}

// Gives null for an unknown key. display() uses the three "LOC:" labels unchecked, so the builders
// must have registered them before the first display().
QLabel* UpdateCotizacion::amount(const QString& field) const {
  const auto it = amounts_.find(field);
  return it == amounts_.end() ? nullptr : it->second;
}

void UpdateCotizacion::build() {
  // The entries are made before the groups, because the group builders fetch them through entry()
  // to place them in their grids.
  for (const EntryField& f : kEntries) addEntry(f.field);
  entry(Cotizaciones::VALORMERCANCIA)->setReadOnly(false);
  QGridLayout* top = buildHeading();
  QGroupBox* goods = buildGoods();
  QGroupBox* linesBox = buildLines();
  QGroupBox* taxes = buildTaxes();
  QGroupBox* foreign = buildForeignAccount();
  QGroupBox* broker = buildBrokerAccount();
  QGroupBox* summary = buildSummary();
  auto* quotation = new QWidget(this);
  auto* q = new QGridLayout(quotation);
  q->addLayout(top, 0, 0);
  q->addWidget(goods, 1, 0);
  // The lines box covers rows 0 and 1 and columns 1 and 2, so it stands beside both the heading
  // and the goods group.
  q->addWidget(linesBox, 0, 1, 2, 2);
  q->addWidget(taxes, 2, 0);
  q->addWidget(foreign, 2, 1);
  q->addWidget(broker, 2, 2);
  q->addWidget(summary, 3, 2);

  QWidget* followTab = buildFollowUp();
  tabs_ = new QTabWidget(this);
  tabs_->addTab(quotation, QString::fromUtf8("Cotización"));
  tabs_->addTab(followTab, QStringLiteral("Seguimiento"));

  // Has to follow buildLines(), since it also sets up the line buttons created there.
  QHBoxLayout* bottom = buildBottom();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(bottom);

  // Signals are connected last, when every control the handlers use exists. Setting up the
  // controls above therefore triggers no handler.
  connectEntries();
  connectControls();
  connectLookups();
  connectButtons();
}

QGridLayout* UpdateCotizacion::buildHeading() {
  empresa_ = new QComboBox(this);
  empresa_->setEditable(true);
  empresa_->setToolTip(QStringLiteral("Clave de la Empresa."));
  empresa_->lineEdit()->setMaxLength(10);
  auto* companies = new QStandardItemModel(0, 2, empresa_);
  companies->setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Nombre")});
  // The rows are requested here and appended to the model when the answer arrives, so the window
  // must work with an empty list too. The combo is editable, which lets a company key be typed
  // meanwhile.
  fillCompanies(companies);
  auto* companyView = new QTableView(empresa_);
  companyView->verticalHeader()->hide();
  companyView->setSelectionBehavior(QAbstractItemView::SelectRows);
  empresa_->setModel(companies);
  empresa_->setView(companyView);
  empresa_->setModelColumn(0);
  fecha_ = new QDateEdit(this);
  fecha_->setCalendarPopup(true);
  fecha_->calendarWidget()->setWindowTitle(QStringLiteral("Seleccionar la fecha"));
  fecha_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  moneda_ = new QComboBox(this);
  moneda_->addItems({QStringLiteral("Pesos"), QStringLiteral("Dolares"), QStringLiteral("Euros")});
  calculator_ = new QPushButton(QStringLiteral("Calc"), this);
  calculator_->setAutoDefault(false);
  platform::connectCalculatorButton(calculator_);

  auto* top = new QGridLayout;
  addRow(top, 0, QStringLiteral("Empresa:"), empresa_);
  addRow(top, 1, QStringLiteral("Fecha:"), fecha_);
  addRow(top, 2, QStringLiteral("Tipo de Cambio:"), entry(Cotizaciones::TIPOCAMBIO), calculator_);
  addRow(top, 3, QStringLiteral("Moneda: (Mercancía)"), moneda_);
  return top;
}

// Works in two stages. The function given to ask() only reads, from the context handed to it, into
// a row list; the function it returns does the work on the widgets. Keep widget access in the
// second stage.
void UpdateCotizacion::fillCompanies(QStandardItemModel* companies) {
  using Rows = std::vector<std::pair<QString, QString>>;
  reader_->ask(QStringLiteral("companies"),
               [this, companies](Result<data::DataContext*> context) -> data::BackgroundReader::Step {
                 if (!context) return [this, error = context.error()] { say(error.text(), QString()); };
                 // The list is shared so that it outlives the reading function and is still there
                 // when the returned step runs.
                 auto rows = std::make_shared<Rows>();
                 data::Table& t = (*context)->table(QStringLiteral("sEmpresas"));
                 // If the table does not open or the order cannot be set, the row list stays empty
                 // and no message is shown. The table is closed only when it was opened.
                 if (t.open()) {
                   if (t.setOrder(QStringLiteral("CATEMP:PK_CLAVEEMP")))
                     while (t.tryNext())
                       rows->emplace_back(t.clipped(Empresas::CLAVE_EMPRESA), t.clipped(Empresas::NOMBRE));
                   t.close();
                 }
                 return [this, companies, rows] {
                   // The list takes its first row as current when it fills: the
                   // entry keeps what it shows or what is being typed.
                   QLineEdit* edit = empresa_->lineEdit();
                   // Text, modified flag and cursor are saved before any row is appended, because
                   // appending can change all three.
                   const QString text = edit->text();
                   const bool modified = edit->isModified();
                   const int cursor = edit->cursorPosition();
                   for (const auto& [key, name] : *rows)
                     companies->appendRow({new QStandardItem(key), new QStandardItem(name)});
                   if (edit->text() != text) empresa_->setEditText(text);
                   edit->setCursorPosition(cursor);
                   // Must come after setEditText(), which clears the modified flag. If the flag
                   // were lost, the editingFinished handler would ignore a key the user had begun
                   // to type and the company defaults would not be applied.
                   edit->setModified(modified);
                 };
               });
}

QGroupBox* UpdateCotizacion::buildGoods() {
  auto* goods = new QGroupBox(QStringLiteral("MERCANCIA"), this);
  auto* g = new QGridLayout(goods);
  addRow(g, 0, QStringLiteral("Valor de la Mercancia:"), entry(Cotizaciones::VALORMERCANCIA));
  addRow(g, 1, QStringLiteral("Fletes:"), entry(Cotizaciones::FLETES));
  addRow(g, 2, QStringLiteral("Incrementables:"), entry(Cotizaciones::INCREMENTABLES));
  addRow(g, 3, QStringLiteral("Total Mercancia:"), addAmount(Cotizaciones::TOTALMERCANCIA));
  return goods;
}

QGroupBox* UpdateCotizacion::buildLines() {
  lines_ = new QTableWidget(0, 7, this);
  lines_->setHorizontalHeaderLabels({QStringLiteral("Linea"), QString::fromUtf8("Fracción"),
                                     QString::fromUtf8("Tasa Importación"), QStringLiteral("TLC"),
                                     QStringLiteral("Valor de Mercancia"), QStringLiteral("Tasa DTA"),
                                     QStringLiteral("Tasa Iva")});
  // One whole row at a time and no editing in place: changeLine() and deleteLine() act on the
  // current row, and changes go through the line form.
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSelectionMode(QAbstractItemView::SingleSelection);
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_->verticalHeader()->hide();
  newLine_ = new QPushButton(QStringLiteral("&Nuevo"), this);
  changeLine_ = new QPushButton(QStringLiteral("&Modificar"), this);
  deleteLine_ = new QPushButton(QStringLiteral("Eliminar"), this);
  auto* linesBox = new QGroupBox(QStringLiteral("Partidas"), this);
  auto* lb = new QVBoxLayout(linesBox);
  lb->addWidget(lines_);
  auto* lineButtons = new QHBoxLayout;
  lineButtons->addStretch();
  lineButtons->addWidget(newLine_);
  lineButtons->addWidget(changeLine_);
  lineButtons->addWidget(deleteLine_);
  lb->addLayout(lineButtons);
  return linesBox;
}

QGroupBox* UpdateCotizacion::buildTaxes() {
  auto* taxes = new QGroupBox(QStringLiteral("IMPUESTOS AL COMERCIO EXTERIOR"), this);
  auto* t = new QGridLayout(taxes);
  iva_ = new QComboBox(this);
  prevalidar_ = new QCheckBox(this);
  for (int i = 0; i < 3; ++i) {
    info_[i] = new QPushButton(QStringLiteral("?"), this);
    info_[i]->setToolTip(QStringLiteral("Información del calculo del IGIE"));
    info_[i]->setAutoDefault(false);
  }
  // This figure comes from totals_, while the header's own TOTALIMPO field fills the "Total
  // Impuestos" row below. The "LOC:" prefix keeps the two apart in amounts_.
  addRow(t, 0, QStringLiteral("Valor Aduana:"), addAmount(QStringLiteral("LOC:TOTALIMPO")));
  addRow(t, 1, QStringLiteral("IGIE:"), addAmount(Cotizaciones::IGIE), info_[0]);
  addRow(t, 2, QStringLiteral("DTA:"), addAmount(Cotizaciones::DTA), info_[1]);
  addRow(t, 3, QStringLiteral("IVA:"), addAmount(Cotizaciones::IVA), info_[2]);
  // Column 3, because addRow() has already put the info button of this row in column 2.
  t->addWidget(iva_, 3, 3);
  addRow(t, 4, QStringLiteral("IEPS:"), addAmount(Cotizaciones::IEPS));
  addRow(t, 5, QStringLiteral("Otros:"), entry(Cotizaciones::OTROS));
  addRow(t, 6, QString::fromUtf8("Prevalidación:"), entry(Cotizaciones::PREVALIDACION), prevalidar_);
  addRow(t, 7, QStringLiteral("Total Impuestos:"), addAmount(Cotizaciones::TOTALIMPO),
         new QLabel(QStringLiteral("Pesos"), this));
  return taxes;
}

QGroupBox* UpdateCotizacion::buildForeignAccount() {
  auto* foreign = new QGroupBox(QStringLiteral("CUENTA EN EL EXTRANJERO"), this);
  auto* f = new QGridLayout(foreign);
  foreignCurrency_ = new QLabel(QStringLiteral("Dolares"), this);
  comercial_ = new QCheckBox(QStringLiteral("Tipo de Cambio Comercial:"), this);
  observacion_ = new QPlainTextEdit(this);
  observacion_->setMaximumHeight(60);
  addRow(f, 0, QStringLiteral("Bodega:"), entry(Cotizaciones::BODEGA));
  addRow(f, 1, QStringLiteral("Fletes:"), entry(Cotizaciones::FLETESCA));
  addRow(f, 2, QStringLiteral("Otros:"), entry(Cotizaciones::OTROSCA));
  addRow(f, 3, QStringLiteral("Total C. A.:"), addAmount(Cotizaciones::TOTALCA), foreignCurrency_);
  f->addWidget(addAmount(QStringLiteral("LOC:EXTRANJEROPESOS")), 4, 1);
  f->addWidget(new QLabel(QStringLiteral("Pesos"), this), 4, 2);
  f->addWidget(comercial_, 5, 0);
  // open() disables this entry at first, and it is enabled only while the checkbox beside it is
  // on.
  f->addWidget(entry(Cotizaciones::TCAMBIOEXTRANJERO), 5, 1);
  f->addWidget(new QLabel(QStringLiteral("Observaciones de cuenta en el extranjero:"), this), 6, 0, 1, 3);
  f->addWidget(observacion_, 7, 0, 1, 3);
  return foreign;
}

QGroupBox* UpdateCotizacion::buildBrokerAccount() {
  auto* broker = new QGroupBox(QStringLiteral("CUENTA AGENCIA ADUANAL"), this);
  auto* b = new QGridLayout(broker);
  fee_ = new QLineEdit(this);
  // The key entry is bound to fee_, so the line edit has to exist first. feeLeft() and feeLookup()
  // go through feeKey_ instead of searching the catalogue themselves.
  feeKey_.emplace(catalogueKeyEntry(context_, Catalogue::Honorarios, fee_, this));
  fee_->setMaxLength(20);
  feeButton_ = new QPushButton(QStringLiteral("..."), this);
  feeButton_->setObjectName(QStringLiteral("feeLookup"));
  feeButton_->setAutoDefault(false);
  feeType_ = new QLabel(this);
  ivaAa_ = new QComboBox(this);
  auto* feeRow = new QHBoxLayout;
  feeRow->addWidget(fee_);
  feeRow->addWidget(feeButton_);
  feeRow->addWidget(feeType_);
  b->addWidget(new QLabel(QStringLiteral("Tipo de Honorarios:"), this), 0, 0);
  b->addLayout(feeRow, 0, 1, 1, 2);
  addRow(b, 1, QString::fromUtf8("Trámite Aduanal:"), entry(Cotizaciones::TOTALHONORARIOS));
  addRow(b, 2, QStringLiteral("Servicios Complem.:"), entry(Cotizaciones::SERVICIOSCOMPLEMENTARIOS));
  addRow(b, 3, QStringLiteral("Gastos:"), entry(Cotizaciones::GASTOS));
  addRow(b, 4, QString::fromUtf8("Validación:"), entry(Cotizaciones::VALIDACION));
  addRow(b, 5, QStringLiteral("Flete:"), entry(Cotizaciones::FLETEAA));
  addRow(b, 6, QStringLiteral("Tasas Iva:"), ivaAa_);
  addRow(b, 7, QStringLiteral("IVA:"), addAmount(Cotizaciones::IVAAA));
  addRow(b, 8, QStringLiteral("Total Agencia A.:"), addAmount(Cotizaciones::CONTRIBUICIONES),
         new QLabel(QStringLiteral("Pesos"), this));
  return broker;
}

QGroupBox* UpdateCotizacion::buildSummary() {
  auto* summary = new QGroupBox(QStringLiteral("RESUMEN"), this);
  auto* s = new QGridLayout(summary);
  // TOTALIMPO already has a label in the taxes group, and amounts_ holds one label per key. The
  // "RES:" prefix gives this second label a key of its own.
  addRow(s, 0, QStringLiteral("Impuestos:"), addAmount(kSummary + Cotizaciones::TOTALIMPO.text()));
  addRow(s, 1, QStringLiteral("Cuenta Extranjero:"), addAmount(QStringLiteral("LOC:CUENTAEXTRANJERA")));
  addRow(s, 2, QStringLiteral("Agencia Aduanal:"),
         addAmount(kSummary + Cotizaciones::CONTRIBUICIONES.text()));
  addRow(s, 3, QStringLiteral("Comercializadora:"), entry(Cotizaciones::COMERCIALIZADORA));
  addRow(s, 4, QStringLiteral("Cuenta de Terceros:"), entry(Cotizaciones::CUENTATERCEROS));
  addRow(s, 5, QStringLiteral("TOTAL:"), addAmount(Cotizaciones::TOTAL),
         new QLabel(QStringLiteral("Pesos"), this));
  return summary;
}

QWidget* UpdateCotizacion::buildFollowUp() {
  steps_ = new QTableWidget(0, 3, this);
  steps_->setHorizontalHeaderLabels(
      {QStringLiteral("Num Cotizacion"), QStringLiteral("Orden"), QStringLiteral("Concepto")});
  steps_->setSelectionBehavior(QAbstractItemView::SelectRows);
  steps_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  steps_->verticalHeader()->hide();
  steps_->horizontalHeader()->setStretchLastSection(true);
  followUp_ = new QPushButton(QStringLiteral("Actualizar Seguimiento"), this);
  followUp_->setToolTip(QString::fromUtf8("Actualizar el Seguimento de la Cotización"));
  followUp_->setAutoDefault(false);
  auto* followTab = new QWidget(this);
  auto* ft = new QVBoxLayout(followTab);
  ft->addWidget(new QLabel(QStringLiteral("SEGUIMIENTO DE LA COTIZACION"), this));
  ft->addWidget(steps_);
  ft->addWidget(followUp_, 0, Qt::AlignLeft);
  return followTab;
}

QHBoxLayout* UpdateCotizacion::buildBottom() {
  note_ = new QLineEdit(this);
  noteKey_.emplace(catalogueKeyEntry(context_, Catalogue::Notas, note_, this));
  note_->setMaxLength(20);
  noteButton_ = new QPushButton(QStringLiteral("..."), this);
  noteButton_->setObjectName(QStringLiteral("noteLookup"));
  noteButton_->setAutoDefault(false);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("Salir"), this);
  // Buttons in a QDialog are auto-default unless told otherwise, so Enter in an entry would click
  // one of them. With this off, Enter only finishes the edit. The lookup, info, calculator and
  // follow-up buttons get the same setting where they are created.
  for (QPushButton* p : {newLine_, changeLine_, deleteLine_, accept_, cancel_}) p->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QString::fromUtf8("Nota de la Cotización:"), this));
  bottom->addWidget(note_);
  bottom->addWidget(noteButton_);
  bottom->addStretch();
  bottom->addWidget(accept_);
  bottom->addWidget(cancel_);
  return bottom;
}

// Wires each entry in one of three ways: the exchange rate to its own check, the recomputing
// fields to changed(), and the rest to a plain collect().
void UpdateCotizacion::connectEntries() {
  for (const EntryField& ef : kEntries) {
    QLineEdit* le = entry(ef.field);
    if (ef.field == Cotizaciones::TIPOCAMBIO) {
      connect(le, &QLineEdit::editingFinished, this, &UpdateCotizacion::exchangeRateLeft);
    } else if (ef.recomputes) {
      // editingFinished also fires when the user merely passes through an entry, so the modified
      // flag decides whether there is anything to compute.
      connect(le, &QLineEdit::editingFinished, this, [this, le] {
        if (!le->isModified() || displaying_) return;
        // Cleared before the computation, since a message box raised by it takes the focus and can
        // make this signal fire again.
        le->setModified(false);
        changed();
      });
    } else {
      // No modified check is needed, because collecting an unchanged entry just writes what the
      // control shows and starts no computation.
      connect(le, &QLineEdit::editingFinished, this, [this] { collect(); });
    }
  }
}

void UpdateCotizacion::connectControls() {
  // activated is emitted for a choice by the user and not for setCurrentIndex(), so filling the
  // combos in display() does not come back here. The same holds for the currency and rate combos
  // below.
  connect(empresa_, &QComboBox::activated, this, [this] { companyChosen(); });
  // Handles a key typed by hand instead of picked from the list. The flag is cleared first so that
  // one edit applies the company defaults once.
  connect(empresa_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (!empresa_->lineEdit()->isModified() || displaying_) return;
    empresa_->lineEdit()->setModified(false);
    companyChosen();
  });
  connect(moneda_, &QComboBox::activated, this, [this] {
    // The currency label of the foreign account is not a header field and display() does not touch
    // it, so it has to be refreshed wherever the currency changes.
    foreignCurrency_->setText(foreignAccountCurrency(moneda_->currentText()));
    entry(Cotizaciones::TIPOCAMBIO)->setFocus();
    changed();
  });
  for (QComboBox* c : {iva_, ivaAa_}) connect(c, &QComboBox::activated, this, [this] { changed(); });
  // The order matters. collect() saves pending edits, setPrevalidation() changes the amount in the
  // buffer, and display() shows it. Without that display(), the collect() inside recalc() would
  // write the old entry text over the new amount.
  connect(prevalidar_, &QCheckBox::clicked, this, [this](bool on) {
    collect();
    setPrevalidation(on);
    display();
    recalc();
  });
  connect(comercial_, &QCheckBox::clicked, this, [this](bool on) {
    entry(Cotizaciones::TCAMBIOEXTRANJERO)->setEnabled(on);
    changed();
  });
  // Unlike activated, dateChanged is also emitted when display() sets the date, hence the guard.
  connect(fecha_, &QDateEdit::dateChanged, this, [this] {
    if (!displaying_) collect();
  });
}

void UpdateCotizacion::connectLookups() {
  connect(fee_, &QLineEdit::editingFinished, this, [this] {
    if (!fee_->isModified() || displaying_) return;
    fee_->setModified(false);
    feeLeft();
  });
  connect(feeButton_, &QPushButton::clicked, this, &UpdateCotizacion::feeLookup);
  connect(note_, &QLineEdit::editingFinished, this, [this] {
    if (!note_->isModified() || displaying_) return;
    note_->setModified(false);
    noteLeft();
  });
  connect(noteButton_, &QPushButton::clicked, this, &UpdateCotizacion::noteLookup);
}

void UpdateCotizacion::connectButtons() {
  const std::pair<const char*, const char*> infos[] = {
      {"Calculo del IGIE", "IGIE= VA * ADV "},
      {"Calculo del DTA", "DTA= VA * (Cuota Fija ó 8 al millar ó 1.76 al millar ó Exenta). "},
      {"Calculo del IVA", "IVA= (VA + IGI +DTA) *  (Porcentaje IVA). "}};
  // Title and text are captured as QString copies, because infos is local and gone by the time a
  // button is clicked.
  for (int i = 0; i < 3; ++i)
    connect(info_[i], &QPushButton::clicked, this,
            [this, title = QString::fromUtf8(infos[i].first), text = QString::fromUtf8(infos[i].second)] {
              context_.message(this, title, text);
            });
  connect(newLine_, &QPushButton::clicked, this, &UpdateCotizacion::addLines);
  connect(changeLine_, &QPushButton::clicked, this, &UpdateCotizacion::changeLine);
  connect(deleteLine_, &QPushButton::clicked, this, &UpdateCotizacion::deleteLine);
  // The clicked cell is ignored because changeLine() takes the current row, which the double click
  // has already set.
  connect(lines_, &QTableWidget::cellDoubleClicked, this, [this] { changeLine(); });
  connect(steps_, &QTableWidget::cellDoubleClicked, this, [this](int r) { toggleStep(r); });
  connect(followUp_, &QPushButton::clicked, this, &UpdateCotizacion::updateFollowUp);
  connect(accept_, &QPushButton::clicked, this, &UpdateCotizacion::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateCotizacion::say(const QString& text, const QString& title) { context_.message(this, title, text); }

void UpdateCotizacion::focusOn(FormCheck::Focus focus) {
  switch (focus) {
    case FormCheck::Focus::Empresa:
      empresa_->setFocus();
      break;
    case FormCheck::Focus::Moneda:
      moneda_->setFocus();
      break;
    case FormCheck::Focus::TipoCambio:
      entry(Cotizaciones::TIPOCAMBIO)->setFocus();
      break;
    case FormCheck::Focus::None:
      break;
  }
}

data::Decimal UpdateCotizacion::prevalidationDefault() { return firstPrevalidation(*context_.data); }

// Writes the default amount, or zero when off, to the buffer and adjusts the checkbox and entry
// state. The entry's text is left alone, so the caller must run display() before anything
// collects.
void UpdateCotizacion::setPrevalidation(bool on) {
  data::Table& head = context_.data->table(kHeader);
  head.setValue(Cotizaciones::PREVALIDACION,
                QVariant::fromValue(on ? prevalidationDefault() : data::Decimal()));
  prevalidar_->setChecked(on);
  entry(Cotizaciones::PREVALIDACION)->setEnabled(on);
}

// Both rate lists get the same choices. The item data, not the label, is what collect() stores and
// display() searches for, so this has to run before the first display().
void UpdateCotizacion::fillIvaLists() {
  const std::vector<IvaChoice> choices = loadIvaChoices(*context_.data);
  for (QComboBox* c : {iva_, ivaAa_}) {
    c->clear();
    for (const IvaChoice& choice : choices) c->addItem(choice.label, choice.value);
  }
}

// Prepares the buffer and the controls for the request, then runs the first computation. An insert
// starts from defaults; a change starts from the record already in the table.
void UpdateCotizacion::open() {
  data::DataContext& dataContext = *context_.data;
  data::Table& head = dataContext.table(kHeader);
  head.open();
  fillIvaLists();
  entry(Cotizaciones::TCAMBIOEXTRANJERO)->setEnabled(false);
  if (request_ == forms::RequestInsert) {
    setWindowTitle(QString::fromUtf8("Agregar Cotización "));
    setPrevalidation(true);
    head.setValue(Cotizaciones::FECHA, platform::dayNumberFromDate(QDate::currentDate()));
    head.setValue(Cotizaciones::TIPOCAMBIO, QVariant::fromValue(data::Decimal()));
    display();
    recalc();
  } else {
    const QString number = head.clipped(Cotizaciones::NUMCOTIZACION);
    setWindowTitle(QString::fromUtf8("Editar Cotización ") + number);
    // The header has no separate flag for prevalidation here: an amount other than zero means it
    // is on.
    const bool prevalidated = !head.record().decimal(Cotizaciones::PREVALIDACION).isZero();
    prevalidar_->setChecked(prevalidated);
    entry(Cotizaciones::PREVALIDACION)->setEnabled(prevalidated);
    foreignCurrency_->setText(foreignAccountCurrency(head.text(Cotizaciones::MONEDA)));
    entry(Cotizaciones::TCAMBIOEXTRANJERO)
        ->setEnabled(head.record().toInt(Cotizaciones::APLICARCAMBIOCOMERCIAL) == 1);
    // A failed count is reported and the window still opens, but the step below is skipped, as it
    // needs a known number of lines.
    const auto count = contarPartidas(dataContext, number);
    if (!count) say(count.error().text(), QString());
    // When the rule finds that the header itself describes a single item, a line is made from the
    // header record. This happens before recalc() and refreshLists(), so both already see that
    // line.
    if (count && data::rules::isSingleItemQuotation(*count, head.clipped(Cotizaciones::FRACCION),
                                                    head.clipped(Cotizaciones::TLC),
                                                    head.record().decimal(Cotizaciones::VALORMERCANCIA))) {
      if (Status s = insertInitialLine(dataContext, head.record(), *count); !s)
        say(s.error().text(), QString());
    }
    // Must precede recalc(). The controls are still blank at this point, and the collect() in
    // recalc() would write those blanks over the loaded record.
    display();
    recalc();
  }
  followLineCount();
  refreshLists();
}

// The entries into the header buffer.
void UpdateCotizacion::collect() {
  // While display() is filling the controls, part of them still hold old values. Collecting then
  // would write those back over the record being shown.
  if (displaying_) return;
  data::Table& head = context_.data->table(kHeader);
  for (const auto& [field, e] : entries_)
    head.setValue(field, QVariant::fromValue(data::Decimal::fromStringOr0(e->text().trimmed())));
  head.setValue(Cotizaciones::EMPRESA, empresa_->currentText().trimmed());
  head.setValue(Cotizaciones::FECHA, platform::dayNumberFromDate(fecha_->date()));
  // With no currency selected the field is emptied, which leaves it to the checks before saving to
  // decide. The rate lists below behave differently: without a selection the stored rate is kept.
  head.setValue(Cotizaciones::MONEDA, moneda_->currentIndex() < 0 ? QString() : moneda_->currentText());
  if (iva_->currentIndex() >= 0) head.setValue(Cotizaciones::TASAIVA, iva_->currentData());
  if (ivaAa_->currentIndex() >= 0) head.setValue(Cotizaciones::TASAIVAAA, ivaAa_->currentData());
  head.setValue(Cotizaciones::APLICARCAMBIOCOMERCIAL, comercial_->isChecked() ? 1 : 0);
  head.setValue(Cotizaciones::HONORARIOS, fee_->text().trimmed());
  head.setValue(Cotizaciones::NOTA, note_->text().trimmed());
  head.setValue(Cotizaciones::OBSERVACIONOTROSEXTRANJERO, observacion_->toPlainText());
}

// Copies the buffer and the last totals to the controls. It does not compute anything, and it
// leaves the modified flags cleared so that only later typing counts as an edit.
void UpdateCotizacion::display() {
  displaying_ = true;
  const data::Record& h = context_.data->table(kHeader).record();
  for (const auto& [field, e] : entries_) {
    // collect() reads this same text back, so the buffer takes on the precision shown here.
    e->setText(h.decimal(field).toString(4));
    e->setModified(false);
  }
  for (const auto& [field, l] : amounts_) {
    if (field.startsWith(kLoc)) continue;
    // Strips the prefix, so that "RES:" followed by the TOTALIMPO field reads TOTALIMPO and the
    // summary always matches the label in the taxes group.
    const QString f = field.startsWith(kSummary) ? field.mid(kSummary.size()) : field;
    l->setText(h.decimal(f).toString(4));
  }
  // These three come from totals_, which recalc() sets. On the first display() of the window they
  // show the initial totals until recalc() has run.
  amount(QStringLiteral("LOC:TOTALIMPO"))->setText(totals_.locTotalImpo.toString(5));
  amount(QStringLiteral("LOC:CUENTAEXTRANJERA"))->setText(totals_.locCuentaExtranjera.toString(5));
  amount(QStringLiteral("LOC:EXTRANJEROPESOS"))->setText(totals_.locExtranjeroPesos.toString(4));
  empresa_->setEditText(h.clipped(Cotizaciones::EMPRESA));
  empresa_->lineEdit()->setModified(false);
  const QDate date = platform::dateFromDayNumber(static_cast<int>(h.toInt(Cotizaciones::FECHA)));
  // A day number that gives no valid date is shown as today, and the next collect() stores that
  // date.
  fecha_->setDate(date.isValid() ? date : QDate::currentDate());
  // The match is exact and case-sensitive. Text that is not in the list gives index -1, so nothing
  // is selected and the next collect() empties the currency.
  moneda_->setCurrentIndex(moneda_->findText(h.clipped(Cotizaciones::MONEDA)));
  // A stored rate may be absent from the current choices. It is then added to the list: a stored
  // 11 with no such item becomes "11 %" with data 11, so an old quotation keeps its rate.
  auto selectRate = [](QComboBox* c, int value) {
    int i = c->findData(value);
    if (i < 0) {
      c->addItem(QStringLiteral("%1 %").arg(value), value);
      i = c->count() - 1;
    }
    c->setCurrentIndex(i);
  };
  selectRate(iva_, static_cast<int>(h.toInt(Cotizaciones::TASAIVA)));
  selectRate(ivaAa_, static_cast<int>(h.toInt(Cotizaciones::TASAIVAAA)));
  comercial_->setChecked(h.toInt(Cotizaciones::APLICARCAMBIOCOMERCIAL) == 1);
  fee_->setText(h.clipped(Cotizaciones::HONORARIOS));
  fee_->setModified(false);
  note_->setText(h.clipped(Cotizaciones::NOTA));
  note_->setModified(false);
  // setPlainText() resets the cursor and the undo history, so it is called only when the text
  // really differs.
  if (observacion_->toPlainText() != h.text(Cotizaciones::OBSERVACIONOTROSEXTRANJERO))
    observacion_->setPlainText(h.text(Cotizaciones::OBSERVACIONOTROSEXTRANJERO));
  // The fee type is not kept in the header; it is read from whatever record the sHonorarios table
  // currently holds.
  feeType_->setText(context_.data->table(QStringLiteral("sHonorarios")).clipped(Honorarios::TIPO));
  displaying_ = false;
}

// The central cycle: controls to buffer, computation, buffer to controls. Messages about a missing
// rate come after display(), so the user sees the new figures behind them.
void UpdateCotizacion::recalc() {
  collect();
  data::Table& head = context_.data->table(kHeader);
  auto r = recalculate(*context_.data, head.record());
  if (!r) {
    say(r.error().text());
  } else {
    // A sum error is reported but does not discard the result, so the totals are still taken. When
    // the whole computation fails, totals_ keeps its previous values.
    if (!r->sumError.isEmpty()) say(r->sumError, QString());
    totals_ = r->totals;
  }
  display();
  // r has to be tested again because a failed computation also reaches this point. The focus is
  // set after the message is closed, as the box would otherwise take it.
  if (r && r->totals.exchangeRateMissing) {
    say(exchangeRateMissingText());
    entry(Cotizaciones::TIPOCAMBIO)->setFocus();
  }
}

void UpdateCotizacion::changed() {
  if (displaying_) return;
  recalc();
}

// Checks the rate before computing with it. With a foreign currency and a rate of 0, the user is
// sent back to the entry and no computation runs; in other cases it ends in recalc().
void UpdateCotizacion::exchangeRateLeft() {
  QLineEdit* rate = entry(Cotizaciones::TIPOCAMBIO);
  if (displaying_ || !rate->isModified()) return;
  rate->setModified(false);
  collect();
  const QString m = moneda_->currentText();
  if (isForeignCurrency(m) && data::Decimal::fromStringOr0(rate->text().trimmed()).isZero()) {
    say(exchangeRateMissingText());
    rate->setFocus();
    return;
  }
  recalc();
}

// Loads the defaults of the chosen company into the header. Edits are collected first, because the
// later display() rewrites every entry from the buffer and would lose them.
void UpdateCotizacion::companyChosen() {
  collect();
  data::Table& defaults = context_.data->table(QStringLiteral("sConfiguracionCotizador"));
  std::optional<data::Record> found;
  if (defaults.open()) {
    // Clears what an earlier lookup left in the buffer, so that the company key is the only value
    // set for the search.
    defaults.clear();
    defaults.setValue(ConfiguracionCotizador::CLAVE_EMPRESA, empresa_->currentText().trimmed());
    // The record is copied out before the table is closed. If there is none, found stays empty and
    // applyCompanyDefaults() is still called to handle that case.
    if (defaults.fetchOrClear(QStringLiteral("SCOT:AKCLAVE_EMPRESA"))) found = defaults.record();
    defaults.close();
  }
  data::Table& head = context_.data->table(kHeader);
  applyCompanyDefaults(head.record(), found);
  foreignCurrency_->setText(foreignAccountCurrency(head.text(Cotizaciones::MONEDA)));
  // Shows the defaults before recalc() collects, so that the old control values do not replace
  // them.
  display();
  recalc();
}

// The first recalc() puts the typed key in the buffer and computes with it. The second runs only
// when left() reports that a catalogue record was chosen, since the key and its fee may then
// differ.
void UpdateCotizacion::feeLeft() {
  recalc();
  if (feeKey_->left() == forms::KeyEntry::Left::Chosen) recalc();
}

void UpdateCotizacion::feeLookup() {
  feeKey_->lookup();
  recalc();
}

// Follows the same pattern as feeLeft(), with collect() in place of recalc(), because a note
// changes no amount.
void UpdateCotizacion::noteLeft() {
  collect();
  if (noteKey_->left() == forms::KeyEntry::Left::Chosen) collect();
}

void UpdateCotizacion::noteLookup() {
  noteKey_->lookup();
  collect();
}

// Rereads both lists from the tables. A read error is reported and leaves the list concerned
// empty, while the other one is still filled.
void UpdateCotizacion::refreshLists() {
  data::DataContext& dataContext = *context_.data;
  const QString number = dataContext.table(kHeader).clipped(Cotizaciones::NUMCOTIZACION);
  // Remembered before the row count changes, because shrinking the table can move the current row.
  const int current = lines_->currentRow();
  // An empty number means the quotation is not stored yet, so it has no lines and no query is
  // made. The steps below follow the same rule.
  const auto rows = number.isEmpty() ? Result<std::vector<QStringList>>(std::vector<QStringList>{})
                                     : lineRows(dataContext, number);
  if (!rows) say(rows.error().text(), QString());
  const std::vector<QStringList> shown = rows ? *rows : std::vector<QStringList>{};
  lines_->setRowCount(static_cast<int>(shown.size()));
  for (int r = 0; r < static_cast<int>(shown.size()); ++r)
    for (int c = 0; c < 7; ++c)
      lines_->setItem(r, c, new QTableWidgetItem(shown[static_cast<size_t>(r)].value(c)));
  // Keeps the selection near where it was. After the last of four lines (index 3) is deleted,
  // three remain and index 2 is selected; with no earlier selection, -1 becomes 0. The list must
  // not be empty, since clamp() needs its upper bound to be at least the lower.
  if (!shown.empty()) lines_->selectRow(std::clamp(current, 0, static_cast<int>(shown.size()) - 1));

  const auto steps =
      number.isEmpty()
          ? Result<std::vector<data::rules::FollowUpStep>>(std::vector<data::rules::FollowUpStep>{})
          : followUpSteps(dataContext, number);
  if (!steps) say(steps.error().text(), QString());
  const auto stepRows = steps ? *steps : std::vector<data::rules::FollowUpStep>{};
  steps_->setRowCount(static_cast<int>(stepRows.size()));
  for (int r = 0; r < static_cast<int>(stepRows.size()); ++r) {
    const auto& s = stepRows[static_cast<size_t>(r)];
    auto* done = new QTableWidgetItem(number);
    // The mark is display only. A click on it must not change it, because the state is stored
    // through toggleStep(), which a double click starts.
    done->setFlags(done->flags() & ~Qt::ItemIsUserCheckable);
    done->setCheckState(s.listo == 1 ? Qt::Checked : Qt::Unchecked);
    // Keeps the raw value for toggleStep(). The check mark alone would not do, as it shows any
    // value other than 1 as unchecked.
    done->setData(Qt::UserRole, s.listo);
    steps_->setItem(r, 0, done);
    steps_->setItem(r, 1, new QTableWidgetItem(QString::number(s.orden)));
    steps_->setItem(r, 2, new QTableWidgetItem(s.concepto));
  }
}

// Deleting is allowed only when the stored quotation has at least one line. An unsaved quotation
// counts as zero, and a failed count also disables the button.
void UpdateCotizacion::followLineCount() {
  const QString number = context_.data->table(kHeader).clipped(Cotizaciones::NUMCOTIZACION);
  const auto count = number.isEmpty() ? Result<int>(0) : contarPartidas(*context_.data, number);
  if (!count) say(count.error().text(), QString());
  deleteLine_->setEnabled(count && *count > 0);
}

// Gives a new quotation its number, made from its date and company, and inserts the header. It
// returns true only when the row is stored; from then on the window works as a change.
bool UpdateCotizacion::autonumber(const QString& failure) {
  collect();
  data::Table& head = context_.data->table(kHeader);
  NumberingError error;
  const auto number =
      nextQuotationNumber(*context_.data, static_cast<int>(head.record().toInt(Cotizaciones::FECHA)),
                          head.clipped(Cotizaciones::EMPRESA), &error);
  if (!number) {
    // Running out of numbers is reported with the caller's own wording; other errors bring their
    // own text.
    if (error.overflow)
      say(failure);
    else
      say(error.error.text(), QString());
    return false;
  }
  head.setValue(Cotizaciones::NUMCOTIZACION, *number);
  if (!head.tryInsert()) {
    // An empty number is how the other methods recognise an unsaved quotation, so the number must
    // not remain after a failed insert.
    head.setValue(Cotizaciones::NUMCOTIZACION, QString());
    say(failure);
    return false;
  }
  // Without this, accept() would number and insert the same quotation a second time.
  request_ = forms::RequestChange;
  return true;
}

// Guards work on lines: the header must pass its checks and be stored, since lines refer to it by
// number. False means the caller must stop, either after a failed check, a refusal or a failed
// insert.
bool UpdateCotizacion::checkBeforeLines() {
  collect();
  const data::Record& h = context_.data->table(kHeader).record();
  // The namespace is spelled out because the method of the same name hides the free function
  // inside the class.
  if (const auto check =
          quotation::checkBeforeLines(h.clipped(Cotizaciones::EMPRESA), h.decimal(Cotizaciones::TIPOCAMBIO),
                                      h.clipped(Cotizaciones::MONEDA))) {
    say(check->text, check->title);
    focusOn(check->focus);
    return false;
  }
  if (request_ != forms::RequestInsert) return true;
  if (!context_.ask(this, QStringLiteral("Sistema"), saveBeforeLinesQuestion())) return false;
  return autonumber(QStringLiteral("Error al autonumerar"));
}

// Opens the line form again after each completed line, so several can be entered in a row. Leaving
// the form any other way ends the loop.
void UpdateCotizacion::addLines() {
  if (!checkBeforeLines()) return;
  data::Table& line = context_.data->table(QStringLiteral("sCotizacionPartida"));
  for (;;) {
    // Empties the line buffer so that values from the previous line do not appear in the next one.
    line.clear();
    const int response = UpdateCotizacionPartida::run(context_, forms::RequestInsert, this);
    if (response != forms::ResponseCompleted) break;
    followLineCount();
    recalc();
    refreshLists();
  }
}

// Loads the selected line by quotation number and line number and opens the line form on it. The
// form gets only the context and no key, so the record has to be fetched into the shared table
// first.
void UpdateCotizacion::changeLine() {
  const int r = lines_->currentRow();
  if (r < 0 || !checkBeforeLines()) return;
  data::Table& line = context_.data->table(QStringLiteral("sCotizacionPartida"));
  if (!line.open()) return;
  line.clear();
  line.setValue(CotizacionPartida::IDCOTIZACION,
                context_.data->table(kHeader).clipped(Cotizaciones::NUMCOTIZACION));
  // Column 0 of the list holds the line number, the second half of the key. If the line is no
  // longer found, nothing opens.
  line.setValue(CotizacionPartida::PARTIDA, lines_->item(r, 0)->text().toInt());
  const bool found = line.tryFetch(QStringLiteral("SCOTPART:PK_COTPARTIDA")).ok();
  line.close();
  if (!found) return;
  if (UpdateCotizacionPartida::run(context_, forms::RequestChange, this) != forms::ResponseCompleted) return;
  followLineCount();
  recalc();
  refreshLists();
}

// Removes the selected line. Line numbers can change in the process, so the list is reread before
// another row can serve as a key.
void UpdateCotizacion::deleteLine() {
  const int r = lines_->currentRow();
  if (r < 0) return;
  const QString number = context_.data->table(kHeader).clipped(Cotizaciones::NUMCOTIZACION);
  if (Status s = deleteLineAndRenumber(*context_.data, number, lines_->item(r, 0)->text().toInt()); !s)
    say(s.error().text(), QString());
  followLineCount();
  recalc();
  refreshLists();
}

// The steps are stored under the quotation number, so an unsaved quotation is first inserted with
// the user's consent. Refusing, or a failed insert, ends here with nothing changed in the steps.
void UpdateCotizacion::updateFollowUp() {
  if (request_ == forms::RequestInsert) {
    if (!context_.ask(this, QStringLiteral("Sistema"),
                      QString::fromUtf8("Desea grabar la información de la cotización?")))
      return;
    if (!autonumber(QString::fromUtf8("Error al obtener número de cotización."))) return;
  }
  const QString number = context_.data->table(kHeader).clipped(Cotizaciones::NUMCOTIZACION);
  // Two levels of failure: either the whole synchronisation fails with one error, or it runs and
  // returns a list of messages, each shown on its own.
  const auto errors = syncFollowUp(*context_.data, number);
  if (!errors)
    say(errors.error().text(), QString());
  else
    for (const QString& e : *errors) say(e, QString());
  refreshLists();
  say(QString::fromUtf8("El seguimiento de la cotización se actualizó."));
}

// Passes the step's order (column 1) and its current state (user data of column 0) to
// toggleFollowUp(). The list is then reread, so the mark shows what is stored even after an error.
void UpdateCotizacion::toggleStep(int row) {
  if (row < 0 || row >= steps_->rowCount()) return;
  const QString number = context_.data->table(kHeader).clipped(Cotizaciones::NUMCOTIZACION);
  if (Status s = toggleFollowUp(*context_.data, number, steps_->item(row, 1)->text().toInt(),
                                steps_->item(row, 0)->data(Qt::UserRole).toInt());
      !s)
    say(s.error().text(), QStringLiteral("Cotizacion-ORVEK"));
  refreshLists();
}

// Checks, recomputes and saves the header. The window closes only after a successful save; on
// every earlier return it stays open with the entries intact.
void UpdateCotizacion::accept() {
  collect();
  data::Table& head = context_.data->table(kHeader);
  const data::Record& h = head.record();
  if (const auto check =
          checkBeforeSave(h.clipped(Cotizaciones::EMPRESA), h.clipped(Cotizaciones::MONEDA),
                          h.decimal(Cotizaciones::TIPOCAMBIO), h.decimal(Cotizaciones::TOTALCA))) {
    say(check->text, check->title);
    focusOn(check->focus);
    return;
  }
  // The entries accepted once more: the computation of the lines as stored.
  recalc();
  bool saved = false;
  if (request_ == forms::RequestInsert) {
    NumberingError error;
    const auto number = nextQuotationNumber(*context_.data, static_cast<int>(h.toInt(Cotizaciones::FECHA)),
                                            h.clipped(Cotizaciones::EMPRESA), &error);
    if (!number) {
      say(error.overflow ? QStringLiteral("Error al autonumerar") : error.error.text(),
          error.overflow ? QStringLiteral("Sistema") : QString());
      return;
    }
    head.setValue(Cotizaciones::NUMCOTIZACION, *number);
    saved = head.insert().ok();
    // The quotation is still unsaved, so the number is taken back and the next attempt asks for a
    // new one.
    if (!saved) head.setValue(Cotizaciones::NUMCOTIZACION, QString());
  } else {
    // Prefers the number in the stored row over the one in the buffer, so that the new number is
    // derived from what the table really holds.
    const QString stored = head.storedRow() ? head.storedRow()->clipped(Cotizaciones::NUMCOTIZACION)
                                            : head.clipped(Cotizaciones::NUMCOTIZACION);
    // The number depends on the company, which the user may have changed. Lines refer to this
    // number through IDCOTIZACION, so the write below concerns more than the header row.
    head.setValue(Cotizaciones::NUMCOTIZACION,
                  data::rules::numberForCompany(stored, head.clipped(Cotizaciones::EMPRESA)));
    saved = head.relationsUpdate().ok();
    // Puts the old number back, because the lists and the line form keep using the buffer's number
    // to find the stored rows.
    if (!saved) head.setValue(Cotizaciones::NUMCOTIZACION, stored);
  }
  if (!saved) return;
  // Set before QDialog::accept(), which ends exec(); run() then returns this value to its caller.
  response_ = forms::ResponseCompleted;
  QDialog::accept();
}

}  // namespace orvek::quotation
