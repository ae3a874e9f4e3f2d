/*
 * Checks the reads behind the measure forms against a database filled from the shared tariff
 * fixture, plus the title and rate history helpers that need no database. SetUp builds the
 * fixture, opens a data context on it and attaches an SQL trace. The parameterised tests then call
 * the read functions with keys from that fixture and compare exact texts, padding and line breaks
 * included. The literals are tied to the fixture rows, so a change there has to be matched here.
 */
#include "measures/measure_reads.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/rules/estimated_price_rules.h"
#include "data/rules/measure_rules.h"
#include "data/sql_trace.h"
#include "kits/forms/window_codes.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_views.h"
#include "measures/rate_history.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"

namespace orvek::measures {
namespace {

using test::BackendTest;
namespace fixture = tariff::fixture;

// What the measure forms read, on the shared fixture, on every backend.
class MeasureReadsTest : public BackendTest {
 protected:
  // The base class may skip the test, and a skip inside it only returns from the base SetUp, hence
  // the check before the database is used. The fixture is written before the trace exists, so the
  // log holds none of its statements.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    // buildAll reports a failure as text. QString() compares equal to an empty string, so only a
    // real error text stops the test, and gtest prints it.
    ASSERT_EQ(fixture::buildAll(db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    trace_ = std::make_shared<data::SqlTrace>(dir_.filePath(QStringLiteral("trace.log")));
    context_->setTrace(trace_);
  }
  // The context was made on db(), so it is released before the base class tears its part down.
  void TearDown() override {
    context_.reset();
    BackendTest::TearDown();
  }
  // Gives the whole log since SetUp, not just the last statement. A log that cannot be opened
  // reads as empty text.
  QString traced() const {
    QFile f(trace_->filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The row has to exist in the fixture, because the value is taken without a check.
  data::Record row(const char* label, int sysId) {
    return fetchByPrimaryKey(*context_, QString::fromLatin1(label), sysId).value();
  }

  // Declared first so that it is destroyed last: the trace, whose file lies in this folder, is
  // released before the folder is removed.
  QTemporaryDir dir_;
  std::unique_ptr<data::DataContext> context_;
  std::shared_ptr<data::SqlTrace> trace_;
};

// The statement orders the dates as text, which is not their order in time. rateHistory has to
// sort them as dates before it can close each entry: the one of 20/01/05 ends on 11/03/10, one day
// before 12/03/10, and the last one has no successor and gets ACTUAL.
TEST_P(MeasureReadsTest, RateHistoryEndsEachEntryTheDayBeforeTheNext) {
  // The statement returns the DOF texts 05/08/19, 12/03/10, 20/01/05 in this order.
  const Result<statements::TextRows> rows =
      rateHistoryRows(*context_, QString::fromLatin1(fixture::kBeerLine));
  ASSERT_TRUE(rows.ok()) << rows.error().text().toStdString();
  ASSERT_EQ(rows->size(), 3u);
  // Column 3 is the DOF text. Seeing 2019 in front proves that the sorting checked below is the
  // work of rateHistory and not of the statement.
  EXPECT_EQ(rows->front().value(3), "05/08/19");
  const std::vector<RateHistoryEntry> history = rateHistory(*rows);
  struct Expected {
    const char* dof;
    const char* termino;
    const char* rate;
  } expected[] = {
      {"20/01/05", "11/03/10", "30"}, {"12/03/10", "04/08/19", "25"}, {"05/08/19", "ACTUAL", "20"}};
  ASSERT_EQ(history.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dofText(history[i].dof), expected[i].dof) << i;
    EXPECT_EQ(history[i].termino, expected[i].termino) << i;
    EXPECT_EQ(history[i].advImpo, expected[i].rate) << i;
  }
}

// A six-character subheading succeeds with no rows and without running the statement. The trace
// only grows, so this negative check has to come before the call that does run it. Trailing blanks
// do not count towards the eight characters.
TEST_P(MeasureReadsTest, OnlyAnEightCharacterLineReadsItsHistory) {
  const Result<statements::TextRows> subheading = rateHistoryRows(*context_, QStringLiteral("220300"));
  ASSERT_TRUE(subheading.ok());
  EXPECT_TRUE(subheading->empty());
  EXPECT_FALSE(traced().contains(QStringLiteral("sHistoricoFracciones"), Qt::CaseInsensitive));
  ASSERT_TRUE(rateHistoryRows(*context_, QStringLiteral("22030001   ")).ok());
  EXPECT_TRUE(traced().contains(QStringLiteral("sHistoricoFracciones"), Qt::CaseInsensitive));
}

// The text is compared whole, CR LF pairs included. The two rates keep different numbers of
// decimals: 26.50 with two, 0.000 with three. The observation is asked for by the dotted form of
// the line and an entry number.
TEST_P(MeasureReadsTest, IepsObservationTextByteForByte) {
  const Result<QString> first = iepsObservation(*context_, QStringLiteral("2203.00.01"), 1);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first,
            QString::fromUtf8("FUNDAMENTO:\r\n Artículo 2o., fracción I, inciso A), numeral 1 de la LIEPS."
                              "\r\nCONDICION: \r\nCon una graduación alcohólica de hasta 14° G.L."
                              "\r\nTASA:\r\n26.50\r\nTASA ESPECIFICO\r\n0.000"));
  const Result<QString> second = iepsObservation(*context_, QStringLiteral("2203.00.01"), 2);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->endsWith(QStringLiteral("TASA:\r\n0.00\r\nTASA ESPECIFICO\r\n3.000")));
  // The entry number of another line's entry: the labels with empty values.
  const Result<QString> none = iepsObservation(*context_, QStringLiteral("2203.00.01"), 3);
  ASSERT_TRUE(none.ok());
  // The blank before the second line break belongs to the layout: it also stands before "Artículo"
  // in the first text, so it stays when the value is empty.
  EXPECT_EQ(*none, QStringLiteral("FUNDAMENTO:\r\n \r\nCONDICION: \r\n\r\nTASA:\r\n\r\nTASA ESPECIFICO\r\n"));

  EXPECT_EQ(*iepsEntryCount(*context_, QString::fromLatin1(fixture::kBeerLine)), 2);
  const auto entries = iepsEntries(*context_, QString::fromLatin1(fixture::kBeerLine));
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(entries->at(0).consecutivo, 1);
  EXPECT_EQ(entries->at(0).tasa, "26.50");
  EXPECT_EQ(entries->at(1).fraccionConPunto, "2203.00.01");
}

// The beer row yields only the SECTOR block, the car row all four. Blocks are separated by an
// empty line, and the legend does not end in a line break.
TEST_P(MeasureReadsTest, AnnexLegendUsesTheKeyInUpperCase) {
  const AnnexEntryView beer = annexEntryView(*context_, row("sRCG2", 21));
  EXPECT_EQ(beer.legend,
            QString::fromUtf8("ANEXO 30.- Fracciones arancelarias de bebidas alcohólicas.\r\n\r\n"
                              "SECTOR:\r\nSector 11 Bebidas alcohólicas"));
  EXPECT_EQ(beer.criterionFile, "Criterio Anexo 30.doc");
  const AnnexEntryView car = annexEntryView(*context_, row("sRCG2", 22));
  EXPECT_EQ(car.legend, QString::fromUtf8("ANEXO 10.- Padrón de importadores de sectores específicos.\r\n\r\n"
                                          "SECTOR:\r\nSector 13\r\n\r\nCONDICION:\r\nPadrón sectorial\r\n\r\n"
                                          "REGIMEN:\r\nDefinitivo\r\n\r\nADUANAS:\r\nTodas"));
  // A row without a criterion file gives an empty name, not an error.
  EXPECT_EQ(car.criterionFile, QString());
}

// The title of the second tab depends on the row: NOM for row 21, FORMATO for row 22. A tab
// without a document keeps its title and leaves its document unset, so each one is tested before
// it is dereferenced.
TEST_P(MeasureReadsTest, RegulationTabsFollowTheAgreement) {
  const RegulationTabs noms = regulationTabs(*context_, row("sRegulaciones", 21));
  const QStringList titles{noms.tabs[0].title, noms.tabs[1].title, noms.tabs[2].title, noms.tabs[3].title};
  EXPECT_EQ(titles, (QStringList{"Acuerdo", "NOM", "Instrucciones", "Criterio"}));
  EXPECT_EQ(noms.tabs[1].documento, "NOM-142-SSA1/SCFI-2014");  // COMPLEMENTO, not FORMATONOM
  ASSERT_TRUE(noms.tabs[1].document.has_value());
  // The slash in the document key comes out as a hyphen in the file name; the only slash left
  // separates the folder.
  EXPECT_EQ(regulationDocumentFile(*noms.tabs[1].document), "NOMS/NOM-142-SSA1-SCFI-2014.rtf");
  EXPECT_FALSE(noms.tabs[2].document.has_value());  // no INSTRUCCIONES
  ASSERT_TRUE(noms.tabs[3].document.has_value());
  EXPECT_EQ(regulationDocumentFile(*noms.tabs[3].document), "NOMS/Criterio NOM.txt");

  const RegulationTabs salud = regulationTabs(*context_, row("sRegulaciones", 22));
  EXPECT_EQ(salud.tabs[1].title, "FORMATO");
  ASSERT_TRUE(salud.tabs[0].document.has_value());  // stored as "ACUERDO SALUD 2012   "
  EXPECT_EQ(regulationDocumentFile(*salud.tabs[0].document), "SALUD/Acuerdo Salud 2012.rtf");
  EXPECT_FALSE(salud.none());
  EXPECT_TRUE(regulationTabs(*context_, row("sRegulaciones", 23)).none());
}

// Keys are matched loosely in case and trailing blanks but still as a whole: the prefix "Acuerdo
// Salud" finds nothing, and neither does a key of blanks only. This has to hold on every backend,
// whatever its own text comparison does.
TEST_P(MeasureReadsTest, TextKeysIgnoreCaseAndTrailingBlanks) {
  for (const char* documento : {"Acuerdo Salud 2012", "acuerdo salud 2012  ", "ACUERDO SALUD 2012"}) {
    const auto doc = regulationDocument(*context_, QString::fromLatin1(documento));
    ASSERT_TRUE(doc.has_value()) << documento;
    EXPECT_EQ(doc->tipo, "SALUD");
  }
  EXPECT_FALSE(regulationDocument(*context_, QStringLiteral("Acuerdo Salud")).has_value());
  EXPECT_FALSE(regulationDocument(*context_, QStringLiteral("   ")).has_value());
  ASSERT_TRUE(annexDescription(*context_, QStringLiteral("anexo 30 ")).has_value());
  EXPECT_EQ(annexDescription(*context_, QStringLiteral("anexo 30 "))->anexo, "ANEXO 30");
  EXPECT_EQ(aladiDocumentFile(*context_, QStringLiteral("AAP.CE 55")).value_or(QString()), "AAP CE 55.rtf");
}

TEST_P(MeasureReadsTest, AladiViewComputesTheRateOfThePreference) {
  struct Case {
    int sysId;
    const char* rate;
    const char* line;
  } cases[] = {
      {21, "20", "ALADI   ACUERDO AAP.CE 55        Argentina"},     // "EXCL.": the line's rate
      {22, "20", "ALADI   ACUERDO AAP.CE 55        Brasil"},        // "-2"
      {23, "12", "ALADI   ACUERDO AAP.CE 55        Uruguay"},       // 40 % off 20
      {24, "2.3336", "ALADI   ACUERDO AAP.CE 6        Argentina"},  // 0.70 on 2.35, four places
      {999, "0", "ALADI   ACUERDO         "},                       // no such row
  };
  for (const Case& c : cases) {
    const AladiView v = aladiView(*context_, c.sysId, QStringLiteral("22030001  "));
    EXPECT_EQ(v.tasaCalculada, c.rate) << c.sysId;
    EXPECT_EQ(v.agreementLine, c.line) << c.sysId;
    // The title comes from the line passed in, with its padding removed, so it is the same even
    // for the row that does not exist.
    EXPECT_EQ(v.title, "Aladi   - 22030001 -");
  }
  EXPECT_EQ(aladiView(*context_, 21, {}).documentFile, "AAP CE 55.rtf");
  // tasaTxt keeps the stored text, while tasaCalculada holds the figure worked out from it.
  EXPECT_EQ(aladiView(*context_, 21, {}).tasaTxt, "EXCL.");
}

// A zero rate is shown as "Ex."; any other prints its number, here 5 without decimals.
TEST_P(MeasureReadsTest, TradingCompanyRatesShowExForZero) {
  const data::Record r = row("sComercializadora", 21);
  EXPECT_EQ(data::rules::tradingCompanyRateText(r.decimal(QStringLiteral("TASAFF"))), "Ex.");
  EXPECT_EQ(data::rules::tradingCompanyRateText(r.decimal(QStringLiteral("TASA"))), "5");
}

TEST_P(MeasureReadsTest, VehicleAnnexByBrandWithEachModelsUnit) {
  const QString car = QString::fromLatin1(fixture::kCarLine);
  EXPECT_EQ(*vehicleBrandCount(*context_, car), 2);
  const auto brands = vehicleBrands(*context_, car);
  ASSERT_TRUE(brands.ok());
  EXPECT_EQ(*brands, (QStringList{"FORD", "NISSAN"}));
  const auto models = vehicleModels(*context_, car);
  ASSERT_TRUE(models.ok());
  // With no brand given, the annex is that of the first brand in the list, FORD.
  const data::rules::VehicleAnnex ford = data::rules::vehicleAnnex(*brands, *models);
  ASSERT_EQ(ford.cars.size(), 2u);
  EXPECT_EQ(ford.cars[0].modelo, "FIESTA");
  // Prices run from A20 down to A1, so An sits at index 20 - n: A20 at 0 and A1 at 19.
  EXPECT_EQ(ford.cars[0].prices[0], "520");   // A20
  EXPECT_EQ(ford.cars[0].prices[19], "900");  // A1
  ASSERT_EQ(ford.trucks.size(), 1u);
  EXPECT_EQ(unitAbbreviation(*context_, ford.trucks[0].claveUm), "Kg");
  EXPECT_EQ(unitAbbreviation(*context_, ford.cars[0].claveUm), "Pza");
  const data::rules::VehicleAnnex nissan =
      data::rules::vehicleAnnex(*brands, *models, QStringLiteral("NISSAN"));
  EXPECT_EQ(nissan.cars.size(), 1u);
  EXPECT_TRUE(nissan.trucks.empty());
  EXPECT_EQ(*vehicleBrandCount(*context_, QString::fromLatin1(fixture::kBeerLine)), 0);
}

// The rules come in key order, not in the order of their ranges: as text, "22.01-22.09" would sort
// before "2203", since a point precedes a digit.
TEST_P(MeasureReadsTest, EarlierPricesAndRulesOfOriginInKeyOrder) {
  const auto prices = estimatedPriceHistory(*context_, QString::fromLatin1(fixture::kCarLine));
  ASSERT_TRUE(prices.ok());
  EXPECT_EQ(*prices, (statements::TextRows{{"12000.00", "01/07/15"}, {"13500.00", "15/03/17"}}));
  const auto rules = originRules(*context_, QString::fromLatin1(fixture::kBeerLine));
  ASSERT_TRUE(rules.ok());
  ASSERT_EQ(rules->size(), 3u);
  EXPECT_EQ(rules->at(0).rango, "2203");
  EXPECT_EQ(rules->at(1).notas, "TLCAELC");
  EXPECT_EQ(rules->at(2).rango, "22.01-22.09");
  EXPECT_EQ(chapterSection(*context_, 22).seccion, "IV");
  // An unknown chapter gives a view with empty names instead of a failure.
  EXPECT_EQ(chapterSection(*context_, 99).capituloNombre, QString());
}

// A key that is not found gives an empty text or false, so the forms can show the result without
// handling an error.
TEST_P(MeasureReadsTest, LookupsByKey) {
  EXPECT_EQ(countryName(*context_, QStringLiteral("CHN")), "China");
  EXPECT_EQ(countryName(*context_, QStringLiteral("XXX")), QString());
  EXPECT_EQ(quotaDocumentFile(*context_, 12), "Cupo cerveza.rtf");
  EXPECT_EQ(quotaDocumentFile(*context_, 99), QString());
  EXPECT_TRUE(priorPermitDocumentExists(*context_, 3));
  EXPECT_FALSE(priorPermitDocumentExists(*context_, 99));
  EXPECT_EQ(unitAbbreviation(*context_, QStringLiteral("x")), QString());
}

// Runs the TEST_P cases above once per backend. The plain TEST cases below stay outside it and run
// once.
ORVEK_INSTANTIATE_BACKENDS(MeasureReadsTest);

// Each form has its own wording for the same request, and only the estimated price title is the
// same for all three that open a form. Requests that open none give an empty title. The double
// blank in "Consulta de la  Fracción" is part of the text.
TEST(MeasureFormTexts, TitlesByRequest) {
  using namespace tariff;
  struct Case {
    int request;
    const char* fracciones;
    const char* reglasOrigen;
    const char* empComercial;
    const char* preciosEstimados;
  } cases[] = {
      {forms::RequestChange, "Consulta de la  Fracción", "Regla de Origen", "Empresa Comercial",
       "Ver Precio Estimado"},
      {forms::RequestInsert, "Consulta de la  Fracción", "Agregar Subdivisión por Residuo",
       "Record Will Be Added", "Ver Precio Estimado"},
      {forms::RequestView, "View Record", "Ver Subdivisión por Residuo", "View Record",
       "Ver Precio Estimado"},
      {forms::RequestNone, "", "", "", ""},
      {forms::RequestSelect, "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(measureFormTitle(c.request, kTitleFracciones), QString::fromUtf8(c.fracciones)) << c.request;
    EXPECT_EQ(reglasOrigenTitle(c.request), QString::fromUtf8(c.reglasOrigen)) << c.request;
    EXPECT_EQ(empComercialTitle(c.request), QString::fromUtf8(c.empComercial)) << c.request;
    EXPECT_EQ(preciosEstimadosTitle(c.request), QString::fromUtf8(c.preciosEstimados)) << c.request;
  }
  EXPECT_EQ(measureFormTitle(forms::RequestNone, kTitleRegulaciones),
            QString());  // the browse's selection call
  EXPECT_EQ(groundTitle(QStringLiteral("22030001  ")), "Fundamento   - 22030001 -");
}

// Two-digit years fall in either century: 05 is 2005 and 95 is 1995. Text in another layout, or
// none, gives an invalid date.
TEST(RateHistory, DatesOfTwoDigitYears) {
  EXPECT_EQ(dofDate(u"20/01/05"), QDate(2005, 1, 20));
  EXPECT_EQ(dofDate(u"31/12/95"), QDate(1995, 12, 31));
  EXPECT_FALSE(dofDate(u"2005-01-20").isValid());
  EXPECT_FALSE(dofDate(u"").isValid());
  // Equal dates keep their SYSID order; the later entry is current.
  const auto h =
      rateHistory({{"7", "22030001", "10", "01/01/20", "B"}, {"3", "22030001", "5", "01/01/20", "A"}});
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].sysId, 3);
  // The next entry starts on the same day, so this one ends the day before its own start: 01/01/20
  // less one day.
  EXPECT_EQ(h[0].termino, "31/12/19");
  EXPECT_EQ(h[1].termino, "ACTUAL");
}

}  // namespace
}  // namespace orvek::measures
