/*
 * Checks how the update interpreter turns text into column values and what a queued data file does
 * to the database on each backend. A test writes a file into a temporary folder and registers it
 * with queue(), run() hands the queue to a new interpreter, and the test then looks at rows,
 * counters, the queue table and errors_. A file that commits moves the counters unless they are
 * further on already, and leaves the queue; a file that fails changes no data and stays queued.
 * Recorded messages and errors_ gather over several runs, so tests that repeat failing runs clear
 * errors_ and the queue between them.
 */
#include "admin/update_interpreter.h"

#include <algorithm>
#include <sys/resource.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sqlite_functions.h"
#include "platform/day_numbers.h"
#include "platform/windows1252.h"
#include "support/test_database.h"

namespace orvek::admin {
namespace {

using data::FieldDef;
using data::FieldType;

// Walks through a table of texts and their results. Three outcomes have to be told apart: refused
// text, an accepted null such as date 0, and an accepted empty string.
TEST(UpdateFieldValue, ConvertsTextByFieldType) {
  auto f = [](FieldType type, int size = 0, int places = 0) {
    FieldDef d;
    d.label = QStringLiteral("X");
    d.type = type;
    d.size = size;
    d.places = places;
    return d;
  };
  // Some numbers behind the cases: seven digits with two places leave five before the point, so
  // 123456 is refused. Times count hundredths of a second from 1 at midnight, so 360001 is 1:00
  // and 8640001 would be 24:00. A Char of 4 cuts "ab  cd" to "ab" and two blanks, which are then
  // dropped.
  struct Case {
    const char* name;
    FieldDef field;
    QString text;
    // No value means the text must be refused. A null QVariant is something else: an accepted
    // value that is stored as no value.
    std::optional<QVariant> expected;
    // 1234567890.123456 has 10 + 6 = 16 significant digits, so it is refused with 15 here and kept
    // with 0, which sets no limit. 123456789.123456 has 15 and passes the limit.
    int exactDigits = 0;
  } const cases[] = {
      {"text cut to its width", f(FieldType::Text, 5), "abcdefgh", QVariant(QStringLiteral("abcde"))},
      {"char cut, trailing blanks dropped", f(FieldType::Char, 4), "ab  cd", QVariant(QStringLiteral("ab"))},
      {"empty text is not null", f(FieldType::Text, 5), "", QVariant(QStringLiteral(""))},
      {"blank char is not null", f(FieldType::Char, 5), "  ", QVariant(QStringLiteral(""))},
      {"integer", f(FieldType::Int32), " 42 ", QVariant(42)},
      {"empty integer is zero", f(FieldType::Int32), "", QVariant(0)},
      {"byte out of range", f(FieldType::UInt8), "256", std::nullopt},
      {"integer from letters", f(FieldType::Int32), "abc", std::nullopt},
      {"decimal rounded to its places", f(FieldType::Decimal, 7, 2), "12.345",
       QVariant(QStringLiteral("12.35"))},
      {"decimal comma refused", f(FieldType::Decimal, 7, 2), "12,5", std::nullopt},
      {"decimal too many integer digits", f(FieldType::Decimal, 7, 2), "123456", std::nullopt},
      {"16 significant digits where 15 are exact", f(FieldType::Decimal, 21, 6), "1234567890.123456",
       std::nullopt, 15},
      {"16 significant digits kept where all are exact", f(FieldType::Decimal, 21, 6), "1234567890.123456",
       QVariant(QStringLiteral("1234567890.123456"))},
      {"15 significant digits", f(FieldType::Decimal, 21, 6), "123456789.123456",
       QVariant(QStringLiteral("123456789.123456")), 15},
      {"date from day number", f(FieldType::Date), "81619", QVariant(QDate(2024, 6, 15))},
      {"day 4 is 1 January 1801", f(FieldType::Date), "4", QVariant(QDate(1801, 1, 1))},
      {"date 0 is no date", f(FieldType::Date), "0", QVariant(QMetaType::fromType<QDate>())},
      {"time from clock value", f(FieldType::Time), "360001", QVariant(QTime(1, 0, 0))},
      {"time beyond the day", f(FieldType::Time), "8640001", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = updateFieldValue(c.field, c.text, c.exactDigits);
    // Has to be an ASSERT: the comparisons below dereference both sides.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.name;
      // A null string and an empty one compare equal, so the comparison above cannot show which of
      // them came back; null is therefore checked apart, and once more on the string itself.
      EXPECT_EQ(got->isNull(), c.expected->isNull()) << c.name;
      // A null string binds as SQL NULL.
      if (got->typeId() == QMetaType::QString) {
        EXPECT_FALSE(got->toString().isNull()) << c.name;
      }
    }
  }
}

// Each test gets a database with an empty file queue and one configuration row at day kDay,
// sequence 5. Tables named by the records are in general not created here: the interpreter makes
// them when it needs them.
class UpdateInterpreterTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base class returns from its SetUp alone, so this one has to stop too before it
    // uses a database that may not be there.
    if (IsSkipped()) return;
    ASSERT_TRUE(folder_.isValid());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* t : {"sConfiguracion", "sArchivosProcesados"}) {
      const auto s = context_->createTable(*data::orvekDictionary().table(QString::fromLatin1(t)));
      ASSERT_TRUE(s.ok()) << s.error().text().toStdString();
    }
    ASSERT_TRUE(ensureConfigurationRow(*context_).ok());
    // The defaults of queue() are day kDay + 1 and sequence 1, which is later than this start, so
    // a committed file moves the counters and a failed one visibly does not.
    setCounters(kDay, 5);
  }
  // The data context uses the connection, so it goes before the base class takes the database
  // down.
  void TearDown() override {
    context_.reset();
    BackendTest::TearDown();
  }

  static constexpr int kDay = 81619;  // 15 June 2024

  // Writes a data file (Windows-1252, CR LF) and queues it for interpretation.
  void queue(const QString& name, const QStringList& lines, int fecha = kDay + 1, int consecutivo = 1) {
    QFile f(QDir(folder_.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are written as Windows-1252, so an accented letter is one byte and the tests with
    // "Año" or "México" also cover the decoding. The last record ends in CR LF as well.
    f.write(platform::toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    f.close();
    queueOnly(name, fecha, consecutivo);
  }
  // Registers a file without writing it, for a missing file or one the test writes by itself. Date
  // and sequence are not taken from the name here, so the caller keeps them in step: 20240616-001
  // goes with kDay + 1 and 1.
  void queueOnly(const QString& name, int fecha, int consecutivo) {
    ProcessedFile p;
    p.archivo = name;
    p.fecha = fecha;
    p.consecutivo = consecutivo;
    const Status s = registerProcessedFile(*context_, p);
    ASSERT_TRUE(s.ok()) << s.error().text().toStdString();
  }

  // Interprets whatever is queued and returns one outcome for each file, in name order. The
  // interpreter is new on each call, while the lists its callbacks fill and errors_ belong to the
  // fixture and keep the results of earlier runs.
  std::vector<UpdateFileOutcome> run() {
    UpdateCallbacks callbacks;
    callbacks.message = [this](const QString& text) { messages_ << text; };
    callbacks.status = [this](const QString& text) { statuses_ << text; };
    callbacks.committed = [this](int fecha, int consecutivo) { committed_.emplace_back(fecha, consecutivo); };
    callbacks.fileStarted = [this](const ProcessedFile& file, int index, int total) {
      started_ << QStringLiteral("%1 %2/%3").arg(file.archivo).arg(index).arg(total);
    };
    callbacks.progress = [this](qint64, qint64, int percent) { lastPercent_ = percent; };
    UpdateInterpreter interpreter(*context_, errors_, callbacks);
    interpreter.setDataFolder(folder_.path());
    return interpreter.InterpretarActualizaciones();
  }

  // A query that fails is reported as a test failure and gives an empty list, so this suits tables
  // that must exist. Tests that allow a missing table use their own QSqlQuery.
  QList<QVariantList> rows(const QString& sql) {
    QList<QVariantList> out;
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QVariantList r;
      for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
      out << r;
    }
    return out;
  }
  // Gives -1 when the query fails, so that a failure does not look like an empty table to the
  // caller.
  int count(const QString& table, const QString& where = {}) {
    const auto r = rows(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(table, where.isEmpty() ? QString() : " WHERE " + where));
    return r.isEmpty() ? -1 : r[0][0].toInt();
  }
  // Writes the counters with plain SQL, past the interpreter's rule that they do not move back, so
  // a test can start from any state.
  void setCounters(int fecha, int consecutivo) {
    QSqlQuery q(db());
    q.prepare("UPDATE sConfiguracion SET FECHAULTIMAACT = :f, CONSECUTIVOACT = :c WHERE SYSID = 1");
    q.bindValue(":f", fecha);
    q.bindValue(":c", consecutivo);
    ASSERT_TRUE(q.exec());
  }
  // A missing configuration row reads as -1, -1, a pair no test expects.
  std::pair<int, int> counters() {
    const auto r = rows("SELECT FECHAULTIMAACT, CONSECUTIVOACT FROM sConfiguracion WHERE SYSID = 1");
    return r.isEmpty() ? std::pair{-1, -1} : std::pair{r[0][0].toInt(), r[0][1].toInt()};
  }
  // Joins the queued errors, each with its number, to be shown when a check fails.
  QString errorsText() const {
    QStringList l;
    for (const auto& e : errors_.entries()) l << QString::number(e.num) + ": " + e.error;
    return l.join('\n');
  }

  QTemporaryDir folder_;
  std::unique_ptr<data::DataContext> context_;
  UpdateErrorQueue errors_;
  QStringList messages_;
  QStringList statuses_;
  QStringList started_;
  std::vector<std::pair<int, int>> committed_;
  // Stays -1 until the progress callback runs, which keeps "not reported" apart from 0 percent.
  int lastPercent_ = -1;
};

// A record names its operation, table and key, followed by pairs of column and value, and ends
// with the operation's closing mark. Of the keys used here, 1 is inserted and then changed, 2 is
// inserted by an edit, 3 is not there to delete and 4 is inserted and deleted again, so two rows
// remain.
TEST_P(UpdateInterpreterTest, InsertEditAndDeleteByKey) {
  queue("20240616-001kavel_log.log",
        {
            "<\\insert><sfracciones><1><FRACCION><01012101><NIVEL><5><DESCRIPCION><Caballos><insert/>",
            // A missing key: edit inserts.
            "<\\edit><sfracciones><2><FRACCION><01012901><DESCRIPCION><Asnos><edit/>",
            // A present key: insert changes the row and keeps the columns it does not name.
            "<\\insert><sfracciones><1><DESCRIPCION><Caballos de raza><insert/>",
            // A missing key: delete does nothing.
            "<\\delete><sfracciones><3><delete/>",
            "<\\insert><sfracciones><4><FRACCION><01019001><insert/>",
            "<\\delete><sfracciones><4><delete/>",
            // An empty key: edit and delete are dropped.
            "<\\edit><sfracciones><><FRACCION><99999999><edit/>",
            "<\\delete><sfracciones><><delete/>",
        });
  const auto outcomes = run();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].committed) << errorsText().toStdString();
  // All eight count as read, also those without effect: the delete of a missing key and the two
  // records with an empty key.
  EXPECT_EQ(outcomes[0].records, 8);
  const auto r = rows("SELECT SYSID, FRACCION, NIVEL, DESCRIPCION FROM sFracciones ORDER BY SYSID");
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0], (QVariantList{1, "01012101", 5, "Caballos de raza"}));
  EXPECT_EQ(r[1][0].toInt(), 2);
  EXPECT_EQ(r[1][1].toString(), "01012901");
  // The record for key 2 names no NIVEL. toInt() gives 0 for a stored zero and for NULL alike, so
  // the check holds for both.
  EXPECT_EQ(r[1][2].toInt(), 0);
  EXPECT_EQ(counters(), (std::pair{kDay + 1, 1}));
  EXPECT_EQ(count("sArchivosProcesados"), 0);
  EXPECT_TRUE(statuses_.contains("INTERPRETANDO: 20240616-001kavel_log.log"));
  EXPECT_TRUE(statuses_.contains("INTERPRETO: 20240616-001kavel_log.log"));
  EXPECT_EQ(started_, QStringList{"20240616-001kavel_log.log 1/1"});
  EXPECT_EQ(committed_, (std::vector<std::pair<int, int>>{{kDay + 1, 1}}));
  EXPECT_EQ(lastPercent_, 100);
}

// Line breaks do not matter to the reader, only the marks do: key 10 spans three lines, while 11
// to 13 share one. Key 15 must not appear, since its operation is written in capitals.
TEST_P(UpdateInterpreterTest, ReadsRecordLayoutsAndNamesAsGiven) {
  queue("20240616-001kavel_log.log",
        {
            // Split over three lines; three records on one line.
            "<\\insert><sfracciones><10><FRACCION>",
            "<0101><DESCRIPCION><Caballos, asnos>",
            "<NIVEL><3><insert/>",
            "<\\insert><sfracciones><11><NIVEL><4><insert/> <\\insert><sfracciones><12><NIVEL><4><insert/>"
            "<\\insert><sfracciones><13><NIVEL><4><insert/>",
            // Table and column items in capitals; an unknown column is ignored.
            "<\\insert><SFRACCIONES><14><FRACCION><0102><NIVEL><3><NOSUCHCOLUMN><x><insert/>",
            // The operation word must be lower case.
            "<\\INSERT><sfracciones><15><NIVEL><3><INSERT/>",
            // The lower-case label of sI_permis is refused; "sl_permis" reaches it.
            "<\\insert><si_permis><1><FRACCION><01><insert/>",
            "<\\insert><sl_permis><1><FRACCION><01012101><PERMISO><SE><insert/>",
        });
  const auto outcomes = run();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT SYSID FROM sFracciones ORDER BY SYSID"),
            (QList<QVariantList>{{10}, {11}, {12}, {13}, {14}}));
  EXPECT_EQ(rows("SELECT FRACCION, DESCRIPCION, NIVEL FROM sFracciones WHERE SYSID = 10"),
            (QList<QVariantList>{{"0101", "Caballos, asnos", 3}}));
  EXPECT_EQ(rows("SELECT FRACCION FROM sFracciones WHERE SYSID = 14"), (QList<QVariantList>{{"0102"}}));
  // The refused label gives a message and no error, so the file still commits and the sl_permis
  // record after it is stored.
  EXPECT_EQ(messages_, QStringList{"TABLA NO DEFINIDA si_permis"});
  const auto permis = rows("SELECT CONSECUTIVO, FRACCION, PERMISO FROM sI_permis");
  ASSERT_EQ(permis.size(), 1);
  EXPECT_EQ(permis[0][0].toInt(), 1);
  // Trimmed so that a backend which pads fixed-length text with blanks passes the same check.
  EXPECT_EQ(permis[0][1].toString().trimmed(), "01012101");
  EXPECT_EQ(permis[0][2].toString().trimmed(), "SE");
}

// A record for a table the interpreter does not know is skipped and its file still commits; the
// skip is kept as a notice with its table and count, apart from QE, for the files that committed.
TEST_P(UpdateInterpreterTest, SkippedRecordsOfUnknownTablesAreCountedApartFromTheErrors) {
  queue("20240616-001kavel_log.log",
        {"<\\insert><ssinonimosfraccion><1><FRACCION><01012101><insert/>",
         "<\\insert><sfracciones><1><NIVEL><5><insert/>",
         "<\\edit><ssinonimosfraccion><2><SINONIMO><caballo><edit/>", "<\\delete><tabla_nueva><7><delete/>"},
        kDay + 1, 1);
  // This file fails through its statement after a record was skipped. Its own outcome must still
  // tell of the skip, while the sum over the run must not.
  queue("20240617-001kavel_log.log",
        {"<\\insert><otra_tabla><1><X><1><insert/>",
         "<\\sentenciasql>UPDATE NoSuchTable SET a = 1<sentenciasql/>"},
        kDay + 2, 1);
  const auto outcomes = run();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].committed);
  EXPECT_EQ(outcomes[0].skippedTables, (QMap<QString, int>{{"ssinonimosfraccion", 2}, {"tabla_nueva", 1}}));
  EXPECT_FALSE(outcomes[1].committed);
  EXPECT_EQ(outcomes[1].skippedTables, (QMap<QString, int>{{"otra_tabla", 1}}));
  // otra_tabla is absent because its file rolled back. ssinonimosfraccion counts 2, one insert and
  // one edit.
  EXPECT_EQ(skippedTablesOf(outcomes), (QMap<QString, int>{{"ssinonimosfraccion", 2}, {"tabla_nueva", 1}}));
  // The single entry is the failed UPDATE; the four skipped records add none.
  ASSERT_EQ(errors_.size(), 1) << errorsText().toStdString();
  EXPECT_EQ(count("sFracciones"), 1);
  EXPECT_EQ(counters(), (std::pair{kDay + 1, 1}));
}

TEST_P(UpdateInterpreterTest, ConvertsValuesAndStoresTextLiterally) {
  // Pasted into a statement, this text would end its literal and start a DROP TABLE. Read back
  // unchanged from NOTAS, it shows that values are stored as data.
  const QString hostile = "x'); DROP TABLE sTLCS;--";
  queue("20240616-001kavel_log.log",
        {
            "<\\insert><sfracciones><1><FRACCION><0101210199999><ADVIMPONUM><12.345><DESCRIPCION><Año "
            "½><insert/>",
            "<\\insert><wboletines><7><FECHA><81619><TITULO><Boletín><insert/>",
            "<\\insert><stlcs><3><FRACCION><01012101><PAIS><USA><NOTAS><" + hostile + "><insert/>",
        });
  const auto outcomes = run();
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].committed) << errorsText().toStdString();
  const auto f = rows("SELECT FRACCION, ADVIMPONUM, DESCRIPCION FROM sFracciones");
  ASSERT_EQ(f.size(), 1);
  // The value in the file is longer than the column, which keeps the first ten characters; the
  // file commits all the same.
  EXPECT_EQ(f[0][0].toString(), "0101210199");
  // Only five characters are compared, so it does not matter how many zeros a backend puts after
  // 12.35.
  EXPECT_EQ(f[0][1].toString().left(5), "12.35");
  EXPECT_EQ(f[0][2].toString(), QString::fromUtf8("Año ½"));
  const auto b = rows("SELECT FECHA, TITULO FROM wBoletines WHERE ID = 7");
  ASSERT_EQ(b.size(), 1);
  EXPECT_EQ(b[0][0].toDate(), QDate(2024, 6, 15));
  EXPECT_EQ(b[0][1].toString(), QString::fromUtf8("Boletín"));
  EXPECT_EQ(rows("SELECT NOTAS FROM sTLCS"), (QList<QVariantList>{{hostile}}));
}

// The file with the later date is queued first and has nothing wrong in it. It must stay
// uncommitted too, because the file before it in name order failed; applying it would leave a gap
// in the sequence of updates.
TEST_P(UpdateInterpreterTest, FailingStatementRollsBackItsFileAndEveryLaterOne) {
  queue("20240617-001kavel_log.log", {"<\\insert><sfracciones><3><NIVEL><5><insert/>"}, kDay + 2, 1);
  queue("20240616-001kavel_log.log",
        {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
         "<\\sentenciasql>UPDATE NoSuchTable SET a = 1<sentenciasql/>",
         "<\\insert><sfracciones><2><NIVEL><5><insert/>"},
        kDay + 1, 1);
  const auto outcomes = run();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[0].committed);
  EXPECT_FALSE(outcomes[1].committed);
  ASSERT_EQ(errors_.size(), 1) << errorsText().toStdString();
  EXPECT_EQ(errors_.entries()[0].num, 1);
  EXPECT_EQ(errors_.entries()[0].error, "Error al interpretar UPDATE NoSuchTable SET a = 1");
  EXPECT_EQ(counters(), (std::pair{kDay, 5}));
  // Both files remain queued, so a later run can take them up again from the first.
  EXPECT_EQ(count("sArchivosProcesados"), 2);
  EXPECT_TRUE(committed_.empty());
  // Files in name order, whatever order they were queued in.
  EXPECT_EQ(started_, (QStringList{"20240616-001kavel_log.log 1/2", "20240617-001kavel_log.log 2/2"}));
  QSqlQuery q(db());
  // The table may be missing altogether: the fixture does not create it, and the roll-back can
  // take back its creation along with the rows. A query that fails therefore counts as no rows.
  EXPECT_TRUE(!q.exec("SELECT COUNT(*) FROM sFracciones") || (q.next() && q.value(0).toInt() == 0));
}

// The UPDATE can change the row only if it sees the insert made before it in the same file, which
// is not committed yet; NIVEL 5 meets the condition of being above 4.
TEST_P(UpdateInterpreterTest, StatementRunsInsideTheFileTransaction) {
  queue("20240616-001kavel_log.log", {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
                                      "<\\sentenciasql>UPDATE sFracciones SET DESCRIPCION = 'por sentencia' "
                                      "WHERE NIVEL > 4<sentenciasql/>"});
  const auto outcomes = run();
  ASSERT_TRUE(outcomes.at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT DESCRIPCION FROM sFracciones"), (QList<QVariantList>{{"por sentencia"}}));
}

// A statement record may not end the file's transaction, open another or change the connection:
// the record is refused whole, goes to QE, and the file rolls back with nothing of it kept.
TEST_P(UpdateInterpreterTest, StatementsThatControlTheTransactionAreRefused) {
  // Created before any file runs, so the table outlives each roll-back and its rows can be counted
  // afterwards.
  ASSERT_TRUE(context_->createTable(*data::orvekDictionary().table("sFracciones")).ok());
  const QString attached = QDir(folder_.path()).filePath("fuera.db");
  QStringList refused = {"COMMIT", "commit transaction", "/* fin */ END", "ROLLBACK", "BEGIN", "SAVEPOINT s1",
                         "RELEASE s1", "VACUUM",
                         // A batch is refused whole: its first, harmless statement does not run either.
                         "UPDATE sFracciones SET NIVEL = 9; COMMIT"};
  // Each backend has its own commands that reach beyond the file, so the list is extended with
  // those it knows.
  if (GetParam() == test::Backend::Sqlite)
    refused << "ATTACH DATABASE '" + attached + "' AS fuera"
            << "DETACH fuera"
            << "PRAGMA foreign_keys = OFF";
  else
    refused << "START TRANSACTION"
            << "ABORT"
            << "SET search_path TO otro"
            << "RESET ALL"
            << "DISCARD ALL";
  // The statement stands between two good records: zero rows at the end shows that the one before
  // it was taken back as well as the one after it.
  for (const QString& statement : refused) {
    errors_.clear();
    queue("20240616-001kavel_log.log", {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
                                        "<\\sentenciasql>" + statement + "<sentenciasql/>",
                                        "<\\insert><sfracciones><2><NIVEL><5><insert/>"});
    const auto outcomes = run();
    ASSERT_EQ(outcomes.size(), 1u) << statement.toStdString();
    EXPECT_FALSE(outcomes[0].committed) << statement.toStdString();
    ASSERT_EQ(errors_.size(), 1) << errorsText().toStdString();
    EXPECT_EQ(
        errors_.entries()[0].error,
        QString::fromUtf8("Sentencia no permitida (controla la transacción o la conexión): ") + statement);
    EXPECT_EQ(count("sFracciones"), 0) << statement.toStdString();
    EXPECT_EQ(count("sArchivosProcesados"), 1) << statement.toStdString();
    EXPECT_EQ(counters(), (std::pair{kDay, 5})) << statement.toStdString();
    // The failed file is still queued. Left there, it would be found again on the next turn under
    // the same name.
    ASSERT_TRUE(clearProcessedFiles(*context_).ok());
  }
  EXPECT_FALSE(QFile::exists(attached));
  // Other statements still run as given, also those holding such words further on.
  errors_.clear();
  // END closes the CASE and COMMIT is a stored value, so neither starts a statement. The row goes
  // from NIVEL 5 to 6, which shows that the UPDATE ran.
  queue("20240616-001kavel_log.log",
        {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
         "<\\sentenciasql>UPDATE sFracciones SET NIVEL = CASE WHEN NIVEL = 5 THEN 6 ELSE NIVEL END, "
         "DESCRIPCION = 'COMMIT' WHERE NIVEL > 4<sentenciasql/>"});
  ASSERT_TRUE(run().at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT NIVEL, DESCRIPCION FROM sFracciones"), (QList<QVariantList>{{6, "COMMIT"}}));
}

// Whatever a statement record holds, on every backend, the file's transaction stays open until
// the interpreter ends it: nothing the record hides in a literal, a quoted name or a comment of
// the backend's own quoting runs, and no row of the file survives its roll-back.
TEST_P(UpdateInterpreterTest, NoStatementRecordLeavesTheFilesTransaction) {
  // As in the test above, the table has to exist before the files do, or there would be nothing to
  // count after a roll-back.
  ASSERT_TRUE(context_->createTable(*data::orvekDictionary().table("sFracciones")).ok());
  // Several records are read differently by the two backends. In PostgreSQL E'\'' is a complete
  // literal, so the COMMIT after it is a command; read with doubled quotes only, the literal would
  // run on and swallow it. Likewise PostgreSQL nests comments, so the quote after the inner end
  // mark still belongs to the comment and opens no literal.
  const char* const records[] = {
      "COMMIT",
      "/* fin */ COMMIT",
      "/* fin */ /* del archivo */ commit transaction",
      "SELECT E'\\''; COMMIT; SELECT ''",
      "SELECT $$\"$$; COMMIT; SELECT '\"'",
      "SELECT $x$'$x$; COMMIT; SELECT $x$'$x$",
      "/* /* */ ' */ ; COMMIT; SELECT ' '",
      "SELECT set_config('search_path', 'pg_catalog', false)",
      "SELECT 1, pg_catalog.set_config('search_path', 'pg_catalog', false)",
      "UPDATE sFracciones SET NIVEL = 9; COMMIT",
  };
  // A file is queued for each record, with a good insert before and after it, and has to be gone
  // from the table as a whole.
  for (const char* record : records) {
    errors_.clear();
    queue("20240616-001kavel_log.log", {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
                                        QStringLiteral("<\\sentenciasql>%1<sentenciasql/>").arg(record),
                                        "<\\insert><sfracciones><2><NIVEL><5><insert/>"});
    const auto outcomes = run();
    ASSERT_EQ(outcomes.size(), 1u) << record;
    EXPECT_FALSE(outcomes[0].committed) << record;
    // The wording is left open: on one backend the interpreter may refuse the record, on the other
    // the database may reject syntax it does not know.
    EXPECT_FALSE(errors_.isEmpty()) << record;
    EXPECT_EQ(count("sFracciones"), 0) << record;
    EXPECT_EQ(count("sArchivosProcesados"), 1) << record;
    EXPECT_EQ(counters(), (std::pair{kDay, 5})) << record;
    ASSERT_TRUE(clearProcessedFiles(*context_).ok());
  }
  // The backend's quoting, read rightly, lets a record through with what it quotes.
  errors_.clear();
  // Each backend gets its own quoting, dollar quotes and a backslash in E'' for PostgreSQL,
  // doubled quotes for SQLite. The semicolons inside the texts must not split the record, the one
  // between the two updates must, and both versions store the same two texts.
  const QString quoted = GetParam() == test::Backend::Postgres
                             ? "UPDATE sFracciones SET DESCRIPCION = $t$uno; 'dos'$t$ WHERE NIVEL > 4; "
                               "UPDATE sFracciones SET NOTAS = E'tres\\'; COMMIT' WHERE NIVEL > 4"
                             : "UPDATE sFracciones SET DESCRIPCION = 'uno; ''dos''' WHERE NIVEL > 4; "
                               "UPDATE sFracciones SET NOTAS = 'tres''; COMMIT' WHERE NIVEL > 4";
  queue("20240616-001kavel_log.log",
        {"<\\insert><sfracciones><1><NIVEL><5><insert/>", "<\\sentenciasql>" + quoted + "<sentenciasql/>"});
  ASSERT_TRUE(run().at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT DESCRIPCION, NOTAS FROM sFracciones"),
            (QList<QVariantList>{{"uno; 'dos'", "tres'; COMMIT"}}));
}

// ru_maxrss is the highest memory use of the process so far, in kilobytes on Linux. It does not go
// down, so a caller takes the difference around the code it measures.
long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A record in a line of 64 MB is refused for its file without the line being held in memory.
TEST_P(UpdateInterpreterTest, AnEndlessLineIsRefusedWithoutBeingHeldInMemory) {
  if (GetParam() != test::Backend::Sqlite) GTEST_SKIP() << "reading the file is the same on every backend";
  const QString name = "20240616-001kavel_log.log";
  {
    QFile f(QDir(folder_.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<\\insert><sfracciones><1><NIVEL><5><insert/>\r\n<\\insert><sfracciones><2><DESCRIPCION><");
    // The long line is written as 64 blocks of 1 MB. Building it as one string would raise the
    // peak before the measurement starts, and growth during the run would no longer show.
    const QByteArray block(1024 * 1024, 'x');
    for (int i = 0; i < 64; ++i) ASSERT_EQ(f.write(block), block.size());
    f.write("><insert/>\r\n<\\insert><sfracciones><3><NIVEL><5><insert/>\r\n");
  }
  // The file was written by hand above, so it is just registered; queue() would overwrite it.
  queueOnly(name, kDay + 1, 1);
  const long before = peakMemoryKb();
  const auto outcomes = run();
  const long grown = peakMemoryKb() - before;
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].committed);
  EXPECT_EQ(outcomes[0].records, 2);  // the records before and after the long one are read
  // The long record is one error for the file, however many pieces it was read in.
  ASSERT_EQ(errors_.size(), 1) << errorsText().toStdString();
  EXPECT_TRUE(errors_.entries()[0].error.startsWith("Registro de más de 100000 caracteres en " + name))
      << errorsText().toStdString();
  EXPECT_EQ(count("sArchivosProcesados"), 1);
  // The bound is 32 MB, half the length of the line: holding the line would exceed it, while
  // ordinary allocations of a run have room.
  EXPECT_LT(grown, 32 * 1024) << "kB more at the peak";
}

// The semicolon in 'uno; dos' belongs to the text and must not split the first statement, and the
// one that ends the batch must not lead to an empty third statement being run.
TEST_P(UpdateInterpreterTest, EveryStatementOfABatchRuns) {
  queue("20240616-001kavel_log.log",
        {"<\\insert><sfracciones><1><NIVEL><5><insert/>",
         "<\\sentenciasql>UPDATE sFracciones SET DESCRIPCION = 'uno; dos' WHERE NIVEL > 4; "
         "UPDATE sFracciones SET NOTAS = 'segunda' WHERE NIVEL > 4;<sentenciasql/>"});
  const auto outcomes = run();
  ASSERT_TRUE(outcomes.at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT DESCRIPCION, NOTAS FROM sFracciones"),
            (QList<QVariantList>{{"uno; dos", "segunda"}}));
}

// The steps share one database, so each starts from the counters the step before left. The date is
// compared first and the sequence only within the same date: at the end kDay + 5 with sequence 1
// replaces kDay with 7.
TEST_P(UpdateInterpreterTest, CountersNeverMoveBack) {
  struct Step {
    const char* file;
    int fecha;
    int consecutivo;
    std::pair<int, int> after;
  } const steps[] = {
      {"20240615-003kavel_log.log", kDay, 3, {kDay, 5}},          // same date, lower sequence
      {"20240614-009kavel_log.log", kDay - 1, 9, {kDay, 5}},      // earlier date
      {"20240615-007kavel_log.log", kDay, 7, {kDay, 7}},          // same date, higher sequence
      {"20240620-001kavel_log.log", kDay + 5, 1, {kDay + 5, 1}},  // later date
  };
  for (const Step& s : steps) {
    // The same key comes in every file, so the later inserts change the row of the first. The
    // files with old counters still commit and leave the queue; just the counters stay where they
    // are.
    queue(s.file, {"<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>"}, s.fecha, s.consecutivo);
    const auto outcomes = run();
    ASSERT_EQ(outcomes.size(), 1u) << s.file;
    EXPECT_TRUE(outcomes[0].committed) << s.file << errorsText().toStdString();
    EXPECT_EQ(counters(), s.after) << s.file;
  }
  EXPECT_EQ(count("sArchivosProcesados"), 0);
}

// Each case must end the same way whatever the fault: not committed, counters at their start and
// the file still queued.
TEST_P(UpdateInterpreterTest, FaultsGoToTheErrorQueueAndRollTheFileBack) {
  // In the case of the long record, 100001 letters alone pass the limit of 100000, and the good
  // record after it does not save the file. In the duplicate case the second record has a new key,
  // but the same FRACCION and PAIS, which the table's unique key refuses.
  struct Case {
    const char* name;
    QStringList lines;  // empty: the file is not written at all
    const char* error;  // start of the expected first QE entry
  } const cases[] = {
      {"data file missing", {}, "Error al abrir el archivo de datos"},
      {"record never closes",
       {"<\\insert><sfracciones><1><NIVEL><5><insert/>", "<\\insert><sfracciones><2><NIVEL><5>"},
       "Registro sin cierre al final del archivo de datos"},
      {"value of the wrong type",
       {"<\\insert><sfracciones><1><NIVEL><cinco><insert/>"},
       "Error al grabar en la tabla sFracciones, clave \"1\": valor no válido para NIVEL"},
      {"duplicate unique key",
       {"<\\insert><stlcs><1><FRACCION><01012101><PAIS><USA><insert/>",
        "<\\insert><stlcs><2><FRACCION><01012101><PAIS><USA><insert/>"},
       "Error al grabar en la tabla sTLCS, clave \"2\": "},
      {"record longer than the pending text",
       {"<\\insert><sfracciones><1><DESCRIPCION><" + QString(100001, 'x') + "><insert/>",
        "<\\insert><sfracciones><2><NIVEL><5><insert/>"},
       "Registro de más de 100000 caracteres"},
      {"bulk load",
       {"<\\bulk insert sql><tabla><sFracciones><datos><f.dat><formato><f.fmt><bulk insert sql/>"},
       "Error al abrir el archivo de formato: 2"},
  };
  for (const Case& c : cases) {
    errors_.clear();
    const QString name = QStringLiteral("20240616-001kavel_log.log");
    // All the cases use one file name, so a file left by another case is removed; the case without
    // lines depends on there being none.
    QFile::remove(QDir(folder_.path()).filePath(name));
    if (c.lines.isEmpty())
      queueOnly(name, kDay + 1, 1);
    else
      queue(name, c.lines);
    const auto outcomes = run();
    ASSERT_EQ(outcomes.size(), 1u) << c.name;
    EXPECT_FALSE(outcomes[0].committed) << c.name;
    ASSERT_FALSE(errors_.isEmpty()) << c.name;
    EXPECT_TRUE(errors_.entries()[0].error.startsWith(QString::fromUtf8(c.error)))
        << c.name << ": " << errorsText().toStdString();
    EXPECT_EQ(counters(), (std::pair{kDay, 5})) << c.name;
    EXPECT_EQ(count("sArchivosProcesados"), 1) << c.name;
    QSqlQuery q(db());
    // Clears the queue for the next case, which expects exactly one outcome.
    q.exec("DELETE FROM sArchivosProcesados");
  }
  QSqlQuery q(db());
  // The table may be absent, since the fixture does not create it and the files that used it
  // rolled back. If it is there, it must be empty.
  if (q.exec("SELECT COUNT(*) FROM sTLCS") && q.next()) {
    EXPECT_EQ(q.value(0).toInt(), 0);
  }
}

TEST_P(UpdateInterpreterTest, FailedBeginShowsTheDriversWords) {
  if (GetParam() != test::Backend::Sqlite) GTEST_SKIP() << "the write lock of another connection is SQLite's";
  queue("20240616-001kavel_log.log", {"<\\insert><sfracciones><1><NIVEL><5><insert/>"});
  // Another connection holds the write lock, so the file's transaction cannot start.
  QSqlDatabase other = database().open(QStringLiteral("other"));
  QSqlQuery lock(other);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
  // first write and leave the interpreter free to start.
  ASSERT_TRUE(lock.exec("BEGIN IMMEDIATE"));
  // With no waiting time set, the interpreter's attempt fails at once instead of waiting for the
  // lock.
  QSqlQuery(db()).exec("PRAGMA busy_timeout = 0");
  const auto outcomes = run();
  // Released before the checks, so that neither they nor the tear-down meet the lock.
  lock.exec("ROLLBACK");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].committed);
  ASSERT_EQ(errors_.size(), 1) << errorsText().toStdString();
  const QString error = errors_.entries()[0].error;
  EXPECT_TRUE(error.startsWith("Error al iniciar transaccion: ")) << error.toStdString();
  // The fixed start of the message is 30 characters long, so mid(30) is what the driver said. It
  // must not be empty, and the next check makes sure it is not the interpreter's own wording
  // repeated.
  EXPECT_FALSE(error.mid(30).trimmed().isEmpty()) << error.toStdString();
  EXPECT_FALSE(error.mid(30).contains("transacci")) << error.toStdString();
  EXPECT_EQ(count("sArchivosProcesados"), 1);
  EXPECT_EQ(counters(), (std::pair{kDay, 5}));
}

// The key item of an sAbreviaturasUSA record fills ABREVIATURA, and TIPO comes from the pairs. MX
// therefore stands for two rows, and the edit that names Paises changes that one and leaves
// Medidas 1 alone.
TEST_P(UpdateInterpreterTest, TwoPartKeysAndTheConfigurationRow) {
  queue("20240616-001kavel_log.log",
        {
            "<\\insert><sabreviaturasusa><MX><TIPO><Paises><TEXTO><Mexico><insert/>",
            "<\\insert><sabreviaturasusa><MX><TIPO><Medidas 1><TEXTO><Mixto><insert/>",
            "<\\edit><sabreviaturasusa><MX><TIPO><Paises><TEXTO><México><edit/>",
            // A delete carries no pairs: the other part stays empty and nothing matches.
            "<\\delete><sabreviaturasusa><MX><delete/>",
            // Whatever key it names, a configuration record changes the one row.
            "<\\edit><sconfiguracion><7><SYSID><9><EMPRESA><Agencia Aduanal><edit/>",
        });
  const auto outcomes = run();
  ASSERT_TRUE(outcomes.at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(
      rows("SELECT TIPO, ABREVIATURA, TEXTO FROM sAbreviaturasUSA ORDER BY TIPO"),
      (QList<QVariantList>{{"Medidas 1", "MX", "Mixto"}, {"Paises", "MX", QString::fromUtf8("México")}}));
  // Neither the key 7 nor the SYSID 9 among the pairs is used: the row keeps SYSID 1 and just
  // takes the new EMPRESA.
  EXPECT_EQ(rows("SELECT SYSID, EMPRESA FROM sConfiguracion"), (QList<QVariantList>{{1, "Agencia Aduanal"}}));
}

// A record's key finds its row without regard to letter case, accents significant, on every
// backend: the same file edits the same rows everywhere.
TEST_P(UpdateInterpreterTest, KeysFindTheirRowWithoutRegardToLetterCase) {
  // SQLite by itself folds the case of ASCII letters only, so Ñ and ñ would count as different
  // keys without these functions.
  if (GetParam() == test::Backend::Sqlite) {
    ASSERT_TRUE(data::installSqliteFunctions(db()));  // as the program's connections
  }
  // Seven records leave three rows. "abc" edits ABC, and the insert of "ñab" changes the row of
  // "Ñab", which keeps its key as first written. E and É are two rows, so the delete of "é" takes
  // away É and leaves E.
  queue("20240616-001kavel_log.log", {
                                         "<\\insert><gpaises><ABC><DESC_E><Uno><insert/>",
                                         "<\\edit><gpaises><abc><DESC_E><Dos><edit/>",
                                         "<\\insert><gpaises><Ñab><DESC_E><Tres><insert/>",
                                         "<\\insert><gpaises><ñab><DESC_E><Cuatro><insert/>",
                                         "<\\insert><gpaises><E><DESC_E><Cinco><insert/>",
                                         "<\\insert><gpaises><É><DESC_E><Seis><insert/>",
                                         "<\\delete><gpaises><é><delete/>",
                                     });
  ASSERT_TRUE(run().at(0).committed) << errorsText().toStdString();
  QList<QVariantList> got = rows("SELECT CLAVEM3, DESC_E FROM gPaises");
  // Trimmed so that a backend which pads the text with blanks gives the same result.
  for (QVariantList& r : got) r[1] = r[1].toString().trimmed();
  // Sorted here and not by ORDER BY, since the backends may place Ñ differently.
  std::sort(got.begin(), got.end(),
            [](const QVariantList& a, const QVariantList& b) { return a[0].toString() < b[0].toString(); });
  EXPECT_EQ(got, (QList<QVariantList>{{"ABC", "Dos"}, {"E", "Cinco"}, {QString::fromUtf8("Ñab"), "Cuatro"}}));
}

// A two-part key whose other part the record does not give: that part is the empty text, never
// NULL, so edit, insert and delete by the key act on one row.
TEST_P(UpdateInterpreterTest, AnEmptyKeyPartIsEmptyTextNeverNull) {
  // The edit finds no row and inserts one with an empty TIPO; the insert then finds that row and
  // changes its text from a to b. The same goes for TLC with an empty PAIS, where the key is all
  // there is. ALA names PAIS with an empty value and must end up the same as if it had left it
  // out.
  queue("20240616-001kavel_log.log", {
                                         "<\\edit><sabreviaturasusa><XYZ><TEXTO><a><edit/>",
                                         "<\\insert><sabreviaturasusa><XYZ><TEXTO><b><insert/>",
                                         "<\\edit><gpaisesgrupo><TLC><edit/>",
                                         "<\\insert><gpaisesgrupo><TLC><insert/>",
                                         "<\\insert><gpaisesgrupo><ALA><PAIS><><insert/>",
                                     });
  ASSERT_TRUE(run().at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT TIPO, ABREVIATURA, TEXTO FROM sAbreviaturasUSA"),
            (QList<QVariantList>{{"", "XYZ", "b"}}));
  EXPECT_EQ(rows("SELECT GRUPO, PAIS FROM gPaisesGrupo ORDER BY GRUPO"),
            (QList<QVariantList>{{"ALA", ""}, {"TLC", ""}}));
  // A null string compares equal to an empty one in the checks above, so the NULLs are counted in
  // SQL.
  EXPECT_EQ(count("sAbreviaturasUSA", "TIPO IS NULL") + count("gPaisesGrupo", "PAIS IS NULL"), 0);

  // The second file has the same date, so it takes sequence 2. Its deletes find their rows because
  // empty text equals empty text; in SQL a NULL equals nothing, and such rows would stay.
  queue("20240616-002kavel_log.log",
        {
            "<\\delete><sabreviaturasusa><XYZ><delete/>",
            "<\\delete><gpaisesgrupo><TLC><delete/>",
            "<\\delete><gpaisesgrupo><ALA><delete/>",
        },
        kDay + 1, 2);
  ASSERT_TRUE(run().at(0).committed) << errorsText().toStdString();
  EXPECT_EQ(count("sAbreviaturasUSA"), 0);
  EXPECT_EQ(count("gPaisesGrupo"), 0);
}

// Creates the instances of the TEST_P tests for the backends; GetParam() tells a test which one it
// is running on.
ORVEK_INSTANTIATE_BACKENDS(UpdateInterpreterTest);

}  // namespace
}  // namespace orvek::admin
