/*
 * Checks what the tariff browse and its loader produce for a selected line: which tabs are on, the
 * legend and general text, the statement lists, and the behaviour when statements fail. The
 * fixture builds a small tariff in the test database and opens a browse on it; tests pick lines by
 * SYSID, so 7, 6 and 5 stand for one code with NICO 01, with NICO 00 and without NICO. Some tests
 * go through the browse, others put a recording or failing runner between a loader and the real
 * one. Those compare the load that joins its work into at most one statement with the step-by-step
 * load, which must give equal details.
 */
#include "tariff/line_details.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include "data/messages.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "support/test_database.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/tariff_fixture.h"

namespace orvek::tariff {
namespace {

using test::BackendTest;

class LineDetailsTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // The base SetUp can skip the test; going on would then build the fixture on a database that
    // is not to be used.
    if (IsSkipped()) return;
    const QString error = fixture::build(db());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    runner_ = std::make_unique<statements::SqlFileStatementRunner>(*context_);
    forms_ = data::SqlForms::forContext(*context_);
    // The browse takes the runner, the forms and selected_, so all of them must be set before this
    // line. It shares selected_ with the test: selecting a row changes it, and the test hands
    // codes over through it.
    browse_ = std::make_unique<BrowseFraccionesMexicanasNew>(*runner_, forms_, selected_);
    // Rows must be loaded first, because rowOf searches the model that this call fills.
    ASSERT_TRUE(browse_->loadList().ok());
  }

  // Releases in the reverse order of SetUp, since the browse uses the runner and the runner uses
  // the context. The base TearDown comes last, after everything that works on db() is gone.
  void TearDown() override {
    browse_.reset();
    runner_.reset();
    context_.reset();
    BackendTest::TearDown();
  }

  // The row of the main list with the given SYSID.
  int rowOf(int sysId) {
    for (int i = 0; i < browse_->model().size(); ++i) {
      if (browse_->model().lineRow(i).sysId == sysId) return i;
    }
    // ADD_FAILURE does not stop the test, so the caller continues with -1 as the row.
    ADD_FAILURE() << "no row " << sysId;
    return -1;
  }
  // Selecting the row also refreshes the details and selected_. The tests finish with one result
  // before selecting the next line, as the reference leads to what the browse currently shows.
  const LineDetails& detailsOf(int sysId) { return browse_->setCurrentRow(rowOf(sysId)); }

  std::unique_ptr<data::DataContext> context_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  data::SqlForms forms_;
  FraccionSeleccionada selected_;
  std::unique_ptr<BrowseFraccionesMexicanasNew> browse_;
};

// Gives the tabs that are on, in the iteration order of tabEnabled. Expected lists must follow
// that order, because vectors are compared element by element. A tab that is off and a tab with no
// entry both drop out here.
std::vector<Tab> enabledTabs(const LineDetails& d) {
  std::vector<Tab> out;
  for (const auto& [tab, on] : d.tabEnabled) {
    if (on) out.push_back(tab);
  }
  return out;
}

TEST_P(LineDetailsTest, EnablesExactlyTheTabsWithRowsForTheLineAndItsNico) {
  struct Case {
    int sysId;
    const char* what;
    std::vector<Tab> enabled;
    size_t decided;  // tabs whose state the refresh set
  };
  const std::vector<Tab> lineOnly = {Tab::NotasNacionales, Tab::Prosec,       Tab::Tlc,
                                     Tab::Aladi,           Tab::FracAnterior, Tab::ReglasOrigen};
  const std::vector<Tab> nico00 = {Tab::NotasNacionales, Tab::Prosec,       Tab::Tlc,          Tab::Aladi,
                                   Tab::Regulaciones,    Tab::FracAnterior, Tab::ReglasOrigen, Tab::Noms};
  std::vector<Tab> every;
  // Fracciones is excluded, so the list holds the 15 tabs expected to be on for the line with NICO
  // 01.
  for (Tab t : allTabs()) {
    if (t != Tab::Fracciones) every.push_back(t);
  }
  const std::vector<Case> cases = {
      {7, "line with NICO 01", every, 15},
      {6, "line with NICO 00", nico00, 15},
      {5, "line without NICO", lineOnly, 15},
      {8, "line with a former line only", {Tab::NotasNacionales, Tab::FracAnterior}, 15},
      {3, "heading", {Tab::NotasNacionales}, 15},
      {4, "subheading in PROSEC", {Tab::NotasNacionales, Tab::Prosec}, 15},
      {2, "chapter", {}, 14},  // PROSEC is left as it was
      {1, "section", {}, 14},
      {10, "level 0", {}, 15},
  };
  for (const Case& c : cases) {
    const LineDetails& d = detailsOf(c.sysId);
    EXPECT_EQ(enabledTabs(d), c.enabled) << c.what;
    // The size separates "off" from "not decided", which enabledTabs cannot. Chapter and level 0
    // both give an empty list, but the chapter has 14 entries and level 0 has 15.
    EXPECT_EQ(d.tabEnabled.size(), c.decided) << c.what;
    EXPECT_TRUE(d.errors.isEmpty()) << c.what << ": " << d.errors.join(QLatin1Char('|')).toStdString();
  }
}

TEST_P(LineDetailsTest, BuildsTheLegendAndTheGeneralInformation) {
  // Section and chapter text open the legend of both the line and its chapter, so the two
  // expectations share this part.
  const QString head = QStringLiteral(
      " SECCION I\r\n   Animales vivos y productos del reino animal\r\nCAPITULO 01\r\n   Animales "
      "vivos\r\n\r\n");
  const LineDetails& line = detailsOf(7);
  // Below the chapter the legend adds one row per level: 0101, 0101.21, 0101.21.01 and then the
  // code with its NICO 01. Comparing as std::string keeps the accented text readable in a failure
  // message.
  EXPECT_EQ(
      line.leyenda.toStdString(),
      (head +
       QStringLiteral("0101  Caballos, asnos, mulos y burdéganos, vivos.\r\n0101.21 -- Reproductores de raza "
                      "pura.\r\n0101.21.01 Reproductores de raza pura.\r\n0101.21.01 01 Yeguas "
                      "reproductoras de raza pura."))
          .toStdString());
  EXPECT_EQ(line.informacionGeneral.toStdString(),
            QStringLiteral(
                "0101.21.01   01   Yeguas reproductoras de raza pura.\r\n\r\n        INFORMACION DE "
                "IMPORTACION \r\n\r\nPermiso previo de SE.\r\n\r\nCertificado zoosanitario.\r\n   - Se "
                "presenta ante la oficina de inspección de \r\n      sanidad agropecuaria en el punto de "
                "entrada.\r\n\r\n        INFORMACION DE EXPORTACION \r\n\r\nNo requiere ningún tipo de "
                "Regulación o Permiso para su Exportación.\r\n\r\n        OBSERVACIONES \r\n\r\nCupo "
                "anual.\r\n   - Vigente.\r\n")
                .toStdString());
  // The code handed over has neither dots nor NICO: 0101.21.01 with NICO 01 becomes 01012101.
  EXPECT_EQ(selected_.value(), QStringLiteral("01012101"));

  const LineDetails& chapter = detailsOf(2);
  EXPECT_EQ(chapter.leyenda, head + QStringLiteral("01  Animales vivos."));
  // A chapter gets its title only, without the import, export and remarks blocks.
  EXPECT_EQ(chapter.informacionGeneral, QStringLiteral("01   Animales vivos.\r\n\r\n"));
  EXPECT_FALSE(chapter.picturesApply);

  const LineDetails& none = detailsOf(10);
  EXPECT_TRUE(none.leyenda.isEmpty());
  EXPECT_TRUE(none.informacionGeneral.isEmpty());
}

TEST_P(LineDetailsTest, FillsTheStatementLists) {
  const LineDetails& d = detailsOf(7);
  // The lists are optional and are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(d.nationalNotes && d.prosecLines && d.prosecSectors && d.treatyGrounds && d.tipatGrounds &&
              d.aladiAgreements && d.aladiCountries && d.regulations && d.noms);
  EXPECT_EQ(d.nationalNotes->size(), 4u);
  EXPECT_EQ(d.nationalNotes->back(),
            (QStringList{QStringLiteral("0101.29.99"), QStringLiteral("Los demás.")}));
  EXPECT_EQ(d.prosecLines->size(), 3u);
  EXPECT_EQ(
      *d.prosecSectors,
      (statements::TextRows{{"4to", "I", "De la Industria Eléctrica", "5", "24/12/20", "Sin observación"}}));
  // published on 30/11/18: only in TIPAT
  EXPECT_EQ(
      *d.treatyGrounds,
      (statements::TextRows{{"1", "01012101", "USA", "Ex.", "Ex.", "30/06/20", "Nota del fundamento"}}));
  EXPECT_EQ(*d.tipatGrounds,
            (statements::TextRows{{"2", "01012101", "AUS", "Ex.", "Ex.", "30/11/18", "TIPAT"}}));
  EXPECT_EQ(*d.aladiAgreements, (statements::TextRows{{"AAP.CE 6"}, {"AAP.CE 8"}}));
  EXPECT_EQ(*d.aladiCountries, (statements::TextRows{{"1", "ARG", "Argentina", "100", "01/01/19", "Obs 1"}}));
  QStringList errors;
  // The details carry the countries of one agreement, here Argentina's row. Those of another
  // agreement are read on request through the loader, and AAP.CE 8 gives a different row.
  EXPECT_EQ(browse_->loader().aladiCountries(QStringLiteral("01012101"), QStringLiteral("AAP.CE 8"), errors),
            (statements::TextRows{{"2", "USA", "Estados Unidos de América", "50", "01/01/19", "Obs 2"}}));
  // the line's other NICO has a regulation and a NOM of its own
  ASSERT_EQ(d.regulations->size(), 1u);
  EXPECT_EQ(d.regulations->front().value(1), QStringLiteral("ACUERDO SADER"));
  EXPECT_EQ(d.regulations->front().value(10), QStringLiteral("1"));
  EXPECT_EQ(*d.noms, (statements::TextRows{{"ACUERDO NOMS", "NOM-001", "Cond", "Fund", "02/02/21", "1"}}));
  EXPECT_EQ(d.pictureCount, 3);
  EXPECT_EQ(d.firstPicture, QStringLiteral("img/uno.png"));
  // Pictures are numbered from 1, so with a count of three, number 3 is the last one.
  EXPECT_EQ(browse_->loader().picturePath(QStringLiteral("01012101"), 3, errors),
            QStringLiteral("img/tres.png"));

  const LineDetails& other = detailsOf(6);
  EXPECT_EQ(*other.regulations, (statements::TextRows{{"P2", "ACUERDO SEMARNAT", "Solo machos", "Art. 2",
                                                       "01/02/21", "", "", "", "Comp 00", "00", "2"}}));
  EXPECT_EQ(*other.noms,
            (statements::TextRows{{"ACUERDO NOMS 00", "NOM-002", "Cond 00", "Fund 00", "03/02/21", "2"}}));

  const LineDetails& sub = detailsOf(4);  // a 6-digit code in PROSEC lists nothing
  EXPECT_TRUE(sub.tabEnabled.at(Tab::Prosec));
  // The lists are present but empty, which differs from a list that was not filled at all.
  EXPECT_TRUE(sub.prosecLines->empty());
  EXPECT_TRUE(sub.prosecSectors->empty());
}

TEST_P(LineDetailsTest, ChildListsShowTheirColumnsForTheLineAndNico) {
  struct Case {
    Tab tab;
    QStringList nico01;  // the shown row for NICO 01
    size_t nico00Rows;
  };
  const std::vector<Case> cases = {
      {Tab::Tlc, {"01012101", "USA", "Estados Unidos de América", "Ex.", "30/06/20", "T-MEC", "1"}, 1},
      {Tab::Cupos, {"0", "Ex.", "03/03/21", "Cupo", "31/12/25", "01012101", "7", "1"}, 0},
      {Tab::PreciosEst, {"Yegua", "Pza", "1500.00", "04/04/21", "Por pieza", "01012101", "6", "1"}, 0},
      {Tab::FracAnterior, {"01011001", "01012101", "1"}, 1},
      {Tab::ReqPrevio, {"Permiso", "Obs", "05/05/21", "Nota", "01012101", "1"}, 0},
      {Tab::Rcg, {"Anexo 10", "Sector 1", "Condición", "06/06/21", "01012101", "1"}, 0},
      {Tab::Cuotas,
       {"Yeguas", "USA", "Todas", "1.500000000", "07/07/21", "12.250000000", "01012101", "1"},
       0},
      {Tab::Immex, {"Decreto IMMEX", "Anexo II", "Art. 4", "18", "6", "36", "08/08/21", "01012101", "1"}, 0},
      {Tab::ReglasOrigen, {"0101-0106", "Cambio de capítulo", "Ninguna", "09/09/21", "01012101", "1"}, 1},
      {Tab::EmpComercial, {"01012101", "5", "a", "2.5000", "0.0000", "31/12/24", "10/10/21", "1"}, 0},
  };
  // Forces a case to be added here whenever a child list is added.
  ASSERT_EQ(childLists().size(), cases.size());
  for (const Case& c : cases) {
    const ChildListDefinition* spec = childList(c.tab);
    ASSERT_NE(spec, nullptr);
    QStringList errors;
    const statements::TextRows rows =
        browse_->loader().childRows(*spec, browse_->model().lineRow(rowOf(7)), errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    // Must hold before front() is called on the rows.
    ASSERT_EQ(rows.size(), 1u) << tabTitle(c.tab).toStdString();
    EXPECT_EQ(rows.front(), c.nico01) << tabTitle(c.tab).toStdString();
    EXPECT_EQ(browse_->loader().childRows(*spec, browse_->model().lineRow(rowOf(6)), errors).size(),
              c.nico00Rows)
        << tabTitle(c.tab).toStdString();
  }
}

TEST_P(LineDetailsTest, AFailingCountIsReportedAndTheRefreshGoesOn) {
  // Dropping the table makes the RCG count fail for real. The name comes from forms_ so that it is
  // written as the backend in use needs it.
  ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("DROP TABLE ") + forms_.table(QStringLiteral("sRCG2"))));
  const LineDetails& d = detailsOf(7);
  ASSERT_EQ(d.errors.size(), 1);
  EXPECT_TRUE(d.errors.front().startsWith(QStringLiteral("Error al Contar RCG: ")))
      << d.errors.front().toStdString();
  // Something must follow the prefix, so the cause of the failure reaches the user along with the
  // name of the count.
  EXPECT_GT(d.errors.front().size(), QStringLiteral("Error al Contar RCG: ").size());
  // A failed count leaves an entry set to off rather than no entry; at() would throw if it were
  // missing.
  EXPECT_FALSE(d.tabEnabled.at(Tab::Rcg));
  EXPECT_TRUE(d.tabEnabled.at(Tab::Cuotas));
  EXPECT_TRUE(d.tabEnabled.at(Tab::EmpComercial));
}

TEST_P(LineDetailsTest, LocatesAndRepositionsOnHandedOverLines) {
  struct Case {
    const char* typed;
    int sysId;
  };
  // Three rows share 01012101 and the first of them, 5, is found. 0101215 is no code in the list,
  // so the search lands on the next one, 01012999 in row 8.
  const std::vector<Case> cases = {{"0101", 3}, {"01012101", 5}, {"0101215", 8}, {"", 2}, {"Z", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(browse_->model().lineRow(browse_->locate(QString::fromLatin1(c.typed))).sysId, c.sysId)
        << c.typed;
  }
  EXPECT_FALSE(browse_->repositionOnSelectedLine());  // nothing handed over
  selected_.set(QStringLiteral("01012999"));
  EXPECT_TRUE(browse_->repositionOnSelectedLine());
  EXPECT_EQ(browse_->currentLine().sysId, 8);
  EXPECT_EQ(selected_.value(), QStringLiteral("01012999"));  // set again by the refresh
  selected_.set(QStringLiteral("0102999"));                  // not in the tariff: the nearest following row
  EXPECT_TRUE(browse_->repositionOnSelectedLine());
  EXPECT_EQ(browse_->currentLine().sysId, 10);
}

// Passes statements on and keeps their texts.
class RecordingRunner : public statements::StatementRunner {
 public:
  explicit RecordingRunner(statements::StatementRunner& inner) : inner_(inner) {}
  Result<statements::TextRows> run(const data::Statement& s) override {
    // Recorded before running, so a failing statement counts too. Lower case lets one search text
    // match whatever case the backend's SQL uses.
    texts << s.text.toLower();
    return inner_.run(s);
  }
  QStringList texts;

 private:
  // Only a reference is kept, so the wrapped runner must outlive this one.
  statements::StatementRunner& inner_;
};

TEST_P(LineDetailsTest, FewStatementsGiveWhatOneStatementPerPieceGives) {
  for (int row = 0; row < browse_->model().size(); ++row) {
    const LineRow line = browse_->model().lineRow(row);
    SCOPED_TRACE(line.sysId);
    RecordingRunner recorder(*runner_);
    LineDetailsLoader loader(recorder, forms_);
    const LineDetails few = loader.load(line);
    // Has to be checked before loadStepByStep, which runs through the same recorder and adds its
    // own texts. The limit is "at most one" because a level 0 line needs no statement.
    EXPECT_LE(recorder.texts.size(), 1) << recorder.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(few, loader.loadStepByStep(line));
  }
}

TEST_P(LineDetailsTest, TheListOnTopComesWithTheDetailsInTheSameStatement) {
  std::vector<const ChildListDefinition*> lists;
  for (const ChildListDefinition& spec : childLists()) lists.push_back(&spec);
  lists.push_back(&regulationsChildList());  // the older browse's own
  for (int row = 0; row < browse_->model().size(); ++row) {
    for (const ChildListDefinition* spec : lists) {
      for (BrowseVariant variant : {BrowseVariant::Current, BrowseVariant::Older}) {
        // Compares addresses, keeping only the pairs where this variant of the browse really shows
        // this definition on its tab. Both variants are tried since a tab may have a different
        // list in each.
        if (browseChildList(spec->tab, variant) != spec) continue;
        // A copy, so that the variant can be changed without touching the model.
        LineRow line = browse_->model().lineRow(row);
        line.variant = variant;
        SCOPED_TRACE(testing::Message() << "line " << line.sysId << ", " << tabTitle(spec->tab).toStdString()
                                        << (variant == BrowseVariant::Older ? ", older browse" : ""));
        RecordingRunner recorder(*runner_);
        LineDetailsLoader loader(recorder, forms_);
        std::optional<statements::TextRows> rows;
        QStringList errors;
        const LineDetails details = loader.load(line, *spec, rows, errors);
        // Checked first again, as the load and childRows calls below go through the same recorder.
        EXPECT_LE(recorder.texts.size(), 1) << recorder.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(details, loader.load(line));
        const auto on = details.tabEnabled.find(spec->tab);
        // With the tab off or undecided, rows stays unset instead of becoming an empty list, so a
        // caller can tell "not read" from "read, nothing found".
        if (on == details.tabEnabled.end() || !on->second) {
          EXPECT_FALSE(rows.has_value());
          continue;
        }
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(*rows, loader.childRows(*spec, line, errors));
      }
    }
  }
}

TEST_P(LineDetailsTest, AFailingStatementIsReportedByItsOwnPiece) {
  // One table missing spoils the joined statement; every other piece still shows.
  const LineRow line = browse_->model().lineRow(rowOf(7));
  // The baseline must be read while the table still exists.
  const LineDetails before = browse_->loader().load(line);
  ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("DROP TABLE ") + forms_.table(QStringLiteral("sNoms"))));
  const LineDetails after = browse_->loader().load(line);
  ASSERT_EQ(after.errors.size(), 1) << after.errors.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(after.errors.at(0).startsWith(QStringLiteral("Error al Contar NOMS: ")));
  EXPECT_FALSE(after.tabEnabled.at(Tab::Noms));
  EXPECT_EQ(*after.noms, statements::TextRows{});
  // Starting from the earlier details and changing just the NOM tab, the NOM rows and the errors
  // makes the comparison prove that no other piece was affected.
  LineDetails expected = before;
  expected.tabEnabled[Tab::Noms] = false;
  expected.noms = statements::TextRows{};
  expected.errors = after.errors;
  EXPECT_EQ(after, expected);
}

// Passes statements on until `kept` have run; then the server is gone: every
// statement fails as a lost connection does.
class LosingRunner : public statements::StatementRunner {
 public:
  LosingRunner(statements::StatementRunner& inner, int kept) : inner_(inner), kept_(kept) {}
  Result<statements::TextRows> run(const data::Statement& s) override {
    // With kept_ at 2, ran_ is 0 and 1 for the statements passed on, and the third call fails.
    // With 0 the very first one fails.
    if (ran_++ < kept_) return inner_.run(s);
    ++failed;
    return Error{QString(), QStringLiteral("server closed the connection unexpectedly")};
  }
  // Becomes true only once a statement has failed: with kept_ at 2, ran_ is 2 after the last good
  // statement and 3 after the failing one. The loader thus learns of the loss from a failure, as
  // with a real server.
  bool connectionLost() const override { return ran_ > kept_; }
  int failed = 0;

 private:
  statements::StatementRunner& inner_;
  int kept_;
  int ran_ = 0;
};

TEST_P(LineDetailsTest, ALostConnectionIsOneMessageAndNeverAStatementAboutTheGoods) {
  // Line 7 needs a permit to be imported; line 6 needs none.
  const QString noImportPermit =
      QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Importación.");
  const QString unread = QString::fromUtf16(data::kUnreadDetails);
  for (int sysId : {7, 6}) {
    const LineRow line = browse_->model().lineRow(rowOf(sysId));
    // Moves the loss one statement further each round. The loop normally ends through the break
    // below, once kept covers all statements; 40 is just an upper bound.
    for (int kept = 0; kept <= 40; ++kept) {
      SCOPED_TRACE(testing::Message() << "line " << sysId << ", lost after " << kept << " statements");
      LosingRunner losing(*runner_, kept);
      // The joined load has one statement to lose, so it is tested with kept at 0. Later losses
      // use the step-by-step load, where they fall between pieces.
      const LineDetails d = kept == 0 ? LineDetailsLoader(losing, forms_).load(line)
                                      : LineDetailsLoader(losing, forms_).loadStepByStep(line);
      if (losing.failed == 0) break;  // every piece was read
      // An ordinary failure of the joined statement makes the loader read piece by piece. After a
      // lost connection it must not, or one loss would yield a whole series of messages.
      EXPECT_EQ(losing.failed, 1);    // nothing runs after the loss
      ASSERT_EQ(d.errors.size(), 1);
      EXPECT_TRUE(d.errors.front().endsWith(QStringLiteral("server closed the connection unexpectedly")));
      const QString& info = d.informacionGeneral;
      const bool importsRead = info.contains(QStringLiteral("Permiso previo de SE.")) ||
                               (sysId == 6 && info.contains(noImportPermit));
      // Imports that were not read must be declared unread, since silence could be taken for
      // "nothing required".
      EXPECT_TRUE(importsRead || info.contains(unread)) << info.toStdString();
      if (sysId == 7) {
        EXPECT_FALSE(info.contains(noImportPermit)) << info.toStdString();
      }
      if (!importsRead) {
        // The shorter text also covers the export sentence, so no claim of freedom from permits
        // may appear while the imports are unread.
        EXPECT_FALSE(info.contains(QStringLiteral("No requiere"))) << info.toStdString();
      }
    }
  }
}

TEST_P(LineDetailsTest, RunsNoStatementForTabsItDecidesByLevelOrLength) {
  struct Case {
    int sysId;
    const char* what;
    // Fragments that must not occur in any recorded statement. They are in lower case to match the
    // recorder, and the treaty table is given with and without quotes because backends write names
    // differently.
    std::vector<const char*> absent;
  };
  const std::vector<Case> cases = {
      {3, "heading: no treaty count", {"from \"stlcs\"", "from stlcs"}},
      {2, "chapter: no measure count, no notes", {"count(*) from"}},
      {10, "level 0: nothing at all", {"select"}},
  };
  for (const Case& c : cases) {
    // Both ways of loading must leave these statements out, not just the joined one.
    for (const bool few : {true, false}) {
      RecordingRunner recorder(*runner_);
      LineDetailsLoader loader(recorder, forms_);
      const LineRow line = browse_->model().lineRow(rowOf(c.sysId));
      if (few)
        loader.load(line);
      else
        loader.loadStepByStep(line);
      for (const char* absent : c.absent) {
        for (const QString& t : recorder.texts) {
          EXPECT_FALSE(t.contains(QString::fromLatin1(absent))) << c.what << ": " << t.toStdString();
        }
      }
    }
  }
}

TEST_P(LineDetailsTest, KeepsAndRestoresItsState) {
  browse_->setCurrentRow(rowOf(7));
  browse_->setNicoShown(false);
  const TariffBrowseState kept = browse_->state();
  EXPECT_EQ(kept, (TariffBrowseState{7, QStringLiteral("01012101"), false}));
  // Moves to another row and flips the NICO flag, so that restore has to bring back both.
  browse_->setCurrentRow(rowOf(2));
  browse_->setNicoShown(true);
  browse_->restore(kept);
  EXPECT_EQ(browse_->state(), kept);
  // Cuotas is off for the chapter selected in between, so this shows that restore reloads the
  // details and not only the position.
  EXPECT_TRUE(browse_->details().tabEnabled.at(Tab::Cuotas));
  // SYSID 99 does not exist, so the kept code decides; 0101215 leads to row 8, just as it does
  // when typed into locate.
  browse_->restore({99, QStringLiteral("0101215"), true});  // a row no longer there: the next code
  EXPECT_EQ(browse_->currentLine().sysId, 8);
}

// The TEST_P bodies above run only through this instantiation, which supplies the backends as
// parameters.
ORVEK_INSTANTIATE_BACKENDS(LineDetailsTest);

}  // namespace
}  // namespace orvek::tariff
