/*
 * Keeps a sorted list of the stored synonyms on screen, lets the user change them and passes a
 * chosen tariff line back through context_.selected. Adding, deleting, editing and clicking a
 * heading lead to reload(), which reads the rows again from the store, sorts them and puts the
 * highlight back, so the model is not patched row by row. The sort key and direction are shared
 * state: reload() sorts by them and locate() searches by them. The two ways of choosing a row
 * write the selected line first and then close the dialog.
 */
#include "tariff/ui/vent_buscar_sinonimo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/ui/rep_sinonimos_runner.h"
#include "tariff/ui/update_sinonimo_frac.h"

namespace orvek::tariff {

namespace {

// Longest texts the entries accept, in characters. QLineEdit also cuts what setText() puts in, so
// the line handed over by the caller is held to the same limit.
constexpr int kFraccionLength = 10;
constexpr int kSinonimoLength = 100;
constexpr int kParteLength = 49;
constexpr int kSearchLength = 19;

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry would
// then click one of them. Here Enter has other work: moving between fields and accepting the
// search.
QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

VentBuscarSinonimo::VentBuscarSinonimo(const TariffWindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  // The caller must supply the selected-line object: it is read below to fill the first entry and
  // written when a row is chosen.
  Q_ASSERT(context_.selected);
  setWindowTitle(QStringLiteral("Buscar Sinónimo..."));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("VentBuscarSinonimo"));
  // The runner is built on the data context and the store on the runner, so the order is fixed.
  // The header declares the three in the same order, which destroys them in reverse, users before
  // what they use.
  runner_ = std::make_unique<statements::SqlFileStatementRunner>(*data_);
  store_ = std::make_unique<SynonymStore>(*runner_, data::SqlForms::forContext(*data_));
  buildLayout();
  fraccion_->setText(context_.selected->value());
  // Needs both the store and the widgets made by buildLayout(), since it fills the model and sets
  // the current row.
  reload();
  context_.placeWindow(this, QStringLiteral("VentBuscarSinonimo"));
}

// Deletes the view while the model, another child of the dialog, still exists. A deleted child
// leaves its parent's list, so Qt does not delete it a second time.
VentBuscarSinonimo::~VentBuscarSinonimo() { delete list_; }

void VentBuscarSinonimo::buildLayout() {
  fraccion_ = new QLineEdit(this);
  fraccion_->setMaxLength(kFraccionLength);
  fraccion_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  sinonimo_ = new QLineEdit(this);
  sinonimo_->setMaxLength(kSinonimoLength);
  sinonimo_->setToolTip(QStringLiteral("Sinonimo de la descripcion de la fraccion"));
  parte_ = new QLineEdit(this);
  parte_->setMaxLength(kParteLength);
  addButton_ = button(QStringLiteral("Agregar"), QStringLiteral("Agregar Sinonimo"), this);
  auto* group = new QGroupBox(QStringLiteral("Agregar Sinónimo:"), this);
  auto* fields = new QGridLayout(group);
  fields->addWidget(new QLabel(QStringLiteral("Fracción:"), group), 0, 0);
  fields->addWidget(fraccion_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Sinónimo:"), group), 1, 0);
  fields->addWidget(sinonimo_, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Parte:"), group), 2, 0);
  fields->addWidget(parte_, 2, 1);
  fields->addWidget(addButton_, 2, 2);
  fields->setColumnStretch(1, 1);

  // A flat button rather than a label, because its click moves the focus to the search entry. It
  // takes no focus itself.
  auto* searchLabel = button(QStringLiteral("BUSCAR:"), QString(), this);
  searchLabel->setFlat(true);
  searchLabel->setFocusPolicy(Qt::NoFocus);
  search_ = new QLineEdit(this);
  search_->setMaxLength(kSearchLength);
  acceptSearchButton_ = button(QStringLiteral("(ENTER O TAB)"), QString(), this);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(acceptSearchButton_);
  searchRow->addStretch();
  searchRow->addWidget(new QLabel(QStringLiteral("Llamar con F5"), this));

  // The second value of each column is the position of its text within a row. sortByColumn() reads
  // it back as `source`, so view columns and row positions may differ.
  model_ = new statements::TextRowsModel({{QStringLiteral("Sys ID"), SynonymStore::SysId, true, {}},
                                          {QStringLiteral("Fracción"), SynonymStore::Fraccion, false, {}},
                                          {QStringLiteral("Sinónimo"), SynonymStore::Sinonimo, false, {}},
                                          {QStringLiteral("Parte"), SynonymStore::Parte, false, {}}},
                                         this);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  // Only the view hides the id. The code still reads it from the model to find, delete and edit
  // the highlighted synonym.
  list_->setColumnHidden(0, true);
  list_->setColumnWidth(1, 90);
  list_->setColumnWidth(2, 420);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setSectionsClickable(true);
  // The first order is by synonym with no heading chosen, so no arrow is shown until
  // sortByColumn() sets one.
  list_->horizontalHeader()->setSortIndicatorShown(false);

  reportButton_ = button(QStringLiteral("Reporte"), QString(), this);
  editButton_ = button(QStringLiteral("Editar"), QStringLiteral("Editar Sinonimo"), this);
  deleteButton_ = button(QStringLiteral("Borrar"), QStringLiteral("Borrar Sinónimo"), this);
  selectButton_ = button(QStringLiteral("Seleccionar"), QStringLiteral("Seleccionar la fracción"), this);
  closeButton_ = button(QStringLiteral("Salir"), QString(), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reportButton_);
  buttons->addStretch();
  buttons->addWidget(editButton_);
  buttons->addWidget(deleteButton_);
  buttons->addWidget(selectButton_);
  buttons->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(searchRow);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(760, 560);

  connect(addButton_, &QPushButton::clicked, this, &VentBuscarSinonimo::add);
  connect(searchLabel, &QPushButton::clicked, this, [this] { search_->setFocus(); });
  connect(deleteButton_, &QPushButton::clicked, this, &VentBuscarSinonimo::remove);
  connect(editButton_, &QPushButton::clicked, this, &VentBuscarSinonimo::edit);
  connect(reportButton_, &QPushButton::clicked, this, &VentBuscarSinonimo::report);
  connect(selectButton_, &QPushButton::clicked, this, &VentBuscarSinonimo::select);
  connect(list_, &QTableView::doubleClicked, this, &VentBuscarSinonimo::chooseByDoubleClick);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &VentBuscarSinonimo::sortByColumn);

  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->Setup();
  locator_ = new platform::IncrementalLocator(
      search_, list_, [this](const QString& text) { return locate(text); }, this);
  // The button stands for the entry's acceptance.
  connect(acceptSearchButton_, &QPushButton::clicked, locator_,
          &platform::IncrementalLocator::positionOnEntry);
}

// Gives -1 when no row is current, as in an empty list; the callers test for a negative row before
// they read the model.
int VentBuscarSinonimo::currentRow() const {
  const QModelIndex i = list_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Passes the key and direction that reload() sorted by. If one of the two methods changes its
// order, the other must follow.
int VentBuscarSinonimo::locate(const QString& text) const {
  return locateRow(model_->rows(), sortSource_, descending_, text);
}

void VentBuscarSinonimo::reload() {
  // The highlight is remembered by id, since row numbers do not survive a new read or sort. With
  // id 7 on row 4 before and on row 12 after, target becomes 12; if id 7 is gone, target stays 0,
  // the first row.
  const int row = currentRow();
  const QString sysId = row >= 0 ? model_->text(row, SynonymStore::SysId) : QString();
  auto rows = store_->list();
  // After a failed read the message is shown and the method goes on with no rows, so the list is
  // emptied and "Borrar" is disabled.
  if (!rows) {
    context_.message(this, rows.error().text());
    rows = statements::TextRows{};
  }
  sortRows(*rows, sortSource_, descending_, SynonymStore::SysId);
  model_->setRows(std::move(*rows));
  int target = model_->rowCount() > 0 ? 0 : -1;
  for (int r = 0; r < model_->rowCount() && !sysId.isEmpty(); ++r) {
    if (model_->text(r, SynonymStore::SysId) == sysId) target = r;
  }
  if (target >= 0) {
    // Column 2 is used because column 0 is hidden and the current cell should be a visible one.
    list_->setCurrentIndex(model_->index(target, 2));
    list_->scrollTo(model_->index(target, 2));
  }
  // "Borrar" only while there is something to delete.
  deleteButton_->setEnabled(model_->rowCount() > 0);
}

void VentBuscarSinonimo::sortByColumn(int column) {
  if (column < 0 || column >= static_cast<int>(model_->columns().size())) return;
  // Three clicks on column 1 give sortColumn_ 1 ascending, 1 descending, then -1 ascending. A
  // click on another column at any point starts that column ascending.
  if (column != sortColumn_) {
    sortColumn_ = column;
    descending_ = false;
  } else if (!descending_) {
    descending_ = true;
  } else {
    sortColumn_ = -1;
    descending_ = false;
  }
  // The test for -1 must come before the lookup: cast to size_t, -1 would index far past the end
  // of the columns.
  sortSource_ = sortColumn_ < 0 ? int(SynonymStore::Sinonimo)
                                : model_->columns()[static_cast<size_t>(sortColumn_)].source;
  QHeaderView* header = list_->horizontalHeader();
  header->setSortIndicatorShown(sortColumn_ >= 0);
  if (sortColumn_ >= 0)
    header->setSortIndicator(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  reload();
}

void VentBuscarSinonimo::showNotice(const std::optional<Notice>& notice) {
  if (notice) context_.notice(this, notice->title, notice->text);
}

void VentBuscarSinonimo::add() {
  const QString fraccion = fraccion_->text();
  const QString sinonimo = sinonimo_->text();
  // A refused entry stops here, before the store is called, and the list stays as it is.
  if (const auto stop = checkSynonymToAdd(fraccion, sinonimo)) {
    showNotice(stop);
    return;
  }
  const SynonymStore::Outcome outcome = store_->add(fraccion, sinonimo, parte_->text());
  showNotice(outcome.notice);
  // Runs whatever the outcome, so the list shows what the store now holds.
  reload();
}

void VentBuscarSinonimo::remove() {
  const int row = currentRow();
  if (row < 0) return;
  // Both values are read from the model before reload() replaces its rows.
  const SynonymStore::Outcome outcome = store_->remove(model_->text(row, SynonymStore::Fraccion),
                                                       model_->text(row, SynonymStore::SysId).toInt());
  showNotice(outcome.notice);
  reload();
}

void VentBuscarSinonimo::edit() {
  const int row = currentRow();
  if (row < 0) return;
  // The dialog works on this window's own store. The list is read again however the dialog ends,
  // and the highlight follows the id even when a changed text moves the row.
  UpdateSinonimoFrac dialog(context_, *store_, model_->text(row, SynonymStore::SysId).toInt(),
                            model_->text(row, SynonymStore::Fraccion),
                            model_->text(row, SynonymStore::Sinonimo), model_->text(row, SynonymStore::Parte),
                            this);
  dialog.exec();
  reload();
}

void VentBuscarSinonimo::report() {
  // Counts through the store, not the list, which may be empty after a failed read.
  const auto rows = store_->count();
  if (!rows) {
    context_.message(this, rows.error().text());
    return;
  }
  if (const auto none = checkSynonymReport(*rows)) {
    showNotice(none);
    return;
  }
  runRepSinonimos(*data_, this);
}

void VentBuscarSinonimo::select() {
  const int row = currentRow();
  if (row < 0) return;
  // No lookup is made for this choice, so false is passed. The line is set before accept(),
  // because the caller goes on as soon as the modal loop ends.
  context_.selected->set(
      synonymHandOver(model_->text(row, SynonymStore::Fraccion), SynonymChoice::Select, false));
  accept();
}

void VentBuscarSinonimo::chooseByDoubleClick() {
  const int row = currentRow();
  if (row < 0) return;
  const QString line = model_->text(row, SynonymStore::Fraccion);
  // Unlike select(), this asks the store whether the line exists, and the answer decides what is
  // handed over.
  context_.selected->set(synonymHandOver(line, SynonymChoice::DoubleClick, store_->lineExists(line)));
  accept();
}

}  // namespace orvek::tariff
