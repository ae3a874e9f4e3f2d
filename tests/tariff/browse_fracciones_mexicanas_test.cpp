#include "tariff/browse_fracciones_mexicanas.h"

#include <set>

#include <gtest/gtest.h>

#include "kits/statements/sql_file_statement_runner.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"

namespace orvek::tariff {
namespace {

using test::BackendTest;

// The ticks (from 1) at which the refresh test is due when the highlighted
// row changes at the given ticks (0: before the first tick; a change at tick
// t comes after that tick).
std::vector<int> dueTicks(const std::set<int>& changes, int ticks) {
  RefreshDebounce d;
  d.changed();
  std::vector<int> due;
  for (int t = 0; t <= ticks; ++t) {
    if (t > 0 && d.tick()) due.push_back(t);
    if (changes.count(t) != 0) d.changed();
  }
  return due;
}

TEST(RefreshDebounceTest, RefreshesTwoTicksAfterTheLastChangeAndNeverWhileTheRowKeepsChanging) {
  std::set<int> everyTick;
  for (int t = 0; t <= 30; ++t) everyTick.insert(t);
  std::set<int> everySecondTick;
  for (int t = 0; t <= 30; t += 2) everySecondTick.insert(t);
  struct Case {
    const char* what;
    std::set<int> changes;
    std::vector<int> due;
  };
  const std::vector<Case> cases = {
      {"a change at tick 0, then re-tests every third tick", {0}, {2, 5, 8, 11}},
      {"a change at tick 4", {0, 4}, {2, 6, 9}},
      {"a change at every tick", everyTick, {}},
      {"a change at every second tick", everySecondTick, {2, 4, 6, 8, 10}},
      {"changes at ticks 0 to 5", {0, 1, 2, 3, 4, 5}, {7, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(dueTicks(c.changes, 11), c.due) << c.what;
}

class OlderBrowseTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    const QString error = fixture::build(db());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    runner_ = std::make_unique<statements::SqlFileStatementRunner>(*context_);
    forms_ = data::SqlForms::forContext(*context_);
    loader_ = std::make_unique<LineDetailsLoader>(*runner_, forms_);
    readList();
  }

  void TearDown() override {
    loader_.reset();
    runner_.reset();
    context_.reset();
    BackendTest::TearDown();
  }

  void readList() {
    auto rows = runner_->run(mainListStatement(forms_));
    ASSERT_TRUE(rows.ok());
    browse_.setList(std::move(rows.value()));
  }

  void insert(const char* table, const fixture::Values& values) {
    const QString e = fixture::insert(db(), QString::fromLatin1(table), values);
    ASSERT_TRUE(e.isEmpty()) << e.toStdString();
  }

  // The refresh of the row with that SYSID, in few statements and one by one,
  // which must agree.
  LineDetails detailsOf(int sysId) {
    int row = -1;
    for (int i = 0; i < browse_.model().size(); ++i) {
      if (browse_.model().lineRow(i).sysId == sysId) row = i;
    }
    EXPECT_TRUE(browse_.selectRow(row)) << sysId;
    selected_.clear();
    const auto line = browse_.beginRefresh();
    EXPECT_TRUE(line.has_value());
    if (!line) return {};
    const LineDetails d = loader_->load(*line);
    EXPECT_EQ(d, loader_->loadStepByStep(*line)) << sysId;
    return d;
  }

  std::unique_ptr<data::DataContext> context_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  data::SqlForms forms_;
  std::unique_ptr<LineDetailsLoader> loader_;
  FraccionSeleccionada selected_;
  BrowseFraccionesMexicanas browse_{selected_};
};

std::vector<Tab> enabledTabs(const LineDetails& d) {
  std::vector<Tab> out;
  for (const auto& [tab, on] : d.tabEnabled) {
    if (on) out.push_back(tab);
  }
  return out;
}

TEST_P(OlderBrowseTest, RefreshesOnlyWhenTheRowDiffersFromTheHandOverAndWritesItsCode) {
  selected_.set(QStringLiteral("01012101"));
  ASSERT_TRUE(browse_.selectRow(browse_.locate(QStringLiteral("01012101"))));
  EXPECT_FALSE(browse_.refreshDue());
  EXPECT_FALSE(browse_.beginRefresh());
  ASSERT_TRUE(browse_.selectRow(browse_.locate(QStringLiteral("01012999"))));
  ASSERT_TRUE(browse_.beginRefresh());
  EXPECT_EQ(selected_.value(), QStringLiteral("01012999"));
  EXPECT_FALSE(browse_.refreshDue());
  // A line handed over that no row has: the list stands on the next one and the hand-over is emptied.
  selected_.set(QStringLiteral("01012150"));
  EXPECT_EQ(browse_.takeHandedOverRow(), browse_.locate(QStringLiteral("01012999")));
  EXPECT_TRUE(selected_.isEmpty());
  EXPECT_FALSE(browse_.takeHandedOverRow());
}

TEST_P(OlderBrowseTest, DecidesTheTabsOfEachLevelWithoutNico) {
  struct Case {
    int sysId;
    const char* what;
    std::vector<Tab> enabled;
    size_t decided;  // tabs whose state the refresh set
  };
  std::vector<Tab> every;
  for (Tab t : tabsOf(BrowseVariant::Older)) {
    if (t != Tab::Fracciones) every.push_back(t);
  }
  const std::vector<Case> cases = {
      // every measure of the line, whatever NICO its rows carry
      {5, "line", every, 14},
      {7, "the same line on another row", every, 14},
      {8, "line with a former line only", {Tab::NotasNacionales, Tab::FracAnterior}, 14},
      // TLC is switched off without a count
      {3, "heading of 4 digits", {Tab::NotasNacionales}, 14},
      {4, "subheading with PROSEC rows of its own", {Tab::NotasNacionales, Tab::Prosec}, 14},
      // PROSEC keeps its state; NOTAS EXP. is off for codes under 4 characters
      {2, "chapter", {}, 13},
      {1, "section", {}, 13},
      {10, "level 0", {}, 14},
  };
  for (const Case& c : cases) {
    const LineDetails d = detailsOf(c.sysId);
    EXPECT_EQ(enabledTabs(d), c.enabled) << c.what;
    EXPECT_EQ(d.tabEnabled.size(), c.decided) << c.what;
    EXPECT_EQ(d.tabEnabled.count(Tab::Noms), 0u) << c.what;
    EXPECT_TRUE(d.errors.isEmpty()) << c.what << ": " << d.errors.join(QLatin1Char('|')).toStdString();
  }
}

TEST_P(OlderBrowseTest, BuildsTheTextsAndListsOfTheLineAlone) {
  const QString head = QStringLiteral(
      " SECCION I\r\n   Animales vivos y productos del reino animal\r\nCAPITULO 01\r\n   Animales "
      "vivos\r\n\r\n");
  // The row with NICO 01: its own NICO plays no part.
  const LineDetails d = detailsOf(7);
  EXPECT_EQ(
      d.leyenda.toStdString(),
      (head + QStringLiteral("0101  Caballos, asnos, mulos y burdéganos, vivos.\r\n0101.21 -- Reproductores "
                             "de raza pura.\r\n0101.21.01  Yeguas reproductoras de raza pura."))
          .toStdString());
  EXPECT_TRUE(d.informacionGeneral.startsWith(
      QStringLiteral("0101.21.01   Yeguas reproductoras de raza pura.\r\n\r\n        INFORMACION DE "
                     "IMPORTACION \r\n\r\nPermiso previo de SE.\r\n")))
      << d.informacionGeneral.toStdString();
  EXPECT_TRUE(d.picturesApply);
  EXPECT_EQ(d.pictureCount, 3);
  // Grounds whose country has a treaty row, in treaty order; no TIPAT list.
  ASSERT_TRUE(d.treatyGrounds);
  EXPECT_EQ(*d.treatyGrounds,
            (statements::TextRows{{"1", "01012101", "USA", "1", "Ex.", "30/06/20", "Nota del fundamento"}}));
  EXPECT_FALSE(d.tipatGrounds);
  EXPECT_FALSE(d.regulations);
  EXPECT_FALSE(d.noms);

  QStringList errors;
  const statements::TextRows regulations =
      loader_->childRows(regulationsChildList(), browse_.currentLine(), errors);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(regulations,
            (statements::TextRows{
                {"ACUERDO SADER", "Comp", "Siempre", "Art. 1", "01/01/21", "01012101", "1"},
                {"ACUERDO SEMARNAT", "Comp 00", "Solo machos", "Art. 2", "01/02/21", "01012101", "2"}}));
  EXPECT_EQ(regulationsChildList().formNumber, 10);
  EXPECT_EQ(loader_->childRows(*childList(Tab::Cupos), browse_.currentLine(), errors).size(), 1u);

  const LineDetails chapter = detailsOf(2);
  EXPECT_EQ(chapter.leyenda, head + QStringLiteral("01  Animales vivos."));
  EXPECT_EQ(chapter.informacionGeneral, QStringLiteral("01   Animales vivos.\r\n\r\n"));
  EXPECT_FALSE(chapter.picturesApply);

  const LineDetails heading = detailsOf(3);
  ASSERT_TRUE(heading.nationalNotes);
  EXPECT_EQ(heading.nationalNotes->size(), 4u);  // the 8-digit rows under the heading
  EXPECT_FALSE(heading.picturesApply);

  const LineDetails sub = detailsOf(4);
  EXPECT_TRUE(sub.prosecLines->empty());
  EXPECT_TRUE(sub.prosecSectors->empty());

  const LineDetails none = detailsOf(10);
  EXPECT_TRUE(none.leyenda.isEmpty());
  EXPECT_TRUE(none.informacionGeneral.isEmpty());
  EXPECT_FALSE(none.picturesApply);
}

TEST_P(OlderBrowseTest, AgreementWithAnApostropheFillsItsList) {
  const QString agreement = QStringLiteral("AAP.CE 55 'Autos' O'Brien");
  insert("sAladi2", {{"SYSID", 3},
                     {"FRACCION", QStringLiteral("01012999")},
                     {"ACUERDO", agreement},
                     {"PAIS", QStringLiteral("ARG")},
                     {"TASATXT", QStringLiteral("20")},
                     {"DOF", QStringLiteral("02/01/19")},
                     {"OBSERVACIONES", QStringLiteral("Obs 3")}});
  const LineDetails d = detailsOf(8);
  EXPECT_TRUE(d.tabEnabled.at(Tab::Aladi));
  EXPECT_EQ(*d.aladiAgreements, (statements::TextRows{{agreement}}));
  EXPECT_EQ(*d.aladiCountries, (statements::TextRows{{"3", "ARG", "Argentina", "20", "02/01/19", "Obs 3"}}));
  QStringList errors;
  EXPECT_EQ(loader_->aladiCountries(QStringLiteral("01012999"), agreement, errors).size(), 1u);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_P(OlderBrowseTest, WrapsALongNoteAndTheDescriptionTooltip) {
  // Blanks nearest after positions 45 and 92 stand at 47 and 95.
  const QString note = QString(46, QLatin1Char('a')) + QLatin1Char(' ') + QString(47, QLatin1Char('b')) +
                       QLatin1Char(' ') + QString(5, QLatin1Char('c'));
  ASSERT_EQ(note.size(), 100);
  insert("sInformacionGeneral", {{"SYSID", 9},
                                 {"FRACCION", QStringLiteral("01012998")},
                                 {"NICO", QStringLiteral("00")},
                                 {"TIPOOPERACION", 1},
                                 {"ORDEN", 1},
                                 {"LEYENDA", QStringLiteral("Aviso automático.")},
                                 {"NOTA", note}});
  const QString description = QString(104, QLatin1Char('d')) + QLatin1Char(' ') +
                              QString(104, QLatin1Char('e')) + QLatin1Char(' ') +
                              QString(40, QLatin1Char('f'));
  ASSERT_EQ(description.size(), 250);
  insert("sFracciones", fixture::fraccion(11, "01012998", "0101.29.98", "", qPrintable(description), 5));
  readList();

  const LineDetails d = detailsOf(11);
  const QString expected = QStringLiteral("Aviso automático.\r\n   - ") + note.left(47) +
                           QStringLiteral("\r\n     ") + note.mid(46, 49) + QStringLiteral("\r\n     ") +
                           note.mid(95) + QStringLiteral("\r\n");
  EXPECT_TRUE(d.informacionGeneral.contains(expected)) << d.informacionGeneral.toStdString();

  const QModelIndex cell =
      browse_.model().index(browse_.currentRow(), static_cast<int>(MainColumn::Descripcion));
  EXPECT_EQ(browse_.model().data(cell, Qt::ToolTipRole).toString(),
            description.left(105) + QStringLiteral("\r\n") + description.mid(105, 105) +
                QStringLiteral("\r\n") + description.mid(210));
}

ORVEK_INSTANTIATE_BACKENDS(OlderBrowseTest);

}  // namespace
}  // namespace orvek::tariff
