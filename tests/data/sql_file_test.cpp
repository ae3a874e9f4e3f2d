/*
 * Runs SQL texts through SqlFile on the instantiated backends and checks what callers get back:
 * rows as text, errors, transactions and refused values. A typical test opens a table through the
 * context so that it exists, opens the context's SqlFile, then calls exec() and tryNext() before
 * it reads column(), which counts from 1. A SqlFile holds one result at a time, so a nested read
 * uses a second one, and a thread gets a context of its own. Table objects and SqlFile share the
 * context's transaction. The last test leaves SqlFile aside and checks the LIKE matching of SQLite
 * connections.
 */
#include "data/sql_file.h"

#include <atomic>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "data/connection.h"
#include "data/sqlite_functions.h"
#include "data_test_fixture.h"

namespace orvek::data::testing {
namespace {

using SqlFileTest = DataLayerTest;

// Runs a statement, steps to its first row and returns the first column. The result stays open, so
// a tryNext() after this call asks for a second row. Failures are recorded without stopping the
// test, because gtest's ASSERT macros can't be used in a function that returns a value.
QString one(SqlFile& f, const QString& statement,
            const std::vector<std::pair<QString, QVariant>>& values = {}) {
  EXPECT_TRUE(f.exec(statement, values)) << statement.toStdString() << ": " << f.errorText().toStdString();
  EXPECT_TRUE(f.tryNext()) << statement.toStdString();
  return f.column(1);
}

TEST_P(SqlFileTest, CountAndMaxOnEmptyAndFullTables) {
  // Opening the table creates it where it doesn't exist yet. The SQL below names it directly and
  // would be refused otherwise.
  ASSERT_TRUE(ctx().table("sConversiones").open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  EXPECT_EQ(one(f, "SELECT count(*) FROM sConversiones"), QStringLiteral("0"));
  // Continues the result that one() left open.
  EXPECT_FALSE(f.tryNext()) << "one row only";
  // An aggregate over no rows still returns one row, which holds NULL. A null QString equals an
  // empty one, so this check doesn't tell the two apart.
  EXPECT_EQ(one(f, "SELECT max(SYSID) FROM sConversiones"), QString()) << "NULL reads as empty text";
  EXPECT_EQ(one(f, "SELECT coalesce(max(SYSID), 0) FROM sConversiones"), QStringLiteral("0"));
  Table& c = ctx().table("sConversiones");
  for (int i = 0; i < 3; ++i) {
    // Drops the values of the previous round. SYSID is not set here: insert() numbers the rows,
    // which the max(SYSID) checks below rely on.
    c.clear();
    c.setValue("PARAMETRO1", QStringLiteral("P%1").arg(i));
    c.setValue("CONVERSION", "2.5");
    ASSERT_TRUE(c.insert());
  }
  // Neither spelling here matches the declared one. Unquoted names must find the table in whatever
  // case they are written.
  EXPECT_EQ(one(f, "SELECT count(*) FROM SCONVERSIONES"), QStringLiteral("3"));
  EXPECT_EQ(one(f, "SELECT max(sysid) FROM sconversiones"), QStringLiteral("3"));
  // P2 has the highest number, 3. Without it the maximum is 2, and adding 1 gives 3, while a
  // filter that was ignored would give 4.
  EXPECT_EQ(one(f, "SELECT max(sysid) + 1 FROM sConversiones WHERE PARAMETRO1 <> :p", {{":p", "P2"}}),
            QStringLiteral("3"));
  // Three times 2.5. The sum is compared as a Decimal because one backend may write 7.5 and
  // another may add zeros.
  EXPECT_EQ(Decimal::fromString(one(f, "SELECT sum(CONVERSION) FROM sConversiones")),
            Decimal::fromString("7.5"));
}

TEST_P(SqlFileTest, NumbersReadAsPlainDecimalTextsThatCallersCanConvert) {
  Table& c = opened("sConversiones");
  // The two tiny values are of the kind that floating-point formatting turns into exponents, such
  // as 1e-05.
  const char* values[] = {"0.00001", "-0.000025", "2.5", "1234567.123456"};
  for (const char* v : values) {
    c.clear();
    // The number's own text also serves as the search key, so the row can be found without
    // comparing numbers.
    c.setValue("PARAMETRO1", v);
    c.setValue("CONVERSION", v);
    ASSERT_TRUE(c.insert());
  }
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  for (const char* v : values) {
    const QString text = one(f, "SELECT CONVERSION FROM sConversiones WHERE PARAMETRO1 = :p", {{":p", v}});
    EXPECT_EQ(Decimal::fromString(text), Decimal::fromString(v)) << v << " read as " << text.toStdString();
  }
}

TEST_P(SqlFileTest, RowsComeBackInSelectListOrderAsText) {
  ASSERT_TRUE(ctx().table("gPaises").open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // The apostrophe and the second statement inside the value have to arrive as plain text, which
  // they do because the value is bound and not pasted into the SQL.
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES (:c, :d, :o)",
                     {{":c", "IRL"}, {":d", "O'Brien; DROP TABLE gPaises --"}, {":o", 4}}));
  EXPECT_EQ(f.rowsAffected(), 1);
  EXPECT_FALSE(f.tryNext()) << "a statement without rows reports the end at once";
  EXPECT_EQ(f.column(1), QString());
  // The select list is in a different order from the table's declaration, so the checks below show
  // that column numbers follow the list.
  ASSERT_TRUE(f.exec("SELECT ORDENTLCS, CLAVEM3, DESC_E FROM gPaises"));
  ASSERT_TRUE(f.tryNext());
  EXPECT_EQ(f.column(1), QStringLiteral("4"));
  EXPECT_EQ(f.column(2), QStringLiteral("IRL"));
  // Trimmed because DESC_E is declared with a fixed width, which some backends fill up with
  // blanks.
  EXPECT_EQ(f.column(3).trimmed(), QStringLiteral("O'Brien; DROP TABLE gPaises --"));
  // A column past the end of the select list reads as empty text instead of failing.
  EXPECT_EQ(f.column(4), QString());
  // The name SQL:C2 stands for the second column, counted from 1 as in column().
  EXPECT_EQ(f.value("SQL:C2").toString(), QStringLiteral("IRL"));
  EXPECT_FALSE(f.tryNext());
}

// A list takes each row's texts out at once: the same texts, row for row, as
// the columns hold after tryNext(), and the columns keep what they held.
TEST_P(SqlFileTest, TakenRowsHoldTheColumnsTexts) {
  ASSERT_TRUE(ctx().table("gPaises").open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // The blanks after Irlanda and the missing DESC_E in the next row are the texts on which two
  // ways of reading would most easily disagree.
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('IRL', 'Irlanda  ', 4)"));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, ORDENTLCS) VALUES ('MEX', 1)"));
  const QString statement =
      QStringLiteral("SELECT CLAVEM3, DESC_E, ORDENTLCS FROM gPaises ORDER BY ORDENTLCS");
  std::vector<QStringList> columns;
  ASSERT_TRUE(f.exec(statement));
  while (f.tryNext()) columns.push_back({f.column(1), f.column(2), f.column(3), f.column(4)});
  ASSERT_EQ(columns.size(), 2u);
  // The select list has three columns. Asking for 4 must give an empty text at the end, 3 is the
  // exact fit, and 1 must leave the rest out.
  for (int asked : {4, 3, 1}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(f.exec(statement));
    // Taken after exec() and before a row is read, to compare with what the columns hold once
    // takeRow() has gone through the result.
    const QStringList before = {f.column(1), f.column(2), f.column(3)};
    std::vector<QStringList> taken;
    // One list is handed to takeRow() again for each row, so push_back() has to copy it.
    for (QStringList row; f.takeRow(asked, row);) taken.push_back(row);
    ASSERT_EQ(taken.size(), columns.size());
    // Cuts the expected row down to the number of texts asked for.
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], columns[i].mid(0, asked));
    EXPECT_EQ(QStringList({f.column(1), f.column(2), f.column(3)}), before);
    // takeRow() and tryNext() advance the same result, so nothing is left here.
    EXPECT_FALSE(f.tryNext());
  }
}

// A list may take the rows as they are read instead: the same texts, row for
// row, as takeRow() gives; no row is left for tryNext(). The reader stops
// when told to.
TEST_P(SqlFileTest, PassedRowsHoldTheTakenRowsTexts) {
  ASSERT_TRUE(ctx().table("gPaises").open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('IRL', 'Irlanda  ', 4)"));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, ORDENTLCS) VALUES ('MEX', 1)"));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('ARG', 'Argentina', 7)"));
  const QString statement = QStringLiteral(
      "SELECT CLAVEM3, DESC_E, ORDENTLCS FROM gPaises WHERE ORDENTLCS > :o ORDER BY ORDENTLCS");
  // With a lower bound of 0 all three rows qualify, and the sort gives MEX, IRL, ARG for 1, 4, 7.
  // The bound value also shows that parameters reach both ways of reading.
  const std::vector<std::pair<QString, QVariant>> binds = {{QStringLiteral(":o"), 0}};
  for (int asked : {4, 3, 1}) {
    SCOPED_TRACE(asked);
    std::vector<QStringList> taken;
    ASSERT_TRUE(f.exec(statement, binds));
    for (QStringList row; f.takeRow(asked, row);) taken.push_back(row);
    ASSERT_EQ(taken.size(), 3u);
    std::vector<QStringList> passed;
    // The row is passed as an rvalue, so the callback may move it away without a copy. Returning
    // true asks for the next row.
    ASSERT_TRUE(f.execPassingRows(statement, binds, asked, [&passed](QStringList&& row) {
      passed.push_back(std::move(row));
      return true;
    }));
    EXPECT_EQ(passed, taken);
    EXPECT_FALSE(f.tryNext()) << "no row is left behind";
  }
  std::vector<QStringList> first;
  // The first row is MEX, which has the lowest ORDENTLCS. Stopping early is no failure: the call
  // still returns true.
  ASSERT_TRUE(f.execPassingRows(statement, binds, 1, [&first](QStringList&& row) {
    first.push_back(std::move(row));
    return false;
  }));
  EXPECT_EQ(first, std::vector<QStringList>{QStringList{QStringLiteral("MEX")}});
  EXPECT_FALSE(f.execPassingRows("SELECT CLAVEM3 FROM sNoExiste", {}, 1, [](QStringList&&) { return true; }));
  // Case is ignored because PostgreSQL reports the name folded to lower case and other backends
  // may repeat it as written.
  EXPECT_TRUE(f.errorText().contains("snoexiste", Qt::CaseInsensitive)) << f.errorText().toStdString();
  EXPECT_TRUE(messages().messages().isEmpty()) << "the caller reports in its own words";
}

TEST_P(SqlFileTest, RejectedStatementLeavesTheServersText) {
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  EXPECT_FALSE(f.exec("SELECT count(*) FROM sNoExiste"));
  EXPECT_TRUE(f.hasError());
  EXPECT_TRUE(f.errorText().contains("snoexiste", Qt::CaseInsensitive)) << f.errorText().toStdString();
  EXPECT_FALSE(f.tryNext()) << "a read after a failed statement finds no row";
  EXPECT_TRUE(messages().messages().isEmpty()) << "the caller reports in its own words";
  // A statement that succeeds must clear the error of the one before it.
  EXPECT_TRUE(f.exec("SELECT 1"));
  EXPECT_FALSE(f.hasError());
}

TEST_P(SqlFileTest, StatementsRunInTurnKeepTheirOwnValues) {
  // More statements than the table keeps prepared, in turn; one of them is
  // refused until its table exists, and runs once it does.
  ASSERT_TRUE(ctx().table("gPaises").open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES (:c, :d, :o)",
                     {{":c", "ARG"}, {":d", "Argentina"}, {":o", 7}}));
  // The same text is run again at the end of the test. If the failed attempt were remembered for
  // this text, the second run would fail although the table then exists.
  const QString missing = QStringLiteral("SELECT count(*) FROM sConversiones WHERE PARAMETRO1 = :p");
  EXPECT_FALSE(f.exec(missing, {{":p", "P"}}));
  // Twelve different texts in three rounds, so a text comes back after eleven others have run.
  // Text n must give 7 + n, from 7 to 18, so a mix-up between kept statements would show as a
  // wrong number.
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 12; ++n) {
      const QString statement =
          QStringLiteral("SELECT ORDENTLCS + %1 FROM gPaises WHERE CLAVEM3 = :c").arg(n);
      EXPECT_EQ(one(f, statement, {{":c", "ARG"}}), QString::number(7 + n)) << round << " " << n;
    }
  }
  ASSERT_TRUE(ctx().table("sConversiones").open());
  EXPECT_EQ(one(f, missing, {{":p", "P"}}), QStringLiteral("0"));
}

TEST_P(SqlFileTest, SecondPassThroughTableRunsWhileTheFirstIsRead) {
  Table& p = opened("gPaises");
  for (const char* code : {"ARG", "BRA", "CHL"}) {
    p.clear();
    p.setValue("CLAVEM3", code);
    ASSERT_TRUE(p.insert());
  }
  SqlFile& f = ctx().sqlFile();
  // A second object with its own name is needed, because exec() on the first would replace the
  // rows still being read.
  SqlFile& f2 = ctx().sqlFile("gSQLFile2");
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f2.open());
  ASSERT_TRUE(f.exec("SELECT CLAVEM3 FROM gPaises ORDER BY CLAVEM3"));
  QStringList seen;
  while (f.tryNext()) {
    // Counts the codes up to the current one: 1 for ARG, 2 for BRA, 3 for CHL.
    ASSERT_TRUE(f2.exec("SELECT count(*) FROM gPaises WHERE CLAVEM3 <= :c", {{":c", f.column(1)}}));
    ASSERT_TRUE(f2.tryNext());
    // The first object's column is read after the second has run, which shows that its current row
    // was left alone.
    seen << f.column(1) + f2.column(1);
  }
  EXPECT_EQ(seen, QStringList({"ARG1", "BRA2", "CHL3"}));
}

TEST_P(SqlFileTest, TransactionStatementsRunAsTheContextsTransaction) {
  Table& p = opened("gPaises");
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // PostgreSQL doesn't know the word TRAN, so this text can't simply be passed to the server. It
  // goes to the context, whose depth rises to 1.
  ASSERT_TRUE(f.exec("BEGIN TRAN"));
  EXPECT_EQ(ctx().transactionDepth(), 1);
  p.setValue("CLAVEM3", "PER");
  ASSERT_TRUE(p.insert()) << "a table write joins the transaction";
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3) VALUES (:c)", {{":c", "URY"}}));
  ASSERT_TRUE(f.exec("ROLLBACK TRAN"));
  EXPECT_EQ(ctx().transactionDepth(), 0);
  // Both writes are undone, the one made through the table and the one made as SQL, so they were
  // in the same transaction.
  EXPECT_EQ(one(f, "SELECT count(*) FROM gPaises"), QStringLiteral("0"));
  ASSERT_TRUE(f.exec("BEGIN TRANSACTION"));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3) VALUES (:c)", {{":c", "URY"}}));
  ASSERT_TRUE(f.exec("commit tran"));
  EXPECT_EQ(one(f, "SELECT count(*) FROM gPaises"), QStringLiteral("1"));

  // A refused statement inside a transaction leaves the transaction usable.
  ASSERT_TRUE(f.exec("BEGIN TRAN"));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3) VALUES (:c)", {{":c", "BOL"}}));
  // After an error PostgreSQL refuses further statements in the transaction until something is
  // rolled back. For the next insert to work, the failed statement has to be undone alone, with
  // BOL kept.
  EXPECT_FALSE(f.exec("INSERT INTO gNoExiste (X) VALUES (:c)", {{":c", "1"}}));
  ASSERT_TRUE(f.exec("INSERT INTO gPaises (CLAVEM3) VALUES (:c)", {{":c", "ECU"}}))
      << f.errorText().toStdString();
  ASSERT_TRUE(f.exec("COMMIT TRAN"));
  // URY from the earlier commit, then BOL and ECU.
  EXPECT_EQ(one(f, "SELECT count(*) FROM gPaises"), QStringLiteral("3"));
}

TEST_P(SqlFileTest, DialectFormsBehaveTheSameOnEveryBackend) {
  Table& p = opened("gPaises");
  // The codes differ in case on purpose, for the case-insensitive checks below.
  for (const char* code : {"Mex", "USA", "usb"}) {
    p.clear();
    p.setValue("CLAVEM3", code);
    p.setValue("DESC_E", QStringLiteral("Pais %1").arg(code));
    p.setValue("ORDENTLCS", 12);
    ASSERT_TRUE(p.insert());
  }
  const SqlDialect& d = ctx().dialect();
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // "Pais USA" has 8 characters. Padding in a fixed-width column must not be counted.
  EXPECT_EQ(one(f, "SELECT " + d.length("DESC_E") + " FROM gPaises WHERE CLAVEM3 = :c", {{":c", "USA"}}),
            QStringLiteral("8"));
  EXPECT_EQ(
      one(f, "SELECT " + d.castToText("ORDENTLCS") + " FROM gPaises WHERE CLAVEM3 = :c", {{":c", "USA"}}),
      QStringLiteral("12"));
  // MEX has to find the stored Mex and nothing else.
  EXPECT_EQ(one(f, "SELECT count(*) FROM gPaises WHERE " + d.caseInsensitiveEquals("CLAVEM3", ":c"),
                {{":c", "MEX"}}),
            QStringLiteral("1"));
  // The pattern us% has to find both USA and usb.
  EXPECT_EQ(
      one(f, "SELECT count(*) FROM gPaises WHERE " + d.caseInsensitiveLike("CLAVEM3", ":c"), {{":c", "us%"}}),
      QStringLiteral("2"));
  // The three rows tie on ORDENTLCS, so CLAVEM3 decides. Sorted downwards usb comes first whether
  // or not the collation heeds case, which keeps the answer the same on the backends.
  EXPECT_EQ(one(f, d.selectTop(1, "CLAVEM3 FROM gPaises ORDER BY ORDENTLCS, CLAVEM3 DESC")),
            QStringLiteral("usb"));
}

// The tables are held to their declaration whatever statement writes them.
TEST_P(SqlFileTest, StatementsOfEveryKindAreHeldToTheDeclaredSizes) {
  for (const char* label : {"gPaises", "sFracciones", "sSeguimientoXCot"})
    ASSERT_TRUE(ctx().table(label).open());
  SqlFile& f = ctx().sqlFile();
  ASSERT_TRUE(f.open());
  // The cases run in order and build on each other: the UPDATE needs the MEX row of the first one.
  // LONGCODE has 8 characters for a column of 3, and 3000000000 is above 2147483647, the largest
  // 32-bit integer. ADVIMPONUM takes 99999.99 but not a sixth digit before the point. LISTO takes
  // 1 but neither 257 nor -1.
  const struct {
    const char* statement;
    bool accepted;
  } cases[] = {
      {"INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('MEX', 'Mexico', 1)", true},
      {"INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('LONGCODE', 'Largo', 1)", false},
      {"UPDATE gPaises SET CLAVEM3 = 'LONGCODE' WHERE CLAVEM3 = 'MEX'", false},
      {"INSERT INTO gPaises (CLAVEM3, DESC_E, ORDENTLCS) VALUES ('ARG', 'Argentina', 3000000000)", false},
      {"INSERT INTO sFracciones (SYSID, FRACCION, ARANCELMIXTO, TIPOACTUALIZACION, ADVIMPONUM) "
       "VALUES (1, '01', 'S', 'HTTP', 99999.99)",
       true},
      {"INSERT INTO sFracciones (SYSID, FRACCION, ARANCELMIXTO, TIPOACTUALIZACION, ADVIMPONUM) "
       "VALUES (2, '02', 'S', 'HTTP', 123456.78)",
       false},
      {"INSERT INTO sSeguimientoXCot (COTIZAZCION, ORDEN, CONCEPTO, LISTO) VALUES ('C', 1, 'x', 257)", false},
      {"INSERT INTO sSeguimientoXCot (COTIZAZCION, ORDEN, CONCEPTO, LISTO) VALUES ('C', 2, 'x', -1)", false},
      {"INSERT INTO sSeguimientoXCot (COTIZAZCION, ORDEN, CONCEPTO, LISTO) VALUES ('C', 3, 'x', 1)", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.exec(QString::fromUtf8(c.statement)), c.accepted)
        << c.statement << ": " << f.errorText().toStdString();
  // Besides the return values, the stored rows must show no trace of the refused statements. MEX
  // still has its code, so the UPDATE changed nothing.
  EXPECT_EQ(rows("SELECT CLAVEM3, ORDENTLCS FROM gPaises", 2), QStringList({"MEX|1"}));
  EXPECT_EQ(rows("SELECT SYSID FROM sFracciones", 1), QStringList({"1"}));
  EXPECT_EQ(rows("SELECT ORDEN FROM sSeguimientoXCot", 1), QStringList({"3"}));
}

// lower(), upper(), LIKE and the dialect's case-insensitive forms fold accented
// letters on every connection of the program, as PostgreSQL does.
TEST_P(SqlFileTest, AccentedLettersFoldOnEveryConnection) {
  Table& p = opened("gPaises");
  // One text is in upper case and the other in lower case, so folding has to work in both
  // directions. The word order differs too, which lets a whole phrase pick out one row.
  for (const auto& [clave, desc] : {std::pair{"AZU", "AZÚCAR DE CAÑA"}, std::pair{"CAN", "caña de azúcar"}}) {
    p.clear();
    p.setValue("CLAVEM3", clave);
    p.setValue("DESC_E", QString::fromUtf8(desc));
    ASSERT_TRUE(p.insert());
  }
  // Takes the context as a parameter so that the same checks run on the main connection and on a
  // worker's.
  auto check = [](DataContext& c) {
    const SqlDialect& d = c.dialect();
    SqlFile& f = c.sqlFile();
    ASSERT_TRUE(f.open());
    // SQLite's built-in lower() and upper() change ASCII letters only and would leave Ú and Ñ as
    // they are. These queries need the program's own versions.
    EXPECT_EQ(one(f, "SELECT CLAVEM3 FROM gPaises WHERE lower(DESC_E) LIKE :w", {{":w", "%azúcar de caña%"}}),
              QStringLiteral("AZU"));
    EXPECT_EQ(one(f, "SELECT CLAVEM3 FROM gPaises WHERE upper(DESC_E) = :w", {{":w", "CAÑA DE AZÚCAR"}}),
              QStringLiteral("CAN"));
    EXPECT_EQ(one(f, "SELECT count(*) FROM gPaises WHERE " + d.caseInsensitiveLike("DESC_E", ":w"),
                  {{":w", "%AzÚcar%"}}),
              QStringLiteral("2"));
    EXPECT_EQ(one(f, "SELECT CLAVEM3 FROM gPaises WHERE " + d.caseInsensitiveEquals("DESC_E", ":w"),
                  {{":w", "Azúcar De Caña"}}),
              QStringLiteral("AZU"));
  };
  check(ctx());
  // SQLite functions are registered per connection, so a new connection lacks them unless they are
  // set up again. That is why the checks are repeated on this context.
  auto worker = ctx().forThread(QStringLiteral("accents_worker"));
  ASSERT_TRUE(worker) << worker.error().text().toStdString();
  check(**worker);
}

TEST_P(SqlFileTest, TwoThreadsRunStatementsAtOnce) {
  ASSERT_TRUE(ctx().table("sConversiones").open());
  // Both threads add to this counter, and it is read after both have ended.
  std::atomic<int> failures{0};
  std::atomic<int> connectionsLeft{0};
  auto work = [&](int id) {
    // Made inside the thread, because a Qt database connection may be used only by the thread that
    // created it. The name includes the thread's number and this object's address, so that two
    // connections don't share one.
    auto made = ctx().forThread(QStringLiteral("sqlfile_worker_%1_%2").arg(id).arg(quintptr(this)));
    if (!made) {
      ++failures;
      return;
    }
    // The references taken from here on are valid as long as the local variable made lives, which
    // is until the function returns.
    DataContext& mine = **made;
    SqlFile& f = mine.sqlFile();
    Table& c = mine.table("sConversiones");
    if (!f.open() || !c.open()) {
      ++failures;
      return;
    }
    for (int i = 0; i < 25; ++i) {
      c.clear();
      c.setValue("PARAMETRO1", QStringLiteral("T%1").arg(id));
      if (!c.insert()) ++failures;
      // Counts just this thread's own rows, so the other thread can't disturb the result: after
      // insert number i, counted from 0, there must be i + 1.
      if (!f.exec("SELECT count(*) FROM sConversiones WHERE PARAMETRO1 = :p",
                  {{":p", QStringLiteral("T%1").arg(id)}}) ||
          !f.tryNext() || f.column(1).toInt() != i + 1)
        ++failures;
    }
    f.close();
    c.close();
  };
  // The lambda captures local variables by reference, so the test must not leave this scope before
  // both threads have finished.
  QThread* a = QThread::create(work, 1);
  QThread* b = QThread::create(work, 2);
  a->start();
  b->start();
  // Waiting comes before the delete, since destroying a QThread that is still running brings the
  // program down.
  a->wait();
  b->wait();
  delete a;
  delete b;
  EXPECT_EQ(failures.load(), 0);
  // The text after << is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages().messages().isEmpty()) << messages().messages().front().text.toStdString();
  // Two windows numbering at once: every row got its own number, 1..50.
  EXPECT_EQ(rows("SELECT count(*), count(DISTINCT SYSID), min(SYSID), max(SYSID) FROM sConversiones", 4),
            QStringList({"50|50|1|50"}));
  (void)connectionsLeft;
}

ORVEK_INSTANTIATE_BACKENDS(SqlFileTest);

// A pattern has to cover the whole value: c_ña matches CAÑA but not CAÑAS. An underscore needs
// exactly one character, while % also accepts none. Patterns with several % make the matcher try
// later positions, as %a%a%a must use the last three letters a of banana to reach its end.
TEST(SqliteLike, MatchesWildcardsEscapesAndEveryLettersCase) {
  struct Case {
    QString pattern;
    QString value;
    bool matches;
    // A null character means no escape. Otherwise the escape makes the next character literal, and
    // it is recognised without regard to case: with the escape a, the pattern %100A%% looks for
    // "100%" followed by anything. The A is then no letter to match, so "Un 100a menos" fails.
    QChar escape;
  } cases[] = {
      {"%caña%", "AZÚCAR Y CAÑA", true, {}},
      {"caña", "CAÑA", true, {}},
      {"c_ña", "CAÑA", true, {}},
      {"c_ña", "CAÑAS", false, {}},
      {"%", "", true, {}},
      {"_", "", false, {}},
      {"a%b%c", "aXXbYYc", true, {}},
      {"a%b%c", "aXXbYY", false, {}},
      {"100!%", "100%", true, '!'},
      {"100!%", "1000", false, '!'},
      {"%!_%", "a_b", true, '!'},
      {"%!_%", "ab", false, '!'},
      {"éxito", "ÉXITO", true, {}},
      {"%SCREW%", "Bolts, screws and nuts", true, {}},
      {"%screw%", "Bolts and nuts", false, {}},
      {"%a%a%a", "banana", true, {}},
      {"%a%a%a%b", "banana", false, {}},
      {"%K%", QString(QChar(0x212A)) + "elvin", true, {}},  // the Kelvin sign folds to k
      {"%100é%%", "Un 100% menos", true, u'é'},
      {"%100é%%", "Un 100É menos", false, u'é'},
      {"%100A%%", "Un 100% menos", true, 'a'},
      {"%100A%%", "Un 100a menos", false, 'a'},
  };
  // The same cases through the LIKE of a program connection, which matches
  // ASCII texts by a path of its own.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ConnectionSettings settings;
  settings.database = dir.filePath("like.db");
  {
    // The block makes the connection and the query end before removeDatabase() below.
    auto db = openConnection(settings, "orvek_sqlite_like");
    ASSERT_TRUE(db.ok());
    QSqlQuery q(*db);
    for (const Case& c : cases) {
      // The function takes the pattern first and the value second, the reverse of how LIKE is
      // written in SQL.
      EXPECT_EQ(likeMatches(c.pattern, c.value, c.escape), c.matches)
          << c.pattern.toStdString() << " / " << c.value.toStdString();
      // The ESCAPE clause is left out when there is no escape, as SQLite demands exactly one
      // character there. The bind of :e below follows the same condition.
      ASSERT_TRUE(q.prepare(c.escape.isNull() ? "SELECT :v LIKE :p" : "SELECT :v LIKE :p ESCAPE :e"));
      q.bindValue(":v", c.value);
      q.bindValue(":p", c.pattern);
      if (!c.escape.isNull()) q.bindValue(":e", QString(c.escape));
      ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
      // SQLite has no boolean type, so LIKE gives 1 or 0.
      EXPECT_EQ(q.value(0).toInt() == 1, c.matches)
          << "SQLite: " << c.pattern.toStdString() << " / " << c.value.toStdString();
    }
  }
  QSqlDatabase::removeDatabase("orvek_sqlite_like");
}

}  // namespace
}  // namespace orvek::data::testing
