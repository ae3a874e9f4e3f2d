/*
 * Prints quotations through the report and checks the text that comes out, on each available
 * backend. Every case fills a fresh database, fetches the quotation header, runs the report into a
 * PDF file and searches the extracted text for what must and must not appear. Scripted dialogs
 * stand in for the user and collect the notices the report raises. Spacing in the extracted text
 * depends on layout, so many checks use patterns with flexible white space.
 */
#include <memory>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "output/report_fixtures.h"
#include "quotation/rep_g_cotizador_impuestos.h"
#include "quotation/report_fixture.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

// RepGCotizadorImpuestos written to PDF files and read back with pdftotext, on
// SQLite and PostgreSQL.
class RepGCotizadorImpuestosTest : public QObject {
  Q_OBJECT

 private slots:
  // Global data rows: Qt Test repeats the test functions for each row, and init reads the current
  // backend with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  // Runs before each test function, so no case sees quotations left by another. The legends need
  // the quotation fixture in place first.
  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(fixture::build(database_->db()), QString());
    QCOMPARE(fixture::addLegends(database_->db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
  }

  // The context was built on the connection of the database object, so it goes first.
  void cleanup() {
    context_.reset();
    database_.reset();
  }

  void aQuotationWithLinesStepsAndLegends() {
    const QString number = QStringLiteral("20240305-001-ACME");
    // The commercial rate of 19 is stored but its flag is 0. The account of 10 must therefore
    // print as 205.00 at 20.5, and not as 190.00.
    QCOMPARE(fixture::addQuotation(database_->db(), number, QStringLiteral("ACME"),
                                   {{"MONEDA", QStringLiteral("Euros")},
                                    {"TIPOCAMBIO", QStringLiteral("20.5")},
                                    {"TOTALCA", QStringLiteral("10")},
                                    {"APLICARCAMBIOCOMERCIAL", 0},
                                    {"TCAMBIOEXTRANJERO", QStringLiteral("19")},
                                    {"NOTA", QStringLiteral("GENERAL")},
                                    {"TOTAL", QStringLiteral("2188.1687")}}),
             QString());
    QCOMPARE(fixture::addLine(database_->db(), number, 1, "01012101",
                              {{"OBSERVACIONES", QStringLiteral("Revisar etiquetado")}}),
             QString());
    // The values given here override the defaults of the fixture, so this line has the rate 15
    // instead of 10, plus an IEPS rate the first line lacks.
    QCOMPARE(fixture::addLine(database_->db(), number, 2, "01013001",
                              {{"TASAIMPO", QStringLiteral("15")}, {"TASAIEPS", QStringLiteral("8")}}),
             QString());
    // A line of another quotation that sorts right after.
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-002-BETA", "BETA"), QString());
    QCOMPARE(fixture::addLine(database_->db(), "20240305-002-BETA", 1, "01012999"), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 1, "Paso uno", 1), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 2, "Paso dos", 0), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 3, "Paso tres", 1), QString());

    output::test::ScriptedDialogs dialogs;
    const QString text = pdfOf(number, dialogs);
    // The message expression may be evaluated even when the check passes, and notices[0] does not
    // exist then, hence the choice of an empty string.
    QVERIFY2(dialogs.notices.empty(),
             qPrintable(dialogs.notices.empty() ? QString() : dialogs.notices[0].text));
    // The previewer shows the page header (number, company, date, currency) as the PDF does.
    output::test::ScriptedDialogs preview;
    // The preview is a second run of the same quotation, with its own dialogs so that the notices
    // of the two runs stay apart.
    QVERIFY(previewOf(number, preview));
    QCOMPARE(preview.firstPageInkFault, QString());
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("COTIZACION:\\s+20240305-001-ACME"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("EMPRESA:\\s+Acme SA"))));
    QVERIFY(text.contains(QStringLiteral("ORVEK    - Orvek-")) || text.contains(QStringLiteral("ORVEK")));
    // The tariff code is printed with the line number behind it, which ties each heading to its
    // line.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Fracción\\s+01012101-1"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Fracción\\s+01013001-2"))));
    // The code of the other quotation's line. Its absence shows that reading stops at the end of
    // this quotation.
    QVERIFY(!text.contains(QStringLiteral("01012999")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Tasa Importación:\\s+15.0000"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Tasa IEPS:\\s+8.0000"))));
    QVERIFY(text.contains(QStringLiteral("Revisar etiquetado")));
    QVERIFY(text.contains(QStringLiteral("Precios sin IVA.")));
    // Steps 1 and 3 done, 2 open: step 3.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("SEGUIMIENTO DE LA COTIZACION\\s+Paso tres"))));
    // No commercial rate applied: the prompt is hidden; euros still say "Dolares".
    QVERIFY(!text.contains(QStringLiteral("Tipo de Cambio Comercial:")));
    QVERIFY(text.contains(QStringLiteral("Dolares")));
    QVERIFY(text.contains(QStringLiteral("205.00")));  // 10 at the exchange rate 20.5
    // The stored total 2188.1687 rounded to two decimals.
    QVERIFY(text.contains(QStringLiteral("2188.17")));
    // Legends of orders 2 and 1: order 1 first, each followed by an empty line.
    QVERIFY(text.contains(QStringLiteral("INFORMACION GENERAL DE LA FRACCION (01012101)")));
    // The heading appears for this code too, although the fixture holds no legend for it.
    QVERIFY(text.contains(QStringLiteral("INFORMACION GENERAL DE LA FRACCION (01013001)")));
    // The fixture inserts the legend of order 2 before that of order 1, so insertion order alone
    // would fail this pattern.
    QVERIFY2(text.contains(
                 QRegularExpression(QStringLiteral("IMPORTACION\\s*\\n\\s*Leyenda uno de importacion *\\n "
                                                   "*\\n\\s*Leyenda dos de importacion *\\n *\\n"))),
             qPrintable(text));
    QVERIFY(
        text.contains(QRegularExpression(QStringLiteral("EXPORTACION\\s*\\n\\s*Leyenda de exportacion"))));
    // The fixture puts this text in the NOTA field of both import legends, and that field must not
    // be printed.
    QVERIFY(!text.contains(QStringLiteral("nota oculta")));
    // Part of the legend stored for 01019999, a code that no line of this quotation uses.
    QVERIFY(!text.contains(QStringLiteral("otra fraccion")));
    // The follow-up section comes before the legends.
    QVERIFY(text.indexOf(QStringLiteral("SEGUIMIENTO")) <
            text.indexOf(QStringLiteral("INFORMACION GENERAL")));
  }

  void aQuotationWithoutLinesOfAnUnknownCompany() {
    const QString number = QStringLiteral("20240305-003-ZZZ");
    // No lines are added and the company is not known, so the report has to cope with both gaps
    // and still produce its summary. The commercial rate is ticked but zero.
    QCOMPARE(fixture::addQuotation(database_->db(), number, QStringLiteral("ZZZ"),
                                   {{"MONEDA", QStringLiteral("Dolares")},
                                    {"TIPOCAMBIO", QStringLiteral("20")},
                                    {"TOTALCA", QStringLiteral("10")},
                                    {"APLICARCAMBIOCOMERCIAL", 1},
                                    {"TCAMBIOEXTRANJERO", QStringLiteral("0")}}),
             QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 1, "Paso uno", 0), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 2, "Paso dos", 0), QString());
    output::test::ScriptedDialogs dialogs;
    const QString text = pdfOf(number, dialogs);
    // The unknown company gives one notice and does not stop the report. The size is checked first
    // because the next checks index the list.
    QCOMPARE(int(dialogs.notices.size()), 1);
    QVERIFY2(dialogs.notices[0].text.startsWith(QStringLiteral("Error en empresa ")),
             qPrintable(dialogs.notices[0].text));
    // Something must follow the fixed prefix, so a notice without any detail fails.
    QVERIFY(dialogs.notices[0].text.size() > QStringLiteral("Error en empresa ").size());
    // Accepts either an empty rest of the line after the prompt or no printed word behind it,
    // since trailing blanks vary in extracted text.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("EMPRESA:\\s*\\n"))) ||
            !text.contains(QRegularExpression(QStringLiteral("EMPRESA:[ ]+\\S"))));
    QVERIFY(!text.contains(QStringLiteral("INFORMACION GENERAL DE LA FRACCION (")));
    // Both steps are open. The section shows the last finished step, so with none finished it is
    // left out along with its heading.
    QVERIFY(!text.contains(QStringLiteral("SEGUIMIENTO DE LA COTIZACION")));
    QVERIFY(!text.contains(QStringLiteral("Fracción")));
    QVERIFY(text.contains(QStringLiteral("Tipo de Cambio Comercial:")));
    // Ticked but 0: the foreign account at the exchange rate.
    QVERIFY(text.contains(QStringLiteral("200.00")));
    QVERIFY(text.contains(QStringLiteral("RESUMEN:")));
  }

  void aLegendOfThirtyThousandCharactersIsCut() {
    const QString number = QStringLiteral("20240305-004-ACME");
    QCOMPARE(fixture::addQuotation(database_->db(), number, QStringLiteral("ACME")), QString());
    // The legend fixture has nothing for this code, so the long legend inserted below is the one
    // printed for it.
    QCOMPARE(fixture::addLine(database_->db(), number, 1, "01012999"), QString());
    // Words of seven characters: word k takes characters 7k to 7k+6 of the legend.
    QString legend;
    // Numbers are padded to five digits to keep the word length at seven, blank included. The loop
    // ends at 4286 words, or 30,002 characters, and the truncation brings that to 30,000.
    for (int k = 0; legend.size() < 30000; ++k)
      legend += QStringLiteral("w%1 ").arg(k, 5, 10, QLatin1Char('0'));
    legend.truncate(30000);
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sInformacionGeneral"),
                             {{"SYSID", 10},
                              {"FRACCION", QStringLiteral("01012999")},
                              {"TIPOOPERACION", 1},
                              {"ORDEN", 1},
                              {"LEYENDA", legend}}),
             QString());
    output::test::ScriptedDialogs dialogs;
    const QString text = pdfOf(number, dialogs);
    // Cut at 25,000 characters with the blank before the legend: 24,999 of it,
    // the last whole word w03570.
    QVERIFY(text.contains(QStringLiteral("w00000")));
    QVERIFY(text.contains(QStringLiteral("w03570")));
    // Word 3571 starts at character 24,997, so the cut leaves just its first two characters and
    // the whole word cannot be found.
    QVERIFY(!text.contains(QStringLiteral("w03571")));
    QVERIFY(!text.contains(QStringLiteral("w04000")));
  }

 private:
  // The report of the quotation written to a PDF file, as pdftotext reads it.
  // Runs the report of quotation `number` into the previewer; false when it cannot start.
  bool previewOf(const QString& number, output::test::ScriptedDialogs& dialogs) {
    // The key goes into the record before the fetch by primary key. The record keeps the fetched
    // values after the table is closed, and the report takes its header from there.
    data::Table& head = context_->table(QStringLiteral("sCotizaciones"));
    head.clear();
    head.setValue(QStringLiteral("NUMCOTIZACION"), number);
    if (!head.open() || !head.tryFetch(QStringLiteral("SCTS:PKNUMCOTIZACION"))) return false;
    head.close();
    // The report gets a fixed date, so its output does not change with the day the tests run.
    RepGCotizadorImpuestos report(*context_, head.record(), dir_.path(), QDate(2024, 3, 6));
    report::ConfigurationRows rows(*context_);
    report::runReport(report, rows, report::ReportRequest::preview(), &dialogs);
    return dialogs.previewed();
  }

  // Returns an empty text when the quotation is not found or no file is written. Checks for absent
  // text would pass on that, so each case also needs checks for text that must be present.
  QString pdfOf(const QString& number, output::test::ScriptedDialogs& dialogs) {
    data::Table& head = context_->table(QStringLiteral("sCotizaciones"));
    head.clear();
    head.setValue(QStringLiteral("NUMCOTIZACION"), number);
    if (!head.open() || !head.tryFetch(QStringLiteral("SCTS:PKNUMCOTIZACION"))) return {};
    head.close();
    RepGCotizadorImpuestos report(*context_, head.record(), dir_.path(), QDate(2024, 3, 6));
    report::ConfigurationRows rows(*context_);
    // The directory is shared by the cases and backends, so a later backend writes to the same
    // file name as the one before.
    const QString pdf = dir_.filePath(number + QStringLiteral(".pdf"));
    const report::ReportOutcome outcome =
        report::runReport(report, rows, report::ReportRequest::pdf(pdf), &dialogs);
    // Reading on without this test could pick up a file left by an earlier backend.
    if (!outcome.pdfWritten) return {};
    return output::test::pdfText(pdf);
  }

  // Members are destroyed in reverse order, so the context still goes before its database if
  // cleanup has not run. The directory removes its files when the test object ends.
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<data::DataContext> context_;
  QTemporaryDir dir_;
};

// Supplies main for this program. The class is declared in a source file, so its generated moc
// code has to be included below it.
QTEST_MAIN(RepGCotizadorImpuestosTest)
#include "rep_g_cotizador_impuestos_qtest.moc"
