/*
 * Runs the browse of Mexican tariff lines: a list with fixed columns and, for the highlighted
 * line, its general information, pictures and measure sheet. The object behind browse_ holds the
 * rows and the current row, and the window keeps the view in step with it. The first show asks for
 * the list; its answer finishes the opening, and a change of row then asks for that line's details
 * in the background. Windows opened from here hand a line back through context_.selected, which is
 * read once they return. While the code itself moves the highlight, showing_ keeps the row signal
 * from acting a second time.
 */
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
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
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/browse_fraccion_anteriores.h"
#include "tariff/ui/frozen_columns_view.h"
#include "tariff/ui/line_pictures.h"
#include "tariff/ui/line_report_calls.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/mexican_browse_steps.h"
#include "tariff/ui/vent_buscar_fracciones.h"
#include "tariff/ui/vent_buscar_sinonimo.h"

namespace orvek::tariff {

namespace {

// Refers to the first browse that was built and not yet closed. The QPointer turns null by itself
// if that window is destroyed without a close event.
QPointer<BrowseFraccionesMexicanasNewWindow> openBrowse;

constexpr int kNicoWidth = 40;

const QString kPrintedTariff = QStringLiteral("VentPrintTarifa");

}  // namespace

// Keeps a single browse for callers that come this way: an open one is brought forward and
// returned, and the context and parent passed in are then not used.
BrowseFraccionesMexicanasNewWindow* BrowseFraccionesMexicanasNewWindow::open(
    const TariffWindowContext& context, QWidget* parent) {
  if (openBrowse) {
    BrowseFraccionesMexicanasNewWindow* w = openBrowse;
    bringForward(w);
    // The second start takes the handed-over line itself and ends; the open
    // browse stays on its row. While its list is still being read, its own
    // opening takes the hand-over.
    if (w->listReady_) w->browse_->takeHandOverOfSecondStart();
    return w;
  }
  auto* w = new BrowseFraccionesMexicanasNewWindow(context, forms::RequestNone, parent);
  // Set only here, so a window built directly through the constructor is not deleted by closing it
  // and stays with its creator.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return w;
}

BrowseFraccionesMexicanasNewWindow* BrowseFraccionesMexicanasNewWindow::instance() { return openBrowse; }

// The steps depend on each other: the runner and the forms come from data_, browse_ is built from
// both, and buildLayout uses browse_, the reader and data_, so it runs last. The selected-line
// object must not be null, since it is dereferenced here.
BrowseFraccionesMexicanasNewWindow::BrowseFraccionesMexicanasNewWindow(const TariffWindowContext& context,
                                                                       int request, QWidget* parent)
    : QWidget(parent), context_(context), request_(request) {
  Q_ASSERT(context_.selected);
  // A second window built directly does not take the place of the first, so open and instance keep
  // returning the first.
  if (!openBrowse) openBrowse = this;
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("BrowseFraccionesMexicanasNew"));
  runner_ = std::make_unique<statements::SqlFileStatementRunner>(*data_);
  forms_ = data::SqlForms::forContext(*data_);
  browse_ = std::make_unique<BrowseFraccionesMexicanasNew>(*runner_, forms_, *context_.selected);
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  buildLayout();
}

BrowseFraccionesMexicanasNewWindow::~BrowseFraccionesMexicanasNewWindow() {
  // The views go before the models they show.
  delete sheet_;
  // The list's model lives in browse_, a member, and members are destroyed before QWidget deletes
  // the children. Left to the parent, the view would outlive its model.
  delete list_;
}

void BrowseFraccionesMexicanasNewWindow::buildLayout() {
  locator_ = new QLineEdit(this);
  locator_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  locator_->setMaximumWidth(120);
  nicoButton_ = new QPushButton(this);
  correlationButton_ = new QPushButton(QStringLiteral("Correlación"), this);
  usButton_ = new QPushButton(QStringLiteral("  Tarifa  USA"), this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Fracción:"), this));
  top->addWidget(locator_);
  top->addWidget(new QLabel(QStringLiteral("Enter oTab"), this));
  top->addWidget(nicoButton_);
  top->addStretch();
  top->addWidget(correlationButton_);
  top->addWidget(usButton_);

  // "Sys ID" to "Descripción" stay in place while the rate columns scroll.
  list_ = new FrozenColumnsView(static_cast<int>(MainColumn::Descripcion) + 1, this);
  statements::setUpRowList(list_);
  // The fixed columns are a table view of their own with its own row height, so it is set
  // separately; the two halves of a row line up only while both heights agree.
  list_->frozenView()->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(false);
  // The model comes before the widths and the hidden columns, because a header has no sections to
  // size or hide until then. The selection model connected further down also comes from this call.
  list_->setModel(&browse_->model());
  list_->setColumnWidth(static_cast<int>(MainColumn::FraccionPunto), 90);
  list_->setColumnWidth(static_cast<int>(MainColumn::Descripcion), 300);
  const auto& columns = mainListColumns();
  for (size_t i = 0; i < columns.size(); ++i) list_->setColumnShown(static_cast<int>(i), !columns[i].hidden);
  // The filter watches for the list getting the focus, which asks for the current line's details
  // again.
  list_->installEventFilter(this);

  consultButton_ = new QPushButton(QStringLiteral("&Consultar"), this);
  consultButton_->setToolTip(QStringLiteral("Consultar la Fracción"));
  // It opens the line's form, or the chapter's document on a chapter row.
  consultButton_->setEnabled(context_.dispatch.has(1) || bool(context_.dispatch.documentViewer));
  quotationButton_ = new QPushButton(QStringLiteral("Cotizador"), this);
  quotationButton_->setEnabled(context_.canOpen(kQuotations));
  searchButton_ = new QPushButton(QStringLiteral("Buscar por Palabra"), this);
  printButton_ = new QPushButton(QStringLiteral("Imprimir"), this);
  printButton_->setToolTip(QStringLiteral("Clic derecho: guardar como PDF"));
  printButton_->setEnabled(lineReportOffered(context_));
  printButton_->setContextMenuPolicy(Qt::CustomContextMenu);
  synonymButton_ = new QPushButton(QStringLiteral("Favoritas"), this);
  mailButton_ = new QPushButton(QStringLiteral("Correo"), this);
  mailButton_->setEnabled(lineMailOffered(context_));
  // The pictures get a function instead of a line, so they see whichever line is current when they
  // ask, or none when no row is current.
  pictures_ = std::make_unique<LinePictures>(
      context_, forms_, *reader_,
      [this]() -> std::optional<LineRow> {
        if (browse_->currentRow() < 0) return std::nullopt;
        return browse_->currentLine();
      },
      this, this);
  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(pictures_->previousButton());
  pictureButtons->addWidget(pictures_->nextButton());
  info_ = new QPlainTextEdit(this);
  info_->setReadOnly(true);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* right = new QVBoxLayout;
  auto* actions = new QGridLayout;
  actions->addWidget(consultButton_, 0, 0);
  actions->addWidget(quotationButton_, 0, 1);
  actions->addWidget(searchButton_, 1, 0);
  actions->addWidget(printButton_, 1, 1);
  actions->addWidget(synonymButton_, 2, 0);
  actions->addWidget(mailButton_, 2, 1);
  right->addLayout(actions);
  right->addWidget(pictures_->picture());
  right->addLayout(pictureButtons);
  right->addWidget(new QLabel(QStringLiteral("INFORMACION GENERAL"), this));
  right->addWidget(info_, 1);

  hint_ = new QLabel(QStringLiteral("Nota: Doble click para consultar información o documento."), this);
  hint_->setVisible(!context_.dispatch.empty());

  auto* middle = new QHBoxLayout;
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(list_, 1);
  listColumn->addWidget(hint_);
  middle->addLayout(listColumn, 2);
  middle->addLayout(right, 1);

  sheet_ = new MeasureSheet(context_, *browse_, *data_, request_, *reader_, this);
  closeButton_ = new QPushButton(QStringLiteral("SALIR"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(sheet_, 1);
  bottom->addWidget(closeButton_, 0, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 3);
  layout->addLayout(bottom, 2);
  resize(1100, 760);

  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
  connect(list_, &QTableView::doubleClicked, this, &BrowseFraccionesMexicanasNewWindow::consult);
  connect(consultButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::consult);
  connect(nicoButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::toggleNico);
  connect(correlationButton_, &QPushButton::clicked, this,
          &BrowseFraccionesMexicanasNewWindow::openCorrelation);
  connect(searchButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::openQuickSearch);
  connect(synonymButton_, &QPushButton::clicked, this,
          &BrowseFraccionesMexicanasNewWindow::openSynonymSearch);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  connect(quotationButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::openQuotations);
  connect(printButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::printReport);
  // The right click follows the same condition as printing: a disabled button does not offer the
  // PDF either.
  connect(printButton_, &QWidget::customContextMenuRequested, this, [this] {
    if (printButton_->isEnabled()) saveReportAsPdf();
  });
  connect(mailButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::mailReport);
  connect(usButton_, &QPushButton::clicked, this, &BrowseFraccionesMexicanasNewWindow::openUsTariff);
  buildPopup();

  browse_->setNicoShown(true);
  applyNico();
  enterAsTab_ = new platform::EnterAsTab(this);
  enterAsTab_->AddExcluded(closeButton_);
  enterAsTab_->Setup();
  // The helper turns typed text into a row through browse_->locate. In the other direction, follow
  // tells it the current line's code whenever the row changes.
  locatorHelper_ = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& t) { return browse_->locate(t); }, this);
}

bool BrowseFraccionesMexicanasNewWindow::event(QEvent* event) {
  // F5, F10 and F12 belong to the browse while it has the focus: the frame's
  // own (the synonym maintenance, the image browse and the unit converter on
  // the frame's context) must not fire, so the key is claimed before any
  // shortcut and arrives as a key press.
  if (claimBrowseKey(context_, event)) return true;
  return QWidget::event(event);
}

// The second half of what event begins: a claimed key arrives here as an ordinary press and is
// carried out. Keys the browse does not own go on to the base class.
void BrowseFraccionesMexicanasNewWindow::keyPressEvent(QKeyEvent* event) {
  if (browseOwnsKey(context_, event)) {
    runKey(event->key());
    return;
  }
  QWidget::keyPressEvent(event);
}

void BrowseFraccionesMexicanasNewWindow::runKey(int key) {
  switch (key) {
    case Qt::Key_F5:
      openSynonymSearch();
      break;
    case Qt::Key_F10:
      callThenReposition(kImageBrowse);
      break;
    case Qt::Key_F12:
      callThenReposition(kUnitConverter);
      break;
    default:
      break;
  }
}

// When the call reports false, nothing is read back and the browse stays as it is. Otherwise the
// procedure may have left a line in context_.selected, and the browse moves to it.
void BrowseFraccionesMexicanasNewWindow::callThenReposition(const QString& procedure) {
  if (!context_.call(procedure, *data_, this)) return;
  showHandedOverLine();
}

void BrowseFraccionesMexicanasNewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown more than once, for example after being hidden. Only the first time
  // reads the list; later ones keep the rows and the current line.
  if (loaded_) return;
  loaded_ = true;
  openToken_.emplace();
  locator_->setFocus();
  pictures_->disableSteps();
  readList();
}

// Called without a Sys ID for the opening and with one for a later read, where that row should
// stay highlighted. The busy cursor set here is taken back in onListRead, whether the read worked
// or not.
void BrowseFraccionesMexicanasNewWindow::readList(std::optional<int> keepSysId) {
  setCursor(Qt::BusyCursor);
  askMainList(*reader_, forms_,
              [this, keepSysId](const Result<statements::TextRows>& rows) { onListRead(rows, keepSysId); });
}

void BrowseFraccionesMexicanasNewWindow::onListRead(const Result<statements::TextRows>& rows,
                                                    std::optional<int> keepSysId) {
  unsetCursor();
  const QString error = rows ? QString() : mainListError(rows.error().detail);
  // On opening, a failed read still ends in finishOpening, with an empty list. The window is then
  // ready and usable, and a second start is no longer told to wait.
  if (!keepSysId) {
    browse_->setList(rows ? rows.value() : statements::TextRows{});
    if (!error.isEmpty()) context_.message(this, error);
    finishOpening();
    return;
  }
  // Read again after a form: a failure keeps the list as it was.
  if (!error.isEmpty()) {
    context_.message(this, error);
    return;
  }
  // Taken before setList replaces the rows, as the fallback position when the Sys ID is no longer
  // in the list.
  const int previous = browse_->currentRow();
  browse_->setList(rows.value());
  const int row = browse_->rowOfSysId(*keepSysId);
  // If the Sys ID is gone, the same position is used, cut to the new length: position 7 in a list
  // that now has 5 rows becomes 4. With no rows left it becomes -1. The view is moved only when
  // browse_ accepts the row.
  if (browse_->selectRow(row >= 0 ? row : std::min(previous, browse_->model().size() - 1))) showRow();
}

// Runs once the first read has been answered. The columns can only be fitted now, since the fit
// goes by the texts in the rows, and a line handed over before opening can only be looked up now.
void BrowseFraccionesMexicanasNewWindow::finishOpening() {
  listReady_ = true;
  // The rates beside the fixed columns stay in view; the description's whole
  // text is in its tooltip.
  statements::fitColumnsToTexts(list_, kMainListColumnCharacters);
  // These two are fitted again after the general fit, so for them the widest text decides.
  for (MainColumn key : {MainColumn::FraccionPunto, MainColumn::Nico})
    statements::fitColumnToWidestText(list_, static_cast<int>(key));
  repositionOnSelectedLine();
  // The column is shown again whatever was toggled while the list was being read, and applyNico
  // now fits it to the texts that have arrived.
  browse_->setNicoShown(true);
  applyNico();
}

void BrowseFraccionesMexicanasNewWindow::closeEvent(QCloseEvent* event) {
  openToken_.reset();
  // Cleared on close and not left to the destructor, because delete-on-close removes the window
  // later. An open in between must build a new browse, not return the one that is going.
  if (openBrowse == this) openBrowse = nullptr;
  QWidget::closeEvent(event);
}

bool BrowseFraccionesMexicanasNewWindow::eventFilter(QObject* watched, QEvent* event) {
  // Nothing is asked before the list is ready or without a current row, and not while showRow
  // moves the highlight, as it asks for the details itself. The event is only observed and still
  // reaches the list.
  if (watched == list_ && event->type() == QEvent::FocusIn && listReady_ && !showing_ &&
      browse_->currentRow() >= 0) {
    // The window coming back to the front (after a message box or a form it
    // opened) hands the list its focus again; that is not the list getting the
    // focus, and refreshing there would repeat a failed statement's message
    // without end.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) requestDetails();
  }
  return QWidget::eventFilter(watched, event);
}

void BrowseFraccionesMexicanasNewWindow::toggleNico() {
  browse_->setNicoShown(!browse_->nicoShown());
  applyNico();
}

// Brings the column and the button into line with browse_->nicoShown(), which has to be set
// beforehand. The caption names what the next click will do, not the present state: "Desactivar
// NICO" while the column is visible.
void BrowseFraccionesMexicanasNewWindow::applyNico() {
  const int column = static_cast<int>(MainColumn::Nico);
  if (browse_->nicoShown()) {
    list_->setColumnWidth(column, kNicoWidth);
    list_->setColumnShown(column, true);
    statements::fitColumnToWidestText(list_, column);
    nicoButton_->setText(QStringLiteral("Desactivar NICO"));
    nicoButton_->setToolTip(QStringLiteral("Desactivar NICO en Tarifa General. "));
  } else {
    list_->setColumnShown(column, false);
    nicoButton_->setText(QStringLiteral("Activar NICO"));
    nicoButton_->setToolTip(QStringLiteral("Activar NICO en Tarifa General. "));
  }
}

// Without a handed-over line that is in the list, or when browse_ refuses the row, the highlight
// and the details stay as they are.
void BrowseFraccionesMexicanasNewWindow::repositionOnSelectedLine() {
  const auto row = browse_->takeHandedOverRow();
  if (row && browse_->selectRow(*row)) showRow();
}

void BrowseFraccionesMexicanasNewWindow::showHandedOverLine() {
  const QString code = rtrim(context_.selected->value());
  // The line handed back is the one already highlighted, so the view need not move. The hand-over
  // is cleared here because takeHandedOverRow, which otherwise takes it, is not called on this
  // path, and the details are asked again.
  if (!code.isEmpty() && browse_->currentRow() >= 0 && code == browse_->currentLine().fraccion) {
    context_.selected->clear();
    browse_->selectRow(browse_->currentRow());
    requestDetails();
    return;
  }
  repositionOnSelectedLine();
}

// Handles moves made in the view by mouse or keyboard; moves made by code go through showRow. A
// negative row comes when the view loses its current row, as when the model is reset, and changes
// nothing.
void BrowseFraccionesMexicanasNewWindow::onCurrentRowChanged(int row) {
  if (showing_ || row < 0) return;
  if (!browse_->selectRow(row)) return;
  locatorHelper_->follow(browse_->currentLine().fraccion);
  requestDetails();
}

// Moves the view to the row browse_ already stands on. That sets off the row signal, and without
// showing_ onCurrentRowChanged would select the row again and ask for the same details a second
// time.
void BrowseFraccionesMexicanasNewWindow::showRow() {
  showing_ = true;
  statements::standOnRow(list_, browse_->currentRow());
  showing_ = false;
  locatorHelper_->follow(browse_->currentLine().fraccion);
  requestDetails();
}

// Asks for the details of the current line, together with the child list that is on top of the
// sheet at this moment. The line is copied, so the answer can be compared with the line that is
// current when it arrives.
void BrowseFraccionesMexicanasNewWindow::requestDetails() {
  if (browse_->currentRow() < 0) return;
  const LineRow line = browse_->currentLine();
  askDetails(*reader_, forms_, line, sheet_->childListOnTop(), [this, line](const DetailsRead& read) {
    // Answers can come late: if line A was asked and the highlight has since moved to B, A's
    // answer is dropped and the panels wait for B's. The lines themselves are compared, not row
    // numbers, because the list may have been read again in between.
    if (browse_->currentRow() < 0 || browse_->currentLine() != line) return;
    browse_->setDetails(read.details);
    showDetails(read.details, read.onTop);
  });
}

void BrowseFraccionesMexicanasNewWindow::showDetails(const LineDetails& d,
                                                     const std::optional<ChildRead>& onTop) {
  // A picture step still waiting belongs to the former line, so it is forgotten before the new
  // line's first picture is shown.
  pictures_->forgetPendingStep();
  info_->setPlainText(withLfLineEnds(d.informacionGeneral));
  sheet_->apply(d, onTop);
  pictures_->showFirst(d);
  // Errors are reported after the panels are filled, so what could be read is already on screen
  // behind the messages. The signal follows when they are done.
  context_.messages(this, d.errors);
  emit detailsShown();
}

// Tries the ways of showing a line in turn: consultWithoutForm first, which answers true when it
// has dealt with the line, then form 1 if it is registered. If neither applies, nothing is opened
// and nothing is read again.
void BrowseFraccionesMexicanasNewWindow::consult() {
  if (browse_->currentRow() < 0) return;
  const LineRow line = browse_->currentLine();
  if (consultWithoutForm(context_, line, this)) return;
  if (!context_.dispatch.has(1)) return;
  context_.dispatch.run(1, FormCall{forms::RequestChange, line.sysId, data_.get(), this}, request_);
  // The form changed at most its own row: only that row is read again.
  const data::SysId sysId = line.sysId;
  reader_->ask(QStringLiteral("reread %1").arg(sysId),
               statements::statementJob([this, sysId, forms = forms_](statements::StatementRunner& runner) {
                 auto rows = std::make_shared<Result<statements::TextRows>>(
                     runner.run(mainListRowStatement(forms, sysId)));
                 return [this, sysId, rows] { onRowReread(sysId, *rows); };
               }));
}

void BrowseFraccionesMexicanasNewWindow::onRowReread(data::SysId sysId,
                                                     const Result<statements::TextRows>& rows) {
  if (!rows) {
    context_.message(this, mainListError(rows.error().detail));
    return;
  }
  // Noted before the row is replaced, since afterwards the current line may no longer carry this
  // Sys ID. The highlight can also have moved on while the row was being read.
  const bool wasCurrent = browse_->currentRow() >= 0 && browse_->currentLine().sysId == sysId;
  std::optional<QStringList> fresh;
  // An answer without rows leaves fresh empty, which tells takeRereadRow that the row was not
  // found any more, unlike a failed read, which has already returned.
  if (!rows->empty()) fresh = rows->front();
  if (!browse_->takeRereadRow(sysId, fresh)) {
    // Its code changed: its place in the list may have moved.
    readList(browse_->currentLine().sysId);
    return;
  }
  // If another row is highlighted by now, its details are still right and are not asked again.
  if (wasCurrent && browse_->currentRow() >= 0) showRow();
}

void BrowseFraccionesMexicanasNewWindow::openCorrelation() {
  BrowseFraccionAnteriores dialog(context_, this);
  dialog.exec();
  // How the dialog ended is not looked at; only the line in context_.selected counts. Unlike
  // showHandedOverLine, this method does not clear that line itself.
  const QString code = rtrim(context_.selected->value());
  if (code.isEmpty()) return;
  if (browse_->currentRow() >= 0 && code == browse_->currentLine().fraccion) {
    requestDetails();
    return;
  }
  if (browse_->selectRow(browse_->rowOf(code))) showRow();
}

void BrowseFraccionesMexicanasNewWindow::openQuickSearch() {
  VentBuscarFracciones dialog(context_, this);
  dialog.exec();
  showHandedOverLine();
}

void BrowseFraccionesMexicanasNewWindow::openSynonymSearch() {
  VentBuscarSinonimo dialog(context_, this);
  dialog.exec();
  showHandedOverLine();
}

void BrowseFraccionesMexicanasNewWindow::buildPopup() {
  for (const LineViewerEntry& entry : lineViewerEntries()) {
    auto* a = new QAction(entry.caption, this);
    a->setEnabled(bool(context_.dispatch.documentViewer));
    // The word is captured by value, because the loop's entry is gone by the time the action is
    // triggered.
    connect(a, &QAction::triggered, this, [this, word = entry.word] { openViewer(word); });
    popupEntries_ << a;
  }
  auto* excel = new QAction(exportLineToExcelCaption(), this);
  excel->setEnabled(context_.canOpen(kPrintedTariff));
  connect(excel, &QAction::triggered, this, &BrowseFraccionesMexicanasNewWindow::exportToExcel);
  popupEntries_ << excel;
  // The entries come up on every right click of the list, also over its
  // fixed columns; the menu lives while it is shown.
  for (QTableView* view : {static_cast<QTableView*>(list_), list_->frozenView()}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
      // A new menu is made for each right click and deletes itself on closing. The actions belong
      // to the window, so they outlive it and are shared by both views.
      auto* menu = new QMenu(this);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->addActions(popupEntries_);
      // For a scroll area such as a table view, the signal gives the position in viewport
      // coordinates, so it is the viewport that maps it to the screen.
      menu->popup(view->viewport()->mapToGlobal(at));
    });
  }
}

// The one source for printing, PDF and mail: the current line with the path of its picture,
// without trailing blanks. With no current row it is empty, and those three do nothing.
std::optional<ReportLine> BrowseFraccionesMexicanasNewWindow::currentReportLine() const {
  if (browse_->currentRow() < 0) return std::nullopt;
  return reportLineOf(browse_->currentLine(), rtrim(pictures_->path()));
}

void BrowseFraccionesMexicanasNewWindow::printReport() {
  if (const auto line = currentReportLine()) printLine(*line, lineReportCalls(context_, *data_, this));
}

void BrowseFraccionesMexicanasNewWindow::saveReportAsPdf() {
  if (const auto line = currentReportLine()) saveLineAsPdf(*line, lineReportCalls(context_, *data_, this));
}

void BrowseFraccionesMexicanasNewWindow::mailReport() {
  if (const auto line = currentReportLine()) mailLine(*line, lineReportCalls(context_, *data_, this));
}

void BrowseFraccionesMexicanasNewWindow::openQuotations() { context_.call(kQuotations, *data_, this); }

void BrowseFraccionesMexicanasNewWindow::openViewer(const QString& word) {
  if (browse_->currentRow() < 0 || !context_.dispatch.documentViewer) return;
  const LineRow line = browse_->currentLine();
  // Rows of level 0 open no viewer from here, and the check comes before the hand-over so that
  // they leave the selected line untouched.
  if (line.nivel == 0) return;
  // The viewer reads the line from the hand-over.
  context_.selected->set(line.fraccion);
  context_.dispatch.documentViewer(this, word, line.fraccionPunto);
}

void BrowseFraccionesMexicanasNewWindow::exportToExcel() { context_.start(kPrintedTariff, *data_, this); }

void BrowseFraccionesMexicanasNewWindow::openUsTariff() {
  // Without a current row the code is empty, and the US tariff is still opened. The function
  // passed along takes over a line that comes back, in the same way as after the searches.
  const QString code = browse_->currentRow() >= 0 ? browse_->currentLine().fraccion : QString();
  openUsTariffFor(context_, *reader_, forms_, code, this, [this] { showHandedOverLine(); });
}

}  // namespace orvek::tariff
