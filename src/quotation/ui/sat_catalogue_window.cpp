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

  auto* heading = new QLabel(def_.heading, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  list_ = new QTableView(this);
  setUpSatList(list_, model_, def_, [this](int column) { sortBy(column); });
  search_ = new QLineEdit(this);
  search_->setMaxLength(99);
  close_ = new QPushButton(QStringLiteral("Cerrar"), this);
  close_->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(heading);
  top->addStretch();
  if (catalogue == SatCatalogue::ProductosServicios) {
    kind_ = new QComboBox(this);
    kind_->addItems({kindProducto(), kindServicio()});
    top->addWidget(new QLabel(QStringLiteral("Tipo:"), this));
    top->addWidget(kind_);
  }
  top->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
  top->addWidget(search_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  resize(900, 520);

  connect(search_, &QLineEdit::editingFinished, this, [this] {
    if (search_->text() != searched_) search();
  });
  connect(search_, &QLineEdit::returnPressed, this, &SatCatalogueWindow::search);
  if (kind_) {
    connect(kind_, &QComboBox::currentIndexChanged, this, &SatCatalogueWindow::chooseKind);
    onSatRowActivated(list_, this, [this] { openItems(); });
  }
  connect(close_, &QPushButton::clicked, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });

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
  SatView view;
  view.filter.kind = kind_ ? kind_->currentText() : QString();
  view.filter.search = searched_;
  view.sortColumn = model_->view().sortColumn;
  display(view);
}

void SatCatalogueWindow::chooseKind() {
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
  if (!current.isValid() || !kind_) return;
  constexpr int kCodigoDivision = 1;  // the first column after SYSID
  VentProductosItems::run(context_, kind_->currentText(), model_->text(current.row(), kCodigoDivision), this);
}

}  // namespace orvek::quotation
