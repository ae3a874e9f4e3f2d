#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QTabWidget>

#include "data/background_reader.h"
#include "data/sys_id.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/ui/tariff_window_context.h"

class QPlainTextEdit;
class QTableView;

namespace orvek::tariff {

// The rows of a measure tab's list read for a line, and the messages of its failure.
struct ChildRead {
  Tab tab = Tab::Fracciones;
  statements::TextRows rows;
  QStringList errors;
};

// What a sheet of measures follows: the line whose details it shows (none
// while there is none), the forms of its statements and the browse it
// belongs to. `currentLine` is called on the GUI thread.
struct SheetSource {
  std::function<std::optional<LineRow>()> currentLine;
  data::SqlForms forms;
  BrowseVariant variant = BrowseVariant::Current;
};

// The sheet of a Mexican tariff browse: the legend, the notes and one tab per
// kind of measure. Tab i is Tab(i); the older browse's sheet has no NOMs tab,
// shows its treaty grounds without the TIPAT list and its regulations as a
// list of their own. The child lists read their rows only while their tab is
// on top; the statement lists are filled by the browse's refresh. Every read
// runs on the window's background reader; an answer for a line the browse no
// longer stands on is dropped. Belongs to the GUI thread.
class MeasureSheet : public QTabWidget {
  Q_OBJECT

 public:
  // `dataContext` is the browse's data context and `parent` its window: the forms
  // the sheet opens share the one and are modal over the other. `reader`
  // reads the sheet's lists in the background.
  MeasureSheet(const TariffWindowContext& context, SheetSource source, data::DataContext& dataContext,
               int request, data::BackgroundReader& reader, QWidget* parent);
  // The sheet of the current browse, following its current row.
  MeasureSheet(const TariffWindowContext& context, BrowseFraccionesMexicanasNew& browse,
               data::DataContext& dataContext, int request, data::BackgroundReader& reader, QWidget* parent);

  // Shows what a refresh built: texts, tab states and statement lists; the
  // child lists become due. `onTop` holds the list on top when the refresh
  // read it; otherwise the list on top (if due) is read now.
  void apply(const LineDetails& details, const std::optional<ChildRead>& onTop = std::nullopt);
  // The tab on top when it holds a child list, which a refresh reads with the details.
  std::optional<Tab> childListOnTop() const;

  QPlainTextEdit* legend() const { return legend_; }
  QTableView* childView(Tab tab) const;
  statements::TextRowsModel* childModel(Tab tab) const;
  QTableView* statementView(StatementList list) const;
  statements::TextRowsModel* statementModel(StatementList list) const;
  QTabWidget* treatyGroundsSheet() const { return groundsSheet_; }
  // How many times the child list of a tab has read its rows.
  int childReads(Tab tab) const;

 private:
  struct ChildList {
    const ChildListDefinition* spec = nullptr;
    QTableView* view = nullptr;
    statements::TextRowsModel* model = nullptr;
    bool due = true;
    int reads = 0;
    std::optional<LineRow> asked;  // the line of a read not yet answered
  };
  struct StatementListView {
    QTableView* view = nullptr;
    statements::TextRowsModel* model = nullptr;
  };

  QTableView* makeView(statements::TextRowsModel* model);
  QTableView* addStatementList(StatementList list);
  QWidget* addChildList(Tab tab, QWidget* extra = nullptr);
  void loadChild(Tab tab);
  void showChild(const ChildRead& read);
  void onTabShown(int index);
  void onChildActivated(Tab tab, const QModelIndex& index);
  data::SysId sysIdAt(StatementList list, const QModelIndex& index) const;
  void showErrors(const QStringList& errors);
  void fillProsecSectors();
  // Reads a statement list in the background (one lane per list) and shows
  // it with its first row selected, unless the browse has moved to another line.
  void showStatementRows(const QString& lane, StatementList list,
                         std::function<statements::TextRows(LineDetailsLoader&, QStringList&)> read);
  void onAgreementSelected();
  void onAgreementActivated(const QModelIndex& index);
  void markCurrentLine();
  FormCall formCall(int request, data::SysId sysId) const;
  // The line followed; an empty row when there is none.
  LineRow line() const;
  bool hasLine() const;

  const TariffWindowContext& context_;
  SheetSource source_;
  data::DataContext& data_;
  QWidget* caller_;
  int request_;
  data::BackgroundReader& reader_;
  QPlainTextEdit* legend_ = nullptr;
  QTabWidget* groundsSheet_ = nullptr;
  std::map<Tab, ChildList> children_;
  std::map<StatementList, StatementListView> lists_;
  bool filling_ = false;
  bool lineShown_ = false;  // a line's details were applied: until then every tab is disabled
};

}  // namespace orvek::tariff
