/*
 * Lets the user pick one tariff line from a list that is filled in the background. The constructor
 * builds the window and asks for the rows, exec() runs while they arrive, and onListRead puts them
 * in the model, selects a row and lets the locator apply what was typed. The static entry points
 * then read two separate things: the response, set by choose and leave, and the highlighted row,
 * which can exist even when the user left without choosing. The picker reads through a data
 * context of its own, not the caller's.
 */
#include "tariff/ui/select_fracciones_mex.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/table.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"

namespace orvek::tariff {

int SelectFraccionesMex::run(const TariffWindowContext& context, int request, FraccionRecord& record,
                             QWidget* parent) {
  SelectFraccionesMex picker(context, request, parent);
  picker.exec();
  // Filled whatever the response, so a caller must test the returned code before taking the record
  // as a choice.
  picker.highlighted(record);
  return picker.response();
}

int SelectFraccionesMex::run(const TariffWindowContext& context, int request, data::DataContext& caller,
                             QWidget* parent) {
  SelectFraccionesMex picker(context, request, parent);
  picker.exec();
  FraccionRecord record;
  if (picker.highlighted(record)) {
    data::Table& fracciones = caller.table(QStringLiteral("sFracciones"));
    if (!fracciones.isOpen()) fracciones.open();
    // The buffer is emptied first so that a failed fetch leaves no fields of an earlier line
    // beside the new key.
    fracciones.clear();
    fracciones.setValue(QStringLiteral("SYSID"), record.sysId);
    (void)fracciones.tryFetch(QStringLiteral("SFRACC:PKSYSID"));  // a row gone meanwhile leaves its key
  }
  return picker.response();
}

std::optional<QString> SelectFraccionesMex::chooseLine(const TariffWindowContext& context,
                                                       const QString& typed, QWidget* parent) {
  SelectFraccionesMex picker(context, forms::RequestSelect, parent);
  picker.entry()->setText(typed);
  // setText does not emit editingFinished, so it is sent by hand to have the entry treated as
  // typed. The rows come later, and onListRead then tells the locator that the list is filled.
  emit picker.entry()->editingFinished();
  picker.exec();
  FraccionRecord record;
  if (picker.response() != forms::ResponseCompleted || !picker.highlighted(record)) return std::nullopt;
  return record.fraccion;
}

SelectFraccionesMex::SelectFraccionesMex(const TariffWindowContext& context, int request, QWidget* parent)
    : QDialog(parent), context_(context), request_(request) {
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("SelectFraccionesMex"));
  // The reader works on *data_; it is declared after data_ and so is destroyed before it.
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  forms_ = data::SqlForms::forContext(*data_);
  model_ = new statements::TextRowsModel(statements::TextRowsModel::fromDefs(pickerColumns()), this);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  for (size_t i = 0; i < pickerColumns().size(); ++i)
    list_->setColumnHidden(static_cast<int>(i), pickerColumns()[i].hidden);
  list_->setColumnWidth(static_cast<int>(PickerColumn::Descripcion), 360);
  entry_ = new QLineEdit(this);
  entry_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  entry_->setMaximumWidth(120);
  chooseButton_ = new QPushButton(QStringLiteral("&Elegir"), this);
  chooseButton_->setToolTip(QStringLiteral("Select the Record"));
  closeButton_ = new QPushButton(QStringLiteral("&Salir"), this);
  closeButton_->setToolTip(QStringLiteral("Close Window"));
  // Otherwise QDialog could make one of the buttons the default and Enter would press it, while
  // here Enter is meant to move on like Tab.
  chooseButton_->setAutoDefault(false);
  closeButton_->setAutoDefault(false);

  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(new QLabel(QStringLiteral("Fracción:"), this));
  entryRow->addWidget(entry_);
  entryRow->addWidget(new QLabel(QStringLiteral("(sin puntos)"), this));
  entryRow->addStretch();
  entryRow->addWidget(chooseButton_);
  entryRow->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("BUSCAR FRACCION"), this));
  layout->addWidget(list_);
  layout->addLayout(entryRow);
  resize(760, 420);

  chooseButton_->setVisible(false);
  setCursor(Qt::BusyCursor);
  // onListRead uses locator_, which is created further down, so the answer must not be delivered
  // before that.
  reader_->ask(QStringLiteral("list"),
               statements::statementJob([this, forms = forms_](statements::StatementRunner& runner) {
                 auto rows =
                     std::make_shared<Result<statements::TextRows>>(runner.run(pickerStatement(forms)));
                 return [this, rows] { onListRead(*rows); };
               }));

  connect(chooseButton_, &QPushButton::clicked, this, &SelectFraccionesMex::choose);
  connect(list_, &QTableView::doubleClicked, this, [this] {
    if (request_ == forms::RequestSelect) choose();
  });
  connect(closeButton_, &QPushButton::clicked, this, &SelectFraccionesMex::leave);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->Setup();
  locator_ = new platform::IncrementalLocator(
      entry_, list_,
      [this](const QString& text) {
        // Gives the first row whose code is not below the text, which is the nearest match only
        // while the list is in ascending order. With 01011001, 02011001 and 03011001, the text 02
        // gives row 1 and 99 gives the last row, 2. An empty list gives -1.
        const int n = model_->rowCount();
        if (n == 0) return -1;
        for (int r = 0; r < n; ++r) {
          if (QString::compare(model_->text(r, static_cast<int>(PickerColumn::Fraccion)), text) >= 0)
            return r;
        }
        return n - 1;
      },
      this);
  context_.placeWindow(this, QStringLiteral("SelectFraccionesMex"));
}

// The view is deleted ahead of its model and the dialog's other children, which the base class
// cleans up later.
SelectFraccionesMex::~SelectFraccionesMex() { delete list_; }

void SelectFraccionesMex::onListRead(const Result<statements::TextRows>& rows) {
  unsetCursor();
  listReady_ = true;
  if (!rows) {
    context_.message(this, rows.error().text());
  } else {
    model_->setRows(rows.value());
  }
  if (model_->rowCount() > 0) {
    // The first row is the fallback; it is set before listFilled so that a code typed in the
    // meantime can still move the list away from it.
    list_->setCurrentIndex(model_->index(0, static_cast<int>(PickerColumn::FraccionPunto)));
    locator_->listFilled();
  }
  chooseButton_->setVisible(request_ == forms::RequestSelect && model_->rowCount() > 0);
}

bool SelectFraccionesMex::highlighted(FraccionRecord& record) const {
  const QModelIndex i = list_->currentIndex();
  if (!i.isValid()) return false;
  record = FraccionRecord::fromPickerRow(model_->rows().at(i.row()));
  return true;
}

void SelectFraccionesMex::choose() {
  if (!list_->currentIndex().isValid()) return;
  response_ = forms::ResponseCompleted;
  accept();
}

void SelectFraccionesMex::leave() {
  response_ = request_ == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
  reject();
}

}  // namespace orvek::tariff
