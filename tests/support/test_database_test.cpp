/*
 * Checks on both backends that a row written through one connection is read back through another,
 * and that a test does not see a table made by its neighbour.
 */
#include "support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace orvek::test {
namespace {

class TestDatabaseRoundTrip : public BackendTest {};

TEST_P(TestDatabaseRoundTrip, WritesAndReadsBackThroughTwoConnections) {
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("CREATE TABLE roundtrip (id INTEGER PRIMARY KEY, name VARCHAR(20))"))
      << q.lastError().text().toStdString();
  q.prepare("INSERT INTO roundtrip (id, name) VALUES (:id, :name)");
  q.bindValue(":id", 7);
  // The accented letter shows that text outside ASCII survives both directions.
  q.bindValue(":name", QString::fromUtf8("Fracción"));
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

  // No transaction was begun, so the insert is already committed and visible here.
  QSqlDatabase other = database().open("reader");
  ASSERT_TRUE(other.isOpen());
  QSqlQuery r(other);
  ASSERT_TRUE(r.exec("SELECT name FROM roundtrip WHERE id = 7"));
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.value(0).toString(), QString::fromUtf8("Fracción"));
}

TEST_P(TestDatabaseRoundTrip, EachTestStartsEmpty) {
  QSqlQuery q(db());
  // Uses the other test's table name, so a database shared between tests would show up when that
  // one runs first.
  EXPECT_FALSE(db().tables().contains("roundtrip"));
}

ORVEK_INSTANTIATE_BACKENDS(TestDatabaseRoundTrip);

}  // namespace
}  // namespace orvek::test
