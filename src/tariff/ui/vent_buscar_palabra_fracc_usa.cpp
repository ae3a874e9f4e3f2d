/*
 * Searches the US tariff lines by word, or lists them all, and gives the SysID of the chosen row
 * back through run(). A search is one job on the reader's search lane that reports in steps:
 * onCounted() sizes the progress bar, onRowsArrived() appends each part, and onFinished() ends it,
 * after a failure too. For a full listing the job also works out the sort order, and sortRows()
 * applies it or sorts anew if the choice has changed. The member all_ tells these steps which kind
 * of search they belong to.
 */
#include "tariff/ui/vent_buscar_palabra_fracc_usa.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

namespace {

// The search has a lane of its own, so that the connection job started by the constructor makes
// busy() true but not searchRunning().
const QString kSearchLane = QStringLiteral("search");
// Rows of the first part handed to the list while a search reads; each part
// after it is twice the one before, so that a long list ("Consultar Todas")
// arrives in a few parts instead of one list update per 500 rows.
constexpr std::size_t kBatch = 500;

}  // namespace

std::optional<int> VentBuscarPalabraFraccUSA::run(const TariffWindowContext& context, QWidget* parent) {
  VentBuscarPalabraFraccUSA dialog(context, parent);
  // The result stays empty unless choose() ran, so every other way of closing the dialog returns
  // no value.
  dialog.exec();
  return dialog.chosen();
}

VentBuscarPalabraFraccUSA::VentBuscarPalabraFraccUSA(const TariffWindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("Buscar Por Palabra..."));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("VentBuscarPalabraFraccUSA"));
  forms_ = data::SqlForms::forContext(*data_);
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  // The reader's connection and its pass-through table are opened while the
  // word is typed, so that the first search waits only for its statements.
  reader_->ask(QStringLiteral("connection"), statements::statementJob([](statements::StatementRunner&) {
                 return data::BackgroundReader::Step([] {});
               }));
  word_ = new QLineEdit(this);
  word_->setMaxLength(19);
  searchButton_ = new QPushButton(QStringLiteral("(ENTER O TAB)"), this);
  allButton_ = new QPushButton(QStringLiteral("Consultar Todas"), this);
  allButton_->setToolTip(QStringLiteral("Consultar todas las fracciones"));
  auto* order = new QGroupBox(QStringLiteral("Ordenar por:"), this);
  byFraccion_ = new QRadioButton(QString::fromUtf8("Fracción"), order);
  byDescripcion_ = new QRadioButton(QString::fromUtf8("Descripción"), order);
  // Checked before toggled is connected below, so this first choice starts no sort.
  byFraccion_->setChecked(true);
  auto* orderLayout = new QHBoxLayout(order);
  orderLayout->addWidget(byFraccion_);
  orderLayout->addWidget(byDescripcion_);
  auto* orderGroup = new QButtonGroup(this);
  orderGroup->addButton(byFraccion_);
  orderGroup->addButton(byDescripcion_);

  // The columns must stand in the order of their constants, because the same constants serve as
  // places in a row and as column numbers of the view, as in setColumnHidden() and index().
  model_ = new statements::TextRowsModel({{QStringLiteral("Sys ID"), SysId, true, {}},
                                          {QString::fromUtf8("Fracción"), Fraccion, false, {}},
                                          {QStringLiteral("Fracion Sin Punto"), FraccionSinPunto, true, {}},
                                          {QString::fromUtf8("Descripción"), Descripcion, false, {}}},
                                         this);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  list_->setColumnHidden(SysId, true);
  list_->setColumnHidden(FraccionSinPunto, true);
  list_->setColumnWidth(Fraccion, 110);
  list_->horizontalHeader()->setStretchLastSection(true);
  description_ = new QPlainTextEdit(this);
  description_->setReadOnly(true);
  progress_ = new QProgressBar(this);
  progress_->hide();
  count_ = new QLabel(QStringLiteral("0"), this);
  selectButton_ = new QPushButton(QStringLiteral("&Seleccionar"), this);
  selectButton_->setToolTip(QString::fromUtf8("Seleccionar la fracción"));
  closeButton_ = new QPushButton(QStringLiteral("Salir"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  for (QPushButton* b : {searchButton_, allButton_, selectButton_, closeButton_}) b->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("PALABRA:"), this));
  top->addWidget(word_, 1);
  top->addWidget(searchButton_);
  top->addWidget(allButton_);
  top->addWidget(order);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QString::fromUtf8("Resultado de la búsqueda:"), this));
  bottom->addWidget(count_);
  bottom->addWidget(progress_, 1);
  bottom->addStretch();
  bottom->addWidget(selectButton_);
  bottom->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 3);
  layout->addWidget(new QLabel(QStringLiteral("Descripción (Completa)"), this));
  layout->addWidget(description_, 1);
  layout->addLayout(bottom);
  resize(820, 560);

  connect(word_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished comes with Enter and again when the focus leaves. Without this test, passing
    // through the entry would repeat the search and clear the list.
    if (word_->isModified()) search();
  });
  connect(searchButton_, &QPushButton::clicked, this, &VentBuscarPalabraFraccUSA::search);
  connect(allButton_, &QPushButton::clicked, this, &VentBuscarPalabraFraccUSA::consultAll);
  // One button is enough: the two exclude each other, so this one toggles whichever of them is
  // clicked into effect.
  connect(byFraccion_, &QRadioButton::toggled, this, [this] { sortRows(); });
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &VentBuscarPalabraFraccUSA::showDescription);
  connect(list_, &QTableView::doubleClicked, this, &VentBuscarPalabraFraccUSA::choose);
  connect(selectButton_, &QPushButton::clicked, this, &VentBuscarPalabraFraccUSA::choose);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->Setup();
  context_.placeWindow(this, QStringLiteral("VentBuscarPalabraFraccUSA"));
}

VentBuscarPalabraFraccUSA::~VentBuscarPalabraFraccUSA() {
  // The reader's late answers are dropped before the list they fill goes.
  reader_.reset();
  // Deleted here, while the model pointer and the other members its signals lead to are still
  // there; QWidget would delete its children only after them.
  delete list_;
}

bool VentBuscarPalabraFraccUSA::searching() const { return searchRunning(); }

bool VentBuscarPalabraFraccUSA::busy() const { return reader_->busy(); }

bool VentBuscarPalabraFraccUSA::searchRunning() const { return reader_->busy(kSearchLane); }

void VentBuscarPalabraFraccUSA::search() {
  // The typed word counts as searched from now on, so leaving the entry later does not search for
  // it again.
  word_->setModified(false);
  startSearch(false);
}

void VentBuscarPalabraFraccUSA::consultAll() { startSearch(true); }

void VentBuscarPalabraFraccUSA::startSearch(bool all) {
  // A search started while another reads replaces it: the older one's rows
  // still on their way are dropped.
  all_ = all;
  model_->setRows({});
  description_->clear();
  count_->setText(QStringLiteral("0"));
  // A range from 0 to 0 makes the bar show activity without a measure until onCounted() brings the
  // total.
  progress_->setRange(0, 0);
  progress_->setValue(0);
  progress_->show();
  // Cursors set this way do not stack: when one search replaces another, the single unsetCursor()
  // in onFinished() is enough.
  setCursor(Qt::BusyCursor);
  // The word is read and both statements are built here, on the GUI thread; the job below gets
  // copies and need not touch an entry.
  const QString word = word_->text();
  const data::Statement count = all ? usAllCountStatement(forms_) : usWordCountStatement(forms_, word);
  const data::Statement rows = all ? usAllRowsStatement(forms_) : usWordRowsStatement(forms_, word);
  // The whole table is sorted once read: the reader finds the order as the
  // rows come, while their texts are at hand, and the list only applies it.
  const int orderBy = all ? sortSource() : -1;
  // The body runs on the reader and must not touch the widgets. Whatever changes the window is
  // wrapped in a function, passed to parts.show() on the way or returned as the last step. An
  // order column of -1 means that no sort texts are gathered.
  reader_->askInParts(kSearchLane, [this, count, rows, orderBy](Result<data::DataContext*> context,
                                                                const data::BackgroundReader::Parts& parts) {
    // Failures also end in onFinished(), which hides the progress bar and resets the cursor;
    // returning any other step would leave the window looking busy.
    auto failed = [this](const Error& error) {
      const QString text = QStringLiteral("Error al listar fracciones: ") + error.text();
      return [this, text] { onFinished(text); };
    };
    if (!context) return data::BackgroundReader::Step(failed(context.error()));
    statements::SqlFileStatementRunner runner(**context);
    // The count runs before the rows so that the bar has its range when the first part arrives.
    const auto total = runner.run(count);
    if (!total) return data::BackgroundReader::Step(failed(total.error()));
    parts.show([this, n = statements::firstNumber(*total)] { onCounted(n); });
    statements::TextRows part;
    std::size_t partSize = kBatch;
    std::vector<QString> texts;  // of every row read, at `orderBy`
    // With full batches of 500, a result of 4000 rows goes out as 500, 1000 and 2000, and the last
    // 500 follow after the loop: four list updates instead of eight.
    const auto read = runner.runInBatches(rows, kBatch, [&](statements::TextRows batch) {
      // The sort texts are taken before the batch is moved into the part, as its rows are no
      // longer usable afterwards. They are kept in reading order, so an index into them is also
      // the row number in the list.
      if (orderBy >= 0)
        for (const QStringList& row : batch)
          texts.push_back(statements::TextRowsModel::sortText(row, orderBy));
      if (part.empty()) {
        part = std::move(batch);
      } else {
        part.insert(part.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      }
      if (part.size() >= partSize) {
        // The exchange leaves an empty part for the next batch. The lambda is mutable because it
        // moves its rows on into the list, which a const capture would turn into a copy.
        parts.show([this, shown = std::exchange(part, {})]() mutable { onRowsArrived(std::move(shown)); });
        partSize *= 2;
      }
      // Returning false ends the reading, so a search whose parts are stale does not read the rest
      // of its rows.
      return !parts.stale();
    });
    // The remainder is handed over before the read's result is tested: after a failure halfway,
    // the rows that did arrive stay in the list beside the error message.
    if (!part.empty())
      parts.show([this, shown = std::move(part)]() mutable { onRowsArrived(std::move(shown)); });
    if (!read) return data::BackgroundReader::Step(failed(read.error()));
    std::vector<int> order;
    // A word search skips this and passes an empty order; onFinished() does not sort in that case.
    if (orderBy >= 0)
      order = statements::stableOrder(static_cast<int>(texts.size()), [&texts](int i) -> const QString& {
        return texts[static_cast<std::size_t>(i)];
      });
    return data::BackgroundReader::Step(
        [this, order = std::move(order), orderBy] { onFinished(QString(), order, orderBy); });
  });
}

void VentBuscarPalabraFraccUSA::onCounted(long long total) {
  // The bar counts in int, so a larger total is cut to INT_MAX. A total of 0 leaves the range at 0
  // to 0, and the bar goes on without a measure until the search ends.
  progress_->setRange(0, static_cast<int>(std::min<long long>(total, INT_MAX)));
  progress_->setValue(0);
}

void VentBuscarPalabraFraccUSA::onRowsArrived(statements::TextRows rows) {
  // The list holds the rows; they are moved there, not copied.
  model_->appendRows(std::move(rows));
  // More rows may arrive than were counted, and QProgressBar ignores a value outside its range.
  // With 1000 counted and 1003 read, the bar stands at 1000.
  progress_->setValue(std::min(progress_->maximum(), model_->rowCount()));
  count_->setText(QString::number(model_->rowCount()));
}

void VentBuscarPalabraFraccUSA::onFinished(const QString& error, const std::vector<int>& order,
                                           int orderedBy) {
  unsetCursor();
  progress_->hide();
  count_->setText(QString::number(model_->rowCount()));
  if (!error.isEmpty()) context_.message(this, error);
  // A full listing ends with the sort; the choice of the first row and the notice about an empty
  // result belong to the word search.
  if (all_) {
    sortRows(order, orderedBy);
    return;
  }
  if (model_->rowCount() > 0) {
    list_->setCurrentIndex(model_->index(0, Fraccion));
    // Called directly as well, since currentRowChanged comes only when the current row really
    // changes.
    showDescription();
  } else {
    description_->clear();
    context_.notice(this, QStringLiteral("Sistema"), QStringLiteral("No se encontraron resultados."));
  }
}

int VentBuscarPalabraFraccUSA::sortSource() const {
  // Sorting by Fracción uses the hidden FraccionSinPunto column, not the one on display.
  return byFraccion_->isChecked() ? FraccionSinPunto : Descripcion;
}

void VentBuscarPalabraFraccUSA::sortRows(const std::vector<int>& order, int orderedBy) {
  // A change of order during a search does nothing yet, as rows are still being appended; a full
  // listing is sorted by the choice in force when it ends. This requires that the lane is no
  // longer busy when the last step runs.
  if (searchRunning()) return;
  // The reader's order serves when the list is still sorted by what it sorted
  // by (the choice may have changed meanwhile) and holds the rows it read.
  if (orderedBy != sortSource() || !model_->reorder(order)) model_->stableSortBy(sortSource());
  // Word results go back to the first row after a sort; a full listing gets no new current row
  // here.
  if (!all_ && model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, Fraccion));
  showDescription();
}

void VentBuscarPalabraFraccUSA::showDescription() {
  const QModelIndex i = list_->currentIndex();
  description_->setPlainText(i.isValid() ? model_->text(i.row(), Descripcion) : QString());
}

void VentBuscarPalabraFraccUSA::choose() {
  // Without a current row nothing is handed back.
  const QModelIndex i = list_->currentIndex();
  if (!i.isValid()) return;
  // The key comes from the hidden SysId column of the current row. It is stored before accept()
  // because run() reads it as soon as exec() returns.
  chosen_ = model_->text(i.row(), SysId).toInt();
  accept();
}

}  // namespace orvek::tariff
