/*
 * Holds the parts shared by the SAT list windows: making the controls, laying them out, loading a
 * view and reacting to a chosen row. makeSatListControls() comes first and layOutSatWindow()
 * second, so a window can add its own filters to the top row in between. The table has SYSID as
 * column 0, so column i of the catalogue's definition is column i + 1 of the table, and the code
 * converts between the two.
 */
#include "quotation/ui/sat_list_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/ui/row_list_view.h"
#include "quotation/sat_rows_model.h"

namespace orvek::quotation {

namespace {

// Runs `activate` when Enter is pressed in the list.
class EnterFilter : public QObject {
 public:
  EnterFilter(std::function<void()> activate, QObject* parent)
      : QObject(parent), activate_(std::move(activate)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        activate_();
        // Returning true ends the handling here, so the table does not also act on Enter; other
        // events go on as usual.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> activate_;
};

}  // namespace

void setUpSatList(QTableView* view, SatRowsModel* model, const SatCatalogueDef& def,
                  std::function<void(int column)> sortBy) {
  // The model comes first because the column settings below apply to the columns it brings.
  view->setModel(model);
  statements::setUpRowList(view);
  view->setColumnHidden(0, true);
  // A reset or a moved column never brings SYSID back.
  QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] { view->setColumnHidden(0, true); });
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setSortIndicatorShown(true);
  header->setStretchLastSection(true);
  for (size_t i = 0; i < def.columns.size(); ++i) {
    const bool wide = def.columns[i].field.startsWith(QLatin1String("DESCRIPCION"));
    view->setColumnWidth(static_cast<int>(i) + 1, wide ? 420 : 130);
  }
  // `def` and `sortBy` are captured by value, since the connection outlives this call. Section 1
  // maps to definition column 0; section 0 gives -1 and fails the range check.
  QObject::connect(header, &QHeaderView::sectionClicked, view, [view, model, def, sortBy](int section) {
    const int column = section - 1;
    if (column >= 0 && column < static_cast<int>(def.columns.size()) &&
        def.columns[static_cast<size_t>(column)].sorts)
      sortBy(column);
    // The header moves its own indicator on a click, even on a heading that does not sort, so the
    // indicator is set again from the model's view.
    showSatOrder(view, model);
  });
  showSatOrder(view, model);
}

void showSatOrder(QTableView* view, const SatRowsModel* model) {
  const int column = model->view().sortColumn;
  // Sort column 2 is marked on section 3; a negative one passes -1, which leaves no heading
  // marked.
  view->horizontalHeader()->setSortIndicator(column < 0 ? -1 : column + 1, Qt::AscendingOrder);
}

void displaySatView(QTableView* view, SatRowsModel* model, const SatView& shown,
                    const std::function<void(const QString&)>& message) {
  Status s = model->load(shown);
  // A view that is already unrestricted is not tried again, since there is no restriction left to
  // drop. The retry copies the view, so its sort column stays.
  if (!s && !shown.unrestricted) {
    message(satFilterErrorText(s.error().text(), satFilterText(model->definition(), shown)));
    SatView whole = shown;
    whole.unrestricted = true;
    s = model->load(whole);
  }
  if (!s) message(s.error().text());
  showSatOrder(view, model);
  // Column 1 is the first visible one. With no rows no current index is set.
  if (model->rowCount() > 0) view->setCurrentIndex(model->index(0, 1));
}

SatListControls makeSatListControls(QWidget* window, const SatCatalogueDef& def, SatRowsModel* model,
                                    const QString& closeCaption, std::function<void(int column)> sortBy) {
  SatListControls c;
  auto* heading = new QLabel(def.heading, window);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  c.list = new QTableView(window);
  setUpSatList(c.list, model, def, std::move(sortBy));
  c.search = new QLineEdit(window);
  c.search->setMaxLength(99);
  c.close = new QPushButton(closeCaption, window);
  // In a dialog an auto-default button can be pressed by Enter; turning this off keeps Enter in
  // the search entry from closing the window.
  c.close->setAutoDefault(false);
  c.top = new QHBoxLayout;
  c.top->addWidget(heading);
  c.top->addStretch();
  return c;
}

void layOutSatWindow(QWidget* window, const SatListControls& controls, QSize size) {
  controls.top->addWidget(new QLabel(QStringLiteral("Buscar:"), window));
  controls.top->addWidget(controls.search, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(controls.close);
  // Constructing the layout on the window installs it there and gives the window ownership of the
  // nested rows.
  auto* layout = new QVBoxLayout(window);
  layout->addLayout(controls.top);
  layout->addWidget(controls.list, 1);
  layout->addLayout(bottom);
  window->resize(size);
}

void onSatRowActivated(QTableView* view, QObject* owner, std::function<void()> activate) {
  // This lambda takes a copy of `activate`, so it must be made before the next line moves the
  // original into the filter. `owner` becomes the filter's parent and deletes it.
  QObject::connect(view, &QTableView::doubleClicked, owner, [activate] { activate(); });
  view->installEventFilter(new EnterFilter(std::move(activate), owner));
}

}  // namespace orvek::quotation
