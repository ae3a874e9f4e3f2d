/*
 * Pins the rules that decide what the tariff window refreshes, counts and lists, without opening a
 * database. Statements are built for a given set of SQL forms and checked as text, bound values
 * and column counts, while the tab, list and column definitions are compared with tables of
 * expected values. Several tests compare two definitions with each other, such as a tab's count
 * and its list, so a change to one side has to be made on the other too.
 */
#include <gtest/gtest.h>

#include "tariff/tariff_sql.h"
#include "tariff/tariff_tabs.h"

namespace orvek::tariff {
namespace {

// The level is decisive before the code: 01012101 at level 0 refreshes nothing, while the same
// code at level 5 turns on all three parts. General information is expected for the level 5 line
// alone; measure counts start at level 3.
TEST(RefreshPlan, DependsOnLevelAndCodeLength) {
  struct Case {
    int nivel;
    const char* code;
    bool details, generalInformation, countMeasures;
    size_t disabled;
  };
  const std::vector<Case> cases = {
      {0, "01012101", false, false, false, 15},  // every tab but FRACCIONES
      {1, "I", true, false, false, 13},         {2, "01", true, false, false, 13},
      {3, "0101", true, false, true, 0},        {4, "010121", true, false, true, 0},
      {5, "01012101", true, true, true, 0},
  };
  for (const Case& c : cases) {
    const RefreshPlan p = refreshPlan(c.nivel, QString::fromLatin1(c.code));
    EXPECT_EQ(p.details, c.details) << c.nivel;
    EXPECT_EQ(p.generalInformation, c.generalInformation) << c.nivel;
    EXPECT_EQ(p.countMeasures, c.countMeasures) << c.nivel;
    EXPECT_EQ(p.disable.size(), c.disabled) << c.nivel;
  }
  // With 16 tabs and 13 disabled, three stay open at a chapter. They are checked by name, because
  // the size alone would still match if a wrong tab were kept.
  const RefreshPlan chapter = refreshPlan(2, QStringLiteral("01"));
  for (Tab kept : {Tab::Fracciones, Tab::NotasNacionales, Tab::Prosec}) {
    EXPECT_EQ(std::count(chapter.disable.begin(), chapter.disable.end(), kept), 0)
        << tabTitle(kept).toStdString();
  }
}

// Tries both sides of each limit: 3 and 4 characters, then 8 and 9.
TEST(NotesCount, AppliesToCodesOfFourToEightCharacters) {
  EXPECT_FALSE(notesCountApplies(QStringLiteral("010")));
  EXPECT_TRUE(notesCountApplies(QStringLiteral("0101")));
  EXPECT_TRUE(notesCountApplies(QStringLiteral("01012101")));
  EXPECT_FALSE(notesCountApplies(QStringLiteral("010121010")));
}

TEST(MeasureCounts, FilterByNicoExactlyWhereTheTabsDo) {
  const std::vector<Tab> withoutNico = {Tab::Prosec, Tab::Tlc, Tab::Aladi, Tab::FracAnterior,
                                        Tab::ReglasOrigen};
  // The fixed size also keeps the loop below from passing on an empty list.
  ASSERT_EQ(measureCounts().size(), 14u);
  for (const MeasureCount& c : measureCounts()) {
    const bool expectNico = std::find(withoutNico.begin(), withoutNico.end(), c.tab) == withoutNico.end();
    EXPECT_EQ(c.byNico, expectNico) << c.table.toStdString();
    const data::Statement s =
        measureCountStatement(data::SqlForms(), c, QStringLiteral("01012101"), QStringLiteral("00"));
    EXPECT_EQ(s.bind(QStringLiteral(":code")).toString(), QStringLiteral("01012101"));
    // An invalid variant means that the statement has no :nico value at all. For the five tabs
    // above, the NICO passed in must be left out and not bound as an empty text.
    EXPECT_EQ(s.bind(QStringLiteral(":nico")).isValid(), expectNico) << c.table.toStdString();
    EXPECT_TRUE(s.text.contains(c.table));
    EXPECT_FALSE(s.text.contains(QStringLiteral("0101"))) << "values are bound, never inlined";
  }
  // A tab's count and its list must filter alike, otherwise the count would announce rows that the
  // list does not show, or the reverse. The assertion on end() stops the test before the iterator
  // is dereferenced.
  for (const ChildListDefinition& spec : childLists()) {
    const auto count = std::find_if(measureCounts().begin(), measureCounts().end(),
                                    [&](const MeasureCount& c) { return c.tab == spec.tab; });
    ASSERT_NE(count, measureCounts().end());
    EXPECT_EQ(spec.byNico, count->byNico) << spec.table.toStdString();
  }
}

TEST(SqlForms, UseEachBackendsForms) {
  struct Case {
    const char* driver;
    const char* notes;
    const char* tipat;
    const char* table;
  };
  // Each text is a fragment looked for inside the whole statement, so it holds just what differs
  // by backend: the length function, the cast type and the table name, which is bracketed with its
  // schema for QODBC, lower case for QPSQL and in its declared case for QSQLITE.
  const std::vector<Case> cases = {
      {"QODBC", "Len(FRACCION)=8 AND FRACCION LIKE :pattern",
       "CAST(A.FUNDAMENTO2 AS nvarchar(max))=:fundamento",
       "FROM [dbo].[sFracciones] ORDER BY FRACCION,SYSID"},
      {"QPSQL", "=8 AND FRACCION LIKE :pattern", "CAST(A.FUNDAMENTO2 AS text)=:fundamento",
       "FROM \"sfracciones\" ORDER BY"},
      {"QSQLITE", "length(rtrim(FRACCION))=8", "CAST(A.FUNDAMENTO2 AS TEXT)=:fundamento",
       "FROM \"sFracciones\" ORDER BY"},
  };
  for (const Case& c : cases) {
    const data::SqlForms forms = data::SqlForms::forDriver(QString::fromLatin1(c.driver));
    const data::Statement notes = notesCountStatement(forms, QStringLiteral("0101"));
    EXPECT_TRUE(notes.text.contains(QLatin1String(c.notes))) << notes.text.toStdString();
    // The heading becomes a prefix pattern, and the length condition in the text keeps the matches
    // to eight characters: 0101% takes 01012101 but not 010121.
    EXPECT_EQ(notes.bind(QStringLiteral(":pattern")).toString(), QStringLiteral("0101%"));
    const data::Statement tipat = tipatGroundsStatement(forms, QStringLiteral("01012101"));
    EXPECT_TRUE(tipat.text.contains(QLatin1String(c.tipat))) << tipat.text.toStdString();
    EXPECT_EQ(tipat.bind(QStringLiteral(":fundamento")).toString(), QStringLiteral("TIPAT"));
    const data::Statement main = mainListStatement(forms);
    EXPECT_TRUE(main.text.contains(QLatin1String(c.table))) << main.text.toStdString();
  }
  // The date is a fixed text of the statement and does not depend on the code, here a meaningless
  // x.
  EXPECT_EQ(
      treatyGroundsStatement(data::SqlForms(), QStringLiteral("x")).bind(QStringLiteral(":dof")).toString(),
      QStringLiteral("30/11/18"));
}

TEST(Statement, CountsTheColumnsOfItsSelectList) {
  const data::SqlForms forms;
  // The same 18 as the size of mainListColumns() in the last test; a column added to the statement
  // needs its definition there too.
  EXPECT_EQ(mainListStatement(forms).columnCount(), 18);
  EXPECT_EQ(regulationsStatement(forms, QStringLiteral("1"), QStringLiteral("2")).columnCount(), 11);
  EXPECT_EQ(aladiAgreementsStatement(forms, QStringLiteral("1")).columnCount(), 1);
  EXPECT_EQ(notesCountStatement(forms, QStringLiteral("0101")).columnCount(), 1);
  for (const ChildListDefinition& spec : childLists()) {
    // Hidden columns count as well, since spec.columns holds them beside the visible ones.
    EXPECT_EQ(childListStatement(forms, spec, QStringLiteral("1"), QStringLiteral("2")).columnCount(),
              static_cast<int>(spec.columns.size()))
        << spec.table.toStdString();
  }
}

// Keeps the order and also the empty headings of visible columns, so the comparison below notices
// a moved column as well as a missing one.
QStringList visibleHeadings(const std::vector<statements::ColumnDef>& columns) {
  QStringList out;
  for (const statements::ColumnDef& c : columns) {
    if (!c.hidden) out << c.heading;
  }
  return out;
}

TEST(ChildLists, ShowTheColumnsOfTheirTabs) {
  struct Case {
    Tab tab;
    QStringList shown;
    int form;
  };
  const std::vector<Case> cases = {
      {Tab::Tlc, {"Pais", "", "Tasa", "DOF", "Notas"}, 0},
      {Tab::Cupos, {"Adv Impo", "Adv Expo", "DOF", "Condición", "Vigencia"}, 2},
      {Tab::PreciosEst, {"Descripción", "UM", "Precio Dlls", "DOF", "Observaciones"}, 3},
      {Tab::FracAnterior, {"Anterior", "Actual"}, 0},
      {Tab::ReqPrevio, {"Descripción", "Observación", "DOF", "Nota"}, 4},
      {Tab::Rcg, {"Anexo", "Sector", "Condición", "DOF"}, 5},
      {Tab::Cuotas, {"Producto", "País", "Empresa", "Dolares", "DOF", "Porcentaje"}, 6},
      {Tab::Immex, {"Acuerdo", "Artículo", "Fundamento", "IMMEX", "Servicio", "Certificada", "DOF"}, 7},
      {Tab::ReglasOrigen, {"Rango", "Regla Aplicable", "Notas", "DOF"}, 8},
      {Tab::EmpComercial,
       {"Fraccion", "Artículo", "Inciso", "Tasa Región Fronteriza", "Tasa Franja Fronteriza", "Vigencia",
        "DOF"},
       9},
  };
  // Together with the lookup of each tab below, the equal sizes prove that no child list is left
  // out of the cases.
  ASSERT_EQ(childLists().size(), cases.size());
  for (const Case& c : cases) {
    const ChildListDefinition* spec = childList(c.tab);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(visibleHeadings(spec->columns), c.shown) << tabTitle(c.tab).toStdString();
    EXPECT_EQ(spec->formNumber, c.form) << tabTitle(c.tab).toStdString();
    // Every child list ends with its hidden row key; a column appended after it fails here.
    EXPECT_EQ(spec->columns.back().heading, QStringLiteral("Sys ID"));
    EXPECT_TRUE(spec->columns.back().hidden);
  }
}

// Compares all headings without a filter for hidden columns. The spellings are matched exactly and
// differ between lists, such as Notas and NOTAS or País and Pais, so they can't be unified without
// changing these cases.
TEST(StatementLists, ShowTheColumnsOfTheirQueues) {
  struct Case {
    StatementList list;
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {StatementList::ProsecLines, {"Fracción", "Descripción"}},
      {StatementList::ProsecSectors, {"Art.", "Sector", "", "Tasa", "DOF", "Observación"}},
      {StatementList::TreatyGrounds, {"País", "Tasa", "DOF", "Notas"}},
      {StatementList::TipatGrounds, {"Pais", "Tasa", "DOF", "NOTAS"}},
      {StatementList::AladiAgreements, {"Acuerdo"}},
      {StatementList::AladiCountries, {"Pais", "Tasa", "DOF", "Observaciones"}},
      {StatementList::Regulations, {"Acuerdo", "Complemento", "Condicion", "Fundamento", "DOF"}},
      {StatementList::Noms, {"Acuerdo", "Complemento", "Condicion", "Fundamento", "DOF"}},
      {StatementList::NationalNotes, {"Fracción", "Descripción"}},
  };
  for (const Case& c : cases) {
    QStringList shown;
    for (const statements::StatementColumn& col : statementListColumns(c.list)) shown << col.heading;
    EXPECT_EQ(shown, c.shown) << static_cast<int>(c.list);
  }
}

TEST(TabTitles, AreTheSheetsCaptions) {
  // The two blanks after the point belong to the expected caption.
  EXPECT_EQ(tabTitle(Tab::ReqPrevio), QStringLiteral("REQ.  PREVIO"));
  EXPECT_EQ(allTabs().size(), static_cast<size_t>(kTabCount));
  EXPECT_EQ(mainListColumns().size(), 18u);
  // MainColumn serves as an index into mainListColumns(), so the enumeration and the column list
  // must keep the same order.
  EXPECT_EQ(mainListColumns()[static_cast<int>(MainColumn::Nico)].heading, QStringLiteral("Sub"));
}

}  // namespace
}  // namespace orvek::tariff
