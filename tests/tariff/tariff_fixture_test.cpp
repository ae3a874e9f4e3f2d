/*
 * Checks the shared fixture itself, so that a change in its rows fails here and not only in the
 * tests that rely on them. The database tests build the rows afresh on each backend and compare
 * table counts; the last one needs no database and looks for copied documents in a temporary
 * folder.
 */
#include "tariff/tariff_fixture.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_database.h"

namespace orvek::tariff {
namespace {

using test::BackendTest;

class SharedFixtureTest : public BackendTest {};

// Returns -1 when the query fails, so an expected 0 proves that the table exists and is empty. The
// dialect comes from the connection's own driver, because table names are written differently on
// each backend.
long long count(QSqlDatabase db, const QString& label) {
  const auto dialect = data::makeDialect(db.driverName());
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + dialect->tableName(QString(), label)) || !q.next())
    return -1;
  return q.value(0).toLongLong();
}

// The whole fixture builds on every backend; build() alone keeps the rows the
// tariff browse's tests count on.
TEST_P(SharedFixtureTest, BuildsOnEveryBackend) {
  ASSERT_EQ(fixture::buildAll(db()), QString());
  EXPECT_EQ(count(db(), QStringLiteral("sIEPS")), 3);
  EXPECT_EQ(count(db(), QStringLiteral("sHistoricoFracciones")), 4);
  EXPECT_EQ(count(db(), QStringLiteral("sVehiculosModelos")), 5);
  // Includes the 10 rows of build(), which the next test pins alone.
  EXPECT_EQ(count(db(), QStringLiteral("sFracciones")), 22);
  EXPECT_EQ(count(db(), QStringLiteral("sBitacora")), 8);
}

TEST_P(SharedFixtureTest, BuildKeepsTheBrowseRows) {
  ASSERT_EQ(fixture::build(db()), QString());
  EXPECT_EQ(count(db(), QStringLiteral("sFracciones")), 10);
  EXPECT_EQ(count(db(), QStringLiteral("sIEPS")), 0);
}

ORVEK_INSTANTIATE_BACKENDS(SharedFixtureTest);

TEST(SharedProgramFolder, CopiesTheDocumentsOfEveryArea) {
  QTemporaryDir dir;
  ASSERT_EQ(fixture::copyProgramFolder(dir.path()), QString());
  for (const char* file :
       {"Leyes/Ley del IEPS.rtf", "Cupos/Cupo cerveza.rtf", "Precios Estimados/Regla vehiculos.txt",
        "Regulaciones/NOMS/NOM-142-SSA1-SCFI-2014.rtf", "Anexos RCG/Criterio Anexo 30.doc",
        "Aladi/AAP CE 55.rtf", "Capitulos/CAPITULO 84.rtf", "Reglas SHCP/Anexos/2024/Anexo 22.rtf",
        "Varios/Tabla.PDF", "Varios/guia.txt"}) {
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/Documentos/") + QString::fromUtf8(file)).isFile())
        << file;
  }
}

}  // namespace
}  // namespace orvek::tariff
