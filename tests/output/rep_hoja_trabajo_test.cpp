/*
 * Prints one work sheet from a filled database and compares the notices, the previewed page texts
 * and the written PDF with fixed expectations. The fixture's SetUp creates the tables and stores
 * one sheet with two lines and four legends; the tests then call run(), which drives a complete
 * preview run by hand. The pages reach the dialogs object, which writes them to a PDF when a path
 * is set and records their texts for the checks. The tests are parameterized, so the same
 * expectations hold for whichever backends are instantiated at the end.
 */
#include "output/rep_hoja_trabajo.h"

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/pdf_output.h"
#include "output/report_fixtures.h"
#include "platform/day_numbers.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"

namespace orvek::output {
namespace {

namespace fixture = orvek::tariff::fixture;

// A report run needs a progress display. These tests judge only dialogs and pages, so progress is
// dropped and there is no input to process.
class QuietDisplay : public report::ProgressDisplay {
 public:
  void progressChanged(const report::ProgressState&) override {}
  void processPendingInput() override {}
};

// Scripted dialogs that also write the previewed pages to a PDF file.
class PdfKeepingDialogs : public test::ScriptedDialogs {
 public:
  QString pdf;
  std::optional<report::PrintJob> preview(const report::PageList& pages, const QString& title) override {
    // An empty path means that no file is wanted, as in the second test. The PDF is written from
    // the same page list that the base class records next, so the two can be compared.
    if (!pdf.isEmpty()) {
      EXPECT_TRUE(report::writePdf(pages, report::PageSetup::letter(), pdf, {}));
    }
    return ScriptedDialogs::preview(pages, title);
  }
};

// Ties the sheet's row, its detail lines and the report under test together. The text is also
// expected in the page header and in the PDF.
const QString kFolio = QStringLiteral("20240615-001-ACME");

class RepHojaTrabajoTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be checked again here
    // before db() is used.
    if (IsSkipped()) return;
    // The recording reporter is in place before the data context exists, and TearDown removes it
    // after the context is gone.
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* t : {"sHojasTrabajo", "sHTDetalles", "sInformacionGeneral", "sEmpresas", "sFracciones",
                          "sConfiguracion", "sConfiguracionCotizador"})
      ASSERT_EQ(fixture::createTable(*context_, QString::fromLatin1(t)), QString());
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sConfiguracion"), {{"SYSID", 1}}), QString());
    ASSERT_EQ(
        fixture::insert(db(), QStringLiteral("sFracciones"),
                        fixture::fraccion(1, "01012101", "0101.21.01", "", "Caballos reproductores", 5)),
        QString());
    ASSERT_EQ(fixture::insert(
                  db(), QStringLiteral("sEmpresas"),
                  {{"CLAVE_EMPRESA", QStringLiteral("ACME")}, {"NOMBRE", QStringLiteral("ACME SA DE CV")}}),
              QString());
    // Only the first two kinds are ticked.
    fixture::Values sheet = {{"FOLIO", kFolio},
                             {"FECHA", platform::dayNumberFromDate(QDate(2024, 6, 15))},
                             {"EMPRESA", QStringLiteral("ACME")},
                             {"ANEXOSRCG", 1},
                             {"REGNOARANCELARIAS", 1}};
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sHojasTrabajo"), sheet), QString());
    // Line 1 with legends and observations; line 2 a tariff line that does not
    // exist, without legends or observations.
    addLine(1, "01012101", "Revisar etiquetado");
    addLine(2, "01019999", "   ");
    addLegend(1, "01012101", 1, longLegend());
    addLegend(2, "01012101", 2, QStringLiteral("Permiso previo de importación"));
    // Shares its order number 2 with the legend before it but carries no text.
    addLegend(3, "01012101", 2, QString());
    // Order 3 belongs to a kind that the sheet does not tick, so this text must be absent from the
    // PDF.
    addLegend(4, "01012101", 3, QStringLiteral("Cuota: no marcada"));
  }
  void TearDown() override {
    // Releases in reverse order of creation. The context works on db(), so it goes before the base
    // class takes the database down.
    context_.reset();
    reporter_.reset();
    BackendTest::TearDown();
  }

  // Numbered words make each stretch of the text different, so a cut at the wrong place shows up.
  // Each piece has 9 characters: 44 pieces give 396, the 45th gives 405, and the result is cut to
  // 400.
  static QString longLegend() {
    QString text;
    for (int i = 0; text.size() < 400; ++i)
      text += QStringLiteral("Anexo%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return text.left(400);
  }
  void addLine(int linea, const char* fraccion, const char* obs) {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sHTDetalles"),
                              {{"FOLIO", kFolio},
                               {"LINEA", linea},
                               {"EMPRESA", QStringLiteral("ACME")},
                               {"FRACCION", QString::fromLatin1(fraccion)},
                               {"OBSERVACIONES", QString::fromLatin1(obs)}}),
              QString());
  }
  void addLegend(int sysId, const char* fraccion, int orden, const QString& text) {
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sInformacionGeneral"),
                              {{"SYSID", sysId},
                               {"FRACCION", QString::fromLatin1(fraccion)},
                               {"TIPOOPERACION", 1},
                               {"ORDEN", orden},
                               {"LEYENDA", text}}),
              QString());
  }

  // Plays the part of the window: start, report the window as opened, feed timer ticks until the
  // run ends, then collect the outcome. The report, rows and display are declared before the run
  // that uses them, so they are destroyed after it.
  report::ReportOutcome run(PdfKeepingDialogs& dialogs) {
    RepHojaTrabajo report(*context_, kFolio, QString());
    report::ConfigurationRows rows(*context_);
    QuietDisplay display;
    report::ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs, display);
    reportRun.start();
    // No event loop is running here, so the timer ticks that move the report forward are called
    // directly.
    reportRun.windowOpened();
    while (reportRun.running()) reportRun.timer();
    return reportRun.finish();
  }

  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::unique_ptr<data::DataContext> context_;
};

// Covers the full sheet: legend kinds that are ticked or not, a legend longer than the print
// limit, and a line whose tariff entry is missing.
TEST_P(RepHojaTrabajoTest, PrintsTheSheetLineByLineWithTheTickedLegends) {
  QTemporaryDir dir;
  PdfKeepingDialogs dialogs;
  dialogs.pdf = dir.filePath(QStringLiteral("hoja.pdf"));
  run(dialogs);
  // The missing tariff line is named in a box without a title; the run goes on.
  ASSERT_EQ(dialogs.notices.size(), 1u);
  EXPECT_TRUE(dialogs.notices[0].title.isEmpty());
  EXPECT_TRUE(dialogs.notices[0].text.startsWith(QStringLiteral("Error en fraccion ")))
      << dialogs.notices[0].text.toStdString();
  ASSERT_EQ(dialogs.previewedPages.size(), 1u);
  EXPECT_EQ(dialogs.firstPageInkFault, QString());
  // Both sheet lines fit on a single page, so its texts, in print order, hold the whole report.
  const QStringList& texts = dialogs.previewedPages[0];
  const QStringList header = {kProductTitleLine,
                              QStringLiteral("HOJA DE TRABAJO:"),
                              kFolio,
                              QStringLiteral("NOMBRE EMPRESA:"),
                              QStringLiteral("ACME SA DE CV"),
                              QStringLiteral("Fecha:"),
                              QStringLiteral("15 Jun 24")};
  // The header is compared by position from the first text on. The stored day number of 15 June
  // 2024 must come out as "15 Jun 24".
  EXPECT_EQ(texts.mid(0, header.size()), header);
  // Texts that came out empty are dropped, so the expected list names only what a reader would
  // see.
  QStringList body;
  for (const QString& t : texts.mid(header.size()))
    if (!t.isEmpty()) body << t;
  const QStringList expected = {QStringLiteral("Detalle:"),
                                QStringLiteral("1"),
                                QStringLiteral("Fracción:"),
                                QStringLiteral("01012101"),
                                QStringLiteral("Descripción:"),
                                QStringLiteral("Caballos reproductores"),
                                QStringLiteral("Restricciones y Regulaciones:"),
                                longLegend().left(300).trimmed(),
                                QStringLiteral("Permiso previo de importación"),
                                QStringLiteral("Observaciones:"),
                                QStringLiteral("Revisar etiquetado"),
                                QStringLiteral("Detalle:"),
                                QStringLiteral("2"),
                                QStringLiteral("Fracción:"),
                                QStringLiteral("01019999"),
                                QStringLiteral("Descripción:"),
                                QStringLiteral("Restricciones y Regulaciones:")};
  EXPECT_EQ(body, expected);

  const QString pdf = test::pdfText(dialogs.pdf);
  EXPECT_TRUE(pdf.contains(QStringLiteral("HOJA DE TRABAJO:"))) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains(kFolio));
  EXPECT_TRUE(pdf.contains(QStringLiteral("Restricciones y Regulaciones:")));
  EXPECT_TRUE(pdf.contains(QStringLiteral("Permiso previo de importación")));
  // The unticked kind is checked in the PDF as well, in the text extracted from the finished file.
  EXPECT_FALSE(pdf.contains(QStringLiteral("Cuota: no marcada")));
}

TEST_P(RepHojaTrabajoTest, AllKindsClearedPrintsTheLinesWithoutLegends) {
  // The table is opened first, then both flags are cleared directly in the stored sheet, so the
  // report reads the changed values when it runs.
  ASSERT_TRUE(context_->sqlFile().open());
  ASSERT_TRUE(context_->sqlFile().exec(QStringLiteral("update %1 set anexosrcg=0, regnoarancelarias=0")
                                           .arg(context_->sqlTableName(QStringLiteral("sHojasTrabajo")))));
  PdfKeepingDialogs dialogs;
  run(dialogs);
  ASSERT_EQ(dialogs.previewedPages.size(), 1u);
  const QStringList& texts = dialogs.previewedPages[0];
  EXPECT_EQ(texts.count(QStringLiteral("Detalle:")), 2);
  EXPECT_FALSE(texts.contains(QStringLiteral("Permiso previo de importación")));
  // The restrictions heading is printed once for each of the two lines even when no legend follows
  // it.
  EXPECT_EQ(texts.count(QStringLiteral("Restricciones y Regulaciones:")), 2);
}

ORVEK_INSTANTIATE_BACKENDS(RepHojaTrabajoTest);

}  // namespace
}  // namespace orvek::output
