/*
 * Shows the synonyms of a tariff table in a two-column list and keeps that list in step with the
 * form that edits them. The buttons, a double click and the Insert and Delete keys lead to
 * runForm(), which fetches the stored record, runs the form on it and calls reload(). The window
 * and the form share one data context and its table object, so the record left there tells
 * reload() which row to stand on. The constructor opens the table before the first reload(), and
 * the destructor closes it.
 */
#include "tariff/ui/browse_sinonimos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/table.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/synonym_maintenance.h"
#include "tariff/synonym_rules.h"
#include "tariff/ui/updates_sinonimos_fraccion.h"

namespace orvek::tariff {

namespace {

// Caps the search entry at the eight digits that its tooltip names.
constexpr int kSearchLength = 8;

QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Builds the widgets first and opens the table last, because reload() fills the model and sets the
// state of the list and the buttons.
BrowseSinonimos::BrowseSinonimos(const TariffWindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), history_(std::make_shared<platform::FieldHistoryRecord>()) {
  setWindowTitle(QStringLiteral("Sistema ORVEK"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("BrowseSinonimos"));

  model_ = new statements::TextRowsModel({{QStringLiteral("Fracción"), BrowseFraccion, false, {}},
                                          {QStringLiteral("Sinonimo"), BrowseSinonimo, false, {}},
                                          {QStringLiteral("Sys ID"), BrowseSysId, true, {}}},
                                         this);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  // The SysID column is hidden but stays in the model, where currentSysId() reads it. Hiding and
  // sizing columns works only after setModel(), since the header has no sections before that.
  list_->setColumnHidden(2, true);
  list_->setColumnWidth(0, 100);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setToolTip(QStringLiteral("Browsing the sSinonimosFraccion file"));
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // The filter sees the keys of the list before the view handles them.
  list_->installEventFilter(this);

  search_ = new QLineEdit(this);
  search_->setMaxLength(kSearchLength);
  search_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  insertButton_ = button(QStringLiteral("&Agregar"), QStringLiteral("Insert a Record"), this);
  changeButton_ = button(QStringLiteral("&Editar"), QStringLiteral("Change the Record"), this);
  deleteButton_ = button(QStringLiteral("&Borrar"), QStringLiteral("Delete the Record"), this);
  closeButton_ = button(QStringLiteral("SALIR"), QStringLiteral("Salir"), this);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
  searchRow->addWidget(search_);
  searchRow->addWidget(new QLabel(QStringLiteral("(Fracción)"), this));
  searchRow->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(insertButton_);
  buttons->addWidget(changeButton_);
  buttons->addWidget(deleteButton_);
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("SINONIMOS DE LA FRACCION"), this));
  layout->addWidget(list_, 1);
  layout->addLayout(searchRow);
  layout->addLayout(buttons);
  resize(560, 420);
  // The size hint comes from the layout, so this has to follow the building of the layout.
  setMinimumSize(sizeHint());

  connect(insertButton_, &QPushButton::clicked, this, [this] { runForm(forms::RequestInsert); });
  connect(changeButton_, &QPushButton::clicked, this, [this] { runForm(forms::RequestChange); });
  connect(deleteButton_, &QPushButton::clicked, this, [this] { runForm(forms::RequestDelete); });
  connect(list_, &QTableView::doubleClicked, this, [this] { runForm(forms::RequestChange); });
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->Setup();
  new platform::IncrementalLocator(
      search_, list_, [this](const QString& text) { return locate(text); }, this,
      platform::IncrementalLocator::Kind::Entry);

  data::Table& synonyms = data_->table(QStringLiteral("sSinonimosFraccion"));
  // If the open fails the window still appears, with an empty list; runForm() then does nothing
  // and the destructor has nothing to close.
  tableOpen_ = synonyms.open();
  reload();
}

// The list is deleted here, while the members that its event filter and its slots use still exist;
// other child widgets go later, in the QWidget destructor.
BrowseSinonimos::~BrowseSinonimos() {
  delete list_;
  if (tableOpen_) data_->table(QStringLiteral("sSinonimosFraccion")).close();
}

// Gives -1 when no row is current, which callers take as "no synonym".
data::SysId BrowseSinonimos::currentSysId() const {
  const QModelIndex i = list_->currentIndex();
  return i.isValid() ? model_->text(i.row(), BrowseSysId).toInt() : -1;
}

int BrowseSinonimos::locate(const QString& text) const {
  return locateRow(model_->rows(), BrowseFraccion, false, text);
}

// Looks for the wanted SysID in the fresh rows and falls back on the old row number. After a
// deletion the old SysID is not found: with row 3 of 0 to 5 gone, min(3, 4) gives 3, the synonym
// that followed it; with row 5 gone, min(5, 4) gives 4, the new last row.
void BrowseSinonimos::reload(data::SysId sysId) {
  // The old row and SysID must be taken before setRows() replaces the rows they are read from.
  const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
  if (sysId < 0) sysId = currentSysId();
  statements::TextRows rows;
  // With the table closed the rows stay empty, which clears the list and disables the two buttons
  // below.
  if (tableOpen_) rows = readSynonymsByLine(data_->table(QStringLiteral("sSinonimosFraccion")));
  model_->setRows(std::move(rows));
  int target = -1;
  for (int r = 0; r < model_->rowCount() && sysId >= 0; ++r) {
    if (model_->text(r, BrowseSysId).toInt() == sysId) target = r;
  }
  if (target < 0 && model_->rowCount() > 0) target = std::min(row, model_->rowCount() - 1);
  if (target >= 0) {
    list_->setCurrentIndex(model_->index(target, 0));
    list_->scrollTo(model_->index(target, 0));
  }
  changeButton_->setEnabled(model_->rowCount() > 0);
  deleteButton_->setEnabled(model_->rowCount() > 0);
}

// Insert needs no current row. Change and Delete first fetch the record by SysID, so the form
// works on the stored values and not on the text in the list.
void BrowseSinonimos::runForm(int request) {
  if (!tableOpen_) return;
  data::Table& synonyms = data_->table(QStringLiteral("sSinonimosFraccion"));
  if (request != forms::RequestInsert) {
    const data::SysId sysId = currentSysId();
    // The Delete key and a double click get here without regard to the buttons' enabled state, so
    // an empty list has to be caught here too.
    if (sysId < 0) return;
    // A record that cannot be fetched ends the request, and the list is read again to show what
    // the table holds now.
    if (!fetchSynonym(synonyms, sysId)) {
      reload();
      return;
    }
  }
  const int response = UpdatesSinonimosFraccion::run(context_, *data_, request, history_, this);
  // After a completed insert or change the table's record supplies the SysID to stand on. A
  // deletion or any other response passes -1, so reload() starts from the row that was current.
  const int shown = response == forms::ResponseCompleted && request != forms::RequestDelete
                        ? synonyms.record().value(QStringLiteral("SYSID")).toInt()
                        : -1;
  reload(shown);
}

bool BrowseSinonimos::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is accepted because Insert and Delete on the numeric keypad carry it.
    // Combinations such as Shift+Delete stay with the view.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      if (key->key() == Qt::Key_Insert) {
        runForm(forms::RequestInsert);
        // Returning true keeps the key from the view.
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        runForm(forms::RequestDelete);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvek::tariff
