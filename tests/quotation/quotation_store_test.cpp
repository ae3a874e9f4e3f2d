/*
 * Checks the quotation store functions against a real test database, with each case run once per
 * backend. The fixture builds the tables and opens a data context on them. Cases add headers and
 * lines with direct inserts, call the store function under test, and read the tables back with
 * plain SQL, so the results do not depend on the code being tested. Most cases also plant a row of
 * a second quotation, to show that a function keeps to the quotation number it was given.
 */
#include "quotation/quotation_store.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include "data/dictionary.h"
#include "data/table.h"
#include "platform/day_numbers.h"
#include "quotation/quotation_fixture.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"

using namespace orvek;
using namespace orvek::quotation;
using data::Decimal;
using orvek::test::BackendTest;

namespace {

// Order matters at both ends: the base class supplies the connection that the context is built on,
// so the context is created after the base set-up and released before the base tear-down.
class QuotationStore : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip raised in the base set-up only returns from that function, so it has to be tested
    // here before db() is used. The context then stays null, which the reset in TearDown accepts.
    if (IsSkipped()) return;
    // The fixture functions return an error text, and an empty one means success. Comparing with
    // QString() makes a failure print the database message.
    ASSERT_EQ(fixture::build(db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    context_->setReporter(reporter_);
  }
  void TearDown() override {
    context_.reset();
    BackendTest::TearDown();
  }
  data::DataContext& context() { return *context_; }

  // The fatal assertion needs a void function and leaves only this helper, so after a failed
  // insert the calling test still goes on to its own checks.
  void addHeader(const QString& number, int fecha, const char* empresa = "ACME") {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sCotizaciones"),
                              {{"NUMCOTIZACION", number},
                               {"FECHA", fecha},
                               {"EMPRESA", QString::fromLatin1(empresa)},
                               {"MONEDA", QStringLiteral("Pesos")}}),
              QString());
  }
  // The value is a QVariant so that a case can pass a default-constructed one and store NULL. The
  // tariff code is the same for each line added here.
  void addLine(const QString& number, int partida, const QVariant& valor, const char* tasa = "10",
               const char* dta = "8 al millar") {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sCotizacionPartida"),
                              {{"IDCOTIZACION", number},
                               {"PARTIDA", partida},
                               {"FRACCION", QStringLiteral("01012101")},
                               {"VALORMERCANCIA", valor},
                               {"TASAIMPO", QString::fromLatin1(tasa)},
                               {"TASADTA", QString::fromLatin1(dta)}}),
              QString());
  }
  // Gives one string per row with the fields joined by a bar, for instance "20240305-001-GAMMA|1".
  // Trimming drops the padding a backend may return for fixed-width text, and NULL becomes an
  // empty field. Row order comes from the query, so callers expecting several rows need an order
  // by.
  QStringList column(const QString& sql) {
    QSqlQuery q(db());
    // Non-fatal, because a function that returns a value cannot use the ASSERT macros. A failed
    // query is reported and yields an empty list.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString().trimmed();
      out << row.join(u'|');
    }
    return out;
  }
  std::shared_ptr<data::RecordingErrorReporter> reporter_ = std::make_shared<data::RecordingErrorReporter>();
  std::unique_ptr<data::DataContext> context_;
};

// The same day as the 20240305 prefix of the quotation numbers below. The numbering case depends
// on the two agreeing.
const int kDay = platform::dayNumberFromDate(QDate(2024, 3, 5));

TEST_P(QuotationStore, SumsAndCountsTheLines) {
  addHeader("20240305-001-ACME", kDay);
  addLine("20240305-001-ACME", 1, QStringLiteral("1000.5"));
  addLine("20240305-001-ACME", 2, QVariant());  // NULL goods value
  addLine("20240305-001-ACME", 3, QStringLiteral("2000"));
  addLine("20240305-002-ACME", 1, QStringLiteral("7"));
  EXPECT_EQ(sumarValorMercancia(context(), "20240305-001-ACME")->toString(4), "3000.5000");
  // An unknown quotation is not an error: it sums to zero, counts zero lines and has 1 as its next
  // line number.
  EXPECT_EQ(sumarValorMercancia(context(), "nada")->toString(4), "0.0000");
  EXPECT_EQ(*contarPartidas(context(), "20240305-001-ACME"), 3);
  EXPECT_EQ(*contarPartidas(context(), "nada"), 0);
  EXPECT_EQ(*nextLineNumber(context(), "20240305-001-ACME"), 4);
  EXPECT_EQ(*nextLineNumber(context(), "nada"), 1);
  // Dropping the table makes the queries that follow fail. This separates a database error, which
  // returns no value, from the plain zero of a quotation without lines.
  QSqlQuery(db()).exec(QStringLiteral("DROP TABLE ") +
                       context().sqlTableName(QStringLiteral("sCotizacionPartida")));
  const auto failed = contarPartidas(context(), "20240305-001-ACME");
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().detail.isEmpty());
  EXPECT_FALSE(sumarValorMercancia(context(), "20240305-001-ACME"));
}

// The running number belongs to the date and is shared by the companies, although the company is
// part of the finished number.
TEST_P(QuotationStore, NumbersQuotationsPerDateOverAllCompanies) {
  // A refusal becomes the text "refused", so an unexpected one shows up as a readable mismatch
  // instead of a dereferenced empty result.
  auto next = [&](int day, const char* empresa) {
    return nextQuotationNumber(context(), day, QString::fromLatin1(empresa), nullptr).value_or("refused");
  };
  EXPECT_EQ(next(kDay, "ACME"), "20240305-001-ACME");
  addHeader("20240305-001-ACME", kDay);
  addHeader("20240305-002-ACME", kDay);
  // ACME already holds 001 and 002 of this day, so BETA gets 003 and not 001. The trailing blanks
  // of the company must not reach the number.
  EXPECT_EQ(next(kDay, "BETA      "), "20240305-003-BETA");
  EXPECT_EQ(next(kDay + 1, "ACME"), "20240306-001-ACME");
  // 999 is the last value that fits the three digits. With it taken, the next request is refused
  // and the overflow flag tells this apart from other failures.
  addHeader("20240305-999-BETA", kDay, "BETA");
  NumberingError failure;
  EXPECT_FALSE(nextQuotationNumber(context(), kDay, "ACME", &failure));
  EXPECT_TRUE(failure.overflow);
}

TEST_P(QuotationStore, RenameCarriesLinesAndStepsOrNothing) {
  addHeader("20240305-001-ACME", kDay);
  addHeader("20240305-001-BETA", kDay, "BETA");
  addLine("20240305-001-ACME", 1, QStringLiteral("100"));
  addLine("20240305-001-ACME", 2, QStringLiteral("200"));
  // Creates the two follow-up steps that the rename has to carry along, and expects the returned
  // list to be empty.
  ASSERT_TRUE(*syncFollowUp(context(), "20240305-001-ACME") == QStringList());
  data::Table& h = context().table(QStringLiteral("sCotizaciones"));
  ASSERT_TRUE(h.open());
  // The row is fetched under its old key before the new one is set, so the update knows which row
  // and which dependent rows to change. Clearing first removes what the previous call, possibly a
  // failed one, left in the record.
  auto renameTo = [&](const QString& from, const QString& to) {
    h.clear();
    h.setValue(QStringLiteral("NUMCOTIZACION"), from);
    EXPECT_TRUE(h.tryFetch(QStringLiteral("SCTS:PKNUMCOTIZACION")));
    h.setValue(QStringLiteral("NUMCOTIZACION"), to);
    return h.relationsUpdate();
  };
  // A clash with the other quotation: nothing changes.
  EXPECT_FALSE(renameTo("20240305-001-ACME", "20240305-001-BETA"));
  // The lines are read after the refused rename because a cascade that began before the clash was
  // noticed would show here as changed numbers.
  EXPECT_EQ(column("select idcotizacion from " + context().sqlTableName("sCotizacionPartida") +
                   " order by partida"),
            QStringList({"20240305-001-ACME", "20240305-001-ACME"}));
  // The target is free this time. The checks that follow go through the header, the lines and the
  // steps in turn, and BETA must keep its number.
  EXPECT_TRUE(renameTo("20240305-001-ACME", "20240305-001-GAMMA"));
  EXPECT_EQ(column("select numcotizacion from " + context().sqlTableName("sCotizaciones") +
                   " order by numcotizacion"),
            QStringList({"20240305-001-BETA", "20240305-001-GAMMA"}));
  EXPECT_EQ(column("select idcotizacion, partida from " + context().sqlTableName("sCotizacionPartida") +
                   " order by partida"),
            QStringList({"20240305-001-GAMMA|1", "20240305-001-GAMMA|2"}));
  EXPECT_EQ(column("select cotizazcion, orden from " + context().sqlTableName("sSeguimientoXCot") +
                   " order by orden"),
            QStringList({"20240305-001-GAMMA|1", "20240305-001-GAMMA|2"}));
  h.close();
}

TEST_P(QuotationStore, DeletingALineRenumbersTheFollowingOnes) {
  const QString n = "20240305-001-ACME";
  addHeader(n, kDay);
  // Line p gets the value p * 100 and the rate p, so its contents still identify it after
  // renumbering. The temporary byte array lives until the end of the full expression, long enough
  // for addLine to copy the rate.
  for (int p = 1; p <= 4; ++p) addLine(n, p, QString::number(p * 100), QByteArray::number(p).constData());
  addLine("20240305-002-ACME", 3, QStringLiteral("9"));
  ASSERT_TRUE(deleteLineAndRenumber(context(), n, 2));
  EXPECT_EQ(column("select idcotizacion, partida, valormercancia, tasaimpo from " +
                   context().sqlTableName("sCotizacionPartida") + " order by idcotizacion, partida"),
            QStringList({"20240305-001-ACME|1|100|1", "20240305-001-ACME|2|300|3",
                         "20240305-001-ACME|3|400|4", "20240305-002-ACME|3|9|10"}));
  EXPECT_EQ(*nextLineNumber(context(), n), 4);
}

TEST_P(QuotationStore, FollowUpStepsAreAddedOnceAndToggled) {
  const QString n = "20240305-001-ACME";
  addHeader(n, kDay);
  const QString steps =
      "select orden, concepto, listo from " + context().sqlTableName("sSeguimientoXCot") + " order by orden";
  ASSERT_TRUE(syncFollowUp(context(), n));
  // The last argument is the state before the toggle: 0 stores 1 here, and the call with 1 further
  // down stores 0.
  ASSERT_TRUE(toggleFollowUp(context(), n, 1, 0));
  // A repeated synchronisation must neither duplicate the two steps nor clear the mark just set on
  // step 1.
  ASSERT_TRUE(syncFollowUp(context(), n));
  EXPECT_EQ(column(steps),
            QStringList({"1|Solicitud recibida|1", QString::fromUtf8("2|Cotización enviada|0")}));
  // A step configured after the quotation already has its own steps is picked up by the next
  // synchronisation and starts as not done.
  ASSERT_EQ(
      fixture::insert(db(), "sConfigSeguimientoCot", {{"ORDEN", 3}, {"CONCEPTO", QStringLiteral("Pago")}}),
      QString());
  ASSERT_TRUE(syncFollowUp(context(), n));
  ASSERT_TRUE(toggleFollowUp(context(), n, 1, 1));
  EXPECT_EQ(column(steps),
            QStringList({"1|Solicitud recibida|0", QString::fromUtf8("2|Cotización enviada|0"), "3|Pago|0"}));
}

TEST_P(QuotationStore, OldSingleItemQuotationGetsLineOne) {
  // The table serves here just as a record to fill. The header is not inserted, since
  // insertInitialLine takes its values from the record passed to it.
  data::Table& h = context().table(QStringLiteral("sCotizaciones"));
  h.clear();
  h.setValue("NUMCOTIZACION", "20240305-001-ACME");
  h.setValue("FRACCION", "01012101");
  h.setValue("TASAIMPO", "10");
  h.setValue("ESPECIFICO", "1.5");
  h.setValue("TLC", "USA");
  h.setValue("TASADTA", "8 al millar");
  h.setValue("TASAIEPS", "8");
  h.setValue("TASAIVA", 16);
  h.setValue("VALORMERCANCIA", "1234.5");
  h.setValue("TASAMANUAL", 1);
  ASSERT_TRUE(insertInitialLine(context(), h.record(), 0));
  EXPECT_EQ(column("select idcotizacion, partida, fraccion, tasaimpo, especifico, tlc, tasadta, tasaieps, "
                   "tasaiva, valormercancia, tasamanual from " +
                   context().sqlTableName("sCotizacionPartida")),
            QStringList({"20240305-001-ACME|1|01012101|10|1.5|USA|8 al millar|8|16|1234.5|1"}));
}

// The built-in list applies both when the table is missing and when it is empty. Once rows exist
// they replace it entirely, so 0, 10, 11 and 15 disappear.
TEST_P(QuotationStore, IvaListFromItsTableOrTheFiveEntries) {
  const QStringList fallback = {"0|0 %", "10|10 %", "11|11 %", "15|15 %", "16|16 %"};
  auto labels = [&] {
    QStringList out;
    for (const IvaChoice& c : loadIvaChoices(context())) out << QString::number(c.value) + "|" + c.label;
    return out;
  };
  EXPECT_EQ(labels(), fallback);  // no table
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("create table stasasiva (Tasavalue integer, Tasatexto varchar(29))"));
  EXPECT_EQ(labels(), fallback);  // no rows
  // The trailing blanks are there to show that labels are trimmed.
  ASSERT_TRUE(q.exec("insert into stasasiva values (8, 'Frontera 8 %   ')"));
  ASSERT_TRUE(q.exec("insert into stasasiva values (16, 'General 16 %')"));
  EXPECT_EQ(labels(), QStringList({"8|Frontera 8 %", "16|General 16 %"}));
}

// Charges of 100 + 50 spread over goods of 3000 give 0.05 per unit of value, hence customs values
// of 1050 and 2100, 3150 together. The expected figures below follow from these.
TEST_P(QuotationStore, RecalculationRewritesTheLinesAndFillsTheHeader) {
  const QString n = "20240305-001-ACME";
  addHeader(n, kDay);
  addLine(n, 1, QStringLiteral("1000"), "10", "8 al millar");
  ASSERT_EQ(fixture::insert(db(), "sCotizacionPartida",
                            {{"IDCOTIZACION", n},
                             {"PARTIDA", 2},
                             {"VALORMERCANCIA", QStringLiteral("2000")},
                             {"TASAIMPO", QStringLiteral("15")},
                             {"ESPECIFICO", QStringLiteral("2.5")},
                             {"TASAIEPS", QStringLiteral("8")},
                             {"TASADTA", QStringLiteral("Cuota Fija")}}),
            QString());
  addLine("20240305-002-ACME", 1, QStringLiteral("5000"));
  // A record of its own, separate from the stored header. The totals are written into it and read
  // back from it.
  data::Record h(*data::orvekDictionary().table("sCotizaciones"));
  h.setValue("NUMCOTIZACION", n);
  h.setValue("MONEDA", "Pesos");
  h.setValue("TIPOCAMBIO", "1");
  h.setValue("VALORMERCANCIA", "77");  // typed: replaced by the sum of the lines
  h.setValue("FLETES", "100");
  h.setValue("INCREMENTABLES", "50");
  h.setValue("PREVALIDACIÓN", "290");
  h.setValue("BODEGA", "10");
  h.setValue("FLETESCA", "20");
  h.setValue("HONORARIOS", "MEDIO");
  h.setValue("SERVICIOSCOMPLEMENTARIOS", "100");
  h.setValue("GASTOS", "50");
  h.setValue("FLETEAA", "20");
  h.setValue("TASAIVA", 16);
  h.setValue("TASAIVAAA", 16);
  const auto r = recalculate(context(), h);
  ASSERT_TRUE(r) << r.error().text().toStdString();
  EXPECT_TRUE(r->sumError.isEmpty());
  auto f = [&](const char* field) { return h.decimal(field).toString(4).toStdString(); };
  EXPECT_EQ(f("VALORMERCANCIA"), "3000.0000");
  // 10 % of 1050 is 105. 15 % of 2100 is 315, plus the specific 2.5, which makes 422.5.
  EXPECT_EQ(f("IGIE"), "422.5000");
  EXPECT_EQ(f("IEPS"), "168.0000");
  EXPECT_EQ(f("DTA"), "416.0000");
  // 16 % of 3150 + 422.5 + 416, which is 3988.5.
  EXPECT_EQ(f("IVA"), "638.1600");
  // The sum of 422.5, 168, 416 and 638.16, plus the 290 of prevalidation.
  EXPECT_EQ(f("TOTALIMPO"), "1934.6600");
  // Half a percent of 3150. With 100, 50 and 20 added it gives 185.75, and 16 % of that is the
  // 29.72 of the next check.
  EXPECT_EQ(f("TOTALHONORARIOS"), "15.7500");
  EXPECT_EQ(f("IVAAA"), "29.7200");
  // 1934.66 + 185.75 + 29.72, plus 10 and 20 for BODEGA and FLETESCA.
  EXPECT_EQ(f("TOTAL"), "2180.1300");
  // The filter covers both quotations, so a customs value written to the other one's line would
  // appear as a third row.
  EXPECT_EQ(
      column("select idcotizacion, partida, incrementableunitario, valoraduanapartida from " +
             context().sqlTableName("sCotizacionPartida") + " where valoraduanapartida > 0 order by partida"),
      QStringList({"20240305-001-ACME|1|0.05|1050", "20240305-001-ACME|2|0.05|2100"}));
}

// More lines than one statement writes: every line gets its own values, and
// another quotation's line with the same numbers keeps its own.
TEST_P(QuotationStore, RecalculationOfManyLinesWritesEachLine) {
  const QString n = "20240305-001-ACME";
  // Three more than one statement takes, so a second, partly filled one is needed. Deriving it
  // from the constant keeps this true if the batch size changes.
  const int lines = static_cast<int>(kLinesPerUpdate) + 3;
  addHeader(n, kDay);
  const char* rates[] = {"8 al millar", "Cuota Fija", "1.76 al millar"};
  for (int p = 1; p <= lines; ++p)
    addLine(n, p, QStringLiteral("%1.25").arg(100 + 7 * p), p % 2 ? "10" : "5", rates[p % 3]);
  addLine("20240305-002-ACME", 2, QStringLiteral("5000"));
  data::Record h(*data::orvekDictionary().table("sCotizaciones"));
  h.setValue("NUMCOTIZACION", n);
  h.setValue("MONEDA", "Pesos");
  h.setValue("TIPOCAMBIO", "1");
  h.setValue("FLETES", "333");
  h.setValue("HONORARIOS", "MEDIO");
  h.setValue("TASAIVA", 16);
  const auto r = recalculate(context(), h);
  ASSERT_TRUE(r) << r.error().text().toStdString();
  ASSERT_EQ(r->totals.lines.size(), static_cast<size_t>(lines));
  QStringList expected;
  // The expectation comes from the returned totals: this case checks that storage matches the
  // calculation, while the previous one checks the amounts.
  for (const ComputedLine& l : r->totals.lines)
    expected << QStringLiteral("%1|%2|%3")
                    .arg(l.partida)
                    .arg(l.incrementableUnitario.toString(4), l.valorAduanaPartida.toString(4));
  QStringList stored;
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("select partida, incrementableunitario, valoraduanapartida from " +
                     context().sqlTableName("sCotizacionPartida") + " where idcotizacion = '" + n +
                     "' order by partida"));
  // Both sides pass through Decimal with four places, so the way a backend writes a number does
  // not matter.
  while (q.next())
    stored << QStringLiteral("%1|%2|%3")
                  .arg(q.value(0).toInt())
                  .arg(data::Decimal::fromStringOr0(q.value(1).toString()).toString(4),
                       data::Decimal::fromStringOr0(q.value(2).toString()).toString(4));
  EXPECT_EQ(stored, expected);
  // Guards against an empty success, where the calculated and the stored customs values would
  // agree because both are zero.
  EXPECT_NE(expected.front().section('|', 2), "0.0000");
  const QStringList other =
      column("select valoraduanapartida from " + context().sqlTableName("sCotizacionPartida") +
             " where idcotizacion = '20240305-002-ACME'");
  ASSERT_EQ(other.size(), 1);
  EXPECT_EQ(data::Decimal::fromStringOr0(other.front()).toString(4), "0.0000");
}

}  // namespace

// The TEST_P bodies run only through this instantiation, which supplies the backends as
// parameters.
ORVEK_INSTANTIATE_BACKENDS(QuotationStore);
