#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/sql_dialect.h"
#include "data/statement.h"
#include "tariff/tariff_tabs.h"

namespace orvek::data {
class DataContext;
}

// Statements of the tariff windows as values: text with `:name` placeholders
// and the values bound to them. Identifiers come from the builders below;
// every value from a row or from the user is bound.
namespace orvek::tariff {

using data::QueryParts;
using data::SqlForms;
using data::Statement;

// The NICO a statement compares with the row's NICO, or none for a statement
// on the 8-digit line alone (the older browse).
using NicoCondition = std::optional<QString>;

// One column of a list: its heading, the select-list expression, whether it
// is hidden, the decimal places it is shown with (-1: as read) and the group
// heading it stands under (empty: none).
struct ColumnDef {
  ColumnDef(QString heading, QString expression, bool hidden = false, int places = -1, QString group = {})
      : heading(std::move(heading)),
        expression(std::move(expression)),
        hidden(hidden),
        places(places),
        group(std::move(group)) {}
  QString heading;
  QString expression;
  bool hidden = false;
  int places = -1;
  QString group;
};

// Main list of the tariff browse: every sFracciones row in key order.
enum class MainColumn {
  SysId,
  Fraccion,
  FraccionPunto,
  Nico,
  Descripcion,
  UmClave,
  UmAbreviacion,
  AdvImpoTxt,
  AdvImpoNum,
  AdvExpoTxt,
  Dof,
  Nivel,
  Notas,
  Historico,
  ArancelEspecifico,
  TipoVehiculo,
  AplicaIsan,
  AplicaIeps,
};
const std::vector<ColumnDef>& mainListColumns();  // indexed by MainColumn
Statement mainListStatement(const SqlForms& forms);
// The main list's row with that SYSID (none when it is gone).
Statement mainListRowStatement(const SqlForms& forms, int sysId);
// The picker's list: 8-digit lines only (level 5), same columns plus the
// import rate type.
enum class PickerColumn {
  SysId,
  Fraccion,
  FraccionPunto,
  Descripcion,
  UmClave,
  UmAbreviacion,
  AdvImpoTxt,
  AdvImpoNum,
  TipoTasaAdvImpo,
  AdvExpoTxt,
};
const std::vector<ColumnDef>& pickerColumns();
Statement pickerStatement(const SqlForms& forms);
// Correlation of current and former lines in stored order: SYSID, current, former.
Statement correlationStatement(const SqlForms& forms);
// Quick-search list by short description: FRACCION, DECRIPCIONCORTA, CONSECUTIVO, DESCRIPCIONLARGA.
Statement quickSearchStatement(const SqlForms& forms);
// How many sFracciones rows hold the code.
Statement lineExistsStatement(const SqlForms& forms, const QString& code);

// The statements of the refresh, for the current row's code (trailing blanks
// removed) and NICO, each also in parts (RefreshStatements joins them).
QueryParts measureCountQuery(const MeasureCount& count, const QString& code, const NicoCondition& nico);
QueryParts chapterQuery(int chapter);
// The 8-digit lines of the heading. `indexed`: with a range of codes beside
// the LIKE, so that an index finds them (the same rows).
QueryParts notesQuery(const SqlForms& forms, const QString& heading, bool indexed = false);
QueryParts headingQuery(const QString& heading);
QueryParts subheadingQuery(const QString& subheading);
QueryParts lineQuery(const QString& code);
QueryParts nicoQuery(const QString& code, const QString& nico);
QueryParts generalInfoQuery(const QString& code, const NicoCondition& nico, int tipoOperacion);
// The rows of the three kinds at once (one pass over the table): text and
// note (LEYENDA and NOTA, or the observations for kind 3), ordered by ORDEN
// within a kind; the caller tells the kinds apart by TIPOOPERACION.
QueryParts generalInfoOfEveryKindQuery(const QString& code, const NicoCondition& nico);
QueryParts imagePathsQuery(const QString& code);
QueryParts prosecLinesQuery(const QString& code, bool indexed = false);  // `indexed` as for notesQuery
QueryParts prosecSectorsQuery(const QString& code);
QueryParts treatyGroundsQuery(const QString& code);
QueryParts tipatGroundsQuery(const SqlForms& forms, const QString& code);
// The older browse's treaty grounds: those whose country has a treaty row for
// the line, in the treaty's order (SYSID, FRACCION, PAIS, ORDEN, TASATXT, DOF,
// NOTAS: the columns of the other grounds lists, ORDEN in place of the second rate).
QueryParts treatyOrderGroundsQuery(const QString& code);
QueryParts aladiAgreementsQuery(const QString& code);
QueryParts aladiCountriesQuery(const QString& code, const QString& acuerdo);
QueryParts regulationsQuery(const QString& code, const QString& nico);
QueryParts nomsQuery(const QString& code, const QString& nico);

Statement measureCountStatement(const SqlForms& forms, const MeasureCount& count, const QString& code,
                                const NicoCondition& nico);
Statement chapterStatement(const SqlForms& forms, int chapter);  // SECCION, SECCIONNOMBRE, CAPITULONOMBRE
Statement notesCountStatement(const SqlForms& forms, const QString& heading);
Statement notesListStatement(const SqlForms& forms, const QString& heading);
Statement headingStatement(const SqlForms& forms, const QString& heading);
Statement subheadingStatement(const SqlForms& forms, const QString& subheading);
Statement lineStatement(const SqlForms& forms, const QString& code);
Statement nicoStatement(const SqlForms& forms, const QString& code, const QString& nico);
// tipoOperacion 1 import, 2 export (LEYENDA, NOTA), 3 observations (OBSERVACIONES, NOTAOBSERVACIONES).
Statement generalInfoStatement(const SqlForms& forms, const QString& code, const NicoCondition& nico,
                               int tipoOperacion);
Statement imageCountStatement(const SqlForms& forms, const QString& code);
Statement imagePathsStatement(const SqlForms& forms, const QString& code);  // RUTA in key order

Statement prosecLinesStatement(const SqlForms& forms, const QString& code);
Statement prosecSectorsStatement(const SqlForms& forms, const QString& code);
Statement treatyGroundsStatement(const SqlForms& forms, const QString& code);
Statement tipatGroundsStatement(const SqlForms& forms, const QString& code);
Statement treatyOrderGroundsStatement(const SqlForms& forms, const QString& code);
Statement aladiAgreementsStatement(const SqlForms& forms, const QString& code);
Statement aladiCountriesStatement(const SqlForms& forms, const QString& code, const QString& acuerdo);
Statement regulationsStatement(const SqlForms& forms, const QString& code, const QString& nico);
Statement nomsStatement(const SqlForms& forms, const QString& code, const QString& nico);

// A measure tab's list that follows the current line by itself.
struct ChildListDefinition {
  Tab tab;
  QString table;
  QString from;  // FROM clause pattern (with joins)
  QString lineColumn;
  bool byNico;
  QString orderBy;                 // ORDER BY pattern (key order)
  std::vector<ColumnDef> columns;  // the last one is the row's SYSID (hidden)
  int formNumber;                  // update procedure number of its form; 0 = none
};
const std::vector<ChildListDefinition>& childLists();
const ChildListDefinition* childList(Tab tab);
// The older browse's regulations: a list of their own that follows the line
// and opens the regulation form (number 10).
const ChildListDefinition& regulationsChildList();
// The list a browse shows on a measure tab: the older browse's own
// regulations list, otherwise childList(tab) (null: the tab has no list).
const ChildListDefinition* browseChildList(Tab tab, BrowseVariant variant);
// The list's rows for the line; its NICO is compared only when the list has
// one and `nico` holds one.
QueryParts childListQuery(const ChildListDefinition& spec, const QString& code, const NicoCondition& nico);
Statement childListStatement(const SqlForms& forms, const ChildListDefinition& spec, const QString& code,
                             const NicoCondition& nico);

// A list filled by the refresh's statements: its columns refer to the result
// columns by position.
struct StatementColumn {
  QString heading;
  int source;  // 0-based position in the statement's row
  QString group;
};
enum class StatementList {
  ProsecLines,
  ProsecSectors,
  TreatyGrounds,
  TipatGrounds,
  AladiAgreements,
  AladiCountries,
  Regulations,
  Noms,
  NationalNotes,
};
const std::vector<StatementColumn>& statementListColumns(StatementList list);
// The position of the row's SYSID in the statement's row, or -1.
int statementListSysIdSource(StatementList list);

}  // namespace orvek::tariff
