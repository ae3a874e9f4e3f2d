/*
 * Checks the synonym logic without its windows: the store that adds, edits, deletes and lists
 * rows, the rules that choose notices and sort or locate rows, the printed report and the CSV
 * import. SynonymsTest gives each database test fresh tables on the current backend and a store on
 * top of them, and SynonymImportTest adds a temporary folder for input files. Tests named
 * SynonymRules need no database. Results are compared as whole rows and exact notices, so a
 * changed wording or SysID fails here. The store numbers an empty table from 1, the import from 0.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/configuration_rows.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "output/report_fixtures.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "tariff/rep_sinonimos.h"
#include "tariff/synonym_import.h"
#include "tariff/synonym_rules.h"
#include "tariff/synonym_store.h"
#include "tariff/tariff_fixture.h"

namespace orvek::tariff {

// GoogleTest finds PrintTo through the namespace of the argument's type, so it must stand beside
// Notice and outside the unnamed namespace below. Failed comparisons then show the title and text
// instead of raw bytes.
void PrintTo(const Notice& notice, std::ostream* os) {
  *os << '"' << notice.title.toStdString() << ": " << notice.text.toStdString() << '"';
}

namespace {

const QString kSistemaTitle = QStringLiteral("Sistema");
const QString kOrvekTitle = QStringLiteral("ORVEK");

// A stored synonym as "SYSID|FRACCION|SINONIMO|PARTE", in SysID order.
class SynonymsTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp() ends just that function, so it has to be asked for here before a
    // database is touched that may be unavailable.
    if (IsSkipped()) return;
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* table : {"sSinonimosFraccion", "sFracciones", "sConfiguracion"})
      ASSERT_EQ(fixture::createTable(*context_, QString::fromLatin1(table)), QString());
    // 01012101 is the sole line in the tariff table. Tests that store other lines show that the
    // store does not check them against it.
    ASSERT_EQ(fixture::insert(db(), QStringLiteral("sFracciones"),
                              fixture::fraccion(1, "01012101", "0101.21.01", "", "Caballos", 5)),
              QString());
    // The runner works on the context and the store on the runner, so they are built in this order
    // and released in reverse.
    runner_ = std::make_unique<statements::SqlFileStatementRunner>(*context_);
    store_ = std::make_unique<SynonymStore>(*runner_, data::SqlForms::forContext(*context_));
  }
  // GoogleTest also calls this after a skipped or failed SetUp(). The pointers may then be empty,
  // and reset() on an empty one does nothing.
  void TearDown() override {
    store_.reset();
    runner_.reset();
    context_.reset();
    reporter_.reset();
    BackendTest::TearDown();
  }

  QStringList stored() {
    QStringList out;
    QSqlQuery q(db());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a list.
    EXPECT_TRUE(
        q.exec(QStringLiteral("SELECT SYSID, FRACCION, SINONIMO, PARTE FROM sSinonimosFraccion "
                              "ORDER BY SYSID")));
    while (q.next())
      out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString()}
                 .join(QLatin1Char('|'));
    return out;
  }

  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::unique_ptr<data::DataContext> context_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  std::unique_ptr<SynonymStore> store_;
};

// Follows two rows through add, edit and delete. The blanks after "P-1", "Yegua" and "X" are
// missing from the stored rows, so add and update both drop trailing blanks.
TEST_P(SynonymsTest, AddsNumberFromOneAndEditAndDeleteFindTheirRow) {
  const auto first =
      store_->add(QStringLiteral("01012101"), QStringLiteral("Caballo"), QStringLiteral("P-1  "));
  EXPECT_TRUE(first.done);
  EXPECT_EQ(first.sysId, 1);
  EXPECT_EQ(first.notice, (Notice{kSistemaTitle, QStringLiteral("Sinónimo agregado.")}));
  const auto second = store_->add(QStringLiteral("0101"), QStringLiteral("Yegua"), QString());
  EXPECT_EQ(second.sysId, 2);
  EXPECT_EQ(stored(), (QStringList{"1|01012101|Caballo|P-1", "2|0101|Yegua|"}));
  EXPECT_EQ(*store_->count(), 2);

  const auto edited =
      store_->update(2, QStringLiteral("01012999"), QStringLiteral("Yegua  "), QStringLiteral("X "));
  EXPECT_TRUE(edited.done);
  EXPECT_FALSE(edited.notice.has_value()) << "a saved edit shows nothing";
  // The delete needs both the line and the SysID of the row.
  EXPECT_TRUE(store_->remove(QStringLiteral("0101"), 2).done);
  EXPECT_EQ(stored(), (QStringList{"1|01012101|Caballo|P-1", "2|01012999|Yegua|X"}));
  const auto removed = store_->remove(QStringLiteral("01012999"), 2);
  EXPECT_EQ(removed.notice, (Notice{kSistemaTitle, QStringLiteral("Sinónimo borrado.")}));
  EXPECT_EQ(stored(), (QStringList{"1|01012101|Caballo|P-1"}));
  EXPECT_TRUE(store_->lineExists(QStringLiteral("01012101")));
  EXPECT_FALSE(store_->lineExists(QStringLiteral("01012102")));
}

// Takes one text with apostrophes through each stage, since a stage that pasted it into SQL
// unescaped would break the statement or change the text.
TEST_P(SynonymsTest, ApostrophesAreStoredListedLocatedAndPrintedUnchanged) {
  const QString bolt = QStringLiteral("O'Brien's bolt");
  ASSERT_TRUE(store_->add(QStringLiteral("73181599"), QStringLiteral("Arandela"), QString()).done);
  ASSERT_TRUE(store_->add(QStringLiteral("73181501"), bolt, QStringLiteral("A'1")).done);
  ASSERT_TRUE(store_->add(QStringLiteral("73181502"), QStringLiteral("Tuerca"), QString()).done);
  EXPECT_EQ(stored()[1], QStringLiteral("2|73181501|O'Brien's bolt|A'1"));

  auto rows = store_->list();
  ASSERT_TRUE(rows.ok());
  // Sorted by synonym the rows are Arandela, O'Brien's bolt, Tuerca. "o'b" sorts after the first
  // and not after the second, so the located index is 1.
  sortRows(*rows, SynonymStore::Sinonimo, false, SynonymStore::SysId);
  const int at = locateRow(*rows, SynonymStore::Sinonimo, false, QStringLiteral("o'b"));
  ASSERT_EQ(at, 1);
  EXPECT_EQ(rows->at(1), (QStringList{"2", "73181501", bolt, "A'1"}));

  // SetUp() creates this table empty; the report run is given its configuration from here, so a
  // row is added first.
  ASSERT_TRUE(context_->sqlFile().exec(QStringLiteral("INSERT INTO sConfiguracion (SYSID) VALUES (1)")));
  // A fixed date keeps the report from depending on the day the test runs.
  RepSinonimos report(*context_, QDate(2026, 1, 5));
  report::ConfigurationRows configuration(*context_);
  output::test::ScriptedDialogs dialogs;
  // Stands in for the progress window and ignores what it is told, so the run needs no screen.
  struct Quiet : report::ProgressDisplay {
    void progressChanged(const report::ProgressState&) override {}
    void processPendingInput() override {}
  } display;
  // The test plays the part of the report window: it starts the run, says that the window is open
  // and then calls timer() until the run stops. The pages are read from dialogs after finish().
  report::ReportRun run(report, configuration, report::ReportRequest::preview(), dialogs, display);
  run.start();
  run.windowOpened();
  while (run.running()) run.timer();
  run.finish();
  ASSERT_EQ(dialogs.previewedPages.size(), 1u);
  const QStringList& texts = dialogs.previewedPages[0];
  const qsizetype line = texts.indexOf(QStringLiteral("73181501"));
  // indexOf() gives -1 when the line is not on the page. Stopping here keeps the slice below from
  // starting at a wrong place; it expects line, synonym and part to follow one another.
  ASSERT_GE(line, 0);
  EXPECT_EQ(texts.mid(line, 3), (QStringList{"73181501", bolt, "A'1"}));
}

// With the table dropped, the statements on it fail on both backends. An add breaks while it looks
// for the next SysID, before inserting, so its notice is the numbering one and has no title. For
// the list just the start of the text is compared, because the rest comes from the driver.
TEST_P(SynonymsTest, FailingStatementsGiveTheirMessages) {
  QSqlQuery(db()).exec(QStringLiteral("DROP TABLE sSinonimosFraccion"));
  const auto add = store_->add(QStringLiteral("01012101"), QStringLiteral("Caballo"), QString());
  EXPECT_FALSE(add.done);
  EXPECT_EQ(add.notice, (Notice{QString(), QStringLiteral("Error al numerar SysID")}));
  EXPECT_EQ(store_->remove(QStringLiteral("01012101"), 1).notice,
            (Notice{kSistemaTitle, QStringLiteral("Error al borrar el sinónimo.")}));
  EXPECT_EQ(store_->update(1, QStringLiteral("01012101"), QString(), QString()).notice,
            (Notice{kSistemaTitle, QStringLiteral("Error al editar el sinónimo.")}));
  EXPECT_FALSE(store_->list().ok());
  EXPECT_TRUE(store_->list().error().text().startsWith(QStringLiteral("Error al listar sinónimos: ")));
}

TEST_P(SynonymsTest, ALineLongerThanItsColumnIsRefused) {
  // SQLite itself does not enforce a declared text length, so the nine-character probe finds out
  // whether this table does. If the probe row is accepted, it is deleted again and the test
  // skipped; if it is refused, the table is still empty and the real check can follow.
  if (GetParam() == orvek::test::Backend::Sqlite) {
    // SQLite keeps declared sizes only where the schema kit writes them into the table.
    QSqlQuery probe(db());
    if (probe.exec(
            QStringLiteral("INSERT INTO sSinonimosFraccion (SYSID, FRACCION) VALUES (99, '123456789')"))) {
      QSqlQuery(db()).exec(QStringLiteral("DELETE FROM sSinonimosFraccion"));
      GTEST_SKIP() << "this SQLite table does not hold its declared sizes";
    }
  }
  // Nine characters are one too many for the column, and the add is refused whole. The import
  // below treats this differently and cuts a long line to fit.
  const auto added = store_->add(QStringLiteral("010121019"), QStringLiteral("Caballo"), QString());
  EXPECT_FALSE(added.done);
  EXPECT_EQ(added.notice, (Notice{kSistemaTitle, QStringLiteral("No se pudo agregar el sinónimo.")}));
  EXPECT_EQ(stored(), QStringList());
}

ORVEK_INSTANTIATE_BACKENDS(SynonymsTest);

// The rules take plain values and return a notice or none, so their order can be checked without a
// window. With both entries empty the line is the one complained about, and an entry of blanks
// counts as empty.
TEST(SynonymRules, ChecksGiveTheirMessagesInOrder) {
  const auto none = std::optional<Notice>();
  EXPECT_EQ(checkSynonymToAdd(QString(), QString()),
            (Notice{kSistemaTitle, QStringLiteral("Favor de capturar la fracción.")}));
  EXPECT_EQ(checkSynonymToAdd(QStringLiteral("   "), QStringLiteral("x")),
            (Notice{kSistemaTitle, QStringLiteral("Favor de capturar la fracción.")}));
  EXPECT_EQ(checkSynonymToAdd(QStringLiteral("0101"), QString()),
            (Notice{kSistemaTitle, QStringLiteral("Favor de capturar la descripción.")}));
  // "x" is no tariff line and still passes: this check looks at empty entries, while
  // checkSynonymLine is the one that deals with unknown lines.
  EXPECT_EQ(checkSynonymToAdd(QStringLiteral("x"), QStringLiteral("y")), none) << "nothing else is checked";

  const SynonymEditCheck noLine = checkSynonymEdit(QString(), QString());
  EXPECT_EQ(noLine.notice, (Notice{kOrvekTitle, QStringLiteral("Se requiere una Fraccion")}));
  EXPECT_FALSE(noLine.save);
  // The notice and the save flag are independent. A missing line blocks the save, whereas a
  // missing synonym warns and saves.
  const SynonymEditCheck noSynonym = checkSynonymEdit(QStringLiteral("01012101"), QStringLiteral("  "));
  EXPECT_EQ(noSynonym.notice, (Notice{kOrvekTitle, QStringLiteral("Deberias mencionar el sinonimo")}));
  EXPECT_TRUE(noSynonym.save) << "the empty synonym is saved after the warning";
  EXPECT_EQ(checkSynonymEdit(QStringLiteral("0"), QStringLiteral("s")).notice, none);

  EXPECT_EQ(checkSynonymReport(0),
            (Notice{kOrvekTitle, QStringLiteral("No se tiene ningun sinonimo agregado para reporte")}));
  EXPECT_EQ(checkSynonymReport(1), none);

  EXPECT_EQ(checkSynonymLine(QString(), false).notice,
            (Notice{kSistemaTitle, QStringLiteral("Favor de capturar la fracción.")}));
  // An empty entry has nothing to clear. For an unknown line clearEntry is true, so that the wrong
  // text does not stay in the form.
  EXPECT_FALSE(checkSynonymLine(QString(), false).clearEntry);
  EXPECT_EQ(checkSynonymLine(QStringLiteral("01019999"), false).notice,
            (Notice{kSistemaTitle, QStringLiteral("Esta fracción no existe.")}));
  EXPECT_TRUE(checkSynonymLine(QStringLiteral("01019999"), false).clearEntry);
  EXPECT_EQ(checkSynonymLine(QStringLiteral("01012101"), true).notice, none);
}

// exists matters just for a double click: 01019999 is not in the tariff and is handed over as its
// first four digits, 0101. Select passes the text on as it stands, even "abc".
TEST(SynonymRules, HandOverGivesTheLineItsHeadingOrTheUncheckedLine) {
  struct Case {
    const char* line;
    SynonymChoice choice;
    bool exists;
    const char* handed;
  } cases[] = {
      {"01012101", SynonymChoice::DoubleClick, true, "01012101"},
      {"0101", SynonymChoice::DoubleClick, true, "0101"},
      {"01019999", SynonymChoice::DoubleClick, false, "0101"},
      {"01019999", SynonymChoice::Select, false, "01019999"},
      {"abc", SynonymChoice::Select, false, "abc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(synonymHandOver(QString::fromLatin1(c.line), c.choice, c.exists), QString::fromLatin1(c.handed))
        << c.line;
}

// Sorting follows Spanish order: Arbol, Árbol, azúcar, nuez, ñandú, zapato. The unaccented word
// goes before its accented twin, and ñ is a letter after n, so ñandú follows nuez. A plain
// comparison of character codes would put Árbol and ñandú after zapato.
TEST(SynonymRules, ListsSortAndLocateAsSpanishWordsIgnoringCase) {
  statements::TextRows rows = {{"1", "x", "zapato"}, {"2", "x", "Árbol"}, {"3", "x", "azúcar"},
                               {"4", "x", "Arbol"},  {"5", "x", "ñandú"}, {"6", "x", "nuez"}};
  sortRows(rows, 2, false, 0);
  QStringList order;
  for (const auto& r : rows) order << r[0];
  EXPECT_EQ(order, (QStringList{"4", "2", "3", "6", "5", "1"}));
  // Locating returns the first row at or after the text. "AZ" passes both spellings of Arbol and
  // stops at azúcar, index 2; "o" passes nuez and ñandú and stops at zapato, index 5.
  EXPECT_EQ(locateRow(rows, 2, false, QStringLiteral("AZ")), 2);
  EXPECT_EQ(locateRow(rows, 2, false, QStringLiteral("o")), 5);
  EXPECT_EQ(locateRow(rows, 2, false, QStringLiteral("zz")), 5) << "the last row when none sorts after";
  sortRows(rows, 2, true, 0);
  EXPECT_EQ(rows.front()[0], QStringLiteral("1"));
  // Descending, the rows run zapato, ñandú, nuez, azúcar, Árbol, Arbol. The first that does not
  // sort after "b" is azúcar, index 3. Without rows the result is -1, which callers must not use
  // as an index.
  EXPECT_EQ(locateRow(rows, 2, true, QStringLiteral("b")), 3) << "descending: first at or before";
  EXPECT_EQ(locateRow({}, 2, false, QStringLiteral("a")), -1);
}

// ---- import

class SynonymImportTest : public SynonymsTest {
 protected:
  // Writes the bytes exactly as given: the file is not opened in text mode, so line ends are not
  // translated. QFile closes and flushes when it goes out of scope, hence the returned path names
  // a complete file.
  QString file(const QByteArray& bytes, const QString& name = QStringLiteral("sinonimos.csv")) {
    const QString path = QDir(dir_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Joins title and text with ": ", so a notice without a title starts with the colon, as the
  // messages about single lines do below.
  static QStringList texts(const SynonymImportOutcome& outcome) {
    QStringList out;
    for (const Notice& n : outcome.messages) out << n.title + QStringLiteral(": ") + n.text;
    return out;
  }

  QTemporaryDir dir_;
};

const QString kDone = QStringLiteral("Sistema: El proceso fue terminado satisfactoriamente!");

TEST_P(SynonymImportTest, BytesInRowsAndOutcomeOut) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList rows;
  } cases[] = {
      {"three columns", "Caballo pura sangre,01012101,P-77\r\n", {"0|01012101|Caballo pura sangre|P-77"}},
      {"a title line is a synonym",
       "SINONIMO,FRACCION,PARTE\r\nYegua,01012101,\r\n",
       {"0|FRACCION|SINONIMO|PARTE", "1|01012101|Yegua|"}},
      {"values cut, then without trailing blanks", "Burro   ,0101210199,P  \n", {"0|01012101|Burro|P"}},
      {"Windows-1252",
       "Pi\xF1"
       "a,08043001\n",
       {"0|08043001|Piña|"}},
      {"RFC 4180 quotes",
       "\"Tornillo, 3/8\",73181501,\"A\"\"1\"\n\"Caja\r\nde cart\xF3n\",48191001\r\n",
       {"0|73181501|Tornillo, 3/8|A\"1", "1|48191001|Caja\r\nde cartón|"}},
      {"UTF-8 byte-order mark",
       "\xEF\xBB\xBFPi\xC3\xB1"
       "a,08043001\n",
       {"0|08043001|Piña|"}},
      {"empty lines add nothing", "\r\nA,1\r\n\r\n\nB,2\r\n\r\n", {"0|1|A|", "1|2|B|"}},
      {"further columns are ignored", "A,1,p,x,y\n", {"0|1|A|p"}},
  };
  for (const Case& c : cases) {
    // Emptying the table restarts the numbering at 0 and keeps the rows of one case out of the
    // next.
    QSqlQuery(db()).exec(QStringLiteral("DELETE FROM sSinonimosFraccion"));
    std::vector<std::pair<int, int>> steps;
    // Progress is reported once per row and ends at (total, total), for example (2, 2) for the
    // file with a title line. Empty lines are not counted in the total.
    const SynonymImportOutcome outcome = importSynonyms(file(c.bytes), *context_, [&](int done, int total) {
      steps.push_back({done, total});
    });
    EXPECT_EQ(stored(), c.rows) << c.name;
    EXPECT_EQ(texts(outcome), QStringList{kDone}) << c.name;
    EXPECT_EQ(outcome.added, c.rows.size()) << c.name;
    // Fatal on purpose: calling back() on an empty vector below would be undefined.
    ASSERT_EQ(steps.size(), c.rows.size()) << c.name;
    EXPECT_EQ(steps.back(), std::make_pair(int(c.rows.size()), int(c.rows.size()))) << c.name;
  }
  // The import hands its messages back in the outcome, and none may also go to the error reporter.
  EXPECT_TRUE(reporter_->reporter().messages().isEmpty());
}

// QStringEncoder writes no byte-order mark unless asked to, so the case that needs one puts FF FE
// in front itself.
QByteArray utf16le(const QString& text) { return QStringEncoder(QStringEncoder::Utf16LE).encode(text); }

// Files as other programs write them: each encoding is read, and a line the
// file table refuses is reported alone, the same on both backends, while the
// lines around it are added.
TEST_P(SynonymImportTest, EveryEncodingIsReadAndABadLineIsRefusedAlone) {
  // The sample starts with a word holding Ñ, because plain ASCII would read the same in UTF-8 and
  // Windows-1252 and prove nothing about telling them apart.
  const QString pina = QString::fromUtf8("PIÑA,08043001\r\nYegua,01012101\r\n");
  const QStringList rows{QString::fromUtf8("0|08043001|PIÑA|"), "1|01012101|Yegua|"};
  const QString withErrors =
      QStringLiteral("Sistema: El proceso terminó con errores. Sinónimos agregados: 2, no agregados: 1.");
  // The same two rows are expected from all the files. In the last two a bad second line sits
  // between them: it is named by its line number, counted as not added, and uses up no SysID, so
  // Yegua still gets 1. The long line is one byte over 1024 * 1024.
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList rows;
    QStringList messages;
  } cases[] = {
      {"UTF-16 LE with a byte-order mark", "\xFF\xFE" + utf16le(pina), rows, {kDone}},
      {"UTF-16 LE without a byte-order mark", utf16le(pina), rows, {kDone}},
      {"UTF-8 without a byte-order mark", pina.toUtf8(), rows, {kDone}},
      {"Windows-1252",
       "PI\xD1"
       "A,08043001\r\nYegua,01012101\r\n",
       rows,
       {kDone}},
      {"a line holding NUL",
       "PI\xD1"
       "A,08043001\r\nBurro" +
           QByteArray(1, '\0') + ",01012999\r\nYegua,01012101\r\n",
       rows,
       {QString::fromUtf8(": Carácter nulo en la línea 2"), withErrors}},
      {"a line over 1 MB",
       "PI\xD1"
       "A,08043001\r\n" +
           QByteArray(1024 * 1024 + 1, 'x') + "\r\nYegua,01012101\r\n",
       rows,
       {QString::fromUtf8(": Registro de más de 1 MB en la línea 2"), withErrors}},
  };
  for (const Case& c : cases) {
    QSqlQuery(db()).exec(QStringLiteral("DELETE FROM sSinonimosFraccion"));
    const SynonymImportOutcome outcome = importSynonyms(file(c.bytes), *context_);
    EXPECT_EQ(stored(), c.rows) << c.name;
    EXPECT_EQ(texts(outcome), c.messages) << c.name;
  }
  EXPECT_TRUE(reporter_->reporter().messages().isEmpty());
}

// The highest stored SysID is 1, so the two imported rows become 2 and 3. Starting at 0 applies to
// an empty table alone.
TEST_P(SynonymImportTest, NumbersAfterTheStoredMaximum) {
  ASSERT_TRUE(store_->add(QStringLiteral("01012101"), QStringLiteral("Caballo"), QString()).done);
  importSynonyms(file("A,1\nB,2\n"), *context_);
  EXPECT_EQ(stored(), (QStringList{"1|01012101|Caballo|", "2|1|A|", "3|2|B|"}));
}

// A path can fail in different ways, and each has its own text: blank, missing, or a folder. In
// these cases one message comes back and nothing is added.
TEST_P(SynonymImportTest, FilesThatCannotBeReadAddNothing) {
  const QString missing = QDir(dir_.path()).filePath(QStringLiteral("no_existe.csv"));
  struct Case {
    QString path;
    QString message;
  } cases[] = {
      {QString(), QStringLiteral("Sistema: Favor de indicar la ruta del archivo CSV.")},
      {QStringLiteral("   "), QStringLiteral("Sistema: Favor de indicar la ruta del archivo CSV.")},
      {missing, QStringLiteral("Sistema: No se pudo abrir el archivo CSV: ") + missing +
                    QStringLiteral(" (el archivo no existe)")},
      {dir_.path(), QStringLiteral("Sistema: No se pudo abrir el archivo CSV: ") + dir_.path() +
                        QStringLiteral(" (es una carpeta, no un archivo)")},
  };
  for (const Case& c : cases) {
    const SynonymImportOutcome outcome = importSynonyms(c.path, *context_);
    EXPECT_EQ(texts(outcome), QStringList{c.message}) << c.path.toStdString();
    EXPECT_EQ(outcome.added, 0);
  }
  const QString open = file("A,1\n\"sin cerrar,2\nB,3\n");
  const SynonymImportOutcome unclosed = importSynonyms(open, *context_);
  // Fatal, because messages[0] is read next and must exist.
  ASSERT_EQ(unclosed.messages.size(), 1u);
  EXPECT_TRUE(unclosed.messages[0].text.startsWith(QStringLiteral("No se pudo leer el archivo CSV: ") + open))
      << unclosed.messages[0].text.toStdString();
  EXPECT_TRUE(unclosed.messages[0].text.contains(QStringLiteral("línea 2")));
  EXPECT_EQ(stored(), QStringList()) << "the rows before the open quote are not added either";
  EXPECT_FALSE(QFile::exists(missing)) << "a missing file is not created";
}

TEST_P(SynonymImportTest, ARefusedRowKeepsItsSysIdAndTheOthersAreAdded) {
  // The unique index makes the database refuse the second Caballo, giving a failure in a single
  // row in the middle of the file.
  ASSERT_TRUE(QSqlQuery(db()).exec(
      QStringLiteral("CREATE UNIQUE INDEX sSinFracc_UqSinonimo ON sSinonimosFraccion (SINONIMO)")));
  const SynonymImportOutcome outcome =
      importSynonyms(file("Caballo,01012101\nYegua,01012101\nCaballo,01012999\nBurro,01012999\n"), *context_);
  // Caballo and Yegua take 0 and 1. The refused third row leaves number 2 free, and Burro gets it,
  // so the SysIDs have no gap.
  EXPECT_EQ(stored(), (QStringList{"0|01012101|Caballo|", "1|01012101|Yegua|", "2|01012999|Burro|"}));
  EXPECT_EQ(outcome.added, 3);
  EXPECT_EQ(outcome.refused, 1);
  ASSERT_EQ(outcome.messages.size(), 2u);
  EXPECT_EQ(outcome.messages[0].title, QString()) << "the row's message has no caption";
  // The row's message starts with its line and a blank, nine characters in all. A longer text
  // therefore means that something from the driver follows, whose wording depends on the backend
  // and is not compared.
  EXPECT_TRUE(outcome.messages[0].text.startsWith(QStringLiteral("01012999 ")))
      << outcome.messages[0].text.toStdString();
  EXPECT_GT(outcome.messages[0].text.size(), 9) << "the driver's text follows";
  EXPECT_EQ(
      outcome.messages[1],
      (Notice{kSistemaTitle,
              QStringLiteral("El proceso terminó con errores. Sinónimos agregados: 3, no agregados: 1.")}));
}

// Parameterised tests belong to the fixture they name, so the derived fixture needs its own
// instantiation. The tests of SynonymsTest are not repeated by it.
ORVEK_INSTANTIATE_BACKENDS(SynonymImportTest);

}  // namespace
}  // namespace orvek::tariff
