/*
 * Exercises the worksheet store against a live database: numbering, moving, deleting and querying
 * worksheets whose headers are in sHojasTrabajo and whose lines are in sHTDetalles. The fixture
 * creates the tables and a DataContext before a test runs. Tests write through the store functions
 * or insert rows directly, then read the tables back with plain SQL, so a result does not rest on
 * the store's own readers alone. The suite is parameterised by backend, and GetParam chooses the
 * SQL where the dialects differ.
 */
#include "output/worksheet_store.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using namespace orvek::output;
using orvek::test::Backend;
using orvek::test::BackendTest;
namespace fixture = orvek::tariff::fixture;

namespace {

const int kDay = platform::dayNumberFromDate(QDate(2024, 6, 15));

class WorksheetStore : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here before db() is used to build the context.
    if (IsSkipped()) return;
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    context_->setReporter(reporter_);
    // An empty string from createTable means success; the first failure ends SetUp and shows the
    // error text.
    for (const char* t : {"sHojasTrabajo", "sHTDetalles", "sInformacionGeneral"})
      ASSERT_EQ(fixture::createTable(*context_, QString::fromLatin1(t)), QString());
  }
  void TearDown() override {
    // The context was built on db(), so it is released before the base class tears the backend
    // down.
    context_.reset();
    BackendTest::TearDown();
  }
  data::DataContext& context() { return *context_; }

  // Stores a header without a folio and returns the one addWorksheet assigned. The same day serves
  // as numbering day and as header date. A failure is recorded but not fatal: the caller goes on
  // with an empty folio.
  QString add(const char* empresa, int today = kDay) {
    WorksheetHeader h{QString(), today, QString::fromLatin1(empresa), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    auto folio = addWorksheet(context(), today, h);
    EXPECT_TRUE(folio) << folio.error().text().toStdString();
    return folio ? *folio : QString();
  }
  // Inserts the row directly instead of through the store, so a test can leave gaps in the line
  // numbers or use a company other than the header's. A failed ASSERT leaves only this helper, not
  // the calling test.
  void addLine(const QString& folio, int linea, const char* empresa, const char* fraccion) {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sHTDetalles"),
                              {{"FOLIO", folio},
                               {"LINEA", linea},
                               {"EMPRESA", QString::fromLatin1(empresa)},
                               {"FRACCION", QString::fromLatin1(fraccion)},
                               {"OBSERVACIONES", QStringLiteral("obs %1").arg(linea)}}),
              QString());
  }
  // Flattens each result row to its values joined by "|", for example "20240615-001-ACME|ACME".
  // Values are trimmed so that blank padding of character columns does not affect comparisons.
  QStringList rows(const QString& sql) {
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString().trimmed();
      out << row.join(u'|');
    }
    return out;
  }
  QStringList lineRows() {
    return rows(QStringLiteral("select folio, linea, empresa from %1 order by folio, linea")
                    .arg(context().sqlTableName(QStringLiteral("sHTDetalles"))));
  }
  QStringList headerRows() {
    return rows(QStringLiteral("select folio, empresa from %1 order by folio")
                    .arg(context().sqlTableName(QStringLiteral("sHojasTrabajo"))));
  }
  std::shared_ptr<data::RecordingErrorReporter> reporter_ = std::make_shared<data::RecordingErrorReporter>();
  std::unique_ptr<data::DataContext> context_;
};

// The sequence is kept for each pair of day and company: BETA starts at 001 after two ACME folios,
// and ACME then continues with 003.
TEST_P(WorksheetStore, NumbersPerDayAndCompany) {
  EXPECT_EQ(add("ACME"), "20240615-001-ACME");
  EXPECT_EQ(add("ACME"), "20240615-002-ACME");
  EXPECT_EQ(add("BETA"), "20240615-001-BETA");
  EXPECT_EQ(add("ACME"), "20240615-003-ACME");
  // Trailing blanks are dropped before the folio is built. AC also counts apart from ACME:
  // matching on the prefix alone would not give 001 here.
  EXPECT_EQ(add("AC  "), "20240615-001-AC");
  EXPECT_EQ(add("ACME", kDay + 1), "20240616-001-ACME");
  // The folio's date is the numbering day, whatever FECHA the form shows.
  WorksheetHeader late{QString(), kDay, QStringLiteral("LATE"), {}};
  EXPECT_EQ(*addWorksheet(context(), kDay + 1, late), "20240616-001-LATE");
  auto stored = worksheetHeader(context(), QStringLiteral("20240616-001-LATE"));
  // The outer level tells whether the call succeeded, the inner one whether a header was found;
  // both must hold before the double dereference.
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->fecha, kDay);
}

// The two BETA worksheets occupy 001 and 002, so moving to 002-BETA collides while 003-BETA is
// free.
TEST_P(WorksheetStore, CompanyChangeMovesHeaderAndLinesOrNothing) {
  const QString acme = add("ACME");
  add("BETA");
  add("BETA");
  addLine(acme, 1, "ACME", "01012101");
  addLine(acme, 2, "ACME", "22030001");
  // Taken folio: refused, both stay.
  WorksheetHeader taken{QStringLiteral("20240615-002-BETA"), kDay, QStringLiteral("BETA"), {}};
  EXPECT_FALSE(moveWorksheet(context(), acme, taken));
  EXPECT_EQ(lineRows(), QStringList({acme + "|1|ACME", acme + "|2|ACME"}));
  WorksheetHeader moved{QStringLiteral("20240615-003-BETA"), kDay, QStringLiteral("BETA"), {}};
  ASSERT_TRUE(moveWorksheet(context(), acme, moved));
  // Folio and company change on both lines, but their line numbers stay 1 and 2.
  EXPECT_EQ(lineRows(), QStringList({"20240615-003-BETA|1|BETA", "20240615-003-BETA|2|BETA"}));
  // Three headers remain, not four: the move replaces the ACME header instead of copying it.
  EXPECT_EQ(headerRows(),
            QStringList({"20240615-001-BETA|BETA", "20240615-002-BETA|BETA", "20240615-003-BETA|BETA"}));
}

TEST_P(WorksheetStore, LineCountsAndNextLine) {
  const QString a = add("ACME");
  const QString b = add("ACME");
  EXPECT_EQ(*nextWorksheetLine(context(), a, QStringLiteral("ACME")), 1);
  addLine(a, 1, "ACME", "01012101");
  addLine(a, 4, "ACME", "22030001");
  addLine(a, 9, "OTRA", "22030001");
  addLine(b, 7, "ACME", "01012101");
  EXPECT_EQ(*nextWorksheetLine(context(), a, QStringLiteral("ACME")), 5);
  EXPECT_EQ(*worksheetLineCount(context(), a), 3);
  EXPECT_EQ(*worksheetLineCount(context(), QStringLiteral("nada")), 0);
  EXPECT_EQ(*worksheetFraccionCount(context(), a, QStringLiteral("22030001")), 2);
  EXPECT_EQ(*worksheetFraccionCount(context(), b, QStringLiteral("22030001")), 0);
  auto lines = worksheetLines(context(), a);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[1].linea, 4);
  EXPECT_EQ((*lines)[1].fraccion, "22030001");
  EXPECT_EQ((*lines)[1].observaciones, "obs 4");
}

// Rows 4, 6 and 7 each differ from the wanted set in one column: TIPOOPERACION, ORDEN or FRACCION.
// Rows 5, 3 and 8 remain and come back in SYSID order, not insertion order.
TEST_P(WorksheetStore, LegendsOfOneCategoryBySysId) {
  auto legend = [&](int sysid, const char* fraccion, int tipo, int orden, const QVariant& text) {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sInformacionGeneral"),
                              {{"SYSID", sysid},
                               {"FRACCION", QString::fromLatin1(fraccion)},
                               {"TIPOOPERACION", tipo},
                               {"ORDEN", orden},
                               {"LEYENDA", text}}),
              QString());
  };
  legend(5, "01012101", 1, 2, QStringLiteral("segunda"));
  legend(3, "01012101", 1, 2, QStringLiteral("primera"));
  legend(4, "01012101", 2, 2, QStringLiteral("exportacion"));
  legend(6, "01012101", 1, 3, QStringLiteral("otra orden"));
  legend(7, "22030001", 1, 2, QStringLiteral("otra fraccion"));
  // A null legend is not skipped; it yields an empty entry, the third one in the expected list.
  legend(8, "01012101", 1, 2, QVariant(QMetaType(QMetaType::QString)));
  auto found = worksheetLegends(context(), QStringLiteral("01012101"), 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, QStringList({"primera", "segunda", ""}));
}

TEST_P(WorksheetStore, DeleteRemovesLinesAndHeaderOrNothing) {
  const QString a = add("ACME");
  const QString b = add("ACME");
  addLine(a, 1, "ACME", "01012101");
  addLine(b, 1, "ACME", "01012101");
  ASSERT_TRUE(deleteWorksheet(context(), a));
  EXPECT_EQ(headerRows(), QStringList({b + "|ACME"}));
  EXPECT_EQ(lineRows(), QStringList({b + "|1|ACME"}));

  // A trigger that rejects every delete on the lines table makes the second deletion fail inside
  // the database, which shows what is left after a partial failure.
  const QString lines = context().sqlTableName(QStringLiteral("sHTDetalles"));
  QSqlQuery q(db());
  if (GetParam() == Backend::Sqlite) {
    ASSERT_TRUE(q.exec(QStringLiteral("create trigger keep before delete on %1 begin "
                                      "select raise(abort, 'bloqueado'); end")
                           .arg(lines)));
  } else {
    // This dialect needs the trigger body as a separate function, created before the trigger that
    // calls it.
    ASSERT_TRUE(
        q.exec(QStringLiteral("create function keep() returns trigger language plpgsql as "
                              "$$ begin raise exception 'bloqueado'; end $$")));
    ASSERT_TRUE(q.exec(QStringLiteral("create trigger keep before delete on %1 for each row execute "
                                      "function keep()")
                           .arg(lines)));
  }
  const Status refused = deleteWorksheet(context(), b);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Fue imposible borrar detalles.");
  // The header must survive along with its line; otherwise the refused deletion would leave lines
  // without a header.
  EXPECT_EQ(headerRows(), QStringList({b + "|ACME"}));
  EXPECT_EQ(lineRows(), QStringList({b + "|1|ACME"}));
}

ORVEK_INSTANTIATE_BACKENDS(WorksheetStore);

}  // namespace
