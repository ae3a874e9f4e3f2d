/*
 * Pins down the SQL text that the SQLite, PostgreSQL and SQL Server dialects produce, then how
 * statements are classified and split, and finally how connections are set up. The plain dialect
 * tests need no server: they ask makeDialect() for a dialect, feed it table declarations from the
 * test dictionary and compare strings. DialectConnectionTest works on a live connection from the
 * backend fixture, where its steps depend on their order, since one transaction is begun, tested
 * and rolled back. The connection tests at the end check names and connection strings as text, and
 * open real databases on SQLite.
 */
#include "data/sql_dialect.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data_test_dictionary.h"
#include "support/test_database.h"

namespace orvek::data::testing {
namespace {

// The lookup result is dereferenced at once, so the label must be declared in the test dictionary.
// The tests then pick fields and keys by position, so reordering a declaration there changes what
// fields[4] or keys[2] means here.
const TableDef& def(const char* label) { return *testDictionary().table(label); }

TEST(Dialects, MadeFromDriverWordsAndQtNames) {
  struct Case {
    const char* driver;
    SqlBackend backend;
  } cases[] = {{"sqlite", SqlBackend::Sqlite},       {"QSQLITE", SqlBackend::Sqlite},
               {"postgresql", SqlBackend::Postgres}, {"QPSQL", SqlBackend::Postgres},
               {"odbc", SqlBackend::SqlServer},      {"QODBC", SqlBackend::SqlServer}};
  for (const Case& c : cases) {
    auto d = makeDialect(c.driver);
    // Stops the test on an empty result, because the next line dereferences it.
    ASSERT_TRUE(d) << c.driver;
    EXPECT_EQ(d->backend(), c.backend) << c.driver;
  }
  // QMYSQL is a real Qt driver name, yet the result is empty: an unknown backend is refused rather
  // than given a default dialect.
  EXPECT_FALSE(makeDialect("QMYSQL"));
}

TEST(Dialects, SqlServerStatementsHaveTheirOwnForm) {
  auto d = makeDialect("odbc");
  // An empty schema is written out as dbo, so the table name has two parts with or without a
  // schema.
  EXPECT_EQ(d->tableName("", "sFracciones"), "[dbo].[sFracciones]");
  EXPECT_EQ(d->tableName("orvek", "sI_permis"), "[orvek].[sI_permis]");
  EXPECT_EQ(d->createTable(def("gPaises"), ""),
            "CREATE TABLE [dbo].[gPaises] ([CLAVEM3] nvarchar(3), [DESC_E] nchar(50), [ORDENTLCS] int)");
  const TableDef& q = def("sCotizaciones");
  // A sort direction is written just for descending parts. Compare keys[2] below, where EMPRESA
  // has no direction and FECHA has DESC.
  EXPECT_EQ(d->createIndex(q, q.keys[0], ""),
            "CREATE UNIQUE INDEX [sCTS_PKNumCotizacion] ON [dbo].[sCotizaciones] ([NUMCOTIZACION] DESC)");
  EXPECT_EQ(d->createIndex(q, q.keys[2], "ventas"),
            "CREATE INDEX [sCTS_AKEmpresaFecha] ON [ventas].[sCotizaciones] ([EMPRESA], [FECHA] DESC)");
  // Thirteen digits in total with four after the point, so the largest value that fits is
  // 999999999.9999.
  EXPECT_EQ(d->columnType(def("sCotizaciones").fields[4]), "decimal(13,4)");
  EXPECT_EQ(d->columnType(def("gArchivoTXT").fields[0]), "nvarchar(max)");
  EXPECT_EQ(d->columnType(def("gSQLFile").fields[0]), "nvarchar(max)");
  // SQL Server's ALTER TABLE takes ADD without the word COLUMN.
  EXPECT_EQ(d->addColumn(def("gPaises"), def("gPaises").fields[2], ""),
            "ALTER TABLE [dbo].[gPaises] ADD [ORDENTLCS] int");
  EXPECT_EQ(d->dropConstraint("", "sFracciones", "DF_x"),
            "ALTER TABLE [dbo].[sFracciones] DROP CONSTRAINT [DF_x]");
  EXPECT_EQ(d->length("DESCRIPCION"), "Len(DESCRIPCION)");
  EXPECT_EQ(d->castToText("NOTAS"), "CAST(NOTAS AS nvarchar(max))");
  // The caller passes the statement without its SELECT, because TOP has to stand right after that
  // word, while other backends put their limit at the end.
  EXPECT_EQ(d->selectTop(1, "FRACCION FROM sFracciones ORDER BY FRACCION"),
            "SELECT TOP 1 FRACCION FROM sFracciones ORDER BY FRACCION");
  // The first number is the rows to skip and the second the page size, so 400 and 200 give rows
  // 401 to 600. SQL Server allows OFFSET only as part of ORDER BY, so the text passed in must have
  // one.
  EXPECT_EQ(d->selectPage(400, 200, "CLAVE FROM sEmbalaje ORDER BY SYSID"),
            "SELECT CLAVE FROM sEmbalaje ORDER BY SYSID OFFSET 400 ROWS FETCH NEXT 200 ROWS ONLY");
  // No folding is added here, so whether case counts is left to the collation in force on the
  // server.
  EXPECT_EQ(d->caseInsensitiveLike("SINONIMO", ":p"), "(SINONIMO) LIKE (:p)");
  EXPECT_EQ(d->beginTransaction(), "BEGIN TRAN");
  EXPECT_EQ(d->commitTransaction(), "COMMIT TRAN");
  EXPECT_EQ(d->rollbackTransaction(), "ROLLBACK TRAN");
  EXPECT_EQ(d->savepoint("s1"), "SAVE TRAN [s1]");
  EXPECT_EQ(d->rollbackToSavepoint("s1"), "ROLLBACK TRAN [s1]");
  // SQL Server has no statement that releases a savepoint. Empty text stands for "nothing to run",
  // and a caller has to allow for it.
  EXPECT_EQ(d->releaseSavepoint("s1"), "");
  EXPECT_EQ(d->catalogSchema(""), "dbo");
  // SQL Server wants CREATE SCHEMA to be the first statement of its batch, so it can't follow the
  // IF directly. EXEC gives it a batch of its own.
  EXPECT_EQ(d->createSchema("ventas"),
            QStringList{"IF SCHEMA_ID(N'ventas') IS NULL EXEC(N'CREATE SCHEMA [ventas]')"});
  EXPECT_TRUE(d->createSchema("").isEmpty());
  // A schema needs no session statement on this backend, since tableName() writes it into the
  // name.
  EXPECT_TRUE(d->sessionSetup("ventas").isEmpty());
}

TEST(Dialects, PostgresFoldsIdentifiersAndSetsTheSearchPath) {
  auto d = makeDialect("postgresql");
  // PostgreSQL folds unquoted names to lower case, so the dialect quotes a name already in lower
  // case. Hand-written SQL that says sFracciones without quotes then reaches the same table. With
  // no schema there is no prefix, and the search path decides.
  EXPECT_EQ(d->tableName("", "sFracciones"), "\"sfracciones\"");
  EXPECT_EQ(d->tableName("Orvek", "sFracciones"), "\"orvek\".\"sfracciones\"");
  EXPECT_EQ(d->sessionSetup("Orvek"), QStringList{"SET search_path TO \"orvek\""});
  EXPECT_TRUE(d->sessionSetup(" ").isEmpty()) << "blank: the server's own default schema";
  EXPECT_EQ(
      d->createTable(def("sHojasTrabajo"), ""),
      "CREATE TABLE \"shojastrabajo\" (\"folio\" varchar(34), \"fecha\" date, \"empresa\" varchar(10))");
  const TableDef& m = def("gMunicipios");
  // The generated name starts with the table's name. PostgreSQL keeps index names unique within a
  // schema, not within a table, so a bare key name could clash with that of another table.
  EXPECT_EQ(d->createIndex(m, m.keys[0], ""),
            "CREATE UNIQUE INDEX \"gmunicipios_pkpaisentfedmun\" ON \"gmunicipios\" (\"pais\", "
            "\"entidadfederativa\", "
            "\"clavemunicipio\")")
      << "a key without an index name still gets its unique index";
  // Both sides get the same treatment, or a match would depend on which side was folded. The cast
  // lets lower() accept a column that is not text, such as a number.
  EXPECT_EQ(d->caseInsensitiveEquals("CLAVE", ":c"), "lower(CAST(CLAVE AS text)) = lower(CAST(:c AS text))");
  EXPECT_EQ(d->selectTop(5, "x FROM t"), "SELECT x FROM t LIMIT 5");
  // The same arguments as in the SQL Server test, but here the page size is written before the
  // rows to skip.
  EXPECT_EQ(d->selectPage(400, 200, "x FROM t ORDER BY x"),
            "SELECT x FROM t ORDER BY x LIMIT 200 OFFSET 400");
}

TEST(Dialects, SqliteIgnoresCaseInTextColumnsAndHasNoSchemas) {
  auto d = makeDialect("sqlite");
  // The schema is dropped and the name keeps its case, as SQLite compares names without regard to
  // it.
  EXPECT_EQ(d->tableName("orvek", "gPaises"), "\"gPaises\"");
  EXPECT_EQ(d->columnType(def("gPaises").fields[0]), "VARCHAR(3) COLLATE NOCASE");
  // SQLite itself doesn't enforce the 13 and 4 of such a declaration, nor the 3 of VARCHAR(3), so
  // declared sizes need some other check there.
  EXPECT_EQ(d->columnType(def("sCotizaciones").fields[4]), "NUMERIC(13,4)");
  // Empty text again means that there is no statement to run.
  EXPECT_EQ(d->dropConstraint("", "gPaises", "x"), "");
}

TEST(Dialects, StatementsThatControlTheSessionAreKnownByTheirFirstWords) {
  struct Case {
    const char* statement;
    // One statement can have three answers. The SET cases all count on PostgreSQL, but on SQL
    // Server just the two about transactions do, so SET DATEFORMAT is free there.
    bool sqlite, postgres, sqlServer;
  } const cases[] = {
      {"COMMIT", true, true, true},
      {"  commit tran", true, true, true},
      {"-- fin\n/* del archivo */ Rollback", true, true, true},
      {"END TRANSACTION", true, true, true},
      {"BEGIN TRAN", true, true, true},
      {"SAVEPOINT a", true, true, false},
      {"SAVE TRANSACTION a", false, false, true},
      {"RELEASE SAVEPOINT a", true, true, false},
      {"ATTACH DATABASE '/tmp/x.db' AS x", true, false, false},
      {"DETACH x", true, false, false},
      {"VACUUM", true, true, false},
      {"PRAGMA journal_mode = OFF", true, false, false},
      {"START TRANSACTION", false, true, false},
      {"ABORT", false, true, false},
      {"PREPARE TRANSACTION 'x'", false, true, false},
      {"SET search_path TO otro", false, true, false},
      {"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", false, true, true},
      {"set  implicit_transactions on", false, true, true},
      {"SET DATEFORMAT dmy", false, true, false},
      {"USE otra", false, false, true},
      {"UPDATE t SET a = CASE WHEN b THEN 1 ELSE 2 END", false, false, false},
      {"INSERT INTO t VALUES ('COMMIT')", false, false, false},
      {"DELETE FROM t -- COMMIT", false, false, false},
      {"BEGINNING", false, false, false},
      // set_config sets what SET sets, wherever the statement calls it.
      {"SELECT set_config('search_path', 'otro', false)", false, true, false},
      {"select 1, PG_CATALOG.Set_Config('role', 'x', false)", false, true, false},
      {"SELECT \"set_config\"('search_path', 'otro', false)", false, true, false},
      {"SELECT U&\"set\\005fconfig\"('search_path', 'otro', false)", false, true, false},
      {"SELECT 'set_config' -- set_config\n/* set_config */", false, false, false},
      {"SELECT $$set_config$$, E'\\'set_config'", false, false, false},
      {"SELECT my_set_config(1)", false, false, false},
      {"", false, false, false},
  };
  const auto sqlite = makeDialect("sqlite");
  const auto postgres = makeDialect("postgresql");
  const auto sqlServer = makeDialect("odbc");
  for (const Case& c : cases) {
    EXPECT_EQ(controlsSession(*sqlite, c.statement), c.sqlite) << c.statement;
    EXPECT_EQ(controlsSession(*postgres, c.statement), c.postgres) << c.statement;
    EXPECT_EQ(controlsSession(*sqlServer, c.statement), c.sqlServer) << c.statement;
  }
}

// Each backend's own quoting decides where a batch splits: a semicolon inside what the server
// reads as a literal, a name or a comment never splits, one outside always does.
TEST(Dialects, BatchesSplitWhereTheBackendSeesSemicolons) {
  // Pieces are expected trimmed, without the semicolon that ended them, and empty ones are
  // dropped: " ; ;" gives an empty list, and a semicolon at the end adds no piece.
  struct Case {
    const char* text;
    // The two lists differ where the quoting rules do. In E'\''; COMMIT; SELECT '' PostgreSQL
    // reads \' as an escaped quote, so the next quote closes the literal and COMMIT is a statement
    // of its own. SQLite reads the backslash as text and the two quotes as a doubled one, so the
    // literal runs on to the end and the text stays one piece.
    QStringList sqlite, postgres;
  };
  const Case cases[] = {
      {"UPDATE a SET b = 1", {"UPDATE a SET b = 1"}, {"UPDATE a SET b = 1"}},
      {"UPDATE a SET b = 1;", {"UPDATE a SET b = 1"}, {"UPDATE a SET b = 1"}},
      {"DELETE FROM a; DELETE FROM b",
       {"DELETE FROM a", "DELETE FROM b"},
       {"DELETE FROM a", "DELETE FROM b"}},
      {"UPDATE a SET t = 'x;y''z;' ; SELECT 1",
       {"UPDATE a SET t = 'x;y''z;'", "SELECT 1"},
       {"UPDATE a SET t = 'x;y''z;'", "SELECT 1"}},
      {"SELECT \"c;d\"\"e;\" FROM t", {"SELECT \"c;d\"\"e;\" FROM t"}, {"SELECT \"c;d\"\"e;\" FROM t"}},
      {"SELECT [a;b] FROM `c;d`", {"SELECT [a;b] FROM `c;d`"}, {"SELECT [a", "b] FROM `c", "d`"}},
      {"SELECT 1 -- uno; dos\n; SELECT 2",
       {"SELECT 1 -- uno; dos", "SELECT 2"},
       {"SELECT 1 -- uno; dos", "SELECT 2"}},
      {"SELECT /* a;b */ 1", {"SELECT /* a;b */ 1"}, {"SELECT /* a;b */ 1"}},
      {" ; ;", {}, {}},
      // Backslash escapes in E'...' on PostgreSQL; plain text elsewhere.
      {"SELECT E'\\''; COMMIT; SELECT ''",
       {"SELECT E'\\''; COMMIT; SELECT ''"},
       {"SELECT E'\\''", "COMMIT", "SELECT ''"}},
      {"SELECT e'a\\\\'; COMMIT", {"SELECT e'a\\\\'", "COMMIT"}, {"SELECT e'a\\\\'", "COMMIT"}},
      {"SELECT name'x\\'; COMMIT; '",
       {"SELECT name'x\\'", "COMMIT", "'"},
       {"SELECT name'x\\'", "COMMIT", "'"}},
      // Dollar quoting on PostgreSQL: $$ and $tag$, closed only by the same tag; $1 is no quote.
      {"SELECT $$\"$$; COMMIT; SELECT '\"'",
       {"SELECT $$\"$$; COMMIT; SELECT '\"'"},
       {"SELECT $$\"$$", "COMMIT", "SELECT '\"'"}},
      {"SELECT $x$'$y$;$x$; COMMIT; SELECT $x$'$x$",
       {"SELECT $x$'$y$;$x$; COMMIT; SELECT $x$'$x$"},
       {"SELECT $x$'$y$;$x$", "COMMIT", "SELECT $x$'$x$"}},
      {"SELECT a$b, $1; SELECT 2", {"SELECT a$b, $1", "SELECT 2"}, {"SELECT a$b, $1", "SELECT 2"}},
      // Comments nest on PostgreSQL.
      {"/* /* */ ' */ ; COMMIT; SELECT ' '",
       {"/* /* */ ' */ ; COMMIT; SELECT ' '"},
       {"/* /* */ ' */", "COMMIT", "SELECT ' '"}},
      {"/* a /* b; */ c; */ SELECT 1", {"/* a /* b; */ c", "*/ SELECT 1"}, {"/* a /* b; */ c; */ SELECT 1"}},
  };
  const auto sqlite = makeDialect("sqlite");
  const auto postgres = makeDialect("postgresql");
  for (const Case& c : cases) {
    EXPECT_EQ(splitStatementBatch(*sqlite, QString::fromUtf8(c.text)), c.sqlite) << "SQLite: " << c.text;
    EXPECT_EQ(splitStatementBatch(*postgres, QString::fromUtf8(c.text)), c.postgres)
        << "PostgreSQL: " << c.text;
  }
}

using DialectConnectionTest = test::BackendTest;

// A text of two statements is never run as two, and the connection tells whether a transaction
// is open on it.
TEST_P(DialectConnectionTest, RunsOneStatementAndTellsWhetherATransactionIsOpen) {
  // Qt's own driver name is passed on, which is why makeDialect() has to know names such as QPSQL
  // as well as the words used in settings.
  const auto dialect = makeDialect(db().driverName());
  ASSERT_TRUE(dialect);
  // A copy of a QSqlDatabase shares the connection, so this handle and db() see the same
  // transaction.
  QSqlDatabase conn = db();
  // The result is an error object, and a valid one means failure. Success therefore reads as a
  // negation here and below.
  ASSERT_TRUE(!dialect->runSingleStatement(conn, "CREATE TABLE t (a integer)").isValid());
  // The comparison demands a known answer: an empty optional would fail it just as true would.
  EXPECT_EQ(dialect->transactionOpen(conn), std::optional<bool>(false));
  ASSERT_FALSE(dialect->beginOn(conn).isValid());
  EXPECT_EQ(dialect->transactionOpen(conn), std::optional<bool>(true));
  EXPECT_FALSE(dialect->runSingleStatement(conn, "INSERT INTO t VALUES (1)").isValid());
  // The refusal must cover the whole text. Had the COMMIT run, the transaction would be closed at
  // the next check and the later rollback would undo nothing.
  EXPECT_TRUE(dialect->runSingleStatement(conn, "INSERT INTO t VALUES (2); COMMIT").isValid());
  EXPECT_EQ(dialect->transactionOpen(conn), std::optional<bool>(true));
  ASSERT_FALSE(dialect->rollbackOn(conn).isValid());
  EXPECT_EQ(dialect->transactionOpen(conn), std::optional<bool>(false));
  QSqlQuery q(conn);
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t") && q.next());
  // Row 1 was accepted but rolled back. It would still be here if the refused text had committed
  // it.
  EXPECT_EQ(q.value(0).toInt(), 0);
  // An error from the server comes back the same way as a refusal of two statements.
  EXPECT_TRUE(dialect->runSingleStatement(conn, "SELECT * FROM no_such_table").isValid());
}

// A parameterized suite runs no tests until it is instantiated.
ORVEK_INSTANTIATE_BACKENDS(DialectConnectionTest);

// Empty and blank names pass, and blanks after a name don't count. A digit may follow but not
// lead: orvek_2024 passes and 2024 fails. The pair of 49 and 50 letters marks the limit from both
// sides.
TEST(Connection, SchemaNamesAreIdentifiersOfAtMost49Characters) {
  struct Case {
    QString schema;
    bool valid;
  } cases[] = {{"", true},
               {"   ", true},
               {"dbo", true},
               {"orvek_2024", true},
               {"dbo  ", true},
               {"_x", true},
               {QString(49, 'a'), true},
               {QString(50, 'a'), false},
               {"2024", false},
               {"dbo.x", false},
               {"dbo; DROP TABLE x", false},
               {"\"x\"", false},
               {"esquema ñ", false}};
  for (const Case& c : cases) EXPECT_EQ(isValidSchemaName(c.schema), c.valid) << c.schema.toStdString();
}

TEST(Connection, OdbcConnectionStringBraceQuotesEveryValue) {
  ConnectionSettings s;
  s.driver = "odbc";
  s.server = "srv\\SQLEXPRESS";
  s.port = 1433;
  s.database = "Orvek}; DROP";
  s.user = "sa";
  s.password = "p;w}d";
  const QString cs = odbcConnectionString(s);
  // Server and port share one pair of braces, joined by a comma. A closing brace inside a value is
  // doubled, so "Orvek}; DROP" becomes {Orvek}}; DROP}. Left single, it would end the value and
  // the rest would be read as further settings.
  EXPECT_EQ(cs,
            "DRIVER={ODBC Driver 17 for SQL Server};SERVER={srv\\SQLEXPRESS,1433};DATABASE={Orvek}}; DROP}");
  EXPECT_FALSE(cs.contains("p;w")) << "the password travels separately";
  // A user is still set at this point, yet the text must end with the trusted setting.
  s.trustedConnection = true;
  s.port = 0;
  EXPECT_TRUE(odbcConnectionString(s).endsWith(";Trusted_Connection=yes"));
}

TEST(Connection, RefusesAnInvalidSchemaBeforeConnecting) {
  ConnectionSettings s;
  s.driver = "sqlite";
  s.database = ":memory:";
  // The driver and the in-memory database are usable, so the schema is the one reason left to
  // fail.
  s.schema = "x; DROP TABLE y";
  auto db = openConnection(s, "orvek_invalid_schema");
  EXPECT_FALSE(db.ok());
  // Qt keeps connections by name for the whole program. A refused call must not leave its name
  // behind.
  EXPECT_FALSE(QSqlDatabase::contains("orvek_invalid_schema"));
  s.driver = "mysql";
  // The schema is cleared so that the second failure can come from the driver alone.
  s.schema.clear();
  EXPECT_FALSE(openConnection(s, "orvek_bad_driver").ok());
}

// A commit on SQLite goes to the write-ahead log without a disk flush: the line
// by line imports depend on it.
TEST(Connection, SqliteFileIsOpenedInWalModeWithNormalSynchronousWrites) {
  // A real file is needed, as an in-memory SQLite database can't use a write-ahead log. Declared
  // first, the folder is removed after the connection is closed.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ConnectionSettings s;
  s.driver = "sqlite";
  s.database = dir.filePath("orvek.db");
  {
    // The inner block ends the life of the connection handle and the query before removeDatabase()
    // is called. Qt warns about a connection still in use otherwise.
    auto db = openConnection(s, "orvek_sqlite_settings");
    ASSERT_TRUE(db.ok()) << db.error().text().toStdString();
    QSqlQuery q(*db);
    ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
    // The file remembers its WAL mode, but the synchronous setting belongs to a connection, so it
    // has to be read on the one that openConnection() made.
    ASSERT_TRUE(q.exec("PRAGMA synchronous") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);  // NORMAL
    db->close();
  }
  QSqlDatabase::removeDatabase("orvek_sqlite_settings");
}

}  // namespace
}  // namespace orvek::data::testing
