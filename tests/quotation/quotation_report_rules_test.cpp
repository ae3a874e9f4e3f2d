/*
 * Checks the rules behind the printed quotation and the quotation list, on plain values without a
 * printer or a database. For the report these are the joined legends, the follow-up text, the
 * order of sections and the foreign account in pesos. followUpDecision() feeds sectionOrder()
 * through ReportShape and can end the report early. For the list they are the sorting, the
 * locator, which relies on that descending order, and the summary of one row.
 */
#include "quotation/quotation_report_rules.h"

#include <gtest/gtest.h>

#include "data/decimal.h"
#include "quotation/quotation_calc.h"
#include "quotation/quotation_list.h"

using namespace orvek::quotation;
using orvek::data::Decimal;

namespace {

Decimal D(const char* text) { return Decimal::fromStringOr0(QString::fromLatin1(text)); }

}  // namespace

// A legend is written as one space, its text without trailing blanks, and two CR LF pairs. No
// legends give an empty text.
TEST(QuotationReportRules, LegendTextByteForByte) {
  EXPECT_EQ(legendText({}, kImportLegendCapacity), QString());
  EXPECT_EQ(
      legendText({QStringLiteral("Primera leyenda   "), QStringLiteral("Segunda")}, kImportLegendCapacity),
      QStringLiteral(" Primera leyenda\r\n\r\n Segunda\r\n\r\n"));
  // Blanks inside and before a legend are kept; tabs are not blanks.
  EXPECT_EQ(legendText({QStringLiteral("  a  b\t ")}, kExportLegendCapacity),
            QStringLiteral("   a  b\t\r\n\r\n"));
}

TEST(QuotationReportRules, LegendTextCutAtItsCapacity) {
  // Longer than both capacities, so the result is the leading space and the first capacity - 1
  // characters: 1 + 24999 for imports. The closing line breaks and the second legend no longer
  // fit.
  const QString legend(30000, QLatin1Char('x'));
  for (const int capacity : {kImportLegendCapacity, kExportLegendCapacity}) {
    const QString text = legendText({legend, QStringLiteral("otra")}, capacity);
    ASSERT_EQ(text.size(), capacity);
    EXPECT_EQ(text, QLatin1Char(' ') + legend.left(capacity - 1));
  }
  EXPECT_EQ(kImportLegendCapacity, 25000);
  EXPECT_EQ(kExportLegendCapacity, 15000);
  // Short legends that together pass the capacity: the last one is cut.
  const QStringList many(3000, QStringLiteral("0123456789"));
  // Each legend takes 1 + 10 + 4 = 15 characters, so 3000 of them make 45000, three times the
  // capacity of 15000.
  EXPECT_EQ(legendText(many, kExportLegendCapacity).size(), kExportLegendCapacity);
}

// The count decides first: at 0 nothing is printed, even if a text is given. Above 0 a text is
// printed without its padding, and a missing text stops the report.
TEST(QuotationReportRules, FollowUpChoiceAndItsStopRule) {
  struct Case {
    long long done;
    std::optional<QString> last;
    bool print;
    bool stop;
    const char* text;
  } cases[] = {
      {0, std::nullopt, false, false, ""},
      {0, QStringLiteral("ignorado"), false, false, ""},
      {2, QStringLiteral("Paso tres   "), true, false, "Paso tres"},
      {1, QString(600, QLatin1Char('z')), true, false, nullptr},
      {3, std::nullopt, false, true, ""},
  };
  for (const Case& c : cases) {
    const FollowUpDecision d = followUpDecision(c.done, c.last);
    EXPECT_EQ(d.print, c.print) << c.done;
    EXPECT_EQ(d.stopReport, c.stop) << c.done;
    // A null text marks the row whose expected value depends on kFollowUpCapacity: its 600
    // characters have to come back cut to that length.
    if (c.text)
      EXPECT_EQ(d.text, QString::fromLatin1(c.text));
    else
      EXPECT_EQ(d.text, QString(kFollowUpCapacity, QLatin1Char('z')));
  }
}

TEST(QuotationReportRules, SectionOrder) {
  using S = ReportSection;
  ReportShape shape;
  // The first line has all three flags and the second just the third, so the second gives neither
  // LineObservations nor ImportLegends. Lines are passed over twice: their details come before the
  // totals, their legends at the very end.
  shape.lines = {{true, true, true}, {false, false, true}};
  shape.note = true;
  shape.foreignObservations = true;
  shape.followUp = followUpDecision(1, QStringLiteral("Listo"));
  const std::vector<SectionEntry> expected = {{S::Separator},
                                              {S::Line, 0},
                                              {S::LineDetail, 0},
                                              {S::LineObservations, 0},
                                              {S::LineSeparator, 0},
                                              {S::Line, 1},
                                              {S::LineDetail, 1},
                                              {S::LineSeparator, 1},
                                              {S::Totals},
                                              {S::Note},
                                              {S::Separator},
                                              {S::ForeignObservations},
                                              {S::FollowUp},
                                              {S::Separator, 0},
                                              {S::GeneralHeading, 0},
                                              {S::Separator, 0},
                                              {S::ImportLegends, 0},
                                              {S::ExportLegends, 0},
                                              {S::Separator, 1},
                                              {S::GeneralHeading, 1},
                                              {S::Separator, 1},
                                              {S::ExportLegends, 1}};
  EXPECT_EQ(sectionOrder(shape), expected);

  // No lines, nothing optional: separator and totals only.
  EXPECT_EQ(sectionOrder(ReportShape{}), (std::vector<SectionEntry>{{S::Separator}, {S::Totals}}));

  // A follow-up counted but not selected ends the report before the legends.
  shape.followUp = followUpDecision(2, std::nullopt);
  // The shape still has its lines and flags, so the missing legends are due to the stop alone.
  // Sections ahead of the follow-up stay.
  const std::vector<SectionEntry> stopped = sectionOrder(shape);
  EXPECT_EQ(stopped.back(), (SectionEntry{S::ForeignObservations}));
}

// The commercial rate applies when it is ticked and not zero: 12.5 x 17.5 = 218.75, against 12.5 x
// 17.1234 = 214.0425 at the exchange rate. The last row gives 21.1388373, which is 21.13884 to
// five places.
TEST(QuotationReportRules, ForeignAccountInPesos) {
  struct Case {
    const char* totalCa;
    bool commercial;
    const char* commercialRate;
    const char* rate;
    const char* pesos;
  } cases[] = {
      {"12.5", true, "17.5", "17.1234", "218.75000"},   // commercial rate ticked
      {"12.5", false, "17.5", "17.1234", "214.04250"},  // not ticked: exchange rate
      {"12.5", true, "0", "17.1234", "214.04250"},      // ticked but 0: exchange rate
      {"0", true, "17.5", "17.1234", "0.00000"},
      {"1.2345", false, "0", "17.1234", "21.13884"},  // rounded half away from zero
  };
  for (const Case& c : cases) {
    const auto pesos = foreignAccountInPesos(D(c.totalCa), c.commercial, D(c.commercialRate), D(c.rate));
    // Reading an empty optional below would be undefined, so the test stops here if there is no
    // result.
    ASSERT_TRUE(pesos.has_value());
    EXPECT_EQ(pesos->toString(5), QString::fromLatin1(c.pesos)) << c.totalCa << " " << c.commercialRate;
  }
}

namespace {

// Makes a cell for every column, so that any QuotationColumn can be used as an index. The date is
// the same in all rows, which leaves the number to decide the order.
QStringList listRow(const char* number, const char* ieps = "0") {
  QStringList row;
  for (size_t i = 0; i < quotationColumns().size(); ++i) row << QString();
  row[static_cast<int>(QuotationColumn::NumCotizacion)] = QString::fromLatin1(number);
  row[static_cast<int>(QuotationColumn::Fecha)] = QStringLiteral("81000");
  row[static_cast<int>(QuotationColumn::Ieps)] = QString::fromLatin1(ieps);
  return row;
}

// Takes the first cell, so it relies on NumCotizacion being the first column.
QStringList numbers(const orvek::statements::TextRows& rows) {
  QStringList n;
  for (const QStringList& r : rows) n << r.first();
  return n;
}

}  // namespace

TEST(QuotationList, NewestFirstAndTheLocatorOnDescendingNumbers) {
  const orvek::statements::TextRows rows =
      quotationListRows({listRow("20240305-001-A"), listRow("20231231-004-X"), listRow("20240305-002-B"),
                         listRow("20240306-001-a")});
  EXPECT_EQ(numbers(rows),
            (QStringList{"20240306-001-a", "20240305-002-B", "20240305-001-A", "20231231-004-X"}));
  // The expected rows follow one rule: the first row that begins with the typed text or sorts
  // below it, otherwise the last row. "20240304" passes the three rows of later dates and lands on
  // row 3. Outer blanks are ignored.
  struct Case {
    const char* typed;
    int row;
  } cases[] = {
      {"20240305", 1},        // the newest of that date, above 20240305-001-A
      {"20240305-001", 2},    //
      {"2024030", 0},         //
      {"20240305-001-a", 2},  // letters without regard to case
      {"20240304", 3},        // no such date: where it would sort
      {"20250101", 0},        // after every number: the top
      {"1", 3},               // before every number: the last row
      {"  20231231 ", 3},     //
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(locateQuotation(rows, QString::fromLatin1(c.typed)), c.row) << c.typed;
  // An empty list has no row to stand on, which gives -1.
  EXPECT_EQ(locateQuotation({}, QStringLiteral("2")), -1);
}

TEST(QuotationList, SummaryHidesIepsAtZeroAndFormatsTwoPlaces) {
  QStringList row = listRow("20240305-001-A", "0.0000");
  row[static_cast<int>(QuotationColumn::TotalCa)] = QStringLiteral("12.5");
  row[static_cast<int>(QuotationColumn::TipoCambio)] = QStringLiteral("17.1234");
  row[static_cast<int>(QuotationColumn::AplicarCambioComercial)] = QStringLiteral("1");
  row[static_cast<int>(QuotationColumn::TCambioExtranjero)] = QStringLiteral("17.5");
  row[static_cast<int>(QuotationColumn::Total)] = QStringLiteral("2188.1687");
  QuotationSummary s = quotationSummary(row);
  // "0.0000" has to count as zero by its value, not by comparison with the text "0".
  EXPECT_FALSE(s.iepsShown);
  // The commercial rate is ticked, so this is 12.5 x 17.5; the exchange rate would have given
  // 214.04.
  EXPECT_EQ(s.cuentaExtranjero, QStringLiteral("218.75"));
  EXPECT_EQ(s.total, QStringLiteral("2188.17"));
  // With IEPS the one cell changed, the summary now shows it, and 205.4757 is rounded to 205.48.
  row[static_cast<int>(QuotationColumn::Ieps)] = QStringLiteral("205.4757");
  s = quotationSummary(row);
  EXPECT_TRUE(s.iepsShown);
  EXPECT_EQ(s.ieps, QStringLiteral("205.48"));
}
