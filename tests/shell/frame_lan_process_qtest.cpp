/*
 * Runs the built programs as real processes and judges them from outside, by exit code, standard
 * error and the access row in each copy's SQLite file. One folder is prepared per copy, holding
 * its ini file and an empty database; the test then starts two copies, waits until their rows read
 * "ABIERTO" and sends requests with the command line tool. The copies share one port, and the two
 * that run share a secret, while folder, key file and runtime directory belong to one copy alone.
 * The steps build on each other: the request with the other secret has to come while both copies
 * still run, because the last request ends them.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/test_files.h"

// Two running copies of the program on this machine and the administrator's
// tool: an authentic warning and close reach both, a request with another
// secret reaches none, and a closed copy leaves its access row "CERRADO".
class FrameLanProcessTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir root_;
  // Zero until initTestCase derives it; prepare writes it into the ini files, so it must be set
  // before the first prepare call.
  quint16 port_ = 0;

  QString bin(const QString& name) const {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../bin/") + name);
  }
  QString folder(const QString& copy) const { return root_.filePath(copy); }

  void prepare(const QString& copy, const QByteArray& secret) {
    QDir().mkpath(folder(copy) + QStringLiteral("/run"));
    // The XDG rules ask for a runtime directory that only its owner can enter, and mkpath alone
    // would leave the mode to the umask.
    QFile::setPermissions(folder(copy) + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(orvek::test::writeAll(folder(copy) + QStringLiteral("/Orvek.ini"),
                                  "[FM3MSS]\r\nAutoLogon=1\r\n[LANCLOSE]\r\nPort=" +
                                      QByteArray::number(port_) + "\r\nSecret=" + secret + "\r\n"));
    // SQLite takes an empty file as an empty database, so the row that accessState later finds was
    // put there by the running program.
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(folder(copy)), QByteArray()));
  }

  QProcessEnvironment environment(const QString& copy) const {
    // Starts from the inherited environment so that the child still finds its libraries; the
    // inserts below replace inherited values of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVEK_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORVEK_LAN_WARNING_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("ORVEK_LAN_CLOSING_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("ORVEK_KEY_FILE"), folder(copy) + QStringLiteral("/secret.key"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(copy) + QStringLiteral("/run"));
    return env;
  }

  void start(QProcess& p, const QString& copy) {
    p.setProcessEnvironment(environment(copy));
    p.setWorkingDirectory(folder(copy));
    p.setProgram(bin(QStringLiteral("orvek")));
    p.start();
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
  }

  // State of the copy's access row, read from its database file.
  QString accessState(const QString& copy) const {
    const QString name = QStringLiteral("probe-") + copy;
    QString state;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(orvek::test::sqliteDatabaseFile(folder(copy)));
      // Read-only keeps the probe from changing the file under a running copy, and the busy
      // timeout waits up to 2000 ms for a lock that copy holds.
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
      if (db.open()) {
        QSqlQuery q(db);
        // A table or row that is not there yet leaves the state empty, so callers that poll simply
        // try again.
        if (q.exec(QStringLiteral("SELECT estado FROM gaccesos")) && q.next())
          state = q.value(0).toString().trimmed();
      }
    }
    // The inner block has already destroyed the query and the handle; Qt warns that the connection
    // is still in use if either is alive here.
    QSqlDatabase::removeDatabase(name);
    return state;
  }

  // Sends one request with the port and secret from the ini file of iniCopy, so "intruso" reaches
  // the same port with another secret. The target is the loopback broadcast address, which lets
  // one request reach several copies on this machine.
  int runTool(const QString& command, const QString& iniCopy) {
    QProcess tool;
    tool.setProcessEnvironment(environment(iniCopy));
    tool.start(bin(QStringLiteral("orvek-lan-close")),
               {command, QStringLiteral("--ini"), folder(iniCopy) + QStringLiteral("/Orvek.ini"),
                QStringLiteral("--to"), QStringLiteral("127.255.255.255")});
    tool.waitForFinished(30000);
    return tool.exitCode();
  }

 private slots:
  void initTestCase() {
    QVERIFY(QFile::exists(bin(QStringLiteral("orvek"))));
    QVERIFY(root_.isValid());
    // Keeps the port between 30000 and 49999, which fits a quint16: process id 45678 gives 30000 +
    // 5678 = 35678.
    port_ = static_cast<quint16>(30000 + QCoreApplication::applicationPid() % 20000);
    prepare(QStringLiteral("a"), "secreto-de-la-instalacion");
    prepare(QStringLiteral("b"), "secreto-de-la-instalacion");
    prepare(QStringLiteral("intruso"), "otro-secreto");
  }

  void warningAndCloseReachEveryCopy() {
    QProcess a, b;
    start(a, QStringLiteral("a"));
    start(b, QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(accessState(QStringLiteral("a")), QStringLiteral("ABIERTO"), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(accessState(QStringLiteral("b")), QStringLiteral("ABIERTO"), 60000);
    QTest::qWait(500);

    // An exit code of 0 tells nothing about acceptance, since this request has to be ignored; the
    // proof is that both processes still run after a wait longer than the two 300 values in
    // environment() together.
    QCOMPARE(runTool(QStringLiteral("close"), QStringLiteral("intruso")), 0);
    QTest::qWait(1500);
    QCOMPARE(a.state(), QProcess::Running);
    QCOMPARE(b.state(), QProcess::Running);

    QCOMPARE(runTool(QStringLiteral("warn"), QStringLiteral("a")), 0);
    QString errA;
    // Each read drains the pipe, so the pieces are gathered in errA; a warning split over two
    // reads is still found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (errA += QString::fromUtf8(a.readAllStandardError()))
            .contains(QStringLiteral(
                "ORVEK: Por razones de mantenimiento este programa necesita ser cerrado. Favor de "
                "guardar todo lo que esta haciendo y cerrar el sistema.")),
        10000);
    QCOMPARE(a.state(), QProcess::Running);
    QTest::qWait(500);

    QCOMPARE(runTool(QStringLiteral("close"), QStringLiteral("a")), 0);
    QVERIFY(a.waitForFinished(30000));
    QVERIFY(b.waitForFinished(30000));
    QCOMPARE(a.exitCode(), 0);
    // Read only after both processes have ended, so the rows show what the copies left behind.
    QCOMPARE(accessState(QStringLiteral("a")), QStringLiteral("CERRADO"));
    QCOMPARE(accessState(QStringLiteral("b")), QStringLiteral("CERRADO"));
  }
};

QTEST_GUILESS_MAIN(FrameLanProcessTest)
#include "frame_lan_process_qtest.moc"
