/*
 * Runs the schema upgrade against the database backends and checks what it creates, adds, widens
 * or reports. A typical test builds a database from a reduced copy of the dictionary, inserts
 * rows, upgrades with a kit that holds the full dictionary, and compares the report with the
 * database's own catalogue. Tables must be registered before the upgrade, which acts on registered
 * tables only. A further upgrade must then issue no DDL, because the structure reached was
 * recorded. The plain tests at the end need no connection.
 */
#include "data/schema_kit.h"

#include <functional>

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include "data/dictionary.h"
#include "data/sql_dialect.h"
#include "data/sqlite_functions.h"
#include "support/test_database.h"

using namespace orvek::data;
using orvek::test::Backend;

namespace {

// A copy of the dictionary in which `change` may alter each table (returning
// false drops the table), as an older version of the program declared it.
Dictionary olderDictionary(const std::function<bool(TableDef&)>& change) {
  Dictionary d;
  for (const TableDef& t : orvekDictionary().tables()) {
    // The change is made to a copy, so the shared dictionary stays complete for the kits and tests
    // that use it afterwards.
    TableDef copy = t;
    if (change(copy)) d.addTable(std::move(copy));
  }
  // Relations are copied in full, including those that name a table dropped above.
  for (const RelationDef& r : orvekDictionary().relations()) d.addRelation(r);
  return d;
}

// The label must be spelt as declared, accents included, as in PREVALIDACIÓN. A label that matches
// nothing leaves the table unchanged without any sign, and the test would then upgrade from a
// table that is already current.
void dropField(TableDef& t, const QString& label) {
  std::erase_if(t.fields, [&](const FieldDef& f) { return f.label == label; });
}

// Matches the declared label with its prefix, such as SFRACC:AKFRACCION, and not the index name
// sFracc_AKFraccion that appears in the reports.
void dropKey(TableDef& t, const QString& label) {
  std::erase_if(t.keys, [&](const KeyDef& k) { return k.label == label; });
}

class SchemaKitTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base set-up does not leave this function by itself, and the dialect needs the
    // driver of an open connection.
    if (IsSkipped()) return;
    dialect_ = makeDialect(database().driver());
    ASSERT_NE(dialect_, nullptr);
  }

  // Names are lowered because PostgreSQL folds unquoted names to lower case while SQLite keeps
  // them as written. Callers must therefore look for lower-case names on both backends.
  QStringList tables() {
    QStringList out;
    QSqlQuery q(db());
    const QString sql = GetParam() == Backend::Sqlite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                            : QStringLiteral(
                                  "SELECT table_name FROM information_schema.tables "
                                  "WHERE table_schema = current_schema()");
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    while (q.next()) out << q.value(0).toString().toLower();
    return out;
  }

  // SQLite also lists the indexes it makes itself for constraints, so tests should look for single
  // names here and not compare the whole set.
  QSet<QString> indexes() {
    QSet<QString> out;
    QSqlQuery q(db());
    const QString sql =
        GetParam() == Backend::Sqlite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
            : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    while (q.next()) out.insert(q.value(0).toString().toLower());
    return out;
  }

  // Expects the run as a whole to succeed and no table to fail; a test that expects a failure has
  // to call the kit directly. Notices are not checked here, so tests that expect them can still
  // use this helper.
  SchemaUpgradeReport upgrade(const SchemaKit& kit) {
    QSqlDatabase d = db();
    orvek::Result<SchemaUpgradeReport> r = kit.upgrade(d, *dialect_, QString());
    EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.error().text().toStdString());
    // An empty report lets the caller's comparisons fail in the normal way, where reading the
    // missing value would not.
    if (!r.ok()) return {};
    EXPECT_TRUE(r->failures.isEmpty()) << r->failures.join("\n").toStdString();
    return *r;
  }

  // A failed ASSERT leaves only this helper, so the calling test goes on after a statement that
  // did not work.
  void exec(const QString& sql) {
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }

  // Gives the first column of the first row as text. Numbers are thus compared as strings, and
  // callers cut decimals to the digits they expect, since backends may print them with different
  // lengths.
  QString scalar(const QString& sql) {
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.value(0).toString();
  }

  // The key indexes that `plain` names followed, on a backend that folds keys,
  // by each one's folded index where its key has one.
  QStringList withFolded(const QStringList& plain) const {
    QStringList out;
    for (const QString& name : plain) {
      out << name;
      // The folded name goes directly behind its plain one, because the reports are compared in
      // order. An empty statement from the dialect means that the key has no folded index on this
      // backend, so on SQLite the list comes back unchanged.
      for (const TableDef& t : orvekDictionary().tables())
        for (const KeyDef& k : t.keys)
          if (SqlDialect::indexName(t, k) == name && !dialect_->createFoldedIndex(t, k, QString()).isEmpty())
            out << SqlDialect::foldedIndexName(t, k);
    }
    return out;
  }

  // Made in SetUp to match the backend under test, and null in a test that was skipped.
  std::unique_ptr<SqlDialect> dialect_;
};

TEST_P(SchemaKitTest, FreshDatabaseGetsEveryTableAndIndexAndASecondStartNoDdl) {
  SchemaKit kit(orvekDictionary());
  kit.registerProgramTables();
  const SchemaUpgradeReport first = upgrade(kit);
  EXPECT_EQ(first.createdTables.size(), 81);
  // One index per key, and on PostgreSQL one more per key with a text component.
  int folded = 0;
  for (const TableDef& t : orvekDictionary().tables())
    for (const KeyDef& k : t.keys) folded += dialect_->createFoldedIndex(t, k, QString()).isEmpty() ? 0 : 1;
  // The count above comes from the dialect itself, so it would agree with the next check even if
  // the dialect stopped making these indexes. The fixed number catches that: 154 + 87 = 241
  // indexes on PostgreSQL, 154 on SQLite.
  EXPECT_EQ(folded, GetParam() == Backend::Postgres ? 87 : 0);
  EXPECT_EQ(first.createdIndexes.size(), 154 + folded);

  const QStringList present = tables();
  int sqlTables = 0;
  const QSet<QString> presentIndexes = indexes();
  for (const TableDef& t : orvekDictionary().tables()) {
    // Tables kept outside the database, such as text files, are declared in the same dictionary
    // but must not be created in it.
    if (t.storage != Storage::Sql && t.storage != Storage::PassThrough) {
      EXPECT_FALSE(present.contains(t.label.toLower())) << t.label.toStdString();
      continue;
    }
    ++sqlTables;
    EXPECT_TRUE(present.contains(t.label.toLower())) << t.label.toStdString();
    for (const KeyDef& k : t.keys) {
      if (!k.indexName.isEmpty()) {
        EXPECT_TRUE(presentIndexes.contains(k.indexName.toLower())) << k.indexName.toStdString();
      }
      if (!dialect_->createFoldedIndex(t, k, QString()).isEmpty()) {
        const QString name = SqlDialect::foldedIndexName(t, k);
        EXPECT_TRUE(presentIndexes.contains(name.toLower())) << name.toStdString();
      }
    }
  }
  EXPECT_EQ(sqlTables, 81);

  // The columns follow the declaration, including a label that is not an identifier.
  exec(
      QStringLiteral("INSERT INTO sCotizaciones (NUMCOTIZACION, MONEDA, PREVALIDACION) "
                     "VALUES ('20261217-001-A', 'Pesos', 12.3456)"));
  // Only the seven characters of 12.3456 are compared, whatever further digits the backend prints.
  EXPECT_EQ(scalar(QStringLiteral("SELECT PREVALIDACION FROM sCotizaciones")).left(7), "12.3456");

  const SchemaUpgradeReport second = upgrade(kit);
  EXPECT_FALSE(second.issuedDdl()) << second.statements.join("\n").toStdString();
  // The first run recorded the structure of every table, so the second finds them current without
  // comparing any of them with the database.
  EXPECT_TRUE(second.checkedTables.isEmpty());

  // The full comparison looks at every table and still finds nothing to do.
  kit.applyCommandLine({QStringLiteral("orvek"), QStringLiteral("/goindeep")});
  const SchemaUpgradeReport deep = upgrade(kit);
  // This counts tables that were looked at, not changed, so 81 goes together with no statement
  // issued.
  EXPECT_EQ(deep.checkedTables.size(), 81);
  EXPECT_FALSE(deep.issuedDdl()) << deep.statements.join("\n").toStdString();
}

TEST_P(SchemaKitTest, UpgradingAnOlderDatabaseKeepsEveryRow) {
  const Dictionary older = olderDictionary([](TableDef& t) {
    if (t.label == QLatin1String("sFraccMexUsa")) return false;  // a table added later
    if (t.label == QLatin1String("sFracciones")) {
      dropField(t, QStringLiteral("NICO"));             // a column added later
      dropKey(t, QStringLiteral("SFRACC:AKFRACCION"));  // an index added later
    }
    if (t.label == QLatin1String("sCotizaciones")) dropField(t, QStringLiteral("PREVALIDACIÓN"));
    return true;
  });
  {
    // The old kit takes its registrations from the program's full list but its declarations from
    // the reduced dictionary. sFraccMexUsa is therefore registered without a declaration: it lands
    // in unknownTables, and 80 of the 81 tables are made.
    SchemaKit oldKit(older);
    oldKit.registerProgramTables();
    // Registering a label again replaces its entry, so sFracciones is now recorded one version
    // below the program's.
    for (SchemaRegistration r : SchemaKit::programRegistrations())
      if (r.label == QLatin1String("sFracciones")) oldKit.registerTable(r.label, r.prefix, r.version - 1);
    const SchemaUpgradeReport made = upgrade(oldKit);
    EXPECT_EQ(made.createdTables.size(), 80);
    EXPECT_EQ(made.unknownTables, QStringList({"sFraccMexUsa"}));
  }
  exec(
      QStringLiteral("INSERT INTO sFracciones (SYSID, FRACCION, DESCRIPCION, ADVIMPONUM) "
                     "VALUES (1, '01012101', 'Caballos', 10.5)"));
  exec(
      QStringLiteral("INSERT INTO sFracciones (SYSID, FRACCION, DESCRIPCION, ADVIMPONUM) "
                     "VALUES (2, '01012999', 'Los demas', 20)"));
  exec(QStringLiteral(
      "INSERT INTO sCotizaciones (NUMCOTIZACION, MONEDA, TOTAL) VALUES ('20261217-001-A', 'Pesos', 99.5)"));
  // Shows that the index is really absent beforehand, so finding it later proves that the upgrade
  // made it.
  EXPECT_FALSE(indexes().contains(QStringLiteral("sfracc_akfraccion")));

  SchemaKit kit(orvekDictionary());
  kit.registerProgramTables();
  const SchemaUpgradeReport report = upgrade(kit);
  EXPECT_EQ(report.createdTables, QStringList({"sFraccMexUsa"}));
  // The report uses SQL column names, so the label PREVALIDACIÓN appears without its accent.
  EXPECT_EQ(report.addedColumns, QStringList({"sCotizaciones.PREVALIDACION", "sFracciones.NICO"}));
  EXPECT_EQ(report.createdIndexes, withFolded({"SFMU_PKSysID", "sFracc_AKFraccion"}));  // registration order
  // Only the tables whose recorded structure differs were compared.
  QStringList checked = report.checkedTables;
  checked.sort();
  // sCotizaciones was registered with the same version both times and is still compared, so a
  // changed declaration is enough and the version need not rise with it.
  EXPECT_EQ(checked, QStringList({"sCotizaciones", "sFraccMexUsa", "sFracciones"}));

  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sFracciones")), "2");
  EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIPCION FROM sFracciones WHERE SYSID = 1")), "Caballos");
  // An added column starts as NULL in the rows that were already there; no default is filled in.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sFracciones WHERE NICO IS NULL")), "2");
  EXPECT_EQ(scalar(QStringLiteral("SELECT TOTAL FROM sCotizaciones")).left(4), "99.5");
  // Writing to the new column and the new table shows that they can be used and are not merely
  // reported.
  exec(QStringLiteral("UPDATE sFracciones SET NICO = '01' WHERE SYSID = 1"));
  exec(QStringLiteral(
      "INSERT INTO sFraccMexUsa (SYSID, FRACCIONMEX, FRACCIONUSA) VALUES (1, '01012101', '0101.21')"));
  EXPECT_TRUE(indexes().contains(QStringLiteral("sfracc_akfraccion")));

  const SchemaUpgradeReport again = upgrade(kit);
  EXPECT_FALSE(again.issuedDdl()) << again.statements.join("\n").toStdString();
}

TEST_P(SchemaKitTest, KeysThatDifferOnlyInLetterCaseAreReportedAtEachStartWithoutStoppingIt) {
  // A table made before keys ignored letter case on every backend, holding two
  // countries that its key then told apart.
  const TableDef& paises = *orvekDictionary().table(QStringLiteral("gPaises"));
  // The table is made through the dialect and not the kit, so it has no folded index. On
  // PostgreSQL that index would refuse the second of the two countries below.
  exec(dialect_->createTable(paises, QString()));
  for (const KeyDef& k : paises.keys) exec(dialect_->createIndex(paises, k, QString()));
  exec(QStringLiteral("INSERT INTO gPaises (CLAVEM3, DESC_E) VALUES ('Ñab', 'Uno')"));
  exec(QStringLiteral("INSERT INTO gPaises (CLAVEM3, DESC_E) VALUES ('ñab', 'Otro')"));
  exec(QStringLiteral("INSERT INTO gPaises (CLAVEM3, DESC_E) VALUES ('MEX', 'México')"));
  // The program's connections compare as the program does.
  if (GetParam() == Backend::Sqlite) {
    // This has to follow the inserts, which need a connection that still tells Ñab from ñab. The
    // refused insert at the end of the test shows that the two count as equal afterwards.
    ASSERT_TRUE(installSqliteFunctions(db()));
  }

  SchemaKit kit(orvekDictionary());
  kit.registerProgramTables();
  const QString folded = QStringLiteral("pais_pkclavem3_ci");
  // The second round shows that the table was not recorded as finished: the notice comes again and
  // gPaises is compared again, for as long as the rows stay in conflict.
  for (int start = 0; start < 2; ++start) {
    const SchemaUpgradeReport report = upgrade(kit);  // no failures
    ASSERT_EQ(report.notices.size(), 1) << report.notices.join("\n").toStdString();
    EXPECT_EQ(
        report.notices.front(),
        QStringLiteral("La tabla gPaises tiene registros cuya clave \"Por ClaveM3\" solo difiere en "
                       "mayúsculas y minúsculas: ñab (2). Una búsqueda por esa clave encuentra uno solo "
                       "de ellos; corríjalos."));
    EXPECT_TRUE(report.checkedTables.contains(QStringLiteral("gPaises")));
    // A unique index on the folded key cannot hold both Ñab and ñab, so on PostgreSQL it stays
    // unbuilt; on SQLite none is expected at any time. The upgrade leaves all three rows in place
    // and does not pick one to remove.
    EXPECT_FALSE(indexes().contains(folded));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM gPaises")), "3");
  }

  exec(QStringLiteral("DELETE FROM gPaises WHERE DESC_E = 'Otro'"));
  const SchemaUpgradeReport mended = upgrade(kit);
  EXPECT_TRUE(mended.notices.isEmpty());
  // With the conflict gone PostgreSQL gets its folded index in the same run that drops the notice,
  // while SQLite needs none.
  EXPECT_EQ(indexes().contains(folded), GetParam() == Backend::Postgres);
  const SchemaUpgradeReport after = upgrade(kit);
  EXPECT_FALSE(after.checkedTables.contains(QStringLiteral("gPaises")));
  EXPECT_FALSE(after.issuedDdl()) << after.statements.join("\n").toStdString();
  QSqlQuery q(db());
  // Ñab is still stored, so ñAB must be refused: on PostgreSQL by the folded index, on SQLite by
  // the comparison installed on the connection.
  EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO gPaises (CLAVEM3, DESC_E) VALUES ('ñAB', 'Otro')")));
}

TEST_P(SchemaKitTest, DatabaseMadeWithoutTheKitIsComparedInFull) {
  // Tables made directly from an older declaration, as by the data layer's
  // create-when-missing, with no record of their structure.
  const Dictionary older = olderDictionary([](TableDef& t) {
    if (t.label == QLatin1String("gEmails")) dropField(t, QStringLiteral("CATEGORIA"));
    // Without keys the table is made with no index at all, so the upgrade has to supply the one
    // its declaration names.
    if (t.label == QLatin1String("gAccesos")) t.keys.clear();
    return true;
  });
  for (const char* label : {"gEmails", "gAccesos"})
    for (const QString& s : dialect_->createTableWithIndexes(*older.table(label), QString())) exec(s);
  exec(QStringLiteral("INSERT INTO gEmails (SYSID, EMAIL) VALUES (1, 'a@example.com')"));
  exec(QStringLiteral("INSERT INTO gAccesos (CONSECUTIVO, ESTADO) VALUES (7, 'ABIERTO')"));

  SchemaKit kit(orvekDictionary());
  kit.registerTable(QStringLiteral("gAccesos"), QStringLiteral("GAC"), 4);
  kit.registerTable(QStringLiteral("gEmails"), QStringLiteral("Email"), 10);
  kit.registerTable(QStringLiteral("gArchivoTXT"), QStringLiteral("TXT"),
                    1);  // a text file: not in the database
  const SchemaUpgradeReport report = upgrade(kit);
  EXPECT_TRUE(report.createdTables.isEmpty());
  EXPECT_EQ(report.addedColumns, QStringList({"gEmails.CATEGORIA"}));
  // This key is a number, so no folded index joins it on PostgreSQL and the list is the same on
  // both backends.
  EXPECT_EQ(report.createdIndexes, QStringList({"GAC_PKConsecutivo"}));
  // A declared table that is not stored in the database is reported in the same list as a label
  // without a declaration, and nothing is created for it.
  EXPECT_EQ(report.unknownTables, QStringList({"gArchivoTXT"}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT EMAIL FROM gEmails WHERE SYSID = 1")), "a@example.com");
  EXPECT_EQ(scalar(QStringLiteral("SELECT CONSECUTIVO FROM gAccesos")), "7");
  // The full comparison also recorded the structure, so tables made outside the kit are treated
  // like its own from now on.
  EXPECT_FALSE(upgrade(kit).issuedDdl());
}

TEST_P(SchemaKitTest, WiderDeclarationsWidenColumnsWithoutLosingValues) {
  const Dictionary older = olderDictionary([](TableDef& t) {
    if (t.label == QLatin1String("sHonorarios")) {
      for (FieldDef& f : t.fields) {
        // The old table holds keys of up to 8 characters and percentages up to 999.99. The second
        // row inserted below, with a key of 15 characters and 12345.67, fits only after both
        // columns are widened.
        if (f.label == QLatin1String("CLAVE")) f.size = 8;
        if (f.label == QLatin1String("PORCENTAJE")) f.size = 5;  // decimal(5,2) -> (7,2)
      }
    }
    return true;
  });
  SchemaKit oldKit(older);
  oldKit.registerTable(QStringLiteral("sHonorarios"), QStringLiteral("SHO"), 0);
  upgrade(oldKit);
  // 123.45 uses all five digits of the narrow column, so a value cut or rounded during widening
  // would show.
  exec(QStringLiteral("INSERT INTO sHonorarios (CLAVE, TIPO, PORCENTAJE) VALUES ('CORTA', 'Fijo', 123.45)"));

  SchemaKit kit(orvekDictionary());
  kit.registerTable(QStringLiteral("sHonorarios"), QStringLiteral("SHO"), 1);
  const SchemaUpgradeReport report = upgrade(kit);
  // SQLite holds its columns to their widths by checks, so its table is rebuilt.
  EXPECT_EQ(report.widenedColumns, QStringList({"sHonorarios.CLAVE", "sHonorarios.PORCENTAJE"}));
  exec(QStringLiteral(
      "INSERT INTO sHonorarios (CLAVE, TIPO, PORCENTAJE) VALUES ('UNA CLAVE LARGA', 'Fijo', 12345.67)"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT PORCENTAJE FROM sHonorarios WHERE CLAVE = 'CORTA'")).left(6),
            "123.45");
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sHonorarios")), "2");
  EXPECT_FALSE(upgrade(kit).issuedDdl());
}

TEST_P(SchemaKitTest, ATableThatCannotBeUpgradedIsReportedAndRetried) {
  const Dictionary older = olderDictionary([](TableDef& t) {
    if (t.label == QLatin1String("sLeyes")) dropKey(t, QStringLiteral("SLE:AKLEY"));
    // The table now lacks an index that will fail and a column that could be added without
    // trouble, which lets the test see whether a table is upgraded in part.
    if (t.label == QLatin1String("sLeyes")) dropField(t, QStringLiteral("WEB_DOCUMENTO_ID"));
    if (t.label == QLatin1String("sBitacora")) dropField(t, QStringLiteral("SECRETARIA"));
    return true;
  });
  SchemaKit oldKit(older);
  // Both kits register the same versions, so the upgrade has to find the work from the changed
  // declarations.
  oldKit.registerTable(QStringLiteral("sLeyes"), QStringLiteral("SLE"), 3);
  oldKit.registerTable(QStringLiteral("sBitacora"), QStringLiteral("SBI"), 4);
  upgrade(oldKit);
  // Two laws with the same name: the unique index of the newer declaration cannot be built.
  exec(QStringLiteral("INSERT INTO sLeyes (SYSID, LEY, RUTA) VALUES (1, 'Ley Aduanera', 'a.rtf')"));
  exec(QStringLiteral("INSERT INTO sLeyes (SYSID, LEY, RUTA) VALUES (2, 'Ley Aduanera', 'b.rtf')"));

  SchemaKit kit(orvekDictionary());
  kit.registerTable(QStringLiteral("sLeyes"), QStringLiteral("SLE"), 3);
  kit.registerTable(QStringLiteral("sBitacora"), QStringLiteral("SBI"), 4);
  QSqlDatabase d = db();
  // Called directly because the upgrade helper treats a failed table as a test failure. The result
  // as a whole is still ok: one table that fails is listed in the report and does not stop the
  // others.
  auto first = kit.upgrade(d, *dialect_, QString());
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first->failures.size(), 1);
  EXPECT_TRUE(first->failures[0].startsWith("sLeyes: ")) << first->failures[0].toStdString();
  // The other table went on; the failed one kept its rows and its structure as it was.
  EXPECT_EQ(first->addedColumns, QStringList({"sBitacora.SECRETARIA"}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sLeyes")), "2");
  EXPECT_FALSE(indexes().contains(QStringLiteral("sle_akley")));
  QSqlQuery probe(db());
  // The column could have been added on its own, so its absence shows that the changes to one
  // table are kept together or not at all. The query is run directly because the exec helper
  // asserts success.
  EXPECT_FALSE(probe.exec(QStringLiteral("SELECT WEB_DOCUMENTO_ID FROM sLeyes")));

  // Once the data allows it, the next start finishes the job.
  exec(QStringLiteral("UPDATE sLeyes SET LEY = 'Ley de Comercio Exterior' WHERE SYSID = 2"));
  auto second = kit.upgrade(d, *dialect_, QString());
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->failures.isEmpty());
  // sBitacora was recorded as current in the first run, so only the failed table is compared
  // again.
  EXPECT_EQ(second->checkedTables, QStringList({"sLeyes"}));
  EXPECT_EQ(second->createdIndexes, withFolded({"SLE_AKLey"}));
  EXPECT_EQ(second->addedColumns, QStringList({"sLeyes.WEB_DOCUMENTO_ID"}));
  EXPECT_FALSE(upgrade(kit).issuedDdl());
}

TEST_P(SchemaKitTest, TablesGoIntoTheConfiguredSchema) {
  const QString schema = QStringLiteral("Aduana");
  QSqlDatabase d = db();
  // The result is 0 on both backends, including SQLite, which has no schemas of this kind to
  // create.
  ASSERT_EQ(SchemaKit::createSchema(d, *dialect_, schema), 0);
  ASSERT_EQ(SchemaKit::createSchema(d, *dialect_, schema), 0);  // already there: still fine
  SchemaKit kit(orvekDictionary());
  kit.registerTable(QStringLiteral("sLeyes"), QStringLiteral("SLE"), 3);
  auto first = kit.upgrade(d, *dialect_, schema);
  ASSERT_TRUE(first.ok()) << first.error().text().toStdString();
  EXPECT_TRUE(first->failures.isEmpty()) << first->failures.join("\n").toStdString();
  EXPECT_EQ(first->createdTables, QStringList({"sLeyes"}));
  // The dialect builds the qualified name, since an unqualified one would be looked up in the
  // default schema on PostgreSQL.
  exec(QStringLiteral("INSERT INTO %1 (SYSID, LEY) VALUES (1, 'Ley Aduanera')")
           .arg(dialect_->tableName(schema, "sLeyes")));
  if (GetParam() == Backend::Postgres) {
    EXPECT_FALSE(tables().contains(QStringLiteral("sleyes")));  // not in the default schema
    // The name was given as Aduana but PostgreSQL holds it as aduana, so the catalogue has to be
    // searched in lower case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'aduana' "
                                    "AND indexname IN ('sle_pkid', 'sle_akley')")),
              "2");
  }
  auto second = kit.upgrade(d, *dialect_, schema);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->issuedDdl()) << second->statements.join("\n").toStdString();
  // The default schema has no record of it and gets its own table.
  auto other = kit.upgrade(d, *dialect_, QString());
  ASSERT_TRUE(other.ok());
  // SQLite keeps one set of tables whatever schema is named, so this run finds sLeyes already
  // made. PostgreSQL makes a second, separate table.
  EXPECT_EQ(other->createdTables, GetParam() == Backend::Postgres ? QStringList({"sLeyes"}) : QStringList());
}

// Parameterised tests run only once they are instantiated, here with the backends that GetParam
// returns.
ORVEK_INSTANTIATE_BACKENDS(SchemaKitTest);

TEST(SchemaKitRegistrations, TheProgramRegistersThe81DatabaseTables) {
  const auto regs = SchemaKit::programRegistrations();
  ASSERT_EQ(regs.size(), 81u);
  // The first and last labels pin the ends of the list, whose order the upgrade follows and its
  // reports show.
  EXPECT_EQ(regs.front().label, "gAccesos");
  EXPECT_EQ(regs.back().label, "wSectores");
  QSet<QString> registered;
  for (const SchemaRegistration& r : regs) {
    const TableDef* t = orvekDictionary().table(r.label);
    ASSERT_NE(t, nullptr) << r.label.toStdString();
    EXPECT_EQ(t->label, r.label);
    EXPECT_EQ(r.prefix.toUpper(), t->prefix)
        << r.label.toStdString();  // the kit gets the prefix in its own case
    EXPECT_GT(r.version, 0);
    registered.insert(r.label);
  }
  // A set as large as the list proves that no label is registered twice.
  EXPECT_EQ(registered.size(), 81);
  const struct {
    const char* label;
    const char* prefix;
    int version;
  } samples[] = {{"sConfiguracion", "sConf", 35},
                 {"sCotizaciones", "sCTS", 29},
                 {"sI_permis", "I_p", 4},
                 {"sAnosBitacoraPublicacion", "aBit", 2}};
  for (const auto& s : samples) {
    const auto it = std::find_if(regs.begin(), regs.end(),
                                 [&](const SchemaRegistration& r) { return r.label == s.label; });
    // The iterator is dereferenced below, so a missing label has to end the test here.
    ASSERT_NE(it, regs.end());
    EXPECT_EQ(it->prefix, s.prefix);
    EXPECT_EQ(it->version, s.version);
  }
}

TEST(SchemaKitRegistrations, OptionsMachineUpgradeAlternateFilesAndTexts) {
  SchemaKit kit(orvekDictionary());
  kit.setOption(QStringLiteral("inifilename"), QStringLiteral("C:\\ORVEK\\Orvek.ini"));
  kit.setOption(QStringLiteral("BlankZero"), QStringLiteral("1"));
  // Option names ignore letter case whichever way they were set, while the values come back
  // unchanged.
  EXPECT_EQ(kit.option(QStringLiteral("INIFILENAME")), "C:\\ORVEK\\Orvek.ini");
  EXPECT_EQ(kit.option(QStringLiteral("blankzero")), "1");
  EXPECT_EQ(kit.upgradeLocalMachine(QStringLiteral("C:\\ORVEK\\VivuZaz.ini"), QStringLiteral("ORVEK")), 0);

  kit.setOption(QStringLiteral("BadFile"), QStringLiteral("0"));
  kit.addDriver(QStringLiteral("Tps"), QStringLiteral("generic"), 1);
  kit.addDriver(QStringLiteral("mss"), QStringLiteral("gMSSQLFile"), 10230);
  kit.ignoreDriver(QStringLiteral("AllFiles"), true);
  // Drivers are listed in the order they were added, and ignored ones are kept in a list of their
  // own.
  EXPECT_EQ(kit.drivers(), QStringList({"Tps", "mss"}));
  EXPECT_EQ(kit.ignoredDrivers(), QStringList({"AllFiles"}));
  kit.registerProgramTables();
  kit.registerProgramTables();  // registering again replaces, never duplicates
  EXPECT_EQ(kit.registrations().size(), 81u);
  // The alternate files are not doubled by the second registration either.
  ASSERT_EQ(kit.alternateFiles().size(), 2u);
  EXPECT_EQ(kit.alternateFiles()[0].label, "gPaises");
  EXPECT_EQ(kit.alternateFiles()[0].fileName, "Paises.TPS");
  EXPECT_EQ(kit.alternateFiles()[1].label, "gUMTarifa");
  EXPECT_EQ(kit.alternateFiles()[1].fileName, "UMTarifa.TPS");

  EXPECT_FALSE(kit.fullComparison());
  kit.applyCommandLine({QStringLiteral("orvek.exe"), QStringLiteral("/debugfmall")});
  EXPECT_FALSE(kit.fullComparison());
  // Several switches may arrive in one argument separated by blanks, so /goindeep has to be found
  // inside the text and not only as an argument of its own.
  kit.applyCommandLine({QStringLiteral("orvek.exe"), QStringLiteral("/debugfmall /goindeep")});
  EXPECT_TRUE(kit.fullComparison());

  EXPECT_EQ(SchemaKit::translateText(QStringLiteral("Ol1")), "Opciones >>");
  EXPECT_FALSE(SchemaKit::translateText(QStringLiteral("C6")).isEmpty());
  // A code without a text is returned as it is, so the caller has something to show in any case.
  EXPECT_EQ(SchemaKit::translateText(QStringLiteral("zz")), "zz");
}

}  // namespace
