#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "data/sys_id.h"
#include "kits/statements/statement_runner.h"
#include "tariff/tariff_sql.h"
#include "tariff/tariff_tabs.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

// The fields of an sFracciones row that the refresh works on.
struct LineRow {
  data::SysId sysId = 0;
  QString fraccion;  // code without dots, trailing blanks removed
  QString fraccionPunto;
  QString nico;  // trailing blanks removed
  QString descripcion;
  int nivel = 0;
  // Which browse the row is refreshed for; the older one ignores `nico`.
  BrowseVariant variant = BrowseVariant::Current;

  bool operator==(const LineRow&) const = default;
};

// The NICO condition of the row's statements: its NICO in the current
// browse, none (the line alone) in the older one.
NicoCondition nicoCondition(const LineRow& row);

// Everything the refresh rebuilds for one row. A list or tab absent from the
// value is one the refresh leaves as it was.
struct LineDetails {
  QString leyenda;
  QString informacionGeneral;
  std::map<Tab, bool> tabEnabled;
  std::optional<statements::TextRows> nationalNotes;
  std::optional<statements::TextRows> prosecLines;
  std::optional<statements::TextRows> prosecSectors;  // for the first PROSEC line
  std::optional<statements::TextRows> treatyGrounds;  // in the older browse: in treaty order
  std::optional<statements::TextRows> tipatGrounds;   // current browse only
  std::optional<statements::TextRows> aladiAgreements;
  std::optional<statements::TextRows> aladiCountries;  // for the first agreement
  std::optional<statements::TextRows> regulations;  // current browse only (the older one lists them itself)
  std::optional<statements::TextRows> noms;         // current browse only
  bool picturesApply = false;                       // 8-digit rows
  long long pictureCount = 0;
  QString firstPicture;  // RUTA of the first picture, empty when none
  // Messages for the user, in the order the failures happened: a fixed
  // Spanish prefix followed by the driver's text.
  QStringList errors;

  bool operator==(const LineDetails&) const = default;
};

// What the statements of a refresh read for a row, before it is put together
// into LineDetails: the legend's values, the national notes, the general
// information, the pictures, the measure counts that ran and the statement
// lists that were read (for tabs whose count is not 0).
struct LineReadings {
  LegendData legend;
  long long notesCount = 0;
  statements::TextRows notes;
  GeneralInfoData generalInfo;
  long long pictureCount = 0;
  QString firstPicture;  // trailing blanks removed
  std::map<Tab, long long> counts;
  std::map<StatementList, statements::TextRows> lists;
  QStringList errors;
  // Nothing could be read (the server was lost): the legend and the general
  // information say so instead of showing empty values.
  bool unread = false;
  // The rows of the list of the tab on top, when the refresh read them with
  // the rest (as the statement gives them, decimals not yet formatted).
  std::optional<statements::TextRows> onTop;
};

// Puts the readings of a row together the way the refresh shows them.
LineDetails assembleDetails(const LineRow& row, const LineReadings& readings);

// Builds the details of the current row of the tariff browse from the
// database. Belongs to the thread of its runner.
class LineDetailsLoader {
 public:
  LineDetailsLoader(statements::StatementRunner& runner, data::SqlForms forms);

  // The refresh in one statement: every row list and the single values
  // (RefreshStatements). When it fails, the refresh runs again one statement
  // per piece, so that each failure is reported with its own message and the
  // other pieces still show; when it failed because the connection is lost,
  // the details are left unread with that one message.
  LineDetails load(const LineRow& row);
  // load(), and the rows of `onTop` (the list a browse shows on its measure
  // tab on top) into `onTopRows` when the details leave its tab switched on,
  // none otherwise. The list comes in the refresh's own statement; only
  // when the refresh runs piece by piece is it read by a statement of its
  // own, its failure added to `errors`.
  LineDetails load(const LineRow& row, const ChildListDefinition& onTop,
                   std::optional<statements::TextRows>& onTopRows, QStringList& errors);
  // The refresh one statement per piece (about 35 for a line with rows in
  // every measure table), each failure reported with its own prefix. Once a
  // statement finds the connection lost, the pieces after it are left unread
  // without a statement or a message of their own.
  LineDetails loadStepByStep(const LineRow& row);

  // The pieces the window runs on its own.
  statements::TextRows prosecSectors(const QString& code, QStringList& errors);
  statements::TextRows aladiCountries(const QString& code, const QString& acuerdo, QStringList& errors);
  // Picture count and paths of a line, in key order; count 0 on failure.
  long long pictureCount(const QString& code, QStringList& errors);
  QString picturePath(const QString& code, int index, QStringList& errors);  // index from 1
  // The rows of a measure tab's list for the line.
  statements::TextRows childRows(const ChildListDefinition& spec, const LineRow& row, QStringList& errors);

  const data::SqlForms& forms() const { return forms_; }

 private:
  // Runs a statement; on failure records prefix + driver text and returns
  // nothing. Nothing runs once the connection was found lost.
  std::optional<statements::TextRows> read(const data::Statement& statement, const QString& prefix,
                                           QStringList& errors);
  // The refresh in one statement (with the list `onTop`, when given).
  LineDetails loadJoined(const LineRow& row, const ChildListDefinition* onTop,
                         std::optional<statements::TextRows>* onTopRows);
  // The rows of a tab's list with their decimals shown as the list shows them.
  static statements::TextRows formatted(const ChildListDefinition& spec, statements::TextRows rows);
  // read(), with no rows on failure.
  statements::TextRows runOrReport(const data::Statement& statement, const QString& prefix,
                                   QStringList& errors);
  void readLegend(const LineRow& row, LineReadings& r);
  void readGeneralInformation(const LineRow& row, LineReadings& r);
  void readMeasures(const LineRow& row, LineReadings& r);

  statements::StatementRunner& runner_;
  data::SqlForms forms_;
  bool lost_ = false;  // a statement of this load found the connection lost
};

}  // namespace orvek::tariff
