#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "admin/bulk_data_file.h"
#include "admin/bulk_format.h"
#include "admin/package_verifier.h"
#include "admin/ui/vent_g_actualizacion_sistema.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/ini_file.h"
#include "platform/windows1252.h"
#include "support/loopback_servers.h"
#include "support/test_database.h"
#include "support/update_packages.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::admin;
using test::Backend;

namespace {

constexpr int kDay = 81619;  // 15 June 2024
const QString kPackage = QStringLiteral("20240616-001kavel_log.zip");

// The package of a bulk load of sFracciones: its data-update file, the format (every column of the
// table) and the native data file of `rows` lines; `cut` bytes are cut off the data file's end.
std::vector<test::PackageEntry> bulkPackage(int rows, int cut = 0) {
  const data::TableDef* def = data::orvekDictionary().table("sFracciones");
  const BulkFormat format = localBulkFormat(*def, {});
  const BulkFormatCheck check = checkBulkFormat(format, int(def->fields.size()));
  BulkDataWriter writer(check.fields);
  QByteArray data;
  for (int i = 1; i <= rows; ++i) {
    std::vector<BulkValue> row(def->fields.size());
    row[size_t(def->fieldIndex("SYSID"))] = BulkValue::ofNumber(QString::number(i));
    row[size_t(def->fieldIndex("FRACCION"))] =
        BulkValue::ofText(QStringLiteral("0101%1").arg(i, 4, 10, QChar('0')));
    row[size_t(def->fieldIndex("ADVIMPONUM"))] = BulkValue::ofNumber("15.00");
    data += writer.row(row);
  }
  data.chop(cut);
  const QByteArray log = platform::toWindows1252(QStringLiteral(
      "<\\sentenciasql>DELETE FROM sFracciones<sentenciasql/>\r\n"
      "<\\bulk insert sql><tabla><sFracciones><datos><fracc.dat><formato><fracc.fmt><bulk insert sql/>\r\n"));
  return {{"20240616-001kavel_log.log", log}, {"fracc.dat", data}, {"fracc.fmt", writeBulkFormat(format)}};
}

}  // namespace

// "&Actualizar" with the real package pass over a loopback HTTP source: a signed package holding a
// bulk load is fetched, checked, unpacked and applied, on SQLite and PostgreSQL.
class UpdateBulkRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    QVERIFY(keys_.isValid());
    qputenv("ORVEK_KEY_FILE", keys_.filePath(QStringLiteral("user.key")).toUtf8());
    test::clearProxyEnvironment();
    const auto [publicKey, secretKey] = PackageVerifier::newKeyPair();
    publicKey_ = publicKey;
    secretKey_ = secretKey;
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    site_ = std::make_unique<QTemporaryDir>();
    http_ = std::make_unique<test::LoopbackServer>();
    if (!http_->startHttp(site_->path())) QSKIP(qPrintable(http_->reason()));
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    for (const char* label : {"sConfiguracion", "sComputadoras", "gAccesos", "sArchivosDescargados",
                              "sArchivosProcesados", "sFracciones"})
      QVERIFY(context_->ensureTable(*data::orvekDictionary().table(QString::fromLatin1(label))).ok());
    QVERIFY(ensureConfigurationRow(*context_).ok());
    folder_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<QTemporaryDir>();
    QVERIFY(platform::writeIniValue(folder_->filePath("Orvek.ini"), "PAQUETES", "ClavePublica",
                                    QString::fromLatin1(publicKey_))
                .ok());
    exec(QStringLiteral("UPDATE sConfiguracion SET rutaservidor = '%1', tipoactualizacion = 'HTTP', "
                        "paginahttp = 'http://127.0.0.1:%2/', fechaultimaact = %3, consecutivoact = 5")
             .arg(server_->path())
             .arg(http_->port())
             .arg(kDay));
    PendingPackage p;
    p.tipo = QStringLiteral("INFORMACION");
    p.nivel = 4;
    p.fecha = kDay + 1;
    p.extension = QStringLiteral("zip");
    p.archivoRemoto = kPackage;
    p.consecutivoAct = 1;
    queues_ = UpdateQueues{};
    queues_.packages = {p};
    messages_.clear();
  }

  void cleanup() {
    window_.reset();
    http_.reset();
    context_.reset();
    database_.reset();
  }

  void aSignedBulkLoadIsAppliedAndEndsOnTheSuccessPage() {
    offer(bulkPackage(3));
    VentGActualizacionSistema* w = open();
    w->continuar();
    QCOMPARE(w->page(), 3);
    w->actualizar();
    QTRY_COMPARE_WITH_TIMEOUT(w->page(), 6, 60000);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QCOMPARE(column("SELECT fraccion FROM sFracciones ORDER BY sysid"),
             QStringLiteral("01010001 01010002 01010003"));
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay + 1));
    QCOMPARE(column("SELECT consecutivoact FROM sConfiguracion"), QStringLiteral("1"));
    QCOMPARE(column("SELECT count(*) FROM sArchivosProcesados"), QStringLiteral("0"));
  }

  void aBrokenBulkLoadEndsOnTheErrorPageWithNothingLoaded() {
    offer(bulkPackage(3, 2));
    VentGActualizacionSistema* w = open();
    w->continuar();
    w->actualizar();
    QTRY_COMPARE_WITH_TIMEOUT(w->page(), 8, 60000);
    QVERIFY(w->errorList()->topLevelItemCount() >= 2);
    QVERIFY2(w->errorList()->topLevelItem(0)->text(1).startsWith(
                 QStringLiteral("Error al interpretar BULK INSERT ")),
             qPrintable(w->errorList()->topLevelItem(0)->text(1)));
    QCOMPARE(column("SELECT count(*) FROM sFracciones"), QStringLiteral("0"));
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay));
    QCOMPARE(column("SELECT consecutivoact FROM sConfiguracion"), QStringLiteral("5"));
  }

 private:
  void offer(const std::vector<test::PackageEntry>& entries) {
    const QString path = site_->filePath(kPackage);
    QCOMPARE(test::makeZip(path, entries), QString());
    QCOMPARE(test::signPackage(path, secretKey_), QString());
  }

  VentGActualizacionSistema* open() {
    UpdateWindowContext c;
    c.data = context_;
    c.programFolder = folder_->path();
    c.queues = &queues_;
    c.accessNumber = 2;
    c.hostName = QStringLiteral("CAJA1");
    c.now = [] { return QDateTime(QDate(2024, 6, 15), QTime(9, 0)); };
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    window_ = std::make_unique<VentGActualizacionSistema>(c);
    window_->show();
    return window_.get();
  }

  void exec(const QString& statement) { test::execOrFail(database_->db(), statement); }
  QString column(const char* statement) {
    return test::joinedColumn(database_->db(), QString::fromLatin1(statement));
  }

  QTemporaryDir keys_;
  QByteArray publicKey_;
  QByteArray secretKey_;
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<QTemporaryDir> site_;
  std::unique_ptr<test::LoopbackServer> http_;
  std::shared_ptr<data::DataContext> context_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> server_;
  std::unique_ptr<VentGActualizacionSistema> window_;
  UpdateQueues queues_;
  QStringList messages_;
};

QTEST_MAIN(UpdateBulkRunTest)
#include "update_bulk_run_qtest.moc"
