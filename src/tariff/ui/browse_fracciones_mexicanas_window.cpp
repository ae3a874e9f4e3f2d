/*
 * Shows the tariff lines in a list beside their general information and pictures, with a sheet of
 * measures below. The first show starts a background read; its answer fills the model in browse_,
 * takes up a line handed over through context_.selected and starts the timer. Moving through the
 * rows just records the current one, and a later tick asks for its details, which showDetails
 * spreads over the panes. Searches and other windows return their choice through the same
 * hand-over, so their callers finish with repositionOnSelectedLine, which does nothing until the
 * list has been read.
 */
#include "tariff/ui/browse_fracciones_mexicanas_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/browse_fraccion_anteriores.h"
#include "tariff/ui/line_pictures.h"
#include "tariff/ui/line_report_calls.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/mexican_browse_steps.h"
#include "tariff/ui/vent_buscar_fracciones.h"
#include "tariff/ui/vent_buscar_sinonimo.h"

namespace orvek::tariff {

namespace {

// A QPointer goes null by itself when the window is destroyed, so open() and instance() cannot
// return a dangling pointer.
QPointer<BrowseFraccionesMexicanasWindow> openOlderBrowse;

}  // namespace

// When a window is already open, the context, data and parent passed in are not used; they matter
// just for a new one. The returned pointer is not the caller's to delete, because the window
// deletes itself when closed.
BrowseFraccionesMexicanasWindow* BrowseFraccionesMexicanasWindow::open(
    const TariffWindowContext& context, std::shared_ptr<data::DataContext> data, QWidget* parent) {
  if (openOlderBrowse) {
    BrowseFraccionesMexicanasWindow* w = openOlderBrowse;
    bringForward(w);
    // Before the list is read there are no rows to move to, so the hand-over is left where it is;
    // onListRead repositions at its end and takes it up then.
    if (w->listReady_) w->browse_->takeHandOverOfSecondStart();
    return w;
  }
  auto* w = new BrowseFraccionesMexicanasWindow(context, std::move(data), parent);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return w;
}

BrowseFraccionesMexicanasWindow* BrowseFraccionesMexicanasWindow::instance() { return openOlderBrowse; }

BrowseFraccionesMexicanasWindow::BrowseFraccionesMexicanasWindow(
    const TariffWindowContext& context, std::shared_ptr<data::DataContext> dataContext, QWidget* parent)
    : QWidget(parent), context_(context), data_(std::move(dataContext)) {
  Q_ASSERT(context_.selected);
  // A further instance built while one is registered does not take its place.
  if (!openOlderBrowse) openOlderBrowse = this;
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  // A null data context means the window makes its own. A given one is shared, and the shared_ptr
  // keeps it alive as long as this window needs it.
  if (!data_) data_ = context_.makeDataContext();
  data_->setProcedureName(QString::fromLatin1(kProcedure));
  forms_ = data::SqlForms::forContext(*data_);
  browse_ = std::make_unique<BrowseFraccionesMexicanas>(*context_.selected);
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  // Only the interval is set here. The timer starts in onListRead, so no refresh can come from it
  // while the list is still empty.
  timer_.setInterval(RefreshDebounce::kTickMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &BrowseFraccionesMexicanasWindow::tick);
  buildLayout();
  connectActions();
}

// Members are destroyed before the QWidget base deletes its children. Left to the base, the list
// would outlive browse_ and the model it shows. Deleting a child by hand also removes it from its
// parent, so it is not deleted twice.
BrowseFraccionesMexicanasWindow::~BrowseFraccionesMexicanasWindow() {
  timer_.stop();
  // The views go before the models they show.
  delete sheet_;
  delete list_;
}

void BrowseFraccionesMexicanasWindow::buildLayout() {
  // Created in the window's tab order.
  list_ = new QTableView(this);
  statements::setUpRowList(list_);
  // The model is set before the columns are hidden and sized, since the header has no sections
  // without it.
  list_->setModel(&browse_->model());
  const auto& columns = mainListColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    // The position in mainListColumns() serves as both the model's column number and the
    // MainColumn value, so the three orders must stay the same. The Nico column is hidden here
    // whatever its own flag says.
    const bool hidden = columns[i].hidden || static_cast<MainColumn>(i) == MainColumn::Nico;
    list_->setColumnHidden(static_cast<int>(i), hidden);
  }
  list_->setColumnWidth(static_cast<int>(MainColumn::FraccionPunto), 90);
  list_->setColumnWidth(static_cast<int>(MainColumn::Descripcion), 300);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  for (const LineViewerEntry& entry : lineViewerEntries()) {
    connect(menu_->addAction(entry.caption), &QAction::triggered, this,
            [this, word = entry.word] { openDocument(word); });
  }
  // Must run before the buttons are enabled further down: it creates quotationButton_,
  // printButton_ and mailButton_, which are null until then.
  QWidget* side = buildSideColumn();

  auto* hint = new QLabel(QStringLiteral("Nota: Doble click para consultar información o documento."), this);
  // The sheet asks for the line through a callback each time, and gets the line of the last
  // refresh, not the highlighted row. The two differ while the user moves on and the next refresh
  // is still to come.
  sheet_ = new MeasureSheet(
      context_, SheetSource{[this] { return browse_->shownLine(); }, forms_, BrowseVariant::Older}, *data_,
      forms::RequestNone, *reader_, this);

  locator_ = new QLineEdit(this);
  locator_->setMaxLength(8);
  locator_->setMaximumWidth(120);
  locator_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  correlationButton_ = new QPushButton(QStringLiteral("CORRELACION"), this);
  usTariffButton_ = new QPushButton(QStringLiteral("  TARIFA USA"), this);
  closeButton_ = new QPushButton(QStringLiteral("SALIR"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  // Inactive until their windows are there.
  quotationButton_->setEnabled(context_.canOpen(kQuotations));
  printButton_->setEnabled(lineReportOffered(context_));
  mailButton_->setEnabled(lineMailOffered(context_));

  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(list_, 1);
  listColumn->addWidget(hint);
  auto* middle = new QHBoxLayout;
  middle->addLayout(listColumn, 2);
  middle->addWidget(side, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Fracción:"), this));
  bottom->addWidget(locator_);
  bottom->addWidget(new QLabel(QStringLiteral("Enter oTab"), this));
  bottom->addStretch();
  bottom->addWidget(correlationButton_);
  bottom->addWidget(usTariffButton_);
  bottom->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(middle, 3);
  layout->addWidget(sheet_, 2);
  layout->addLayout(bottom);
  resize(1100, 760);

  enterAsTab_ = new platform::EnterAsTab(this);
  enterAsTab_->AddExcluded(closeButton_);
  enterAsTab_->Setup();
  // Typed text goes through browse_->locate to find its place in the list. The other direction is
  // follow(), called when the current row changes, which gives the helper the code of that row.
  locatorHelper_ = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& t) { return browse_->locate(t); }, this);
}

// Besides the layout, this sets members that buildLayout and connectActions use afterwards,
// pictures_ among them.
QWidget* BrowseFraccionesMexicanasWindow::buildSideColumn() {
  auto* side = new QWidget(this);
  quotationButton_ = new QPushButton(QStringLiteral("Cotizador"), side);
  quotationButton_->setToolTip(QStringLiteral("Cotizador de Impuestos"));
  pictures_ = std::make_unique<LinePictures>(
      context_, forms_, *reader_, [this] { return browse_->shownLine(); }, side, this);
  pictures_->nextButton()->setToolTip(QStringLiteral("Siguiente"));
  pictures_->previousButton()->setToolTip(QStringLiteral("Anterior"));
  searchButton_ = new QPushButton(QStringLiteral("Buscar por Palabra"), side);
  printButton_ = new QPushButton(QStringLiteral("Imprimir"), side);
  printButton_->setToolTip(QStringLiteral("Impimir la Fracción"));
  synonymButton_ = new QPushButton(QStringLiteral("Favoritas"), side);
  mailButton_ = new QPushButton(QStringLiteral("Correo"), side);
  mailButton_->setToolTip(QStringLiteral("Enviar por Correo"));
  auto* heading = new QLabel(QStringLiteral("INFORMACION GENERAL"), side);
  info_ = new QPlainTextEdit(side);
  info_->setReadOnly(true);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  consultButton_ = new QPushButton(QStringLiteral("&Consultar"), side);
  consultButton_->setToolTip(QStringLiteral("Consultar la Fracción"));
  // One of the two ways is enough to enable the button. The number 1 is the one consult() runs in
  // the end, so both places must change together. A double click on the list also calls consult()
  // and does not depend on this button's state.
  consultButton_->setEnabled(context_.dispatch.has(1) || bool(context_.dispatch.documentViewer));

  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(pictures_->previousButton());
  pictureButtons->addWidget(pictures_->nextButton());
  auto* actions = new QGridLayout;
  actions->addWidget(searchButton_, 0, 0);
  actions->addWidget(printButton_, 0, 1);
  actions->addWidget(synonymButton_, 1, 0);
  actions->addWidget(mailButton_, 1, 1);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(quotationButton_);
  layout->addWidget(pictures_->picture());
  layout->addLayout(pictureButtons);
  layout->addLayout(actions);
  layout->addWidget(heading);
  layout->addWidget(info_, 1);
  layout->addWidget(consultButton_);
  return side;
}

void BrowseFraccionesMexicanasWindow::connectActions() {
  // The selection model exists once the list has its model, and setting another model would
  // replace it and lose this connection. An invalid index arrives as row -1, which the handler
  // ignores.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
  connect(list_, &QTableView::doubleClicked, this, &BrowseFraccionesMexicanasWindow::consult);
  // For a scroll area such as the table, Qt gives this position in viewport coordinates, so it is
  // mapped from the viewport and not from the list.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
  connect(consultButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::consult);
  connect(searchButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openQuickSearch);
  connect(synonymButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openSynonymSearch);
  connect(correlationButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openCorrelation);
  connect(quotationButton_, &QPushButton::clicked, this,
          [this] { context_.call(kQuotations, *data_, this); });
  // With no current row reportLine() is empty and the click does nothing; the mail button works
  // the same way.
  connect(printButton_, &QPushButton::clicked, this, [this] {
    if (const auto line = reportLine()) printLine(*line, lineReportCalls(context_, *data_, this));
  });
  connect(mailButton_, &QPushButton::clicked, this, [this] {
    if (const auto line = reportLine()) mailLine(*line, lineReportCalls(context_, *data_, this));
  });
  connect(usTariffButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasWindow::openUsTariff);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

QMenu* BrowseFraccionesMexicanasWindow::contextMenu() { return menu_; }

bool BrowseFraccionesMexicanasWindow::event(QEvent* event) {
  // The browse's keys win over the frame's while it has the focus: they are
  // claimed before any shortcut and arrive as key presses.
  if (claimBrowseKey(context_, event)) return true;
  return QWidget::event(event);
}

// Keys the browse does not own go on to QWidget. Of the owned ones, F5 opens the synonym search,
// F10 the image browse, and any other the unit converter, so a key newly accepted by browseOwnsKey
// would land there unless it gets its own branch.
void BrowseFraccionesMexicanasWindow::keyPressEvent(QKeyEvent* event) {
  if (!browseOwnsKey(context_, event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_F5) {
    openSynonymSearch();
    return;
  }
  // The image browse (whose "Ver " hands a line over) or the unit converter,
  // on this browse's data context; then the reposition routine.
  context_.call(event->key() == Qt::Key_F10 ? kImageBrowse : kUnitConverter, *data_, this);
  repositionOnSelectedLine();
}

std::optional<ReportLine> BrowseFraccionesMexicanasWindow::reportLine() const {
  if (browse_->currentRow() < 0) return std::nullopt;
  const LineRow line = browse_->currentLine();
  // The picture shown belongs to the line of the last refresh.
  const auto& shown = browse_->shownLine();
  // The path goes along only if the picture belongs to the line reported. If the user has just
  // moved from one code to another and the refresh is pending, the codes differ and the report
  // gets an empty path.
  return reportLineOf(line, shown && shown->fraccion == line.fraccion ? rtrim(pictures_->path()) : QString());
}

void BrowseFraccionesMexicanasWindow::openUsTariff() {
  // Without a current row the code passed on is empty.
  const QString code = browse_->currentRow() >= 0 ? browse_->currentLine().fraccion : QString();
  openUsTariffFor(context_, *reader_, forms_, code, this, [this] { repositionOnSelectedLine(); });
}

void BrowseFraccionesMexicanasWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again when a hidden window is shown anew; the flag keeps the list from being
  // read a second time.
  if (loaded_) return;
  loaded_ = true;
  openToken_.emplace();
  locator_->setFocus();
  pictures_->disableSteps();
  readList();
}

void BrowseFraccionesMexicanasWindow::closeEvent(QCloseEvent* event) {
  // Deletion on close is deferred to the event loop, so the timer is stopped now to keep it from
  // starting a refresh in between.
  timer_.stop();
  openToken_.reset();
  // Cleared at once rather than on destruction, so that an open() before the deferred deletion
  // builds a new window instead of raising the closing one. The test keeps an unregistered
  // instance from clearing the registered one.
  if (openOlderBrowse == this) openOlderBrowse = nullptr;
  QWidget::closeEvent(event);
}

// Returns before the rows are there; the busy cursor stays until onListRead removes it.
void BrowseFraccionesMexicanasWindow::readList() {
  setCursor(Qt::BusyCursor);
  askMainList(*reader_, forms_, [this](const Result<statements::TextRows>& rows) { onListRead(rows); });
}

void BrowseFraccionesMexicanasWindow::onListRead(const Result<statements::TextRows>& rows) {
  unsetCursor();
  // Replacing the rows can move the view's current row. The flag makes onCurrentRowChanged ignore
  // that, as it is not a move by the user.
  highlighting_ = true;
  // A failed read leaves an empty list, and the window still becomes ready after the message.
  browse_->setList(rows ? rows.value() : statements::TextRows{});
  highlighting_ = false;
  if (!rows) context_.message(this, mainListError(rows.error().detail));
  // Has to be set before the reposition below, which returns at once while it is false.
  listReady_ = true;
  statements::fitColumnsToTexts(list_, kMainListColumnCharacters);
  for (MainColumn key : {MainColumn::FraccionPunto, MainColumn::Nico})
    statements::fitColumnToWidestText(list_, static_cast<int>(key));
  // The view is first put on the row browse_ holds; a handed-over line, if there is one, then
  // moves it and refreshes without waiting for the timer.
  if (browse_->currentRow() >= 0) highlight(browse_->currentRow());
  repositionOnSelectedLine();
  timer_.start();
}

// Handles moves made in the view. It reads no details itself: the refresh is left to tick().
void BrowseFraccionesMexicanasWindow::onCurrentRowChanged(int row) {
  if (highlighting_ || row < 0) return;
  if (!browse_->selectRow(row)) return;
  locatorHelper_->follow(browse_->currentLine().fraccion);
}

// Moves the browse first and the view second. Moving the view emits currentRowChanged, and the
// flag stops that signal from selecting the row again. If browse_ refuses the row, the view stays
// where it is.
void BrowseFraccionesMexicanasWindow::highlight(int row) {
  if (!browse_->selectRow(row)) return;
  highlighting_ = true;
  statements::standOnRow(list_, row);
  highlighting_ = false;
  locatorHelper_->follow(browse_->currentLine().fraccion);
}

// Runs at every interval, but the debounce decides which tick refreshes, so not every row passed
// over has to cost a read.
void BrowseFraccionesMexicanasWindow::tick() {
  if (browse_->debounce().tick()) refreshRoutine();
}

// Three outcomes: with no row handed back nothing changes; a row such as 12 is highlighted and
// refreshed; a negative one leaves the highlight alone but still runs the refresh.
void BrowseFraccionesMexicanasWindow::repositionOnSelectedLine() {
  if (!listReady_) return;
  const auto row = browse_->takeHandedOverRow();
  if (!row) return;
  if (*row >= 0) highlight(*row);
  refreshRoutine();
}

void BrowseFraccionesMexicanasWindow::refreshRoutine() {
  const auto line = browse_->beginRefresh();
  if (line) requestDetails(*line);
}

// The answer comes later, when the current row may be another, so the callback keeps its own copy
// of the line and stores the details under the line they were asked for. The measure list on top
// is noted at the time of the request and read along with them.
void BrowseFraccionesMexicanasWindow::requestDetails(const LineRow& line) {
  askDetails(*reader_, forms_, line, sheet_->childListOnTop(), [this, line](const DetailsRead& read) {
    browse_->setDetails(line, read.details);
    showDetails(read.details, read.onTop);
  });
}

// A picture step still pending from before is dropped first, so it cannot replace the first
// picture of the new line. Errors are reported after the panes are filled, so whatever was read is
// already visible, and detailsShown comes last.
void BrowseFraccionesMexicanasWindow::showDetails(const LineDetails& d,
                                                  const std::optional<ChildRead>& onTop) {
  pictures_->forgetPendingStep();
  info_->setPlainText(withLfLineEnds(d.informacionGeneral));
  sheet_->apply(d, onTop);
  pictures_->showFirst(d);
  context_.messages(this, d.errors);
  emit detailsShown();
}

void BrowseFraccionesMexicanasWindow::consult() {
  if (browse_->currentRow() < 0) return;
  // The details follow the row acted on, before the hand-over takes its code.
  refreshRoutine();
  const LineRow line = browse_->currentLine();
  // True means the line has been dealt with and the form is not opened. Otherwise the form gets
  // the sysId and a plain pointer to this window's data context, which it does not own.
  if (consultWithoutForm(context_, line, this)) return;
  context_.dispatch.run(1, FormCall{forms::RequestChange, line.sysId, data_.get(), this}, forms::RequestNone);
}

void BrowseFraccionesMexicanasWindow::openDocument(const QString& word) {
  if (browse_->currentRow() < 0) return;
  const LineRow line = browse_->currentLine();
  // Lines with nivel 0 open no document, and the menu entry then does nothing, without a message.
  if (line.nivel == 0 || !context_.dispatch.documentViewer) return;
  refreshRoutine();
  // The viewer takes the line from the hand-over.
  context_.selected->set(line.fraccion);
  // The viewer is passed fraccionPunto, while the hand-over above carries fraccion; the two forms
  // of the code are not interchangeable here.
  context_.dispatch.documentViewer(this, word, line.fraccionPunto);
}

// exec() returns when the dialog is closed, so the hand-over is looked at just once, afterwards;
// if the dialog left no line, the list stays put.
void BrowseFraccionesMexicanasWindow::openQuickSearch() {
  VentBuscarFracciones dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

// Reached from the button and from F5; repositions by itself, so keyPressEvent returns right after
// it.
void BrowseFraccionesMexicanasWindow::openSynonymSearch() {
  VentBuscarSinonimo dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

// The dialog runs its own event loop, so ticks and background answers still reach this window
// while it is open.
void BrowseFraccionesMexicanasWindow::openCorrelation() {
  BrowseFraccionAnteriores dialog(context_, this);
  dialog.exec();
  repositionOnSelectedLine();
}

}  // namespace orvek::tariff
