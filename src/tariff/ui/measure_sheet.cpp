/*
 * Holds the tabs of measures that belong to the browse's current line. Its lists are of two kinds:
 * statement lists, whose rows come with the line's details through apply, and child lists, which
 * are marked due there and read when their tab is shown. Reads run as jobs on the background
 * reader, and each answer is checked against the line current by then before its rows are shown.
 * The sheet keeps no line of its own but asks source_ each time. While apply fills the lists,
 * filling_ holds back the handlers that would start reads or open forms.
 */
#include "tariff/ui/measure_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>

#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/ui/row_list_view.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/grouped_header_view.h"

namespace orvek::tariff {

namespace {

// One lane for each tab, named by its number, so that the reads of different tabs can be told
// apart.
QString childLane(Tab tab) { return QStringLiteral("child %1").arg(static_cast<int>(tab)); }

}  // namespace

// The line is asked from `browse` at each use through a captured reference, so `browse` must
// outlive the sheet.
MeasureSheet::MeasureSheet(const TariffWindowContext& context, BrowseFraccionesMexicanasNew& browse,
                           data::DataContext& dataContext, int request, data::BackgroundReader& reader,
                           QWidget* parent)
    : MeasureSheet(context,
                   SheetSource{[&browse]() -> std::optional<LineRow> {
                                 // A negative row means that the browse stands on no line; hasLine
                                 // is false then.
                                 if (browse.currentRow() < 0) return std::nullopt;
                                 return browse.currentLine();
                               },
                               browse.loader().forms(), BrowseVariant::Current},
                   dataContext, request, reader, parent) {}

MeasureSheet::MeasureSheet(const TariffWindowContext& context, SheetSource source,
                           data::DataContext& dataContext, int request, data::BackgroundReader& reader,
                           QWidget* parent)
    : QTabWidget(parent),
      context_(context),
      source_(std::move(source)),
      data_(dataContext),
      caller_(parent),
      request_(request),
      reader_(reader) {
  const BrowseVariant variant = source_.variant;
  const bool older = variant == BrowseVariant::Older;
  legend_ = new QPlainTextEdit(this);
  legend_->setReadOnly(true);
  // The order in which tabs are added is a rule: apply, onTabShown and childListOnTop cast between
  // a tab's position and its Tab value. A tab put in between, or left out before the end, would
  // shift all that follow.
  addTab(legend_, tabTitle(Tab::Fracciones, variant));
  addTab(addStatementList(StatementList::NationalNotes), tabTitle(Tab::NotasNacionales, variant));

  auto* prosec = new QSplitter(this);
  prosec->addWidget(addStatementList(StatementList::ProsecLines));
  prosec->addWidget(addStatementList(StatementList::ProsecSectors));
  addTab(prosec, tabTitle(Tab::Prosec, variant));

  // The older variant has no TIPAT list, so the treaty grounds stand directly under the child list
  // instead of in a sheet of their own. Code that may meet the missing list asks lists_ first.
  if (older) {
    addChildList(Tab::Tlc, addStatementList(StatementList::TreatyGrounds));
  } else {
    groundsSheet_ = new QTabWidget(this);
    groundsSheet_->addTab(addStatementList(StatementList::TreatyGrounds), QStringLiteral("Fundamentos"));
    const int tipat =
        groundsSheet_->addTab(addStatementList(StatementList::TipatGrounds), QStringLiteral("TIPAT"));
    groundsSheet_->setTabToolTip(tipat,
                                 QStringLiteral("Tratado Integral Progresista de Asociación Transpacífico"));
    addChildList(Tab::Tlc, groundsSheet_);
  }

  auto* aladi = new QSplitter(this);
  aladi->addWidget(addStatementList(StatementList::AladiAgreements));
  aladi->addWidget(addStatementList(StatementList::AladiCountries));
  addTab(aladi, tabTitle(Tab::Aladi, variant));

  // Regulaciones takes the same position in both variants but is filled differently: as a child
  // list read on demand in the older one, as a statement list here otherwise.
  if (older) {
    addChildList(Tab::Regulaciones);
  } else {
    addTab(addStatementList(StatementList::Regulations), tabTitle(Tab::Regulaciones));
  }
  for (Tab t : {Tab::Cupos, Tab::PreciosEst, Tab::FracAnterior, Tab::ReqPrevio, Tab::Rcg, Tab::Cuotas,
                Tab::Immex, Tab::ReglasOrigen, Tab::EmpComercial}) {
    addChildList(t);
  }
  // Being last, this tab can be missing without moving another one.
  if (!older) addTab(addStatementList(StatementList::Noms), tabTitle(Tab::Noms));

  // No line is current yet: no tab can be used.
  for (int i = 0; i < count(); ++i) setTabEnabled(i, false);
  // Connected after the tabs are in place, since adding the first tab already signals a change of
  // the current one.
  connect(this, &QTabWidget::currentChanged, this, &MeasureSheet::onTabShown);

  auto* prosecLines = statementView(StatementList::ProsecLines);
  // The selection model exists because makeView has set the view's model. Giving the view another
  // model later would replace it and leave these connections behind.
  connect(prosecLines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // During apply the sectors come with the same details as the lines, so they need no read of
    // their own.
    if (!filling_) fillProsecSectors();
  });
  auto* agreements = statementView(StatementList::AladiAgreements);
  connect(agreements->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &MeasureSheet::onAgreementSelected);
  connect(agreements, &QTableView::doubleClicked, this, &MeasureSheet::onAgreementActivated);
  for (StatementList grounds : {StatementList::TreatyGrounds, StatementList::TipatGrounds}) {
    if (lists_.count(grounds) == 0) continue;
    connect(statementView(grounds), &QTableView::doubleClicked, this, [this, grounds](const QModelIndex& i) {
      // The line is marked before the viewer opens, so that the viewer finds it already set.
      markCurrentLine();
      if (context_.dispatch.groundViewer)
        context_.dispatch.groundViewer(formCall(forms::RequestNone, sysIdAt(grounds, i)));
    });
  }
  connect(statementView(StatementList::AladiCountries), &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) {
            markCurrentLine();
            if (context_.dispatch.aladiViewer)
              context_.dispatch.aladiViewer(
                  formCall(forms::RequestNone, sysIdAt(StatementList::AladiCountries, i)));
          });
  connect(statementView(StatementList::NationalNotes), &QTableView::doubleClicked, this, [this] {
    markCurrentLine();
    if (context_.dispatch.documentViewer)
      context_.dispatch.documentViewer(this, QStringLiteral("Nota"), line().fraccionPunto);
  });
  // A regulation or NOM opens when the user selects its row (a click, the
  // arrow keys). The list getting focus or its tab coming to the top only sets
  // a current row without selecting it, and opens nothing.
  for (StatementList l : {StatementList::Regulations, StatementList::Noms}) {
    if (lists_.count(l) == 0) continue;
    connect(statementView(l)->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, l](const QItemSelection& selected) {
              // A change that only takes rows out of the selection has no indexes here and opens
              // nothing.
              if (filling_ || selected.indexes().isEmpty()) return;
              const auto& viewer = l == StatementList::Regulations ? context_.dispatch.regulationForm
                                                                   : context_.dispatch.nomForm;
              if (viewer) viewer(formCall(forms::RequestNone, sysIdAt(l, selected.indexes().first())));
            });
  }
}

QTableView* MeasureSheet::makeView(statements::TextRowsModel* model) {
  auto* view = new QTableView(this);
  view->setHorizontalHeader(new GroupedHeaderView(view));
  view->setModel(model);
  statements::setUpRowList(view);
  view->horizontalHeader()->setStretchLastSection(true);
  // Hidden columns stay in the model, so their texts, such as a record's number, can still be read
  // for a row.
  for (size_t i = 0; i < model->columns().size(); ++i)
    view->setColumnHidden(static_cast<int>(i), model->columns()[i].hidden);
  // Every new set of rows sizes the columns to what they hold.
  connect(model, &QAbstractItemModel::modelReset, view, [view] { statements::fitColumnsToTexts(view); });
  statements::fitColumnsToTexts(view);
  return view;
}

QTableView* MeasureSheet::addStatementList(StatementList list) {
  auto* model = new statements::TextRowsModel(
      statements::TextRowsModel::fromStatementColumns(statementListColumns(list)), this);
  QTableView* view = makeView(model);
  // Being listed here is what marks a list as present in this variant.
  lists_[list] = {view, model};
  return view;
}

// Builds the list, registers it under its tab and adds the page. With `extra` the page is a
// splitter holding the list above and `extra` below. The double click handler keeps the tab and
// not a pointer to `c`, which is a local that gets copied into children_.
QWidget* MeasureSheet::addChildList(Tab tab, QWidget* extra) {
  ChildList c;
  c.spec = browseChildList(tab, source_.variant);
  c.model = new statements::TextRowsModel(statements::TextRowsModel::fromDefs(c.spec->columns), this);
  c.view = makeView(c.model);
  connect(c.view, &QTableView::doubleClicked, this,
          [this, tab](const QModelIndex& i) { onChildActivated(tab, i); });
  QWidget* page = c.view;
  if (extra) {
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(c.view);
    split->addWidget(extra);
    page = split;
  }
  children_[tab] = c;
  addTab(page, tabTitle(tab, source_.variant));
  return page;
}

// Gives null for a tab without a child list, for example Regulaciones in the current variant.
QTableView* MeasureSheet::childView(Tab tab) const {
  const auto it = children_.find(tab);
  return it == children_.end() ? nullptr : it->second.view;
}

statements::TextRowsModel* MeasureSheet::childModel(Tab tab) const {
  const auto it = children_.find(tab);
  return it == children_.end() ? nullptr : it->second.model;
}

int MeasureSheet::childReads(Tab tab) const {
  const auto it = children_.find(tab);
  return it == children_.end() ? 0 : it->second.reads;
}

// Throws for a list that this variant does not have, so check lists_ first where that can happen.
QTableView* MeasureSheet::statementView(StatementList list) const { return lists_.at(list).view; }
statements::TextRowsModel* MeasureSheet::statementModel(StatementList list) const {
  return lists_.at(list).model;
}

// Gives none when the tab on top holds statement lists alone, as their rows come with the details.
std::optional<Tab> MeasureSheet::childListOnTop() const {
  const Tab tab = static_cast<Tab>(currentIndex());
  if (children_.count(tab) == 0) return std::nullopt;
  return tab;
}

void MeasureSheet::apply(const LineDetails& d, const std::optional<ChildRead>& onTop) {
  // Switching tabs off may move the sheet to another tab; the list on top is
  // read once, at the end.
  filling_ = true;
  // The rows of each child list belong to the previous line from here on. They are read again when
  // their tab is shown, not now, which saves the reads of tabs nobody opens.
  for (auto& [tab, c] : children_) c.due = true;
  // Must follow the loop above: showChild clears the due mark of this list, so that the closing
  // onTabShown does not read it a second time.
  if (onTop) showChild(*onTop);
  legend_->setPlainText(withLfLineEnds(d.leyenda));
  // The first line switches on all the tabs once; after that the details alone decide, and a tab
  // they do not name keeps its state.
  if (!lineShown_) {
    lineShown_ = true;
    for (int i = 0; i < count(); ++i) setTabEnabled(i, true);
  }
  for (const auto& [tab, on] : d.tabEnabled) {
    // The older sheet has one tab fewer, so a number past the end is skipped.
    if (static_cast<int>(tab) < count()) setTabEnabled(static_cast<int>(tab), on);
  }
  const std::pair<StatementList, const std::optional<statements::TextRows>*> filled[] = {
      {StatementList::NationalNotes, &d.nationalNotes},
      {StatementList::ProsecLines, &d.prosecLines},
      {StatementList::ProsecSectors, &d.prosecSectors},
      {StatementList::TreatyGrounds, &d.treatyGrounds},
      {StatementList::TipatGrounds, &d.tipatGrounds},
      {StatementList::AladiAgreements, &d.aladiAgreements},
      {StatementList::AladiCountries, &d.aladiCountries},
      {StatementList::Regulations, &d.regulations},
      {StatementList::Noms, &d.noms},
  };
  for (const auto& [list, rows] : filled) {
    // Rows that are absent leave the list as it is, while a present but empty set replaces what it
    // shows.
    if (!rows->has_value() || lists_.count(list) == 0) continue;
    statementModel(list)->setRows(**rows);
  }
  // The first row is selected where the list selects it; the regulations and
  // NOMs lists select nothing, so that no form opens by itself.
  for (StatementList l :
       {StatementList::NationalNotes, StatementList::ProsecLines, StatementList::ProsecSectors,
        StatementList::TreatyGrounds, StatementList::TipatGrounds, StatementList::AladiAgreements,
        StatementList::AladiCountries}) {
    if (lists_.count(l) != 0 && statementModel(l)->rowCount() > 0)
      statementView(l)->setCurrentIndex(statementModel(l)->index(0, 0));
  }
  if (statementModel(StatementList::AladiAgreements)->rowCount() > 0) onAgreementSelected();
  // Cleared before the call below, which returns at once while filling_ is set.
  filling_ = false;
  onTabShown(currentIndex());
}

void MeasureSheet::onTabShown(int index) {
  if (filling_) return;
  const Tab tab = static_cast<Tab>(index);
  const auto it = children_.find(tab);
  // A list already read for this line is not due, so coming back to its tab starts no new read.
  if (it != children_.end() && it->second.due) loadChild(tab);
}

// Reads the tab's list for the current line whether it is due or not; the due test is
// onTabShown's. With no line the list is emptied without a read.
void MeasureSheet::loadChild(Tab tab) {
  ChildList& c = children_.at(tab);
  c.due = false;
  if (!hasLine()) {
    c.model->setRows({});
    return;
  }
  const LineRow line = this->line();
  if (c.asked == line) return;  // its answer is on the way
  // Remembered until the answer comes, so that leaving the tab and returning, or activating a row,
  // does not ask twice for the same line.
  c.asked = line;
  reader_.ask(childLane(tab),
              statements::statementJob([this, tab, line, spec = c.spec,
                                        forms = source_.forms](statements::StatementRunner& runner) {
                // Filled by the job and shared with the answer, which passes the rows and the
                // errors on together.
                auto read = std::make_shared<ChildRead>();
                read->tab = tab;
                read->rows = LineDetailsLoader(runner, forms).childRows(*spec, line, read->errors);
                return [this, line, read] {
                  // Cleared before the line is compared, so that a dropped answer does not block a
                  // later read.
                  children_.at(read->tab).asked.reset();
                  if (this->line() == line) showChild(*read);
                };
              }));
}

// The common end of both ways in: a read that came along with the details and one made by
// loadChild. Errors are shown after the rows are in place.
void MeasureSheet::showChild(const ChildRead& read) {
  ChildList& c = children_.at(read.tab);
  c.due = false;
  c.model->setRows(read.rows);
  ++c.reads;
  showErrors(read.errors);
}

void MeasureSheet::onChildActivated(Tab tab, const QModelIndex& index) {
  const ChildList& c = children_.at(tab);
  // A form number of 0 means that the rows of this list open no form.
  if (!index.isValid() || c.spec->formNumber == 0) return;
  // The record's number is the last column of the list's definition: with five columns it is read
  // from column 4. Text that is not a number gives 0.
  const data::SysId sysId = c.model->text(index.row(), static_cast<int>(c.spec->columns.size()) - 1).toInt();
  if (!context_.dispatch.has(c.spec->formNumber)) return;
  context_.dispatch.run(c.spec->formNumber, formCall(forms::RequestChange, sysId), request_);
  // Read again without regard to the due mark, as the form may have changed the rows.
  loadChild(tab);
}

// A negative source column means that the list carries no record number; the form is then called
// with 0.
data::SysId MeasureSheet::sysIdAt(StatementList list, const QModelIndex& index) const {
  const int source = statementListSysIdSource(list);
  return source < 0 ? 0 : statementModel(list)->text(index.row(), source).toInt();
}

void MeasureSheet::showErrors(const QStringList& errors) { context_.messages(window(), errors); }

void MeasureSheet::fillProsecSectors() {
  const QModelIndex i = statementView(StatementList::ProsecLines)->currentIndex();
  // With no current line in the list, the pending read is dropped before the sectors are cleared,
  // or its answer could fill them again.
  if (!i.isValid()) {
    reader_.forget(QStringLiteral("prosec"));
    statementModel(StatementList::ProsecSectors)->setRows({});
    return;
  }
  const QString code = statementModel(StatementList::ProsecLines)->text(i.row(), 0);
  showStatementRows(
      QStringLiteral("prosec"), StatementList::ProsecSectors,
      [code](LineDetailsLoader& loader, QStringList& errors) { return loader.prosecSectors(code, errors); });
}

// The common path of the two lists that depend on a row chosen in another list. `read` runs inside
// the job, so it should carry its values by copy and touch no widget, as both callers do with the
// texts they pass.
void MeasureSheet::showStatementRows(
    const QString& lane, StatementList list,
    std::function<statements::TextRows(LineDetailsLoader&, QStringList&)> read) {
  const LineRow line = this->line();
  reader_.ask(lane, statements::statementJob([this, list, line, read = std::move(read),
                                              forms = source_.forms](statements::StatementRunner& runner) {
                LineDetailsLoader loader(runner, forms);
                auto errors = std::make_shared<QStringList>();
                auto rows = std::make_shared<statements::TextRows>(read(loader, *errors));
                return [this, list, line, rows, errors] {
                  // The browse may have moved to another line while the job ran; its details bring
                  // their own rows, and these would overwrite them.
                  if (this->line() != line) return;
                  statementModel(list)->setRows(*rows);
                  if (statementModel(list)->rowCount() > 0)
                    statementView(list)->setCurrentIndex(statementModel(list)->index(0, 0));
                  showErrors(*errors);
                };
              }));
}

// Selecting an agreement just puts its full text in the tooltip; its countries are read on a
// double click, in onAgreementActivated.
void MeasureSheet::onAgreementSelected() {
  const QModelIndex i = statementView(StatementList::AladiAgreements)->currentIndex();
  statementView(StatementList::AladiAgreements)
      ->setToolTip(i.isValid() ? statementModel(StatementList::AladiAgreements)->text(i.row(), 0)
                               : QString());
}

void MeasureSheet::onAgreementActivated(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QString code = line().fraccion;
  const QString acuerdo = statementModel(StatementList::AladiAgreements)->text(index.row(), 0);
  // The countries depend on both the line and the agreement, so both are taken now and not when
  // the job runs.
  showStatementRows(QStringLiteral("aladi"), StatementList::AladiCountries,
                    [code, acuerdo](LineDetailsLoader& loader, QStringList& errors) {
                      return loader.aladiCountries(code, acuerdo, errors);
                    });
}

// The form gets the address of the data context and the sheet's parent as its caller, so both must
// live as long as the form uses them.
FormCall MeasureSheet::formCall(int request, data::SysId sysId) const {
  return FormCall{request, sysId, &data_, caller_};
}

void MeasureSheet::markCurrentLine() { context_.selected->set(line().fraccion); }

// Gives an empty row when there is no line. An answer can therefore compare lines without a
// special case; use hasLine where no line must be told from an empty one.
LineRow MeasureSheet::line() const {
  if (!source_.currentLine) return {};
  return source_.currentLine().value_or(LineRow{});
}

bool MeasureSheet::hasLine() const { return source_.currentLine && source_.currentLine().has_value(); }

}  // namespace orvek::tariff
