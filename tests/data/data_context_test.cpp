/*
 * Drives a data context against a real database on each backend and checks the tables it creates
 * and remembers, the connections it opens and releases, its nested transactions and its statement
 * trace. The parameterised tests work through the fixture's ctx() and db(); those that need a
 * connection of their own build settings with settingsFor and open a second context on the same
 * database. Work on another thread first obtains its own context through forThread, inside that
 * thread. The last two tests need no database: they check the message table, how placeholders are
 * filled in, and what reporting a message returns or triggers.
 */
#include "data/data_context.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "data/sql_trace.h"
#include "data/transaction.h"
#include "data_test_fixture.h"

namespace orvek::data::testing {
namespace {

using DataContextTest = DataLayerTest;

// Describes the fixture's database as connection settings, so that a test can open a second
// connection to the place db() already uses. SQLite needs only the driver and the file; server,
// port, user and password are filled in for PostgreSQL alone.
ConnectionSettings settingsFor(orvek::test::TestDatabase& db, const QString& schema) {
  ConnectionSettings s;
  if (db.backend() == orvek::test::Backend::Sqlite) {
    s.driver = "sqlite";
    s.database = db.databaseName();
  } else {
    const auto server = *orvek::test::postgresServer();
    s.driver = "postgresql";
    s.server = server.host;
    s.port = server.port;
    s.user = server.user;
    s.password = server.password;
    s.database = db.databaseName();
  }
  s.schema = schema;
  return s;
}

TEST_P(DataContextTest, EnsureTablesCreatesEveryMissingTableOnce) {
  ASSERT_TRUE(ensureTables(ctx()));
  for (const TableDef& t : testDictionary().tables()) {
    // Both conditions must hold: a table with another kind of storage, or one not marked
    // createWhenMissing, has to be still absent after ensureTables.
    const bool expected =
        (t.storage == Storage::Sql || t.storage == Storage::PassThrough) && t.createWhenMissing;
    // A new context for each table has no memory of what ctx() created, so its answer has to come
    // from the database.
    DataContext fresh(testDictionary(), db());
    EXPECT_EQ(*fresh.tableExists(t.label), expected) << t.label.toStdString();
  }
  ASSERT_TRUE(ensureTables(ctx())) << "a second run finds nothing to do";
}

TEST_P(DataContextTest, ATableCreatedInsideARolledBackTransactionIsCreatedAgain) {
  const TableDef& paises = *testDictionary().table("gPaises");
  {
    // Never committed, so leaving the block rolls back everything, including what the inner
    // transaction committed: an inner commit lasts only if the outer one commits too.
    Transaction outer(ctx());
    {
      Transaction inner(ctx());
      const auto made = ctx().ensureTable(paises);
      ASSERT_TRUE(made) << made.error().text().toStdString();
      // ensureTable returns a non-empty result when it had to create the table and an empty one
      // when there was nothing to do.
      EXPECT_FALSE(made->isEmpty());
      ASSERT_TRUE(inner.commit());
    }
    EXPECT_TRUE(ctx().ensureTable(paises)->isEmpty()) << "known while the transaction holds it";
  }  // rolled back: the table is gone again
  const auto again = ctx().ensureTable(paises);
  ASSERT_TRUE(again) << again.error().text().toStdString();
  EXPECT_FALSE(again->isEmpty()) << "created again, not remembered from the rolled-back transaction";
  EXPECT_TRUE(ctx().ensureTable(paises)->isEmpty());

  // Starts at the value that is not expected, so finding Check afterwards proves that the call
  // wrote it.
  DataContext::TableStep step = DataContext::TableStep::Create;
  const auto refused = ctx().ensureTable(*testDictionary().table("sI_permis"), &step);
  ASSERT_FALSE(refused);
  EXPECT_EQ(step, DataContext::TableStep::Check);
  EXPECT_EQ(refused.error().detail, QStringLiteral("File Not Found (2)"));
}

TEST_P(DataContextTest, ConfiguredSchemaIsTheDefaultOfEveryConnection) {
  if (GetParam() != orvek::test::Backend::Postgres) GTEST_SKIP() << "SQLite has no schemas";
  auto opened = DataContext::open(testDictionary(), settingsFor(database(), "Ventas"), "orvek_schema_main");
  ASSERT_TRUE(opened) << opened.error().text().toStdString();
  DataContext& mine = **opened;
  ASSERT_TRUE(ensureTables(mine));
  {
    // Looks from the fixture's connection, which sees the table only if its creation was
    // committed. The schema was configured as "Ventas" but is looked up as 'ventas', the
    // lower-case form under which PostgreSQL stores unquoted names.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'ventas' AND table_name = "
        "'gpaises'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1) << "created in the configured schema";
  }
  Table& p = mine.table("gPaises");
  ASSERT_TRUE(p.open());
  p.setValue("CLAVEM3", "MEX");
  ASSERT_TRUE(p.insert());
  // Unqualified ad-hoc statements reach the schema, also on a worker's connection.
  std::atomic<int> count{-1};
  // Qt allows a database connection to be used only in the thread that created it, so forThread is
  // called inside the worker. If any step there fails, count stays at -1 and cannot be taken for
  // an empty table's 0.
  QThread* worker = QThread::create([&] {
    auto w = mine.forThread("orvek_schema_worker");
    if (!w) return;
    SqlFile& f = (*w)->sqlFile();
    if (f.open() && f.exec("SELECT count(*) FROM gPaises") && f.tryNext()) count = f.column(1).toInt();
    f.close();
  });
  worker->start();
  // The worker captures locals by reference, so it must have ended before they are read or go out
  // of scope.
  worker->wait();
  delete worker;
  EXPECT_EQ(count.load(), 1);
  p.close();
}

TEST_P(DataContextTest, OpenedContextOwnsItsConnection) {
  {
    auto opened = DataContext::open(testDictionary(), settingsFor(database(), ""), "orvek_owned");
    ASSERT_TRUE(opened) << opened.error().text().toStdString();
    EXPECT_TRUE(QSqlDatabase::contains("orvek_owned"));
  }
  EXPECT_FALSE(QSqlDatabase::contains("orvek_owned"));
  ConnectionSettings bad = settingsFor(database(), "");
  // SQLite creates a missing file but not a missing folder, so this path fails to open; PostgreSQL
  // fails on the database name instead.
  bad.database = GetParam() == orvek::test::Backend::Sqlite ? "/no/such/folder/x.db" : "orvek_no_such_db";
  bad.password = "s3cr3t-pw";
  auto failed = DataContext::open(testDictionary(), bad, "orvek_failed");
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(failed.error().text().contains("s3cr3t-pw"));
  // A failed open must also remove the connection name it registered, or the name would stay
  // taken.
  EXPECT_FALSE(QSqlDatabase::contains("orvek_failed"));
}

TEST_P(DataContextTest, NestedTransactionsUseSavepoints) {
  Table& p = opened("gPaises");
  {
    Transaction outer(ctx());
    p.setValue("CLAVEM3", "ARG");
    ASSERT_TRUE(p.insert());
    {
      Transaction inner(ctx());
      // The outer transaction counts as 1 and the inner one as 2.
      EXPECT_EQ(ctx().transactionDepth(), 2);
      p.clear();
      p.setValue("CLAVEM3", "BRA");
      ASSERT_TRUE(p.insert());
    }  // inner rolled back
    p.clear();
    // PostgreSQL discards a whole transaction after a failed statement unless it returns to a
    // savepoint. The row count at the end therefore matters as much as the commit: ARG must
    // survive its own refused duplicate.
    p.setValue("CLAVEM3", "ARG");
    EXPECT_FALSE(p.insert()) << "duplicate inside the transaction";
    messages().clear();
    ASSERT_TRUE(outer.commit());
  }
  EXPECT_EQ(rows("SELECT CLAVEM3 FROM gPaises", 1), QStringList({"ARG"}));
}

TEST_P(DataContextTest, TraceWritesStatementsAndMasksSecrets) {
  QTemporaryDir dir;
  const QString log = dir.filePath("SQLTrace.log");
  // The list names the tables left out of the trace; the insert into gMunicipios below must leave
  // nothing in the log.
  ctx().setTrace(std::make_shared<SqlTrace>(log, QStringList{"gEntidadFederativa", "gMunicipios"}));
  Table& e = opened("gEmails");
  e.setValue("SYSID", 1);
  e.setValue("EMAIL", "ana@x.mx");
  e.setValue("CLAVEACCESO", "s3cr3t-pw");
  ASSERT_TRUE(e.insert());
  Table& m = opened("gMunicipios");
  m.setValue("PAIS", "MEX");
  ASSERT_TRUE(m.insert());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // Here the secret arrives as a bound value of an ad-hoc statement rather than as a table field,
  // and must be masked as well, while the name beside it stays readable.
  f.prepare("UPDATE gEmails SET CLAVEACCESO = :claveacceso, NOMBRE = :nombre");
  f.bindValue("claveacceso", "otro-secreto");
  f.bindValue("nombre", "Ana");
  ASSERT_TRUE(f.exec());
  // A worker's connection (a background read) writes to the same trace.
  bool workerRan = false;
  QThread* worker = QThread::create([&] {
    auto w = ctx().forThread("orvek_trace_worker");
    if (!w) return;
    SqlFile& wf = (*w)->sqlFile();
    // A plain bool is enough, because wait() returns only after the worker has written it.
    workerRan = wf.open() && wf.exec("SELECT NOMBRE FROM gEmails WHERE SYSID = 1");
    wf.close();
  });
  worker->start();
  worker->wait();
  delete worker;
  ASSERT_TRUE(workerRan);
  // The log is read while the trace is still attached, so each statement must have reached the
  // file by now.
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("[Logging gEmails] INSERT INTO")) << text.toStdString();
  EXPECT_TRUE(text.contains("ana@x.mx"));
  EXPECT_TRUE(text.contains("CLAVEACCESO=*****"));
  EXPECT_TRUE(text.contains("[Logging gSQLFile] UPDATE gEmails"));
  EXPECT_TRUE(text.contains("'Ana'"));
  EXPECT_TRUE(text.contains("[Logging gSQLFile] SELECT NOMBRE FROM gEmails WHERE SYSID = 1"))
      << "the worker's statement";
  EXPECT_FALSE(text.contains("s3cr3t-pw"));
  EXPECT_FALSE(text.contains("otro-secreto"));
  EXPECT_FALSE(text.contains("gMunicipios")) << "excluded tables are not traced";
}

ORVEK_INSTANTIATE_BACKENDS(DataContextTest);

TEST(DataMessages, EveryMessageHasItsTitleLevelAndPlaceholders) {
  struct Case {
    int number;
    MessageLevel level;
    const char* title;
  } cases[] = {{1, MessageLevel::Informs, "Error de Retribución"},
               {2, MessageLevel::Informs, "Acceso Denegado"},
               {4, MessageLevel::Informs, "Error en Agregar"},
               {5, MessageLevel::Asks, "Cambios no seran Realizados!"},
               {7, MessageLevel::Informs, "Registro no fue Actualizado"},
               {8, MessageLevel::Informs, "Registro no Actualizado"},
               {11, MessageLevel::Asks, "Confirmar Borrado"},
               {12, MessageLevel::Ends, "Error en creación de Tabla"},
               {13, MessageLevel::Informs, "Registro no fue Borrado"},
               {15, MessageLevel::Informs, "Error Clave Duplicada"},
               {17, MessageLevel::Informs, "Error en Valor"},
               {26, MessageLevel::Ends, "Error de Acceso"},
               {28, MessageLevel::Informs, "Registro no fue Actualizado"},
               {29, MessageLevel::Ends, "Clave no fue reconstruida"},
               {30, MessageLevel::Informs, "Clave Inválida"},
               {31, MessageLevel::Informs, "Registro NO leido"},
               {33, MessageLevel::Informs, "Error de Integridad Referencial (Borrado)"},
               {34, MessageLevel::Informs, "Error de Integridad Referencial (Actualización)"},
               {35, MessageLevel::Asks, "Error AutoNumeración"},
               {36, MessageLevel::Asks, "Error en Borrar Registro"},
               {42, MessageLevel::Ends, "Error de Uso"}};
  for (const Case& c : cases) {
    const DataMessage* m = findDataMessage(c.number);
    ASSERT_NE(m, nullptr) << c.number;
    EXPECT_EQ(m->level, c.level) << c.number;
    EXPECT_EQ(m->title, QString::fromUtf8(c.title)) << c.number;
  }
  // A number without a message gives null, which is why the loop above asserts the pointer before
  // using it.
  EXPECT_EQ(findDataMessage(3), nullptr);
  EXPECT_EQ(findDataMessage(MsgConfirmCancel)->text, QString::fromUtf8("¿Desea Ud.cancelar?"));

  // The second argument contains a placeholder on purpose. If values were searched again, message
  // 17 would show "Campo sFracciones" instead of "Campo %File".
  const MessageArgs args{"sFracciones", "Campo %File", "lista", "Disk full (5)"};
  EXPECT_EQ(formatDataMessage(28, args).text,
            "Un error (Disk full (5)) fue experimentado al realizar cambioses to the sFracciones file.");
  EXPECT_EQ(formatDataMessage(17, args).text,
            "El valor del campo Campo %File debe estar en esta lista : lista.")
      << "a value is not searched for placeholders again";
  EXPECT_EQ(formatDataMessage(12, args, "Main").text,
            "Error: (Disk full (5)) creando sFracciones.  Press OK to end this application");
  // The third parameter travels with the message as its procedure; the text of message 12 does not
  // include it.
  EXPECT_EQ(formatDataMessage(12, args, "Main").procedure, "Main");
}

TEST(DataMessages, EndsRunsTheProgramEndHookAfterShowingAndAsksReturnTheAnswer) {
  ScopedRecordingReporter scoped;
  // Asking messages take these answers in order: 35 gets true, 36 gets false, and 11 finds none
  // left. Message 1 only informs, so it returns false without needing an answer.
  scoped.reporter().scriptAnswers({true, false});
  EXPECT_TRUE(reportDataMessage(35, MessageArgs{{}, {}, {}, "x"}));
  EXPECT_FALSE(reportDataMessage(36, {}));
  EXPECT_FALSE(reportDataMessage(11, {})) << "No once the script is used up";
  EXPECT_FALSE(reportDataMessage(1, {}));
  EXPECT_EQ(scoped.programEnds(), 0);
  reportDataMessage(42, MessageArgs{"gPaises", {}, {}, {}});
  // The count goes from 0 to 1 on message 42 alone, the only one reported here whose level is
  // Ends.
  EXPECT_EQ(scoped.programEnds(), 1);
  EXPECT_EQ(scoped.reporter().numbers(), (QList<int>{35, 36, 11, 1, 42}));
}

}  // namespace
}  // namespace orvek::data::testing
