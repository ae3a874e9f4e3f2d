/*
 * Shows the US tariff lines in a list with a detail text and three abbreviation lists, either as a
 * browse or as a modal picker. The constructor builds the widgets and asks for the abbreviations;
 * the first show asks for the main list, which arrives through onListPart() and ends in
 * onListRead(), where the starting row is chosen. After that, a change of the current row leads to
 * onCurrentRowChanged(), which asks for that row's detail text. The jobs given to the reader work
 * on copies and return a step that fills the widgets. Both modes end in finish(), which emits the
 * response.
 */
#include "tariff/ui/browse_fracciones_usa.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/table.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/called_window.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/grouped_header_view.h"
#include "tariff/ui/rep_fracciones_usa_runner.h"
#include "tariff/ui/update_fracciones_usa.h"
#include "tariff/ui/vent_buscar_palabra_fracc_usa.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

namespace {

constexpr int kColumnCharacters = 45;
// Rows of the main list handed over at a time while it is read.
constexpr std::size_t kListPart = 1000;

// Runs the browse as a modal picker; returns its response and the line it
// stood on when a line was chosen.
std::optional<UsLine> runPicker(const TariffWindowContext& context, const QString& startCode,
                                QWidget* parent) {
  // The browse is a child of this dialog on the stack, so it still exists when its current line is
  // read after exec(), and it goes with the dialog on return.
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Consulta de Fracciones Americanas"));
  // The 0 leaves the choice of the first row to the start code: onListRead() looks at startCode_
  // only when firstConsecutivo_ is 0.
  auto* browse = new BrowseFraccionesUSA(context, 0, forms::RequestSelect, &dialog);
  browse->setStartCode(startCode);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browse);
  dialog.resize(browse->sizeHint().expandedTo(QSize(1000, 700)));
  // done() makes exec() return the response code itself, so anything but ResponseCompleted counts
  // as no choice.
  QObject::connect(browse, &BrowseFraccionesUSA::finishedWith, &dialog, &QDialog::done);
  const int response = dialog.exec();
  if (response != forms::ResponseCompleted) return std::nullopt;
  return browse->currentLine();
}

}  // namespace

int BrowseFraccionesUSA::select(const TariffWindowContext& context, data::DataContext& caller,
                                QWidget* parent) {
  data::Table& lines = caller.table(QStringLiteral("sFracciones_USA"));
  if (!lines.isOpen()) lines.open();
  const auto chosen = runPicker(context, rtrim(lines.clipped(QStringLiteral("FRACCION_SIN_PUNTO"))), parent);
  if (!chosen) return forms::ResponseCancelled;
  // The buffer is cleared before the key is set, so no field of the former line can stand beside
  // the new CONSECUTIVO. A cancelled pick has returned before this point.
  lines.clear();
  lines.setValue(QStringLiteral("CONSECUTIVO"), chosen->consecutivo);
  (void)lines.tryFetch(QStringLiteral("SFR:PKID"));  // a row gone meanwhile leaves its key in the buffer
  return forms::ResponseCompleted;
}

std::optional<UsLine> BrowseFraccionesUSA::select(const TariffWindowContext& context,
                                                  const QString& startCode, QWidget* parent) {
  return runPicker(context, startCode, parent);
}

void BrowseFraccionesUSA::call(const TariffWindowContext& context, int firstConsecutivo, QWidget* parent) {
  // The request stays RequestNone here, so finish() closes the window itself instead of leaving
  // that to a dialog.
  platform::runCalledWindow(new BrowseFraccionesUSA(context, firstConsecutivo), parent);
}

// The order of the steps matters: the SQL forms and the reader are made from data_, and
// buildLayout() must have created the models before loadAbbreviations() asks for the rows that
// fill them. The main list is left to the first showEvent().
BrowseFraccionesUSA::BrowseFraccionesUSA(const TariffWindowContext& context, int firstConsecutivo,
                                         int request, QWidget* parent)
    : QWidget(parent),
      context_(context),
      firstConsecutivo_(firstConsecutivo),
      request_(request),
      formHistory_(std::make_shared<platform::FieldHistoryRecord>()) {
  setWindowTitle(QStringLiteral("Consulta de Fracciones Americanas"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("BrowseFraccionesUSA"));
  forms_ = data::SqlForms::forContext(*data_);
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  buildLayout();
  loadAbbreviations();
  context_.placeWindow(this, QStringLiteral("BrowseFraccionesUSA"));
}

BrowseFraccionesUSA::~BrowseFraccionesUSA() {
  // Late answers are dropped before the lists they fill go.
  reader_.reset();
  // The views are deleted here, while the members still exist. Left to ~QWidget, they would go
  // only after the members of this class had been destroyed.
  delete list_;
  for (QTableView* v : abbreviationLists_) delete v;
}

void BrowseFraccionesUSA::buildLayout() {
  locator_ = new QLineEdit(this);
  locator_->setMaximumWidth(fontMetrics().averageCharWidth() * 12);
  printButton_ = new QPushButton(QStringLiteral("Imprimir"), this);
  wordButton_ = new QPushButton(QStringLiteral("Buscar por Palabra"), this);
  wordButton_->setToolTip(QString::fromUtf8("Búsqueda por Palabra"));
  mexicanButton_ = new QPushButton(QStringLiteral("Tarifa Mexicana"), this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("FRACCIONES USA"), this));
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("FRACCION:"), this));
  top->addWidget(locator_);
  top->addStretch();
  top->addWidget(printButton_);
  top->addWidget(wordButton_);
  top->addWidget(mexicanButton_);

  // UsColumn values are used as column positions in this model, so usMainListColumns() has to keep
  // the same order as that enumeration.
  model_ = new statements::TextRowsModel(statements::TextRowsModel::fromDefs(usMainListColumns()), this);
  list_ = new QTableView(this);
  list_->setHorizontalHeader(new GroupedHeaderView(list_));
  list_->setModel(model_);
  statements::setUpRowList(list_);
  const auto& columns = usMainListColumns();
  // A hidden column keeps its texts in the model, so code that reads the model, such as locate(),
  // does not depend on what is shown.
  for (size_t i = 0; i < columns.size(); ++i) list_->setColumnHidden(static_cast<int>(i), columns[i].hidden);
  list_->setColumnWidth(static_cast<int>(UsColumn::Descripcion), 320);
  model_->setColumnAlignment(static_cast<int>(UsColumn::Especifico), Qt::AlignCenter);

  detail_ = new QPlainTextEdit(this);
  detail_->setReadOnly(true);
  sheet_ = new QTabWidget(this);
  // The order of the tabs must match the order of the kinds in loadAbbreviations(), because the
  // answers are assigned by position: the first kind read fills tab 0, COUNTRIES.
  for (const char* tab : {"COUNTRIES", "MEASURES 1", "MEASURES 2"}) {
    auto* model =
        new statements::TextRowsModel(statements::TextRowsModel::fromDefs(usAbbreviationColumns()), this);
    auto* view = new QTableView(sheet_);
    view->setModel(model);
    statements::setUpRowList(view);
    view->setColumnHidden(0, true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setToolTip(QStringLiteral("Browsing Records"));
    sheet_->addTab(view, QString::fromLatin1(tab));
    abbreviationLists_.push_back(view);
    abbreviationModels_.push_back(model);
  }
  auto* lower = new QHBoxLayout;
  lower->addWidget(detail_, 1);
  lower->addWidget(sheet_, 1);

  chooseButton_ = new QPushButton(QStringLiteral("&Elegir"), this);
  chooseButton_->setToolTip(QStringLiteral("Select the Record"));
  // The button is created in both modes and only hidden outside the picker, so chooseButton() is
  // not null in either.
  chooseButton_->setVisible(request_ == forms::RequestSelect);
  closeButton_ = new QPushButton(QStringLiteral("SALIR"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  // Inside the picker's QDialog, an auto-default button could be pressed by an Enter typed in
  // another field.
  for (QPushButton* b : {printButton_, wordButton_, mexicanButton_, chooseButton_, closeButton_})
    b->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(chooseButton_);
  bottom->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 3);
  layout->addLayout(lower, 2);
  layout->addLayout(bottom);
  resize(1000, 700);
  setMinimumSize(640, 480);

  // Connected after setModel(), which gives the view a new selection model; a connection made
  // earlier would stay with the old one.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
  connect(list_, &QTableView::doubleClicked, this, &BrowseFraccionesUSA::activateRow);
  connect(printButton_, &QPushButton::clicked, this, &BrowseFraccionesUSA::print);
  connect(wordButton_, &QPushButton::clicked, this, &BrowseFraccionesUSA::openWordSearch);
  connect(mexicanButton_, &QPushButton::clicked, this, &BrowseFraccionesUSA::jumpToMexican);
  connect(chooseButton_, &QPushButton::clicked, this, [this] {
    // Without a current line the picker has nothing to hand back, so the click is ignored and the
    // window stays open.
    if (currentLine()) finish(forms::ResponseCompleted);
  });
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    // In the picker this button means that nothing was chosen; in the plain browse, leaving is the
    // normal end.
    finish(request_ == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted);
  });
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->Setup();
  locatorHelper_ = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& t) { return locate(t); }, this);
  locatorHelper_->setMovesWhileTyping(true);
}

QTableView* BrowseFraccionesUSA::abbreviationList(int tab) const {
  // Three tabs are built, so 0 to 2 give a list, while -1 or 3 gives null.
  return tab >= 0 && tab < static_cast<int>(abbreviationLists_.size()) ? abbreviationLists_[tab] : nullptr;
}

void BrowseFraccionesUSA::loadAbbreviations() {
  reader_->ask(
      QStringLiteral("abbreviations"),
      statements::statementJob([this, forms = forms_](statements::StatementRunner& runner) {
        // One result is kept for each kind, errors included, so a list that fails shows its
        // message while the others are still filled. The shared pointer lets the step carry the
        // rows without copying them.
        auto lists = std::make_shared<std::vector<Result<statements::TextRows>>>();
        for (const QString& kind : {kAbbreviationCountries, kAbbreviationMeasures1, kAbbreviationMeasures2})
          lists->push_back(runner.run(usAbbreviationsStatement(forms, kind)));
        return [this, lists] {
          for (size_t i = 0; i < lists->size() && i < abbreviationModels_.size(); ++i) {
            if (!(*lists)[i]) {
              context_.message(this, (*lists)[i].error().text());
              continue;
            }
            abbreviationModels_[i]->setRows((*lists)[i].value());
          }
        };
      }));
}

void BrowseFraccionesUSA::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again, for instance when a minimised window is restored; the list is read at
  // the first one only.
  if (loaded_) return;
  loaded_ = true;
  locator_->setFocus();
  setCursor(Qt::BusyCursor);
  keyFits_.clear();
  // The rows in view at load may have no code: the codes are measured over all rows.
  for (UsColumn key : {UsColumn::FraccionMostrar, UsColumn::Especifico})
    keyFits_.emplace_back(list_, static_cast<int>(key));
  // The list comes part by part: each part's codes are measured while the
  // next part is read.
  reader_->askInParts(
      QStringLiteral("list"),
      [this, forms = forms_](Result<data::DataContext*> context, const data::BackgroundReader::Parts& parts) {
        if (!context) {
          // As a statement that failed for want of a connection.
          return data::BackgroundReader::Step(
              [this, error = Error{QString(), context.error().text()}] { onListRead(error); });
        }
        statements::SqlFileStatementRunner runner(**context);
        // The parts are moved into steps that append them to the list, so 2500 rows come as 1000,
        // 1000 and 500. The callback's result tells the runner whether to go on: once the read is
        // stale, it returns false.
        const auto read =
            runner.runInBatches(usMainListStatement(forms), kListPart, [&](statements::TextRows part) {
              parts.show([this, shown = std::move(part)]() mutable { onListPart(std::move(shown)); });
              return !parts.stale();
            });
        if (!read) return data::BackgroundReader::Step([this, error = read.error()] { onListRead(error); });
        // Success and failure both end in onListRead(); std::nullopt means that the parts were all
        // handed over, not that the list holds rows.
        return data::BackgroundReader::Step([this] { onListRead(std::nullopt); });
      });
}

void BrowseFraccionesUSA::onListPart(statements::TextRows rows) {
  if (columnsFitted_) {
    // The rest of the list waits to be shown in one go (the list is drawn
    // again at each change); its codes are measured meanwhile.
    for (statements::WidestTextFit& fit : keyFits_)
      fit.measure(rows, model_->rowCount() + static_cast<int>(waitingRows_.size()));
    // The rows are moved only after the loop above has measured them. That loop also uses the
    // waiting count to number the part's first row: with 1000 rows shown and 1000 waiting, the
    // next part starts at 2000.
    waitingRows_.insert(waitingRows_.end(), std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));
    return;
  }
  // The first rows are shown at once; their texts size the other columns (as
  // many rows as the list's own size hints look at).
  model_->appendRows(std::move(rows));
  // Once the columns are fitted, later parts go to waitingRows_. With a precision of 1000, a full
  // first part of 1000 rows already does this; a list of 300 rows never gets there and is fitted
  // in onListRead().
  if (model_->rowCount() >= list_->horizontalHeader()->resizeContentsPrecision()) fitColumns();
  fitKeyColumns();
}

void BrowseFraccionesUSA::fitColumns() {
  statements::fitColumnsToTexts(list_, kColumnCharacters);
  columnsFitted_ = true;
}

// Callers run this after fitColumns(), so the widths of the code columns are the last ones set.
void BrowseFraccionesUSA::fitKeyColumns() {
  for (statements::WidestTextFit& fit : keyFits_) {
    fit.measureNewRows();
    fit.fit();
  }
}

// Rows and widths are settled before a row is selected, because selecting scrolls to the row and
// starts the read of its details.
void BrowseFraccionesUSA::onListRead(const std::optional<Error>& error) {
  unsetCursor();
  if (error) {
    // A list read only in part is not shown.
    model_->setRows({});
    // The measured widths belong to rows that are no longer shown. With no fits left, the call of
    // fitKeyColumns() below does nothing.
    keyFits_.clear();
    context_.message(this, QStringLiteral("Error al listar fracciones: ") + error->detail);
  } else {
    model_->appendRows(std::move(waitingRows_));
  }
  // This also drops the parts that were still waiting when a read failed.
  waitingRows_ = {};
  if (!columnsFitted_) fitColumns();
  // The key columns are never narrower than their widest code.
  fitKeyColumns();
  listReady_ = true;
  // A CONSECUTIVO given by the caller goes before a start code; without either, the first row is
  // taken.
  if (firstConsecutivo_ != 0) {
    repositionOnConsecutivo(firstConsecutivo_);
  } else if (!startCode_.isEmpty()) {
    selectRow(locate(startCode_));
  } else if (model_->rowCount() > 0) {
    selectRow(0);
  }
  firstConsecutivo_ = 0;
  locator_->setFocus();
}

// Returns the first model row whose code is at or after the given one, which relies on the rows
// being in code order. With 01012100, 01012900 and 01013000, the text 010125 gives row 1. A code
// past the end gives the last row, an empty code the first, and an empty list -1.
int BrowseFraccionesUSA::locate(const QString& code) const {
  const int n = model_->rowCount();
  if (n == 0) return -1;
  const int column = static_cast<int>(UsColumn::FraccionSinPunto);
  for (int r = 0; r < n; ++r) {
    if (QString::compare(model_->text(r, column), code, Qt::CaseInsensitive) >= 0) return r;
  }
  return n - 1;
}

void BrowseFraccionesUSA::repositionOnConsecutivo(int consecutivo) {
  if (consecutivo == 0) return;
  const int column = static_cast<int>(UsColumn::Consecutivo);
  int best = -1;
  long long bestValue = 0;
  // The rows need not be in CONSECUTIVO order, so the whole list is searched for the smallest
  // value that is large enough. For 20 among 40, 12 and 25, row 0 is taken first and then replaced
  // by row 2. If every value is lower, the current row stays.
  for (int r = 0; r < model_->rowCount(); ++r) {
    const long long value = model_->text(r, column).toLongLong();
    if (value >= consecutivo && (best < 0 || value < bestValue)) {
      best = r;
      bestValue = value;
    }
  }
  if (best >= 0) selectRow(best);
}

void BrowseFraccionesUSA::selectRow(int row) {
  const QModelIndex target = platform::shownIndexOfRow(list_, row);
  if (!target.isValid()) return;
  if (list_->currentIndex() != target) {
    list_->setCurrentIndex(target);
  } else {
    // Setting the index that is already current emits no signal, so the details are asked for
    // directly.
    onCurrentRowChanged(row);
  }
  list_->scrollTo(target);
}

std::optional<UsLine> BrowseFraccionesUSA::currentLine() const {
  const QModelIndex i = list_->currentIndex();
  if (!i.isValid() || i.row() >= model_->rowCount()) return std::nullopt;
  return UsLine::fromRow(model_->rows().at(i.row()));
}

void BrowseFraccionesUSA::onCurrentRowChanged(int row) {
  // An invalid index, as when the list is emptied, arrives here as row -1.
  if (row < 0 || row >= model_->rowCount()) return;
  // The line is copied because the list may change before the job runs.
  const UsLine line = UsLine::fromRow(model_->rows().at(row));
  locatorHelper_->follow(line.fraccionSinPunto);
  reader_->ask(QStringLiteral("details"),
               statements::statementJob([this, line, forms = forms_](statements::StatementRunner& runner) {
                 auto detail = std::make_shared<UsDetail>(buildUsDetail(line, runner, forms));
                 return [this, detail] {
                   // The text that could be built is shown even when the detail carries an error;
                   // the message comes on top of it.
                   detail_->setPlainText(withLfLineEnds(detail->text));
                   if (!detail->error.isEmpty()) context_.message(this, detail->error);
                 };
               }));
}

void BrowseFraccionesUSA::print() {
  const auto line = currentLine();
  // The report works on full codes only: a line coded 010121 has six characters and gets the
  // notice, as does a line without a display code.
  if (!line || rtrim(line->fraccionSinPunto).size() < 8 || rtrim(line->fraccionMostrar).isEmpty()) {
    context_.notice(this, QStringLiteral("Sistema"),
                    QStringLiteral("Favor de Seleccionar Fraccion Arancelaria de ocho digitos."));
    return;
  }
  const QString code = rtrim(line->fraccionSinPunto);
  if (printLine_) {
    printLine_(code);
    return;
  }
  runRepFraccionesUSA(*data_, code, report::ReportRequest::preview(), this);
}

void BrowseFraccionesUSA::openWordSearch() {
  const auto chosen = VentBuscarPalabraFraccUSA::run(context_, this);
  // The search returns a CONSECUTIVO, not a row number. Without a choice the highlighted row
  // stays.
  if (chosen) repositionOnConsecutivo(*chosen);
}

void BrowseFraccionesUSA::jumpToMexican() {
  const auto line = currentLine();
  if (!line) {
    finish(forms::ResponseCompleted);
    return;
  }
  reader_->ask(QStringLiteral("mexican"),
               statements::statementJob([this, code = line->fraccionSinPunto,
                                         forms = forms_](statements::StatementRunner& runner) {
                 const auto mexican = mexicanLineForUsCode(runner, forms, code);
                 return [this, mexican] {
                   // When no Mexican line matches, the hand-over keeps what it held, and the
                   // window finishes all the same.
                   if (mexican && context_.selected) context_.selected->set(*mexican);
                   finish(forms::ResponseCompleted);
                 };
               }));
}

void BrowseFraccionesUSA::activateRow() {
  if (!currentLine()) return;
  if (request_ == forms::RequestSelect) {
    finish(forms::ResponseCompleted);
    return;
  }
  openForm();
}

void BrowseFraccionesUSA::openForm() {
  const auto line = currentLine();
  if (!line) return;
  // The form edits the record buffer of data_, so the row is first fetched there by its key. If it
  // cannot be fetched, no form opens.
  data::Table& lines = data_->table(QStringLiteral("sFracciones_USA"));
  if (!lines.isOpen()) lines.open();
  lines.clear();
  lines.setValue(QStringLiteral("CONSECUTIVO"), line->consecutivo);
  if (!lines.tryFetch(QStringLiteral("SFR:PKID"))) return;
  if (UpdateFracciones_USA::run(context_, *data_, formHistory_, this) != forms::ResponseCompleted) return;
  // The list shows the saved row.
  const int row = list_->currentIndex().row();
  QStringList values;
  // The buffer now holds the saved record, and the column definitions name its fields in model
  // order, so the row is rebuilt without reading the list again.
  for (const statements::ColumnDef& c : usMainListColumns()) values << rtrim(lines.clipped(c.expression));
  model_->setRow(row, values);
  // Replacing the texts of a row does not change the current row, so the detail text has to be
  // refreshed explicitly.
  onCurrentRowChanged(row);
}

void BrowseFraccionesUSA::finish(int response) {
  // Stored before the signal, so that a receiver of finishedWith() already finds it in response().
  response_ = response;
  emit finishedWith(response);
  // A picker's dialog closes on the signal; otherwise the window closes itself.
  if (request_ != forms::RequestSelect) close();
}

}  // namespace orvek::tariff
