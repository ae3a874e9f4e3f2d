#include "admin/update_window_steps.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include "admin/update_right.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "support/test_database.h"

namespace orvek::admin {
namespace {

TEST(UpdateWindowTimes, ElapsedSecondsCountTheCrossedMidnight) {
  EXPECT_EQ(elapsedSeconds(100, 1100), 10);
  EXPECT_EQ(elapsedSeconds(8640000 - 500, 1000), 15);  // 23:59:55 to 00:00:10
  EXPECT_EQ(elapsedSeconds(0, 0), 0);
  EXPECT_EQ(downloadListHeading(81619), QStringLiteral("LISTA DE ARCHIVOS BAJADOS: 15 Jun 24"));
  EXPECT_EQ(sequenceText(7), QStringLiteral("007"));
}

class UpdateWindowStepsTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* t : {"gAccesos", "sArchivosDescargados", "sArchivosProcesados", "sComputadoras"})
      ASSERT_TRUE(context_->table(QString::fromLatin1(t)).open()) << t;
  }
  void TearDown() override {
    context_.reset();
    BackendTest::TearDown();
  }
  void exec(const QString& statement) {
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
  }
  void access(int n, int fecha, int hora, const char* maquina, const char* estado) {
    data::Table& t = context_->table(QStringLiteral("gAccesos"));
    t.clear();
    t.setValue(QStringLiteral("CONSECUTIVO"), n);
    t.setValue(QStringLiteral("FECHAINICIAL"), fecha);
    t.setValue(QStringLiteral("HORAINICIAL"), hora);
    t.setValue(QStringLiteral("MAQUINA"), QString::fromLatin1(maquina));
    t.setValue(QStringLiteral("IP"), QStringLiteral("10.0.0.%1").arg(n));
    if (estado) t.setValue(QStringLiteral("ESTADO"), QString::fromLatin1(estado));
    const Status done = t.add();
    ASSERT_TRUE(done) << done.error().detail.toStdString();
  }
  std::unique_ptr<data::DataContext> context_;
};

TEST_P(UpdateWindowStepsTest, OtherOpenSessionsAreListedNeverThisRunsOrAFutureOne) {
  constexpr int kToday = 81619;
  constexpr int k0900 = 9 * 360000 + 1;
  access(1, kToday - 1, 18 * 360000 + 1, "AYER", "ABIERTO");  // another computer since 18:00 yesterday
  access(2, kToday, k0900, "ESTA", "ABIERTO");                // this run
  access(3, kToday - 1, 8 * 360000 + 1, "CERRADA", "CERRADO");
  access(4, kToday, 10 * 360000 + 1, "FUTURA", "ABIERTO");  // starts after the present
  access(5, kToday + 1, 1, "MANANA", "ABIERTO");
  access(6, kToday, 7 * 360000 + 1, "SIN ESTADO", nullptr);
  const auto sessions = otherOpenSessions(*context_, 2, kToday, k0900);
  ASSERT_TRUE(sessions.ok()) << sessions.error().text().toStdString();
  QStringList names;
  for (const OpenSession& s : *sessions) names << s.maquina;
  EXPECT_EQ(names, (QStringList{QStringLiteral("AYER"), QStringLiteral("SIN ESTADO")}));
  EXPECT_EQ(sessions->front().ip, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(sessions->front().fechaInicial, kToday - 1);
}

TEST_P(UpdateWindowStepsTest, DownloadsAreQueuedByNivelThenNameAndDataPackagesCanBeDropped) {
  auto package = [](const char* tipo, int nivel, const char* name) {
    PendingPackage p;
    p.tipo = QString::fromLatin1(tipo);
    p.nivel = nivel;
    p.archivoRemoto = QString::fromLatin1(name);
    p.fecha = 81619;
    p.extension = QStringLiteral("zip");
    p.medida = 512;
    p.versionCompleta = QStringLiteral("24.7.0.0");
    p.consecutivoAct = 7;
    return p;
  };
  const std::vector<PendingPackage> qad = {package("INFORMACION", 4, "b.zip"), package("ORVEK", 3, "o.ver"),
                                           package("INFORMACION", 4, "a.zip"),
                                           package("ARCHIVOS", 1, "f.zip")};
  ASSERT_TRUE(queueDownloads(*context_, qad, QStringLiteral("MANUAL"), 4500).ok());
  QSqlQuery q(db());
  ASSERT_TRUE(
      q.exec(QStringLiteral("SELECT archivo, archivolocal, nivel, hora, consecutivo, version FROM "
                            "sArchivosDescargados ORDER BY nivel, archivo")));
  QStringList rows;
  while (q.next())
    rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString().trimmed());
  EXPECT_EQ(rows,
            (QStringList{"f.zip Manual\\f.zip 1 4500 7 24.7.0.0", "o.ver Manual\\o.ver 3 4500 7 24.7.0.0",
                         "a.zip Manual\\a.zip 4 4500 7 24.7.0.0", "b.zip Manual\\b.zip 4 4500 7 24.7.0.0"}));

  ASSERT_TRUE(dropQueuedDataPackages(*context_).ok());
  EXPECT_EQ(*workRows(*context_, QStringLiteral("sArchivosDescargados")), 2);

  // A second queueing of the same name fails with its message; emptying clears both tables.
  const Status twice = queueDownloads(*context_, {package("ORVEK", 3, "o.ver")}, QStringLiteral("HTTP"), 1);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().message,
            QStringLiteral("Error al agregar el archivo o.ver en archivos descargados."));
  ProcessedFile file;
  file.archivo = QStringLiteral("a.log");
  ASSERT_TRUE(registerProcessedFile(*context_, file).ok());
  ASSERT_TRUE(emptyRunTables(*context_).ok());
  EXPECT_EQ(*workRows(*context_, QStringLiteral("sArchivosDescargados")), 0);
  EXPECT_EQ(*workRows(*context_, QStringLiteral("sArchivosProcesados")), 0);
  ASSERT_TRUE(queueDownloads(*context_, {package("ARCHIVOS", 1, "f.zip")}, QStringLiteral("HTTP"), 1).ok());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT archivolocal FROM sArchivosDescargados")) && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("Actualizaciones\\f.zip"));
}

TEST_P(UpdateWindowStepsTest, TheUpdateRightByHost) {
  // No computer registered yet: the first one may update.
  EXPECT_TRUE(*hasUpdateRight(*context_, QStringLiteral("CAJA1")));
  exec(QStringLiteral(
      "INSERT INTO sComputadoras (nombrecomputadora, ip, derechoact) VALUES ('Caja1  ', '', 1)"));
  exec(QStringLiteral(
      "INSERT INTO sComputadoras (nombrecomputadora, ip, derechoact) VALUES ('CAJA2', '', 0)"));
  struct Case {
    const char* host;
    bool right;
  } const cases[] = {{"CAJA1", true}, {"caja1 ", true}, {"CAJA2", false}, {"CAJA3", false}, {"CAJA", false}};
  for (const Case& c : cases) {
    const auto right = hasUpdateRight(*context_, QString::fromLatin1(c.host));
    ASSERT_TRUE(right.ok());
    EXPECT_EQ(*right, c.right) << c.host;
  }
}

ORVEK_INSTANTIATE_BACKENDS(UpdateWindowStepsTest);

}  // namespace
}  // namespace orvek::admin
