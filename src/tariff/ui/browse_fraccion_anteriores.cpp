/*
 * Shows one set of correlation rows in two tabs, each with its own model, sort proxy, view and
 * entry in lists_, where index 0 is the current-line tab and 1 the former-line tab. The first tab
 * is filled on opening and the second when it is first shown. Views, sorting and locating work
 * with proxy rows, so a row has to be mapped to the source before its text is read. Both ways of
 * handing a line over, choose and leave, write it to context_.selected before the dialog ends.
 */
#include "tariff/ui/browse_fraccion_anteriores.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {
// Positions in a correlation row.
constexpr int kSysId = 0;
// Cells are read by these positions in the stored row, not by the column on screen, so kActual
// gives the current line in both tabs although their columns are in opposite order.
constexpr int kActual = 1;
constexpr int kAnterior = 2;
}  // namespace

BrowseFraccionAnteriores::BrowseFraccionAnteriores(const TariffWindowContext& context, QWidget* parent,
                                                   int request)
    : QDialog(parent), context_(context), request_(request) {
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("BrowseFraccionAnteriores"));
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  forms_ = data::SqlForms::forContext(*data_);
  sheet_ = new QTabWidget(this);
  sheet_->addTab(buildList(0), QStringLiteral("Fracción Actual"));
  sheet_->addTab(buildList(1), QStringLiteral("Fracción Anterior"));
  chooseButton_ = new QPushButton(QStringLiteral("&Elegir"), this);
  // Hiding the button does not switch choosing off: double click and Enter on the first list still
  // call choose for every request.
  chooseButton_->setVisible(request_ == forms::RequestSelect);
  closeButton_ = new QPushButton(QStringLiteral("&Salir"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  closeButton_->setAutoDefault(false);
  // In a dialog, Enter presses an auto-default button. With that off for both buttons, Enter is
  // left to the lists and entries.
  chooseButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(chooseButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sheet_);
  layout->addLayout(buttons);
  resize(380, 560);

  // Enter on the first list chooses its row; elsewhere it moves on like Tab.
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->AddExcluded(lists_[0].view);
  enterAsTab->Setup();
  // The index is worked out from the element's address, 0 or 1, and captured by value, so the
  // lambda does not hold the loop's reference.
  for (List& l : lists_) {
    new platform::IncrementalLocator(
        l.entry, l.view, [this, which = int(&l - lists_)](const QString& t) { return locate(which, t); },
        this, platform::IncrementalLocator::Kind::Entry);
  }
  // Connected after both tabs were added, because adding the first one already changes the current
  // tab. The first list is therefore filled by the explicit call below.
  connect(sheet_, &QTabWidget::currentChanged, this, &BrowseFraccionAnteriores::onTabShown);
  connect(lists_[0].view, &QTableView::doubleClicked, this, &BrowseFraccionAnteriores::choose);
  connect(chooseButton_, &QPushButton::clicked, this, [this] { choose(lists_[0].view->currentIndex()); });
  connect(closeButton_, &QPushButton::clicked, this, &BrowseFraccionAnteriores::leave);
  fill(0);
  context_.placeWindow(this, QStringLiteral("BrowseFraccionAnteriores"));
}

BrowseFraccionAnteriores::~BrowseFraccionAnteriores() {
  // The models and proxies belong to the dialog, so the views are deleted here while what they
  // show still exists.
  for (List& l : lists_) delete l.view;
}

QWidget* BrowseFraccionAnteriores::buildList(int which) {
  List& l = lists_[which];
  const bool current = which == 0;
  // Column 0 is the hidden Sys ID in both tabs, so the first visible column is 1. showRows and
  // locate count on that.
  std::vector<statements::TextRowsModel::Column> columns = {{QStringLiteral("Sys ID"), kSysId, true, {}}};
  if (current) {
    columns.push_back({QStringLiteral("Fracción Actual"), kActual, false, {}});
    columns.push_back({QStringLiteral("Fracción Anterior"), kAnterior, false, {}});
  } else {
    columns.push_back({QStringLiteral("Fraccion Anterior"), kAnterior, false, {}});
    columns.push_back({QStringLiteral("Fraccion Actual"), kActual, false, {}});
  }
  l.boundSource = current ? kActual : kAnterior;
  l.model = new statements::TextRowsModel(columns, this);
  l.proxy = new QSortFilterProxyModel(this);
  l.proxy->setSourceModel(l.model);
  l.proxy->setSortRole(Qt::DisplayRole);
  auto* page = new QWidget(this);
  l.view = new QTableView(page);
  l.view->setModel(l.proxy);
  statements::setUpRowList(l.view);
  l.view->setColumnHidden(0, true);
  l.view->horizontalHeader()->setSortIndicatorShown(true);
  l.view->horizontalHeader()->setSectionsClickable(true);
  // Section -1 stands for no column: no heading carries an arrow while the rows are in stored
  // order.
  l.view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // A heading sorts by its column, ascending then descending; a third click
  // returns to the stored order.
  connect(l.view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, which](int section) {
    List& list = lists_[which];
    QHeaderView* header = list.view->horizontalHeader();
    if (list.proxy->sortColumn() == section && list.proxy->sortOrder() == Qt::DescendingOrder) {
      list.proxy->sort(-1);
      header->setSortIndicator(-1, Qt::AscendingOrder);
      return;
    }
    // The descending case has already returned, so a click on the sorted column can only find it
    // ascending and turns it round. Any other column, or no sorting yet, starts ascending.
    const Qt::SortOrder order =
        list.proxy->sortColumn() == section ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicator(section, order);
    list.proxy->sort(section, order);
  });
  l.entry = new QLineEdit(page);
  l.entry->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  l.entry->setMaxLength(10);
  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(new QLabel(QStringLiteral("Fracción:"), page));
  entryRow->addWidget(l.entry);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(l.view);
  layout->addLayout(entryRow);
  if (current) l.view->installEventFilter(this);
  return page;
}

void BrowseFraccionAnteriores::fill(int which) {
  List& l = lists_[which];
  // Set when the read is asked, not when it arrives, so switching between tabs meanwhile does not
  // ask twice. It also stays set after a failed read.
  if (l.filled) return;
  l.filled = true;
  // Both lists show the same rows: the second takes those the first read.
  const List& other = lists_[1 - which];
  // While the other list is still waiting, or after its read failed, there is nothing to take over
  // and this list asks for its own read.
  if (other.read) {
    showRows(which, other.model->rows());
    return;
  }
  reader_->ask(QStringLiteral("list %1").arg(which),
               statements::statementJob([this, which, forms = forms_](statements::StatementRunner& runner) {
                 auto rows =
                     std::make_shared<Result<statements::TextRows>>(runner.run(correlationStatement(forms)));
                 return [this, which, rows] {
                   if (!*rows) {
                     context_.message(this, rows->error().text());
                     return;
                   }
                   showRows(which, rows->value());
                 };
               }));
}

void BrowseFraccionAnteriores::showRows(int which, const statements::TextRows& rows) {
  List& l = lists_[which];
  l.read = true;
  l.model->setRows(rows);
  // The row is picked through the proxy, so it is the top row as sorted now, which need not be the
  // first one stored.
  if (l.proxy->rowCount() > 0) l.view->setCurrentIndex(l.proxy->index(0, 1));
}

void BrowseFraccionAnteriores::onTabShown(int index) {
  if (index >= 0 && index < 2) fill(index);
}

int BrowseFraccionAnteriores::rowsOf(int list) const {
  return lists_[list].filled ? lists_[list].model->rowCount() : 0;
}

// Ascending order takes the first value at or after the text, or else the last row; stored and
// descending order take the first value that starts with the text, or -1. With "01", "03", "05",
// typing "04" finds "05" when sorted ascending and nothing in stored order.
int BrowseFraccionAnteriores::locate(int which, const QString& text) const {
  const List& l = lists_[which];
  // Gives -1 in stored order. A sorted column is looked up in this tab's own column list, so
  // column 1 means kActual in the first tab and kAnterior in the second.
  const int sorted = l.proxy->sortColumn();
  // The locator compares with the column the list is sorted by, or with the
  // entry's own field in the stored order.
  const int source = sorted > 0 ? l.model->columns()[sorted].source : l.boundSource;
  const int rows = l.proxy->rowCount();
  if (rows == 0) return -1;
  auto valueAt = [&](int r) {
    return l.model->text(l.proxy->mapToSource(l.proxy->index(r, 0)).row(), source);
  };
  if (sorted > 0 && l.proxy->sortOrder() == Qt::AscendingOrder) {
    for (int r = 0; r < rows; ++r) {
      if (QString::compare(valueAt(r), text) >= 0) return r;
    }
    return rows - 1;
  }
  for (int r = 0; r < rows; ++r) {
    if (valueAt(r).startsWith(text)) return r;
  }
  return -1;
}

QString BrowseFraccionAnteriores::currentLineOf(int which) const {
  const List& l = lists_[which];
  const QModelIndex i = l.view->currentIndex();
  if (!l.filled || !i.isValid()) return {};
  return rtrim(l.model->text(l.proxy->mapToSource(i).row(), kActual));
}

// The index has to come from the first list's view, since it is mapped through that list's proxy.
// Without a current row nothing happens and the dialog stays open.
void BrowseFraccionAnteriores::choose(const QModelIndex& index) {
  if (!index.isValid()) return;
  const List& l = lists_[0];
  context_.selected->set(rtrim(l.model->text(l.proxy->mapToSource(index).row(), kActual)));
  accept();
}

void BrowseFraccionAnteriores::leave() {
  // Each filled list loads its highlighted row into the shared record, the
  // first list first; the line handed over is that of the last one loaded.
  QString line;
  for (int which = 0; which < 2; ++which) {
    if (rowsOf(which) > 0) {
      const QString l = currentLineOf(which);
      // A blank current line does not replace one found earlier: if the second list's row has
      // none, the first list's line is still handed over.
      if (!l.isEmpty()) line = l;
    }
  }
  if (!line.isEmpty()) context_.selected->set(line);
  // For a selection request this result tells leaving from choosing, which accepts; the line has
  // been handed over in either case.
  done(request_ == forms::RequestSelect ? QDialog::Rejected : QDialog::Accepted);
}

bool BrowseFraccionAnteriores::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lists_[0].view && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose(lists_[0].view->currentIndex());
      // The key ends here, so the view does not handle the same Enter after the dialog was
      // accepted.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orvek::tariff
