/*
 * Runs a modal list whose filter and order live in a view held by the model. The constructor puts
 * the kind and division into that view and shows it; a click on a heading copies the view, changes
 * its sort column and shows it again. Typing in the search entry goes through locate(), which asks
 * the model for a row and makes it current. Errors from reading, displaying and locating end in a
 * message over the window.
 */
#include "quotation/ui/vent_productos_items.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "quotation/ui/sat_list_view.h"

namespace orvek::quotation {

void VentProductosItems::run(const QuotationWindowContext& context, const QString& kind,
                             const QString& division, QWidget* parent) {
  VentProductosItems window(context, kind, division, parent);
  window.exec();
}

VentProductosItems::VentProductosItems(QuotationWindowContext context, const QString& kind,
                                       const QString& division, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  const SatCatalogueDef& def = satCatalogue(SatCatalogue::ProductosItems);
  setObjectName(def.procedure);
  setWindowTitle(def.title);
  runner_ = context_.runner();
  model_ = new SatRowsModel(def, context_.forms(), runner_, this);
  connect(model_, &SatRowsModel::readFailed, this,
          [this](const QString& error) { context_.message(this, QString(), error); });

  const SatListControls controls =
      makeSatListControls(this, def, model_, QStringLiteral("Close"), [this](int column) { sortBy(column); });
  list_ = controls.list;
  search_ = controls.search;
  close_ = controls.close;
  layOutSatWindow(this, controls, QSize(860, 500));

  connect(search_, &QLineEdit::textEdited, this, &VentProductosItems::locate);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  SatView view;
  view.filter.kind = kind;
  view.filter.division = division;
  display(view);
  search_->setFocus();
  context_.placeWindow(this, def.procedure);
}

VentProductosItems::~VentProductosItems() = default;

void VentProductosItems::display(const SatView& view) {
  displaySatView(list_, model_, view,
                 [this](const QString& text) { context_.message(this, QString(), text); });
}

void VentProductosItems::sortBy(int column) {
  SatView view = model_->view();
  // Starting from the model's current view keeps the kind and division filter while the order
  // changes.
  view.sortColumn = column;
  display(view);
  // The row found before belongs to the old order, so the typed text is looked up again.
  if (!search_->text().isEmpty()) locate(search_->text());
}

void VentProductosItems::locate(const QString& text) {
  auto row = model_->locate(text);
  if (!row) {
    context_.message(this, QString(), row.error().text());
    return;
  }
  // A negative row means no match; the current row stays where it is.
  if (*row < 0) return;
  const QModelIndex current = list_->currentIndex();
  // Keeps the column the user is in; without a current cell, column 1 is taken.
  const QModelIndex target = model_->index(*row, current.isValid() ? current.column() : 1);
  list_->setCurrentIndex(target);
  list_->scrollTo(target);
}

}  // namespace orvek::quotation
