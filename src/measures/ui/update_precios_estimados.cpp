/*
 * Shows one sPreciosEstimados2 record with its price history, two documents and a vehicle price
 * table. The constructor builds all tabs first, then loads the documents and calls fillAnnex,
 * which either hides the annex tab or stores brands and models as members. From then on
 * chooseBrand works from those stored lists, splitting the models of one brand into cars and
 * trucks, and only unit abbreviations are looked up again. The event filter goes onto the child
 * widgets once they exist, so that two key combinations reach the rule document from any of them.
 */
#include "measures/ui/update_precios_estimados.h"

#include <map>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/forms/window_codes.h"
#include "measures/document_panel_texts.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"

namespace orvek::measures {

namespace {

// Both documents, resolution and rule, are requested under this one area name.
const QString kArea = QStringLiteral("Precios Estimados");

// Control must be the only modifier apart from the keypad flag, which is masked out: Ctrl+A
// matches, Ctrl+Shift+A does not.
bool isControlKey(const QKeyEvent* e, Qt::Key key) {
  return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

int UpdatePreciosEstimados::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdatePreciosEstimados form(context, request, sysId);
  return form.showModal();
}

UpdatePreciosEstimados::UpdatePreciosEstimados(const MeasureFormContext& context, int request,
                                               data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdatePreciosEstimados")) {
  setWindowTitle(preciosEstimadosTitle(request));
  // Names the table for the fetch and for the blank record that stands in when the row is not
  // found. The dictionary must contain it even when the fetch succeeds, because the fallback is
  // built either way.
  const QString label = QStringLiteral("sPreciosEstimados2");
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  // Kept for fillAnnex, which queries count, brands and models by this code.
  fraccion_ = row.clipped(QStringLiteral("FRACCION"));

  open_ = new QPushButton(QStringLiteral("&Abrir Archivo"), this);
  open_->setObjectName(QStringLiteral("abrirArchivo"));
  save_ = new QPushButton(panel_texts::kSaveCaption, this);
  save_->setObjectName(QStringLiteral("guardar"));
  auto* top = new QHBoxLayout;
  top->addWidget(open_);
  top->addWidget(save_);
  top->addWidget(new QLabel(panel_texts::kPrintHint, this), 1);

  // Both panels are created before the tabs that hold them and before the connections below, which
  // need rule_ as a receiver.
  resolution_ = panel(QStringLiteral("resolucion"), true, false);
  rule_ = panel(QStringLiteral("regla"), true, false);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(buildPriceTab(row), QStringLiteral("Precio Estimado"));
  tabs_->addTab(resolution_, QStringLiteral("Resolución"));
  tabs_->addTab(rule_, QStringLiteral("Regla"));
  // fillAnnex hides or shows the tab by this index, so a tab inserted before it later would make
  // the index wrong.
  annexTab_ = tabs_->addTab(buildAnnexTab(), QStringLiteral("Anexo 2"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(heading(QStringLiteral("PRECIOS ESTIMADOS")));
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttonRow(QStringLiteral("SALIR"), kCancelTip, false));
  resize(1000, 720);

  // The document is opened before the form is ended. Ctrl+A goes straight to AbrirDocumento
  // through eventFilter and leaves the form open.
  connect(open_, &QPushButton::clicked, this, [this] {
    rule_->AbrirDocumento();
    acceptForm();
  });
  connect(save_, &QPushButton::clicked, rule_, &PanelDocumento::GuardarDocumento);
  finishSetup({brands_});
  // Ctrl+A and Ctrl+G act on the rule document wherever the focus is.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  showDocument(resolution_, kArea, row.clipped(QStringLiteral("RESOLUCION")));
  showDocument(rule_, kArea, row.clipped(QStringLiteral("REGLA")));
  fillAnnex();
}

QWidget* UpdatePreciosEstimados::buildPriceTab(const data::Record& row) {
  auto* page = new QWidget(this);
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };
  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fracción:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  auto* unit = new QHBoxLayout;
  unit->addWidget(lineField(QStringLiteral("CLAVEUM"), text("CLAVEUM")));
  unit->addWidget(lineField(QStringLiteral("ABREAVIACION"), unitAbbreviation(data(), text("CLAVEUM"))), 1);
  fields->addRow(QStringLiteral("Unidad Medida:"), unit);
  addRow(fields, QStringLiteral("Precio Estimado Dlls:"),
         lineField(QStringLiteral("PRECIOESTIMADODLLS"), text("PRECIOESTIMADODLLS")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));
  addRow(fields, QStringLiteral("Descripción:"),
         textField(QStringLiteral("DESCRIPCION"), text("DESCRIPCION")));
  addRow(fields, QStringLiteral("a. Observación:"),
         textField(QStringLiteral("OBSERVACION1"), text("OBSERVACION1")));
  addRow(fields, QStringLiteral("b. Observación:"),
         textField(QStringLiteral("OBSERVACION2"), text("OBSERVACION2")));
  addRow(fields, QStringLiteral("Sys ID:"), lineField(QStringLiteral("SYSID"), text("SYSID")));

  history_ =
      list(QStringLiteral("historico"), {QStringLiteral("Precio Estimado Dlls"), QStringLiteral("DOF")});
  // The rows go into the list unchanged, so the query has to deliver price and DOF in the order of
  // the two headings. A failure leaves the list empty and the form usable.
  const Result<TextRows> rows = estimatedPriceHistory(data(), text("FRACCION"));
  if (rows) {
    setRows(history_, *rows);
  } else {
    context().message(this, rows.error().detail);
  }
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(new QLabel(QStringLiteral("HISTORICO"), page));
  layout->addWidget(history_, 1);
  return page;
}

// Makes a list of 22 columns: model, unit, then the ages 20 down to 1. Age a therefore sits in
// column 22 - a: age 20 in column 2, age 1 in column 21.
QTableView* UpdatePreciosEstimados::modelList(const QString& name) {
  QStringList headings{QStringLiteral("Modelo"), QStringLiteral("UM")};
  for (int age = 20; age >= 1; --age) headings << QString::number(age);
  QTableView* view = list(name, headings);
  view->horizontalHeader()->setStretchLastSection(false);
  return view;
}

QWidget* UpdatePreciosEstimados::buildAnnexTab() {
  auto* page = new QWidget(this);
  brands_ = new QListWidget(page);
  brands_->setObjectName(QStringLiteral("marcas"));
  brands_->setToolTip(QStringLiteral("Marca"));
  cars_ = modelList(QStringLiteral("automoviles"));
  trucks_ = modelList(QStringLiteral("camiones"));
  // Activation covers the keyboard and itemClicked the mouse. Where one click raises both signals,
  // chooseBrand runs twice with the same row and the same result.
  connect(brands_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { chooseBrand(brands_->row(item)); });
  connect(brands_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { chooseBrand(brands_->row(item)); });

  auto* brandColumn = new QVBoxLayout;
  brandColumn->addWidget(new QLabel(QStringLiteral("Marca"), page));
  brandColumn->addWidget(brands_, 1);
  auto* models = new QVBoxLayout;
  models->addWidget(new QLabel(QStringLiteral("AUTOMOVILES"), page));
  models->addWidget(cars_, 1);
  models->addWidget(new QLabel(QStringLiteral("CAMIONES"), page));
  models->addWidget(trucks_, 1);
  auto* lists = new QHBoxLayout;
  lists->addLayout(brandColumn, 1);
  lists->addLayout(models, 4);
  auto* layout = new QVBoxLayout(page);
  auto* title = new QLabel(
      QStringLiteral(
          "PRECIO ESTIMADO EN DOLARES DE E.U.A. POR UNIDAD COMERCIAL Y POR ANTIGÜEDAD DEL AÑO MODELO"),
      page);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Años"), page), 0, Qt::AlignRight);
  layout->addLayout(lists, 1);
  return page;
}

// Runs after the tabs are built and stops early in steps: no count or no brands hides the tab, a
// failed brand query leaves it visible but empty, and a failed model query still lists the brands,
// with no models to show.
void UpdatePreciosEstimados::fillAnnex() {
  const Result<long long> count = vehicleBrandCount(data(), fraccion_);
  if (!count) context().message(this, QStringLiteral("Error al contar Marcas: ") + count.error().detail);
  // The count is read only if the query succeeded; a failed one is handled like zero after its
  // message.
  if (!count || *count < 1) {
    tabs_->setTabVisible(annexTab_, false);
    return;
  }
  tabs_->setTabVisible(annexTab_, true);
  const Result<QStringList> brands = vehicleBrands(data(), fraccion_);
  if (!brands) {
    context().message(this, QStringLiteral("Error al listar Marcas: ") + brands.error().detail);
    return;
  }
  brandNames_ = *brands;
  brands_->addItems(brandNames_);
  const Result<std::vector<data::rules::VehicleModel>> models = vehicleModels(data(), fraccion_);
  if (!models) {
    context().message(this, QStringLiteral("Error al listar Modelos: ") + models.error().detail);
  } else {
    models_ = *models;
  }
  // Fills both model lists at once, so the tab does not wait for a first click.
  if (!brandNames_.isEmpty()) chooseBrand(0);
}

// The row indexes brandNames_, which works because the brand list was filled from it in the same
// order. A row outside the range is ignored and the lists keep their contents.
void UpdatePreciosEstimados::chooseBrand(int row) {
  if (row < 0 || row >= brandNames_.size()) return;
  // Needed for the call from fillAnnex, where no click has moved the selection. It raises neither
  // of the two connected signals, so it does not call back into this method.
  brands_->setCurrentRow(row);
  const data::rules::VehicleAnnex annex =
      data::rules::vehicleAnnex(brandNames_, models_, brandNames_.at(row));
  fillModels(cars_, annex.cars);
  fillModels(trucks_, annex.trucks);
}

void UpdatePreciosEstimados::fillModels(QTableView* list,
                                        const std::vector<data::rules::VehicleModel>& models) {
  // Each row shows the abbreviation of its own unit key.
  std::map<QString, QString> units;
  std::vector<QStringList> rows;
  // The map lives for one call and saves a lookup per model: forty models sharing one unit key
  // cost a single unitAbbreviation call.
  for (const data::rules::VehicleModel& m : models) {
    auto unit = units.find(m.claveUm);
    if (unit == units.end()) unit = units.emplace(m.claveUm, unitAbbreviation(data(), m.claveUm)).first;
    QStringList r{m.modelo, unit->second.left(2)};
    // Prices are appended in stored order from column 2 on, so the first one must belong to age 20
    // for the headings to fit.
    for (const QString& price : m.prices) r << price;
    rows.push_back(std::move(r));
  }
  setRows(list, rows);
  if (!rows.empty()) list->selectRow(0);
}

// Qt offers a combination as ShortcutOverride before it sends the KeyPress. Accepting the first
// keeps shortcuts from taking the keys, and the action runs on the second, so it happens once per
// press. Returning true also keeps the focused widget from seeing them, where Ctrl+A would
// otherwise select text.
bool UpdatePreciosEstimados::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool open = isControlKey(key, Qt::Key_A);
    const bool save = isControlKey(key, Qt::Key_G);
    if (open || save) {
      event->accept();
      if (event->type() == QEvent::KeyPress) open ? rule_->AbrirDocumento() : rule_->GuardarDocumento();
      return true;
    }
  }
  // Other events go on to the base class, so its own filtering still applies.
  return MeasureForm::eventFilter(watched, event);
}

}  // namespace orvek::measures
