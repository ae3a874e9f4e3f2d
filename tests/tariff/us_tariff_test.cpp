// The US tariff's texts and the lookups between the Mexican and the US tariff.
#include <memory>

#include <QSqlQuery>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "support/counting_runner.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"
#include "tariff/us_tariff_sql.h"
#include "tariff/us_tariff_texts.h"

namespace orvek::tariff {
namespace {

// Compares the US tariff's text builders and code lookups with exact expected results. The text
// tests need no database: they feed sample lines and rows straight to the builders and compare
// whole strings, blanks and line ends included. The database tests derive from one fixture that
// builds and fills the tables on SQLite and on PostgreSQL, then puts a data context and a
// statement runner on top. Statements or lookups get that runner together with the SQL forms of
// the same backend, so the two must come from one context.
UsLine line84() {
  UsLine l;
  l.fraccionSinPunto = QStringLiteral("84011000");
  l.fraccionMostrar = QStringLiteral("8401.10.00");
  l.especifico = QStringLiteral("00");
  // The blanks at the end of this and some later values are deliberate: the expected texts have
  // none, so the builder must trim the fields.
  l.descripcion = QStringLiteral("Nuclear reactors  ");
  l.unidadCantidad = QStringLiteral("No. ");
  l.tarifa1 = QStringLiteral("3.3%");
  l.tlc = QStringLiteral("Free (A,MX) ");
  l.tarifa2 = QStringLiteral("45%");
  l.notas = QStringLiteral("See note 2. ");
  return l;
}

// Holds what comes before the column 2 rate, so that the two expectations below differ in the
// country list alone.
const char* kDetailHead =
    "8401.10.00   Nuclear reactors\r\n\r\nStat Suffix: 00\r\n\r\nU. of Quantity: No.\r\n\r\n"
    "General Rate: 3.3%\r\n\r\nEspecial Rate: Free (A,MX)\r\n\r\n";

TEST(UsTariffTexts, DetailTextWithAndWithoutCountries) {
  const statements::TextRows two = {{QStringLiteral("Cuba"), QStringLiteral("1")},
                                    {QStringLiteral("North Korea"), QStringLiteral("1")}};
  // The list begins with a blank because it is put directly behind the rate: "45%" and " Cuba
  // North Korea" give "45% Cuba North Korea". The second column of the rows does not show up in
  // it.
  EXPECT_EQ(rate2CountryList(two), QStringLiteral(" Cuba North Korea"));
  EXPECT_EQ(usDetailText(line84(), rate2CountryList(two)),
            QString::fromLatin1(kDetailHead) +
                QStringLiteral("Col. Rate 2: 45% Cuba North Korea\r\n\r\nNotes: See note 2."));
  // Without rows the list is empty, and the rate is followed at once by the line end, with no
  // stray blank.
  EXPECT_EQ(usDetailText(line84(), rate2CountryList({})),
            QString::fromLatin1(kDetailHead) + QStringLiteral("Col. Rate 2: 45%\r\n\r\nNotes: See note 2."));
}

TEST(UsTariffTexts, ChapterNoteLines) {
  // A line loses its trailing blanks and ends in CR LF, whichever line end it came with. A line
  // end closing the note adds no empty line: "a  \nb\n" gives two lines, not three. An empty note
  // still gives one line end.
  const struct {
    const char* note;
    const char* shown;
  } cases[] = {
      {"a  \nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"abc", "abc\r\n"},
      {"abc   ", "abc\r\n"},
      {"", "\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chapterNoteText(QString::fromLatin1(c.note)), QString::fromLatin1(c.shown)) << c.note;
}

TEST(UsTariffTexts, LeyendaOfAnEightDigitLineWithAndWithoutSuffix) {
  UsLine line = line84();
  line.fraccionMostrar = QStringLiteral("8401.10.00");
  line.descripcion = QStringLiteral("Nuclear reactors");
  // The second code is longer than a subheading, yet the expected row shows it as "8401.10": codes
  // here are cut to seven characters.
  const std::vector<UsSubheading> subs = {{QStringLiteral("8401.10"), QStringLiteral("Reactors:")},
                                          {QStringLiteral("8401.10.00.10"), QStringLiteral("Other")}};
  // The texts do not start in one column. The heading has 4 + 21 = 25 characters before its text,
  // a subheading 7 + 16 = 23, the line with suffix 13 + 7 = 20 and the one without 10 + 12 = 22.
  const QString head =
      QStringLiteral("\r\n8401") + QString(21, QLatin1Char(' ')) + QStringLiteral("Heading") +
      QStringLiteral("\r\n8401.10") + QString(16, QLatin1Char(' ')) + QStringLiteral("Reactors:") +
      QStringLiteral("\r\n8401.10") + QString(16, QLatin1Char(' ')) + QStringLiteral("Other");
  // The suffix is joined to the shown code with a point: "8401.10.00" and "10" give
  // "8401.10.00.10".
  line.especifico = QStringLiteral("10");
  EXPECT_EQ(usLeyenda(QStringLiteral("8401"), QStringLiteral("Heading "), subs, line),
            head + QStringLiteral("\r\n8401.10.00.10") + QString(7, QLatin1Char(' ')) +
                QStringLiteral("Nuclear reactors"));
  line.especifico.clear();
  EXPECT_EQ(usLeyenda(QStringLiteral("8401"), QStringLiteral("Heading "), subs, line),
            head + QStringLiteral("\r\n8401.10.00") + QString(12, QLatin1Char(' ')) +
                QStringLiteral("Nuclear reactors"));
  // A heading row has no line of its own.
  line.fraccionSinPunto = QStringLiteral("8401");
  // The shown code still reads "8401.10.00" here, so it is the four digits in fraccionSinPunto
  // that suppress the line's own row.
  EXPECT_EQ(usLeyenda(QStringLiteral("8401"), QStringLiteral("Heading"), {}, line),
            QStringLiteral("\r\n8401") + QString(21, QLatin1Char(' ')) + QStringLiteral("Heading"));
}

TEST(UsTariffTexts, ColumnTwoRate) {
  EXPECT_EQ(usColumn2Text(QStringLiteral("35%")), QStringLiteral("35% Cuba, North Korea"));
  EXPECT_EQ(usColumn2Text(QString()), QString());
  // The limit of 100 characters holds for the finished text, so a long rate pushes the countries
  // out.
  EXPECT_EQ(usColumn2Text(QString(120, QLatin1Char('x'))).size(), 100);
}

// A lookup tries the longest code first and then drops two digits at a time down to the four of
// the heading. Blanks at the end do not count towards the length, and codes of ten or two digits
// give no tries at all.
TEST(UsTariffSql, TriesByLength) {
  EXPECT_EQ(crossTariffTries(QStringLiteral("01012101")),
            (QStringList{QStringLiteral("01012101"), QStringLiteral("010121"), QStringLiteral("0101")}));
  EXPECT_EQ(crossTariffTries(QStringLiteral("010121")),
            (QStringList{QStringLiteral("010121"), QStringLiteral("0101")}));
  EXPECT_EQ(crossTariffTries(QStringLiteral("0101  ")), QStringList{QStringLiteral("0101")});
  EXPECT_TRUE(crossTariffTries(QStringLiteral("0101210010")).isEmpty());
  EXPECT_TRUE(crossTariffTries(QStringLiteral("01")).isEmpty());
}

class UsTariffDatabaseTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base's SetUp() returns from that function alone, so it has to be asked for
    // here before the database is touched.
    if (IsSkipped()) return;
    ASSERT_EQ(fixture::build(db()), QString());
    ASSERT_EQ(fixture::populateUsTariff(db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    runner_ = std::make_unique<statements::SqlFileStatementRunner>(*context_);
    forms_ = data::SqlForms::forContext(*context_);
  }
  void TearDown() override {
    // The runner works on *context_, so it goes first, and both go before the base ends its part.
    runner_.reset();
    context_.reset();
    BackendTest::TearDown();
  }

  std::unique_ptr<data::DataContext> context_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  data::SqlForms forms_;
};

TEST_P(UsTariffDatabaseTest, MexicanLinesReachTheirUsLine) {
  // 01012101 finds nothing whole; its subheading 010121 reaches 01012100.
  EXPECT_EQ(usLineForMexicanCode(*runner_, forms_, QStringLiteral("01012101")), std::optional<int>(30));
  EXPECT_EQ(usLineForMexicanCode(*runner_, forms_, QStringLiteral("0101")), std::optional<int>(10));
  // The code has four digits, so there is no shorter one to fall back on.
  EXPECT_EQ(usLineForMexicanCode(*runner_, forms_, QStringLiteral("9999")), std::nullopt);
  // Wildcards are dropped: a code of wildcards alone matches nothing.
  EXPECT_EQ(usLineForMexicanCode(*runner_, forms_, QStringLiteral("%%__")), std::nullopt);
}

TEST_P(UsTariffDatabaseTest, UsLinesReachTheirMexicanLineNeverOneHoldingTheCodeInside) {
  EXPECT_EQ(mexicanLineForUsCode(*runner_, forms_, QStringLiteral("8401")),
            std::optional<QString>(QStringLiteral("8401")));
  // Neither 84011000 nor 840110 has a Mexican line, so the third try, 8401, answers.
  EXPECT_EQ(mexicanLineForUsCode(*runner_, forms_, QStringLiteral("84011000")),
            std::optional<QString>(QStringLiteral("8401")));
  EXPECT_EQ(mexicanLineForUsCode(*runner_, forms_, QStringLiteral("01012100")),
            std::optional<QString>(QStringLiteral("010121")));
  // Ten digits give no tries, so both lookups must return without running a single statement. The
  // counter wraps the real runner to prove it.
  test::CountingRunner counting(*runner_);
  EXPECT_EQ(mexicanLineForUsCode(counting, forms_, QStringLiteral("0101210010")), std::nullopt);
  EXPECT_EQ(usLineForMexicanCode(counting, forms_, QStringLiteral("0101210010")), std::nullopt);
  EXPECT_EQ(counting.count, 0u);
}

TEST_P(UsTariffDatabaseTest, DetailTextReadsTheColumnTwoCountriesAndReportsAFailure) {
  const UsLine line = line84();
  UsDetail d = buildUsDetail(line, *runner_, forms_);
  EXPECT_EQ(d.error, QString());
  // Both orders are accepted, since the test does not rely on the order in which the countries are
  // read.
  EXPECT_TRUE(d.text.contains(QStringLiteral("Col. Rate 2: 45% Cuba North Korea\r\n")) ||
              d.text.contains(QStringLiteral("Col. Rate 2: 45% North Korea Cuba\r\n")))
      << d.text.toStdString();
  QSqlQuery q(db());
  // Without its table the country query must fail, which is the way into the error path.
  ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE ") + forms_.table(QStringLiteral("gPaises"))));
  d = buildUsDetail(line, *runner_, forms_);
  EXPECT_TRUE(d.error.startsWith(QStringLiteral("ERRORRATE2 "))) << d.error.toStdString();
  // "ERRORRATE2 " is 11 characters long, so a longer text means that the reason follows the
  // prefix.
  EXPECT_GT(d.error.size(), 11);
  // A failure costs the countries alone: the rest of the text is still built and handed back next
  // to the error.
  EXPECT_EQ(d.text, usDetailText(line, QString()));
}

TEST_P(UsTariffDatabaseTest, WordSearchIgnoresCaseAndTakesWildcardsLiterally) {
  auto lower = runner_->run(usWordRowsStatement(forms_, QStringLiteral("horses")));
  auto upper = runner_->run(usWordRowsStatement(forms_, QStringLiteral("HORSES")));
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(*lower, *upper);
  ASSERT_EQ(lower->size(), 3u);  // "Live horses", "Horses:", "Other horses" in CONSECUTIVO order
  EXPECT_EQ(lower->at(0).at(0), QStringLiteral("10"));
  EXPECT_EQ(lower->at(2).at(3), QStringLiteral("Other horses"));
  auto count = runner_->run(usWordCountStatement(forms_, QStringLiteral("Horses")));
  ASSERT_TRUE(count);
  EXPECT_EQ(statements::firstNumber(*count), 3);
  // An apostrophe left as it is would end the SQL string early. The statement has to run and find
  // nothing.
  auto apostrophe = runner_->run(usWordRowsStatement(forms_, QStringLiteral("o'clock")));
  ASSERT_TRUE(apostrophe);
  EXPECT_TRUE(apostrophe->empty());
  auto wildcard = runner_->run(usWordRowsStatement(forms_, QStringLiteral("%")));
  ASSERT_TRUE(wildcard);
  EXPECT_EQ(wildcard->size(), 8u);  // nothing but the blanks left: every line
}

// Runs the database tests once for each backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, UsTariffDatabaseTest,
                         ::testing::Values(orvek::test::Backend::Sqlite, orvek::test::Backend::Postgres),
                         orvek::test::backendName);

}  // namespace
}  // namespace orvek::tariff
