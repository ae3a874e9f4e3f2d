// The US line report through its progress window: the preview of a fixture
// line, a missing chapter, and an explicit PDF request.
#include <memory>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "output/report_fixtures.h"
#include "platform/day_numbers.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "tariff/rep_fracciones_usa.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/rep_fracciones_usa_runner.h"

using namespace orvek;

namespace {

// Day number used twice: stored in the configuration row and formatted again for the expected
// "LAST UPDATE" text, so changing it here keeps both sides in step.
constexpr int kLastUpdate = 82000;

// Joins the pages in page order but keeps each printed text as its own entry, so later searches
// compare whole texts and not fragments.
QStringList allTexts(const output::test::ScriptedDialogs& dialogs) {
  QStringList out;
  for (const QStringList& page : dialogs.previewedPages) out += page;
  return out;
}

}  // namespace

// Runs the report against a fresh SQLite database for each test, so the chapter deleted in one
// test is present again in the next. The scripted dialogs stand in for the user and keep the
// notices and previewed pages that the tests then read.
class RepFraccionesUsaTest : public QObject {
  Q_OBJECT

 private:
  // The context is built on this database's connection, so the database has to outlive it. Members
  // are destroyed in reverse order of declaration, which gives the same sequence as cleanup().
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::unique_ptr<data::DataContext> context_;

 private slots:
  void init() {
    database_ = std::make_unique<test::TestDatabase>(test::Backend::Sqlite);
    QVERIFY(database_->available());
    // The fixture functions return an error text, empty on success. The US tariff rows are added
    // only when the base build worked, so the first error is the one reported.
    QString error = tariff::fixture::build(database_->db());
    if (error.isEmpty()) error = tariff::fixture::populateUsTariff(database_->db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
    QCOMPARE(tariff::fixture::createTable(*context_, QStringLiteral("sConfiguracion")), QString());
    // EMPRESA and FECHAULTIMAACT matter most here: the tests look for the company name and the
    // update date again in the printed output.
    QCOMPARE(tariff::fixture::insert(database_->db(), QStringLiteral("sConfiguracion"),
                                     {{"SYSID", 1},
                                      {"EMPRESA", QStringLiteral("Agencia Aduanal Ejemplo")},
                                      {"CALLE", QStringLiteral("Av. Reforma 1")},
                                      {"CIUDAD", QStringLiteral("Nuevo Laredo")},
                                      {"ESTADO", QStringLiteral("Tamaulipas")},
                                      {"PAIS", QString::fromUtf8("México")},
                                      {"CODIGOPOSTAL", QStringLiteral("88000")},
                                      {"FECHAULTIMAACT", kLastUpdate}}),
             QString());
  }
  void cleanup() {
    // The context goes first because it still uses the connection that the database object owns.
    context_.reset();
    reporter_.reset();
    database_.reset();
  }

  void previewHasTheBandsInOrder() {
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome = tariff::runRepFraccionesUSA(
        *context_, QStringLiteral("84011000"), report::ReportRequest::preview(), nullptr, &dialogs);
    QVERIFY(dialogs.notices.empty());
    QCOMPARE(static_cast<int>(dialogs.previewedPages.size()), 1);
    const QStringList texts = allTexts(dialogs);
    const QString lastUpdate = QStringLiteral("LAST UPDATE: ") +
                               platform::formatDate(kLastUpdate, platform::DatePicture::DayMonthAbbrYear2);
    const QStringList inOrder = {
        QStringLiteral("Agencia Aduanal Ejemplo"),
        QStringLiteral("Harmonized Tariff of the United States"),
        QStringLiteral("XVI"),
        QStringLiteral("Machinery and mechanical appliances"),
        QStringLiteral("CHAPTER"),
        QStringLiteral("84"),
        QStringLiteral("Nuclear reactors, boilers, machinery"),
        QStringLiteral("Rates of Duty:"),
        QStringLiteral("3.3%"),
        QStringLiteral("45% Cuba, North Korea"),
        QStringLiteral("Countries With Free Agreements"),
        QStringLiteral("CA"),
        QStringLiteral("Canada"),
        QStringLiteral("MX"),
        QStringLiteral("Mexico"),
        lastUpdate,
        QStringLiteral("Page"),
        QStringLiteral("1"),
        QStringLiteral("of 1"),
    };
    // `at` is the first position still open to a match. Each expected text must come after the
    // previous one, though other texts may lie between: if "CA" is found at 20, "Canada" is
    // searched from 21. Entries are compared whole, so "1" matches neither "of 1" nor "3.3%".
    qsizetype at = 0;
    for (const QString& t : inOrder) {
      const qsizetype found = texts.indexOf(t, at);
      QVERIFY2(found >= 0, qPrintable(t + QStringLiteral(" not after position ") + QString::number(at) +
                                      QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
      at = found + 1;
    }
    // The descriptions: the heading, then the line with its suffix.
    const QString leyenda = QStringLiteral("\r\n8401") + QString(21, QLatin1Char(' ')) +
                            QStringLiteral("Nuclear reactors; machinery:\r\n8401.10.00.00") +
                            QString(7, QLatin1Char(' ')) + QStringLiteral("Nuclear reactors");
    // The description may arrive as one multi-line text or split into one text per line, and
    // either form passes. In the split form only the second line is checked, with its seven blanks
    // between number and description.
    QString joined = texts.join(QLatin1Char('\n'));
    QVERIFY2(
        texts.contains(leyenda) || joined.contains(QStringLiteral("8401.10.00.00       Nuclear reactors")),
        qPrintable(joined));
    // This too compares whole entries, so a longer text that merely contains the word would not
    // fail the test.
    QVERIFY(!texts.contains(QStringLiteral("Other")));  // the "Otros" abbreviation is no country
    // The preview was closed without printing, which the run reports as cancelled.
    QCOMPARE(outcome.response, platform::WindowResponse::Cancelled);
  }

  void missingChapterShowsItsError() {
    output::test::ScriptedDialogs dialogs;
    QVERIFY(context_->sqlFile().open());
    QVERIFY(context_->sqlFile().exec(QStringLiteral("DELETE FROM sCapSecUSA WHERE CAPITULO=84")));
    tariff::runRepFraccionesUSA(*context_, QStringLiteral("84011000"), report::ReportRequest::preview(),
                                nullptr, &dialogs);
    // Exactly one notice also shows that the failed lookup did not lead to a second message
    // further on.
    QCOMPARE(static_cast<int>(dialogs.notices.size()), 1);
    QCOMPARE(dialogs.notices.front().text,
             QStringLiteral("Error al accesar Capitulo Seccion, codigo de error: 35"));
    // The run goes on and prints what it has.
    QVERIFY(dialogs.previewed());
  }

  void explicitPdfRequestWritesTheFile() {
    // The temporary folder is removed with everything in it when this object goes out of scope, so
    // the PDF has to be read before the test returns.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("fraccion.pdf"));
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome = tariff::runRepFraccionesUSA(
        *context_, QStringLiteral("84011000"), report::ReportRequest::pdf(file), nullptr, &dialogs);
    QVERIFY(outcome.pdfWritten);
    // Writing the file ends the run as completed, unlike the preview test, where nothing is
    // printed and the response is cancelled.
    QCOMPARE(outcome.response, platform::WindowResponse::Completed);
    QVERIFY(!dialogs.previewed());
    const QString text = output::test::pdfText(file);
    const qsizetype company = text.indexOf(QStringLiteral("Agencia Aduanal Ejemplo"));
    const qsizetype heading = text.indexOf(QStringLiteral("Harmonized Tariff of the United States"));
    const qsizetype countries = text.indexOf(QStringLiteral("Countries With Free Agreements"));
    const qsizetype update = text.indexOf(QStringLiteral("LAST UPDATE:"));
    // indexOf gives -1 for a missing text, so the chain proves presence as well as order: with
    // `company` at 0 or more, a missing heading at -1 would break `company < heading`, and so on
    // down to the update line.
    QVERIFY2(company >= 0 && company < heading && heading < countries && countries < update,
             qPrintable(text));
    const QString info = output::test::pdfInfo(file);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Fraccion"))), qPrintable(info));
    // Author and subject have no field of their own in the writer: they go
    // into the document's XMP metadata.
    const QString xmp = output::test::pdfInfo(file, {QStringLiteral("-meta")});
    QVERIFY2(xmp.contains(QStringLiteral("<rdf:li>Quintavela</rdf:li>")), qPrintable(xmp));
    // A single occurrence could be the title alone, so two are required to cover the subject as
    // well.
    QVERIFY2(xmp.count(QStringLiteral("Fraccion")) >= 2, qPrintable(xmp));
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(RepFraccionesUsaTest)
#include "rep_fracciones_usa_qtest.moc"
