#include "admin/update_transfer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/loopback_servers.h"
#include "support/test_files.h"

namespace orvek::admin {
namespace {

const QString kPassword = QStringLiteral("Clave-Secreta-9");

struct Outcome {
  bool done = false;
  QString command;
  QByteArray listing;
  int code = 0;
  QString text;
};

// Runs one request and waits for its outcome (a signal, never a sleep).
template <typename Start>
Outcome run(UpdateTransfer& transfer, Start start) {
  Outcome out;
  QEventLoop loop;
  QObject::connect(&transfer, &UpdateTransfer::commandDone, &loop,
                   [&](const QString& c, const QByteArray& l) {
                     out = {true, c, l, 0, {}};
                     loop.quit();
                   });
  QObject::connect(&transfer, &UpdateTransfer::failed, &loop,
                   [&](const QString& c, int code, const QString& t) {
                     out = {false, c, {}, code, t};
                     loop.quit();
                   });
  start();
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(&transfer, nullptr, &loop, nullptr);
  return out;
}

class UpdateTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::clearProxyEnvironment();
    ASSERT_TRUE(source.isValid() && local.isValid());
    writeFile(source.filePath(QStringLiteral("indice.log")), "-24.7.0.0-orvek.ver|3\r\n");
    QByteArray big(300000, 'x');
    for (int i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i % 251);
    payload = big;
    writeFile(source.filePath(QStringLiteral("-24.7.0.0-orvek.ver")), payload);
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString localPath(const QString& name) const {
    return local.filePath(QStringLiteral("Actualizaciones/") + name);
  }

  QTemporaryDir source;
  QTemporaryDir local;
  QByteArray payload;
};

TEST_F(UpdateTransferTest, HttpSavesWholeFilesAndFailuresLeaveNothing) {
  test::LoopbackServer http;
  if (!http.startHttp(source.path())) GTEST_SKIP() << http.reason().toStdString();
  const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(http.port());
  UpdateTransfer transfer;
  qint64 lastProgress = 0;
  QObject::connect(&transfer, &UpdateTransfer::progress,
                   [&](qint64 received, qint64) { lastProgress = received; });

  Outcome ok = run(transfer, [&] {
    transfer.fetchHttp(base + QStringLiteral("-24.7.0.0-orvek.ver"), localPath(QStringLiteral("p.ver")), {});
  });
  EXPECT_TRUE(ok.done) << ok.text.toStdString();
  EXPECT_EQ(ok.command, "fetch");
  EXPECT_EQ(test::readAll(localPath(QStringLiteral("p.ver"))), payload);
  EXPECT_EQ(lastProgress, payload.size());

  Outcome missing = run(transfer, [&] {
    transfer.fetchHttp(base + QStringLiteral("nada.log"), localPath(QStringLiteral("nada.log")), {});
  });
  EXPECT_FALSE(missing.done);
  EXPECT_EQ(missing.code, 22);  // CURLE_HTTP_RETURNED_ERROR
  EXPECT_TRUE(missing.text.contains(QStringLiteral("404"))) << missing.text.toStdString();

  Outcome refused = run(transfer, [&] {
    transfer.fetchHttp(
        QStringLiteral("http://127.0.0.1:%1/indice.log").arg(test::LoopbackServer::closedPort()),
        localPath(QStringLiteral("indice.log")), {});
  });
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.code, 7);  // CURLE_COULDNT_CONNECT

  test::SilentServer silent;
  UpdateHttpSettings quick;
  quick.idleTimeout = 100;
  Outcome timedOut = run(transfer, [&] {
    transfer.fetchHttp(QStringLiteral("http://127.0.0.1:%1/indice.log").arg(silent.port()),
                       localPath(QStringLiteral("indice.log")), quick);
  });
  EXPECT_FALSE(timedOut.done);
  EXPECT_EQ(timedOut.code, 28);  // CURLE_OPERATION_TIMEDOUT

  const QStringList left = QDir(local.filePath(QStringLiteral("Actualizaciones"))).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList({QStringLiteral("p.ver")}));
}

TEST_F(UpdateTransferTest, HttpThroughProxyWithSignIn) {
  test::LoopbackServer http;
  test::LoopbackServer proxy;
  if (!http.startHttp(source.path())) GTEST_SKIP() << http.reason().toStdString();
  if (!proxy.startProxy(QStringLiteral("juan"), kPassword)) GTEST_SKIP() << proxy.reason().toStdString();
  const QString url = QStringLiteral("http://127.0.0.1:%1/indice.log").arg(http.port());
  UpdateHttpSettings s;
  s.useProxy = true;
  s.proxyServer = QStringLiteral("127.0.0.1");
  s.proxyPort = proxy.port();
  s.useProxyAuth = true;
  s.proxyUser = QStringLiteral("juan");
  s.proxyPassword = kPassword;
  UpdateTransfer transfer;
  Outcome ok = run(transfer, [&] { transfer.fetchHttp(url, localPath(QStringLiteral("indice.log")), s); });
  EXPECT_TRUE(ok.done) << ok.text.toStdString();
  EXPECT_EQ(test::readAll(localPath(QStringLiteral("indice.log"))), "-24.7.0.0-orvek.ver|3\r\n");

  s.proxyPassword = QStringLiteral("otra");
  Outcome refused = run(transfer, [&] { transfer.fetchHttp(url, localPath(QStringLiteral("otro.log")), s); });
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.code, 22) << refused.text.toStdString();  // 401 or 407 from the proxy
  EXPECT_FALSE(refused.text.contains(kPassword));
  EXPECT_FALSE(QFile::exists(localPath(QStringLiteral("otro.log"))));
}

TEST_F(UpdateTransferTest, FtpListsAndGetsBinaryFiles) {
  QDir(source.path()).mkpath(QStringLiteral("paquetes/viejos"));
  QFile::copy(source.filePath(QStringLiteral("-24.7.0.0-orvek.ver")),
              source.filePath(QStringLiteral("paquetes/-24.7.0.0-orvek.ver")));
  test::LoopbackServer ftp;
  if (!ftp.startFtp(source.path(), QStringLiteral("juan"), kPassword))
    GTEST_SKIP() << ftp.reason().toStdString();
  UpdateFtpSettings s;
  s.server = QStringLiteral("127.0.0.1:%1").arg(ftp.port());
  s.user = QStringLiteral("juan");
  s.password = kPassword;
  s.folder = QStringLiteral("paquetes");
  UpdateTransfer transfer;
  Outcome listing = run(transfer, [&] { transfer.getDirListing(s); });
  ASSERT_TRUE(listing.done) << listing.text.toStdString();
  EXPECT_EQ(listing.command, "getdirlisting");
  EXPECT_TRUE(listing.listing.contains("-24.7.0.0-orvek.ver"));
  EXPECT_TRUE(listing.listing.contains("viejos"));

  Outcome got = run(transfer, [&] {
    transfer.getRemoteFile(s, QStringLiteral("-24.7.0.0-orvek.ver"), localPath(QStringLiteral("p.ver")));
  });
  ASSERT_TRUE(got.done) << got.text.toStdString();
  EXPECT_EQ(got.command, "getremotefile");
  EXPECT_EQ(test::readAll(localPath(QStringLiteral("p.ver"))), payload);

  s.password = QStringLiteral("mala");
  Outcome denied = run(transfer, [&] { transfer.getDirListing(s); });
  EXPECT_FALSE(denied.done);
  EXPECT_EQ(denied.code, 67);  // CURLE_LOGIN_DENIED
  EXPECT_FALSE(denied.text.contains(kPassword));
}

}  // namespace
}  // namespace orvek::admin
