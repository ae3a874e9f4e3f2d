// The tariff-line report on the fixture line with rows in every measure table,
// written to a PDF file (read back with pdftotext) and shown in the previewer,
// on SQLite and PostgreSQL.
#include <memory>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/messages.h"
#include "data/sql_file.h"
#include "data/statement.h"
#include "data/table.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "output/rep_fraccion.h"
#include "output/report_fixtures.h"
#include "output/ui/rep_fraccion_runner.h"
#include "platform/day_numbers.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using test::Backend;
namespace fixture = tariff::fixture;

namespace {

// sFracciones SYSIDs of the fixture: line 01012101 with NICO 01, line 01012999 without measures.
constexpr qint64 kLineSysId = 7;
constexpr qint64 kBareLineSysId = 8;
// A day number, not a calendar date: init() stores it in the configuration row, and the test
// formats the same number to find it in the printed text.
constexpr int kLastUpdate = 82000;
// Legends are numbered from 0, so with 70 of them the last is "Leyenda adicional 69", a text the
// test searches for; change both together.
constexpr int kExtraLegends = 70;

// The headings of the sections in printing order.
const QStringList& sectionHeadings() {
  // Static, because the function returns a reference that has to stay valid after the call.
  static const QStringList h = {
      QStringLiteral("INFORMACION DE IMPORTACION"),
      QStringLiteral("INFORMACION DE EXPORTACION"),
      QStringLiteral("-- TLCS"),
      QStringLiteral("-- TIPAT"),
      QStringLiteral("-- FUNDAMENTOS TLCS"),
      QStringLiteral("-- PROSEC"),
      QStringLiteral("-- REGULACIONES"),
      QStringLiteral("-- PRECIOS ESTIMADOS"),
      QStringLiteral("-- EMPRESA COMERCIAL"),
      QStringLiteral("-- REQUISITO PREVIO"),
      QStringLiteral("-- REGLAS DE CARACTER GENERAL"),
      QStringLiteral("-- CUOTAS COMPENSATORIAS"),
      QStringLiteral("-- CUPOS"),
      QStringLiteral("-- REQUISITOS ESPECIFICOS DE IMPORTACION TEMPORAL"),
      QStringLiteral("-- ALADI"),
      QStringLiteral("-- IEPS"),
      QStringLiteral("-- OBSERVACIONES"),
      QStringLiteral("FECHA DE ACTUALIZACION DEL SISTEMA:"),
  };
  return h;
}

// Where each of `items` starts in `text`, each after the one before; -1 for
// the first one missing.
QString firstOutOfOrder(const QString& text, const QStringList& items) {
  // Each search resumes behind the previous match, so an item found only earlier in the text
  // counts as missing. The result is the text of the first item not found, which the callers print
  // on failure; an empty string means that all are there in order.
  qsizetype at = 0;
  for (const QString& item : items) {
    const qsizetype found = text.indexOf(item, at);
    if (found < 0) return item;
    at = found + item.size();
  }
  return {};
}

// Returns the text from the start of `from` up to, but not including, the next `to`. If either is
// missing the result is empty, and a check that something is absent would then pass, so such
// checks need a positive one on the same section beside them.
QString between(const QString& text, const QString& from, const QString& to) {
  const qsizetype a = text.indexOf(from);
  const qsizetype b = text.indexOf(to, a);
  return a < 0 || b < 0 ? QString() : text.mid(a, b - a);
}

// Counts the images in a PDF by the lines that pdfimages lists. If the tool does not start, its
// output is empty and the result is 0 - 2 = -2, which matches no expected count, not even the 0 of
// a report without pictures.
int imageCount(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  process.waitForFinished(30000);
  // Two heading lines, then one line per image.
  const QStringList lines =
      QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return static_cast<int>(lines.size()) - 2;
}

}  // namespace

// Runs each test once per database backend. init() gives every run a new database and context with
// the same rows, so a test may drop a table or delete rows without touching the next one; only the
// temporary folder is shared by all runs.
class RepFraccionTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows added here are global test data: Qt Test repeats every test function for each of them,
  // and init() fetches the current one.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    // The fixture functions return an error text, empty on success. Comparing it with an empty
    // string, rather than testing for emptiness, puts the database's message into the test log.
    QCOMPARE(fixture::build(database_->db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
    QCOMPARE(fixture::createTable(*context_, QStringLiteral("sConfiguracion")), QString());
    QCOMPARE(fixture::createTable(*context_, QStringLiteral("sConfiguracionCotizador")), QString());
    QVERIFY(folder_.isValid());
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("Logos")));
    // Saved as Logos/logo.png, while the configuration row below names logos/LOGO.png. On a file
    // system that distinguishes letter case, the logo is found only if the report ignores case in
    // both the folder and the file name.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(folder_.filePath(QStringLiteral("Logos/logo.png"))));
    // This picture lies outside the Logos folder and is handed to the report by its full path,
    // independent of the configuration rows.
    QImage goods(30, 30, QImage::Format_RGB32);
    goods.fill(Qt::green);
    QVERIFY(goods.save(folder_.filePath(QStringLiteral("caballo.png"))));

    // The literals hold accented letters in UTF-8, so they are converted explicitly.
    const auto t = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const std::vector<std::pair<const char*, fixture::Values>> rows = {
        {"sConfiguracion",
         {{"SYSID", 1},
          {"EMPRESA", t("Agencia Aduanal Ejemplo")},
          {"CALLE", t("Av. Reforma 1")},
          {"CIUDAD", t("Nuevo Laredo")},
          {"ESTADO", t("Tamaulipas")},
          {"PAIS", t("México")},
          {"CODIGOPOSTAL", t("88000")},
          {"FECHAULTIMAACT", kLastUpdate}}},
        // An empty path first: the first non-empty one is the logo.
        {"sConfiguracionCotizador", {{"ID", 1}, {"CLAVE_EMPRESA", t("A")}, {"RUTAIMAGEN", t("")}}},
        {"sConfiguracionCotizador",
         {{"ID", 2}, {"CLAVE_EMPRESA", t("B")}, {"RUTAIMAGEN", t("logos/LOGO.png")}}},
        {"sIEPS",
         {{"CONSECUTIVO", 10},
          {"FRACCION_SIN_PUNTO", t(fixture::kLine)},
          {"FUNDAMENTO", t("Artículo 2o. de la LIEPS.")},
          {"CONDICION", t("Condición del IEPS")},
          {"TASA", t("26.5")}}},
        // sRCG2 names it "Anexo 10": found without regard to letter case.
        {"sDescripcionAnexos",
         {{"SYSID", 1}, {"ANEXO", t("ANEXO 10")}, {"DESCRIPCION", t("Padrón de importadores sectorial.")}}},
        {"sFundamentosTLC",
         {{"SYSID", 3},
          {"FRACCION", t(fixture::kLine)},
          {"PAIS", t("USA")},
          {"TASATXT", t("Ex.")},
          {"FUNDAMENTO1", t("Primer fundamento")},
          {"DOF", t("01/07/20")},
          {"NOTAS", t("Sin segunda parte")}}},
    };
    // The rows go in one by one in the order listed, and the first error ends init(), so the test
    // body does not run on half-filled tables.
    for (const auto& [table, values] : rows)
      QCOMPARE(fixture::insert(database_->db(), QString::fromLatin1(table), values), QString());
    data::Table& lines = context_->table(QStringLiteral("sFracciones"));
    QVERIFY(lines.open());
    lines.clear();
    lines.setValue(QStringLiteral("SYSID"), kLineSysId);
    QVERIFY(lines.tryFetch(QStringLiteral("SFRACC:PKSYSID")));
    lines.setValue(QStringLiteral("APLICAIEPS"), QStringLiteral("S"));
    lines.setValue(QStringLiteral("TASAMIXTA"), QStringLiteral("0.123456"));
    QVERIFY(lines.put());
    lines.close();
  }

  // The context was built on the database's connection, so it has to go first.
  void cleanup() {
    context_.reset();
    database_.reset();
  }

  // Every section in its order, "Página:" n "/" total on every page, the same in the previewer.
  void everySectionInOrderOnEveryPage() {
    // Enough import legends for more than one page.
    for (int i = 0; i < kExtraLegends; ++i)
      QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sInformacionGeneral"),
                               {{"SYSID", 100 + i},
                                {"FRACCION", QString::fromLatin1(fixture::kLine)},
                                {"TIPOOPERACION", 1},
                                {"ORDEN", 10 + i},
                                {"LEYENDA", QStringLiteral("Leyenda adicional %1").arg(i)}}),
               QString());

    // The folder outlives a single run, so the second backend writes over the PDF of the first.
    const QString pdf = folder_.filePath(QStringLiteral("01012101.pdf"));
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome =
        run(kLineSysId, report::ReportRequest::pdf(pdf, QStringLiteral("Fraccion: 0101.21.01")), dialogs,
            folder_.filePath(QStringLiteral("caballo.png")));
    // The conditional inside the message is needed because QVERIFY2 may evaluate its message even
    // when the check holds, and notices[0] must not be read from an empty list.
    QVERIFY2(dialogs.notices.empty(),
             qPrintable(dialogs.notices.empty() ? QString() : dialogs.notices[0].text));
    QVERIFY(outcome.pdfWritten);
    // A request for a PDF must not open the previewer as well.
    QVERIFY(!dialogs.previewed());
    QCOMPARE(imageCount(pdf), 2 * outcome.pageCount);  // logo and picture on every page
    const QString text = output::test::pdfText(pdf);
    QVERIFY2(firstOutOfOrder(text, sectionHeadings()).isEmpty(),
             qPrintable(firstOutOfOrder(text, sectionHeadings()) + QStringLiteral(" in ") + text));

    // Each page with its number of the total.
    QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so splitting leaves an empty part behind the
    // last page: three pages give four parts. Without this step the page count would be one too
    // high.
    if (pages.last().trimmed().isEmpty()) pages.removeLast();
    // Guards the test data: with a single page, the checks for texts repeated on every page would
    // prove little.
    QVERIFY(pages.size() >= 2);
    QCOMPARE(static_cast<int>(pages.size()), outcome.pageCount);
    for (qsizetype i = 0; i < pages.size(); ++i) {
      // For the first of three pages the pattern is "Página:", blanks, "1", blanks, "/3". The
      // closing word boundary keeps "/3" from matching "/30".
      const QRegularExpression footer(QStringLiteral("Página:\\s*%1\\s*/%2\\b").arg(i + 1).arg(pages.size()));
      QVERIFY2(pages[i].contains(footer), qPrintable(pages[i]));
      QVERIFY(pages[i].contains(QStringLiteral("Agencia Aduanal Ejemplo")));
      QVERIFY(pages[i].contains(
          QString::fromUtf8("Ley de los Impuestos Generales de Importación y Exportación")));
    }

    // The place, the rates and the information.
    const QStringList place = {
        QStringLiteral("SECCION I"),
        QStringLiteral("Animales vivos y productos del reino animal"),
        QStringLiteral("CAPITULO 01"),
        QString::fromUtf8("Caballos, asnos, mulos y burdéganos, vivos."),
        QStringLiteral("-- Reproductores de raza pura."),
        QStringLiteral("Yeguas reproductoras de raza pura."),
        QStringLiteral("Unidad:"),
        QStringLiteral("Cbza"),
        QStringLiteral("Aplica Tasa IEPS:"),
        QStringLiteral("SI"),
        QStringLiteral("0.123456"),
        QStringLiteral("Permiso previo de SE."),
        QStringLiteral("Certificado zoosanitario."),
        QStringLiteral("Leyenda adicional 69"),
        QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Exportación."),
    };
    // "SI" is short enough to occur elsewhere; it counts here because the search begins behind
    // "Aplica Tasa IEPS:". Finding legend 69 before the export statement shows that the import
    // legends were printed to the last one.
    QVERIFY2(firstOutOfOrder(text, place).isEmpty(), qPrintable(firstOutOfOrder(text, place)));
    // The number of blanks between code and description depends on how pdftotext lays out the
    // columns, so the patterns accept any run of white space.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("0101\\s+Caballos"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("0101\\.21\\.01\\s+Yeguas"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n\\s*- Se presenta ante la oficina"))));
    // Not a mixed rate: its texts are hidden.
    QVERIFY(!text.contains(QStringLiteral("Arancel Mixto:")));

    // The grounds: 30/11/18 under TIPAT only, the others under the legal basis with their second part.
    const QString tipat = between(text, QStringLiteral("-- TIPAT"), QStringLiteral("-- FUNDAMENTOS TLCS"));
    QVERIFY2(tipat.contains(QStringLiteral("AUS")) && !tipat.contains(QStringLiteral("USA")),
             qPrintable(tipat));
    const QString legal = between(text, QStringLiteral("-- FUNDAMENTOS TLCS"), QStringLiteral("-- PROSEC"));
    // This check would also pass on an empty section; the three that follow prove that the section
    // was found.
    QVERIFY2(!legal.contains(QStringLiteral("AUS")), qPrintable(legal));
    QVERIFY(legal.contains(QStringLiteral("Nota del fundamento")));
    QVERIFY(legal.contains(QStringLiteral("T-MEC")));
    QVERIFY(legal.contains(QStringLiteral("Primer fundamento")));
    // init() adds one USA ground with a first part only. The count fails if a ground is lost and
    // also if one is printed twice.
    QCOMPARE(legal.count(QStringLiteral("USA")), 2);

    // Looked-up values and number forms.
    QVERIFY(between(text, QStringLiteral("-- TLCS"), QStringLiteral("-- TIPAT"))
                .contains(QString::fromUtf8("Estados Unidos de América")));
    const QString prices = between(text, QStringLiteral("-- PRECIOS"), QStringLiteral("-- EMPRESA"));
    // The price must appear with two decimals, as 1500.00, and the unit as its looked-up text.
    QVERIFY2(prices.contains(QStringLiteral("Pza")) && prices.contains(QStringLiteral("1500.00")),
             qPrintable(prices));
    const QString trading =
        between(text, QStringLiteral("-- EMPRESA COMERCIAL"), QStringLiteral("-- REQUISITO"));
    // A rate of zero prints as "Ex." and 2.5 without trailing zeros: the word boundary after the 5
    // rejects 2.5000.
    QVERIFY2(trading.contains(QRegularExpression(QStringLiteral("Ex\\.\\s+2\\.5\\b"))), qPrintable(trading));
    QVERIFY(between(text, QStringLiteral("-- REGLAS"), QStringLiteral("-- CUOTAS"))
                .contains(QString::fromUtf8("Padrón de importadores sectorial.")));
    const QString duties = between(text, QStringLiteral("-- CUOTAS"), QStringLiteral("-- CUPOS"));
    // Duties keep nine decimals, unlike the rates of the trading companies, so 12.25 has to appear
    // as 12.250000000.
    QVERIFY2(
        duties.contains(QStringLiteral("12.250000000")) && duties.contains(QStringLiteral("1.500000000")),
        qPrintable(duties));
    QVERIFY(between(text, QStringLiteral("-- ALADI"), QStringLiteral("-- IEPS"))
                .contains(QStringLiteral("Argentina")));
    // init() stores the rate as 26.5; the report prints it with two decimals.
    QVERIFY(between(text, QStringLiteral("-- IEPS"), QStringLiteral("-- OBSERVACIONES"))
                .contains(QStringLiteral("26.50")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Cupo anual\\.\\s*\\n\\s*- Vigente\\."))));
    // The expected text comes from the same formatting function, so this checks that the date is
    // printed and in which picture, not the conversion itself.
    QVERIFY(text.contains(platform::formatDate(kLastUpdate, platform::DatePicture::DayMonthAbbrYear2)));

    // The previewer shows the same pages.
    output::test::ScriptedDialogs preview;
    // This run passes no picture, yet the page count below must equal that of the PDF with one:
    // the picture must not change how the rows are divided into pages.
    const report::ReportOutcome shown = run(kLineSysId, report::ReportRequest::preview(), preview, {});
    QVERIFY(preview.notices.empty());
    QCOMPARE(preview.firstPageInkFault, QString());
    QCOMPARE(static_cast<int>(preview.previewedPages.size()), outcome.pageCount);
    QCOMPARE(shown.pageCount, outcome.pageCount);
    QString previewText;
    for (size_t i = 0; i < preview.previewedPages.size(); ++i) {
      const QStringList& texts = preview.previewedPages[i];
      // indexOf() on the list looks for a whole text item, so the label, the page number and
      // "/total" must be three separate items, one after the other. value() yields an empty string
      // past the end of the list, which turns a cut footer into a failed comparison instead of an
      // invalid access.
      const qsizetype footer = texts.indexOf(QString::fromUtf8("Página:"));
      QVERIFY(footer >= 0);
      QCOMPARE(texts.value(footer + 1), QString::number(i + 1));
      QCOMPARE(texts.value(footer + 2), QStringLiteral("/") + QString::number(outcome.pageCount));
      // Pages are joined before the order is checked, because the sections run on from one page to
      // the next.
      previewText += texts.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    QVERIFY2(firstOutOfOrder(previewText, sectionHeadings()).isEmpty(),
             qPrintable(firstOutOfOrder(previewText, sectionHeadings())));
  }

  // A line without measures: no section heading; IEPS not applied; no picture
  // where the path names no picture file.
  void aLineWithoutMeasures() {
    // Removes both logo paths that init() stored. Together with a picture path that is no picture,
    // this makes zero images the expected count.
    QVERIFY(context_->sqlFile().open());
    QVERIFY(context_->sqlFile().exec(data::SqlForms::forContext(*context_).render(
        QStringLiteral("DELETE FROM {sConfiguracionCotizador}"))));
    // The file really exists, though empty, so the missing picture cannot be put down to a missing
    // file.
    QFile notPicture(folder_.filePath(QStringLiteral("foto.txt")));
    QVERIFY(notPicture.open(QIODevice::WriteOnly));
    notPicture.close();
    const QString pdf = folder_.filePath(QStringLiteral("01012999.pdf"));
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome =
        run(kBareLineSysId, report::ReportRequest::pdf(pdf), dialogs, notPicture.fileName());
    QVERIFY(dialogs.notices.empty());
    QVERIFY(outcome.pdfWritten);
    QCOMPARE(imageCount(pdf), 0);
    const QString text = output::test::pdfText(pdf);
    // Looks for the bare prefix that most section headings share instead of each heading. A
    // subheading description beginning with "-- " would fail it too.
    QVERIFY2(!text.contains(QStringLiteral("-- ")), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Aplica Tasa IEPS:\\s+NO"))));
    QVERIFY(text.contains(
        QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Importación.")));
    QVERIFY(text.contains(
        QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Exportación.")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("0101\\.29\\.99\\s+Los demás\\."))));
    QVERIFY(text.contains(QStringLiteral("FECHA DE ACTUALIZACION DEL SISTEMA:")));
  }

  // Information that could not be read is printed as unread, never as "no permit required";
  // the failure is shown once per kind of operation, in the server's words.
  void unreadInformationIsNotAStatementAboutTheGoods() {
    // Runs on the context's own connection, after init() has built everything, so the report finds
    // all its other tables in place.
    QSqlQuery drop(context_->database());
    QVERIFY(drop.exec(
        data::SqlForms::forContext(*context_).render(QStringLiteral("DROP TABLE {sInformacionGeneral}"))));
    const QString pdf = folder_.filePath(QStringLiteral("unread.pdf"));
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome = run(kBareLineSysId, report::ReportRequest::pdf(pdf), dialogs, {});
    QVERIFY(outcome.pdfWritten);
    // Three notices go with the three unread statements counted in the PDF below: each failed read
    // is both reported and printed.
    QCOMPARE(dialogs.notices.size(), size_t(3));
    for (const auto& notice : dialogs.notices) QVERIFY(!notice.text.trimmed().isEmpty());
    // simplified() turns line breaks into single blanks, so a statement wrapped over two printed
    // lines is still found.
    const QString text = output::test::pdfText(pdf).simplified();
    QVERIFY2(!text.contains(QStringLiteral("No requiere")), qPrintable(text));
    QCOMPARE(text.count(QString::fromUtf16(data::kUnreadDetails)), 3);
  }

  // The entry point the browses call: a line that is no longer there shows why and writes no file.
  void aMissingLineWritesNoFile() {
    const QString pdf = folder_.filePath(QStringLiteral("missing.pdf"));
    output::test::ScriptedDialogs dialogs;
    // Calls the public function instead of the run() helper, so that its own handling of a line
    // that cannot be read is covered.
    const report::ReportOutcome outcome =
        output::runRepFraccion(*context_, 999, report::ReportRequest::pdf(pdf), &dialogs);
    QVERIFY(!outcome.pdfWritten);
    // No other test uses this file name. The folder is shared between runs, and a file left by
    // another test would make this check fail.
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!dialogs.notices.empty());
    // front() is valid here because QVERIFY leaves the function when the list of notices is empty.
    QVERIFY2(
        dialogs.notices.front().text.startsWith(QString::fromUtf8("Error al leer la fracción arancelaria")),
        qPrintable(dialogs.notices.front().text));
  }

 private:
  // Builds a new report and new configuration rows for every call, so two runs in one test share
  // only the context. The temporary folder is passed as the folder in which the report looks for
  // its logo; an empty picture path means no picture.
  report::ReportOutcome run(qint64 sysId, const report::ReportRequest& request,
                            output::test::ScriptedDialogs& dialogs, const QString& picture) {
    output::RepFraccion report(*context_, sysId, picture, folder_.path());
    report::ConfigurationRows rows(*context_);
    return report::runReport(report, rows, request, &dialogs);
  }

  // Declared before the context, so that without cleanup() the members would still be destroyed in
  // the right order, context first.
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<data::DataContext> context_;
  QTemporaryDir folder_;
};

// The class is defined in a source file, so its meta-object code has to be included below it;
// without that the slots could not be found and run.
QTEST_MAIN(RepFraccionTest)
#include "rep_fraccion_qtest.moc"
