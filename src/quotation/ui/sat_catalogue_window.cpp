/*
 * Shows one SAT catalogue in a table and turns each user action into a SatView. A search, a change
 * of kind or a click on a heading builds the view, and display() loads it into the model and
 * reports refusals. The kind choice and the opening of items exist only for the product catalogue;
 * elsewhere kind_ stays null and serves as the test for it.
 */
#include "quotation/ui/sat_catalogue_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "quotation/ui/sat_list_view.h"
#include "quotation/ui/vent_productos_items.h"

namespace orvek::quotation {

SatCatalogueWindow::SatCatalogueWindow(SatCatalogue catalogue, QuotationWindowContext context,
                                       QWidget* parent)
    : QWidget(parent), def_(satCatalogue(catalogue)), context_(std::move(context)) {
  setObjectName(def_.procedure);
  setWindowTitle(def_.title);
  runner_ = context_.runner();
  model_ = new SatRowsModel(def_, context_.forms(), runner_, this);
  connect(model_, &SatRowsModel::readFailed, this,
          [this](const QString& error) { context_.message(this, QString(), error); });

  const SatListControls controls = makeSatListControls(this, def_, model_, QStringLiteral("Cerrar"),
                                                       [this](int column) { sortBy(column); });
  list_ = controls.list;
  search_ = controls.search;
  close_ = controls.close;
  if (catalogue == SatCatalogue::ProductosServicios) {
    kind_ = new QComboBox(this);
    kind_->addItems({kindProducto(), kindServicio()});
    // Added before layOutSatWindow() appends the search entry, so "Tipo:" stands to the left of
    // "Buscar:".
    controls.top->addWidget(new QLabel(QStringLiteral("Tipo:"), this));
    controls.top->addWidget(kind_);
  }
  layOutSatWindow(this, controls, QSize(900, 520));

  // editingFinished also comes when the entry loses the focus; comparing with searched_ avoids
  // reading the same rows again. Enter searches even when the text is unchanged.
  connect(search_, &QLineEdit::editingFinished, this, [this] {
    if (search_->text() != searched_) search();
  });
  connect(search_, &QLineEdit::returnPressed, this, &SatCatalogueWindow::search);
  if (kind_) {
    connect(kind_, &QComboBox::currentIndexChanged, this, &SatCatalogueWindow::chooseKind);
    onSatRowActivated(list_, this, [this] { openItems(); });
  }
  connect(close_, &QPushButton::clicked, this, [this] {
    // Inside an MDI area this widget is the content of a subwindow, and the frame has to close
    // with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });

  // The opening view names the kind the combo box starts on, so list and choice agree from the
  // start.
  SatView opening;
  if (kind_) opening.filter.kind = kindProducto();
  display(opening);
}

SatCatalogueWindow::~SatCatalogueWindow() = default;

void SatCatalogueWindow::display(const SatView& view) {
  displaySatView(list_, model_, view,
                 [this](const QString& text) { context_.message(this, QString(), text); });
}

void SatCatalogueWindow::search() {
  searched_ = search_->text();
  // Starts from a new view, so only the sort column carries over from the one shown; sortBy()
  // instead keeps the whole view and changes just the column.
  SatView view;
  view.filter.kind = kind_ ? kind_->currentText() : QString();
  view.filter.search = searched_;
  view.sortColumn = model_->view().sortColumn;
  display(view);
}

void SatCatalogueWindow::chooseKind() {
  // Cleared first so that the new kind is listed without the old search text. clear() does not
  // emit editingFinished, so the rows are read once.
  search_->clear();
  search();
}

void SatCatalogueWindow::sortBy(int column) {
  SatView view = model_->view();
  view.sortColumn = column;
  display(view);
}

void SatCatalogueWindow::openItems() {
  const QModelIndex current = list_->currentIndex();
  // There is no current row when the list is empty.
  if (!current.isValid() || !kind_) return;
  constexpr int kCodigoDivision = 1;  // the first column after SYSID
  VentProductosItems::run(context_, kind_->currentText(), model_->text(current.row(), kCodigoDivision), this);
}

}  // namespace orvek::quotation
