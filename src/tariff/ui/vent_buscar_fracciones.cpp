/*
 * Lists the short tariff descriptions and puts the chosen code into the context's selected-line
 * object. The constructor builds the window and asks the reader for the rows; they are sorted in
 * the background job, and showList() then fills the model and sets the opening row. locate()
 * depends on that sort order to find the row for the typed text. choose() asks the database about
 * the code first, and the dialog closes only when that answer arrives.
 */
#include "tariff/ui/vent_buscar_fracciones.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/quick_search_rows.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {
// Positions in a short-list row.
constexpr int kFraccion = static_cast<int>(QuickSearchColumn::Fraccion);
constexpr int kCorta = static_cast<int>(QuickSearchColumn::Corta);
constexpr int kConsecutivo = static_cast<int>(QuickSearchColumn::Consecutivo);
constexpr int kLarga = static_cast<int>(QuickSearchColumn::Larga);
}  // namespace

VentBuscarFracciones::VentBuscarFracciones(const TariffWindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  // The dialog has a data context of its own. It is declared before the reader, so the reader
  // built on it is destroyed first.
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("VentBuscarFracciones"));
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  forms_ = data::SqlForms::forContext(*data_);
  // Each column pairs a heading with the place its text has in a row. The last two are hidden in
  // the view but must stay in the model: showList() reads the number and showLongDescription() the
  // long text.
  model_ = new statements::TextRowsModel({{QStringLiteral("Fracción"), kFraccion, false, {}},
                                          {QStringLiteral("Descripción"), kCorta, false, {}},
                                          {QStringLiteral("Consecutivo"), kConsecutivo, true, {}},
                                          {QStringLiteral("Descripcion Larga"), kLarga, true, {}}},
                                         this);
  search_ = new QLineEdit(this);
  search_->setMaxLength(100);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnHidden(2, true);
  list_->setColumnHidden(3, true);
  long_ = new QPlainTextEdit(this);
  long_->setReadOnly(true);
  long_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  chooseButton_ = new QPushButton(QStringLiteral("Seleccionar"), this);
  closeButton_ = new QPushButton(QStringLiteral("Salir"), this);
  chooseButton_->setAutoDefault(false);
  closeButton_->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("BUSQUEDA:"), this));
  top->addWidget(search_);
  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 3);
  middle->addWidget(long_, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(chooseButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle);
  layout->addLayout(buttons);
  resize(900, 560);

  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(list_);
  enterAsTab->Setup();
  new platform::IncrementalLocator(
      search_, list_, [this](const QString& t) { return locate(t); }, this);
  // Connected after setModel(), which gives the view a new selection model; a connection made
  // earlier would hang on the old one.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &VentBuscarFracciones::showLongDescription);
  connect(list_, &QTableView::doubleClicked, this, &VentBuscarFracciones::choose);
  connect(chooseButton_, &QPushButton::clicked, this, &VentBuscarFracciones::choose);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);

  reader_->ask(QStringLiteral("list"),
               statements::statementJob([this, forms = forms_](statements::StatementRunner& runner) {
                 // The result is held by a shared pointer, so the returned function carries a
                 // pointer and not a copy of the whole list.
                 auto rows =
                     std::make_shared<Result<statements::TextRows>>(runner.run(quickSearchStatement(forms)));
                 // The list and its locator keep the program's order, whatever
                 // the database's collation.
                 if (*rows) sortQuickSearchRows(rows->value());
                 return [this, rows] { showList(*rows); };
               }));
  context_.placeWindow(this, QStringLiteral("VentBuscarFracciones"));
}

// The list is deleted while the dialog's members still exist; QWidget would delete its children
// only after they are gone. A deleted child leaves its parent's list, so it is not deleted twice.
VentBuscarFracciones::~VentBuscarFracciones() { delete list_; }

void VentBuscarFracciones::showList(const Result<statements::TextRows>& rows) {
  if (!rows) {
    context_.message(this, rows.error().text());
    return;
  }
  model_->setRows(rows.value());
  // Opens on CONSECUTIVO 107, or the row with the next larger number.
  int start = -1;
  long long best = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    // The rows are in description order, not by number, so the whole list is scanned for the
    // smallest number from 107 up. With 90, 250, 107 and 120 the start moves from the row of 250
    // to that of 107 and stays there. A text that is no number gives 0 and is passed over.
    const long long n = model_->text(r, kConsecutivo).toLongLong();
    if (n >= kStartConsecutivo && (start < 0 || n < best)) {
      start = r;
      best = n;
    }
  }
  // When all numbers are below 107 the first row is taken; an empty list keeps -1 and gets no
  // current row.
  if (start < 0 && model_->rowCount() > 0) start = 0;
  if (start >= 0) {
    // Setting the current row also fills the long description, through currentRowChanged.
    list_->setCurrentIndex(model_->index(start, 0));
    list_->scrollTo(model_->index(start, 0));
  }
}

int VentBuscarFracciones::locate(const QString& text) const {
  return locateQuickSearchRow(model_->rows(), text);
}

void VentBuscarFracciones::showLongDescription() {
  const QModelIndex i = list_->currentIndex();
  long_->setPlainText(i.isValid() ? model_->text(i.row(), kLarga) : QString());
}

void VentBuscarFracciones::choose() {
  const QModelIndex i = list_->currentIndex();
  if (!i.isValid()) return;
  // Trailing blanks are dropped here, so the lookup and the selected-line object get the same bare
  // code.
  const QString code = rtrim(model_->text(i.row(), kFraccion));
  reader_->ask(QStringLiteral("choose"),
               statements::statementJob([this, code, forms = forms_](statements::StatementRunner& runner) {
                 auto found = runner.run(lineExistsStatement(forms, code));
                 const bool exists = found && statements::firstNumber(*found) > 0;
                 return [this, code, exists] {
                   // The heading is the first four characters: "01012101" is handed over as "0101"
                   // when the line is not found.
                   context_.selected->set(exists ? code : code.left(4));
                   accept();
                 };
               }));
}

}  // namespace orvek::tariff
