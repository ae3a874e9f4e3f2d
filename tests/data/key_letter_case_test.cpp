// Keys compare without regard to letter case, accents significant, on every
// backend: a unique key refuses "abc" beside "ABC", a fetch or a locator by
// either finds the row, and reading in key order ignores letter case.

#include <QSqlError>
#include <QSqlQuery>

#include "data/schema_kit.h"
#include "data/sql_dialect.h"
#include "data/sqlite_functions.h"
#include "data_test_fixture.h"

namespace orvek::data::testing {
namespace {

class KeyLetterCaseTest : public DataLayerTest {
 protected:
  void SetUp() override {
    DataLayerTest::SetUp();
    if (IsSkipped()) return;
    // As every connection the program opens (SqliteDialect::prepareConnection).
    if (GetParam() == orvek::test::Backend::Sqlite) {
      ASSERT_TRUE(installSqliteFunctions(db()));
    }
  }

  Status addPais(Table& p, const QString& clave) {
    p.clear();
    p.setValue("CLAVEM3", clave);
    p.setValue("DESC_E", QStringLiteral("País ") + clave);
    return p.tryInsert();
  }

  // CLAVEM3 of every row read from the current position on.
  static QStringList readOn(Table& p, bool backwards = false) {
    QStringList out;
    while (backwards ? p.tryPrevious() : p.tryNext()) out << p.clipped("CLAVEM3");
    return out;
  }
};

struct KeyPair {
  const char* first;
  const char* second;
  bool same;  // one key under the rule
};

const KeyPair kPairs[] = {
    {"ABC", "abc", true},
    {"Ñab", "ñab", true},
    {"É", "é", true},
    {"E", "É", false},
};

TEST_P(KeyLetterCaseTest, PairsInsertFetchAndLocateAlikeOnEveryBackend) {
  Table& p = opened("gPaises");
  for (const KeyPair& pair : kPairs) {
    const QString first = QString::fromUtf8(pair.first);
    const QString second = QString::fromUtf8(pair.second);
    SCOPED_TRACE((first + " / " + second).toStdString());
    ASSERT_TRUE(p.eraseAll());
    ASSERT_TRUE(addPais(p, first));

    // Insert: through the layer and through a plain statement (the index itself).
    const Status added = addPais(p, second);
    EXPECT_EQ(added.ok(), !pair.same);
    if (pair.same) {
      EXPECT_EQ(added.error().kind, ErrorKind::DuplicateKey);
      EXPECT_EQ(added.error().subject, QStringLiteral("PAIS:PKCLAVEM3"));
      QSqlQuery raw(ctx().database());
      ASSERT_TRUE(raw.prepare(QStringLiteral("INSERT INTO gPaises (CLAVEM3, DESC_E) VALUES (?, 'x')")));
      raw.addBindValue(second);
      EXPECT_FALSE(raw.exec()) << "the database's own key refuses it";
    }
    EXPECT_EQ(*p.records(), pair.same ? 1 : 2);

    // Fetch by the second form finds the first row when they are one key.
    p.clear();
    p.setValue("CLAVEM3", second);
    ASSERT_TRUE(p.tryFetch("PAIS:PKCLAVEM3"));
    EXPECT_EQ(p.clipped("CLAVEM3"), pair.same ? first : second);
    p.clear();
    p.setValue("CLAVEM3", first);
    ASSERT_TRUE(p.tryFetch("PAIS:PKCLAVEM3"));
    EXPECT_EQ(p.clipped("CLAVEM3"), first);

    // Locate: the first row at or after the second form.
    p.clear();
    p.setValue("CLAVEM3", second);
    ASSERT_TRUE(p.setPosition("PAIS:PKCLAVEM3"));
    ASSERT_TRUE(p.tryNext());
    EXPECT_EQ(p.clipped("CLAVEM3"), pair.same ? first : second);
  }
  EXPECT_TRUE(messages().messages().isEmpty());
}

TEST_P(KeyLetterCaseTest, LocatorsOrderKeysWithoutLetterCase) {
  Table& p = opened("gPaises");
  for (const char* clave : {"z", "Ñab", "b", "É", "ABC", "E", "aBd"})
    ASSERT_TRUE(addPais(p, QString::fromUtf8(clave)));
  // By character code of the lower-case form on both backends.
  const QStringList ordered = {"ABC", "aBd", "b", "E", "z", "É", "Ñab"};

  ASSERT_TRUE(p.setOrder("PAIS:PKCLAVEM3"));
  EXPECT_EQ(readOn(p), ordered);
  ASSERT_TRUE(p.setOrder("PAIS:PKCLAVEM3"));
  QStringList reversed(ordered.rbegin(), ordered.rend());
  EXPECT_EQ(readOn(p, true), reversed);

  const struct {
    const char* typed;
    QStringList from;
  } locates[] = {
      {"abd", {"aBd", "b", "E", "z", "É", "Ñab"}},
      {"B", {"b", "E", "z", "É", "Ñab"}},
      {"e", {"E", "z", "É", "Ñab"}},
      {"é", {"É", "Ñab"}},
      {"ña", {"Ñab"}},
  };
  for (const auto& l : locates) {
    SCOPED_TRACE(l.typed);
    p.clear();
    p.setValue("CLAVEM3", QString::fromUtf8(l.typed));
    ASSERT_TRUE(p.setPosition("PAIS:PKCLAVEM3"));
    EXPECT_EQ(readOn(p), l.from);
  }

  // A key of two parts, one of them char(n): look-up and order ignore case in both.
  Table& states = opened("gEntidadFederativa");
  const char* rows[][2] = {{"mex", "ag"}, {"MEX", "Bc"}, {"Mex", "ñl"}, {"ABC", "zz"}};
  for (const auto& r : rows) {
    states.clear();
    states.setValue("PAIS", QString::fromUtf8(r[0]));
    states.setValue("CLAVE", QString::fromUtf8(r[1]));
    const Status done = states.tryInsert();
    ASSERT_TRUE(done) << done.error().detail.toStdString();
  }
  states.clear();
  states.setValue("PAIS", "MeX");
  states.setValue("CLAVE", "AG");
  const Status again = states.tryInsert();
  EXPECT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, ErrorKind::DuplicateKey);
  states.clear();
  states.setValue("PAIS", "MEX");
  states.setValue("CLAVE", "ÑL");
  ASSERT_TRUE(states.tryFetch("ENTFED:PKPAISCLAVE"));
  EXPECT_EQ(states.clipped("CLAVE"), QStringLiteral("ñl"));
  ASSERT_TRUE(states.setOrder("ENTFED:PKPAISCLAVE"));
  QStringList read;
  while (states.tryNext()) read << states.clipped("PAIS") + "/" + states.clipped("CLAVE");
  EXPECT_EQ(read, QStringList({"ABC/zz", "mex/ag", "MEX/Bc", "Mex/ñl"}));
  EXPECT_TRUE(messages().messages().isEmpty());
}

// The folded key keeps the look-ups on an index, and LIKE still works on key
// columns (a nondeterministic collation would refuse it before PostgreSQL 18).
TEST_P(KeyLetterCaseTest, LookUpsUseTheKeysIndexAndLikeStillWorks) {
  Table& p = opened("gPaises");
  for (const char* clave : {"ABC", "abd", "Ñab", "MEX"}) ASSERT_TRUE(addPais(p, QString::fromUtf8(clave)));
  QSqlQuery q(ctx().database());
  ASSERT_TRUE(
      q.exec(QStringLiteral("SELECT CLAVEM3 FROM gPaises WHERE CLAVEM3 LIKE 'ab%' ORDER BY CLAVEM3")));
  QStringList liked;
  while (q.next()) liked << q.value(0).toString();
  // Letter case of LIKE itself differs by backend as before (SQLite's folds it).
  EXPECT_EQ(liked, GetParam() == orvek::test::Backend::Postgres ? QStringList({"abd"})
                                                                : QStringList({"ABC", "abd"}));
  if (GetParam() != orvek::test::Backend::Postgres) return;  // SQLite's key is its plain index

  const SqlDialect& d = ctx().dialect();
  const FieldDef& clave = *testDictionary().table("gPaises")->field("CLAVEM3");
  const QString form = d.keyForm(clave, d.column(clave));
  const QString value = d.keyForm(clave, QStringLiteral("'abc'"));
  // A few rows: the plan must still be able to read the key in order from its index.
  for (const char* setting : {"enable_seqscan", "enable_bitmapscan", "enable_sort"})
    ASSERT_TRUE(q.exec(QStringLiteral("SET %1 = off").arg(QLatin1String(setting))));
  const QString statements[] = {
      QStringLiteral("SELECT * FROM gPaises WHERE %1 = %2").arg(form, value),
      QStringLiteral("SELECT * FROM gPaises WHERE %1 >= %2 ORDER BY %1 LIMIT 100").arg(form, value),
      QStringLiteral("SELECT * FROM gPaises ORDER BY %1 DESC LIMIT 100").arg(form),
  };
  for (const QString& statement : statements) {
    SCOPED_TRACE(statement.toStdString());
    ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN ") + statement)) << q.lastError().text().toStdString();
    QString plan;
    while (q.next()) plan += q.value(0).toString() + QLatin1Char('\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("pais_pkclavem3_ci"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("Sort"))) << plan.toStdString();
  }
  ASSERT_TRUE(q.exec(QStringLiteral("RESET ALL")));
}

ORVEK_INSTANTIATE_BACKENDS(KeyLetterCaseTest);

}  // namespace
}  // namespace orvek::data::testing
