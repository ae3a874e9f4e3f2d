/*
 * Drives the connection dialog with simulated clicks and keys and checks what each way through it
 * leaves behind: the dialog's result and size, the ini file, the user messages and the database.
 * The tests take their collaborators from services(), which ties the dialog to one temporary
 * folder and to testConnection(); a test that needs other behaviour changes its own copy. An
 * attempt ends asynchronously, so after a press the test waits on a spy of attemptFinished, whose
 * first argument tells success. The folder and messages_ are shared by the tests, and init() must
 * empty both before each one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/ini_file.h"
#include "platform/program_paths.h"
#include "shell/connection_probe.h"
#include "shell/connection_settings.h"
#include "shell/ui/connection_dialog.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_event_service.h"
#include "shell/window_positions.h"
#include "support/test_database.h"
#include "support/test_files.h"

using namespace orvek::shell;
using orvek::platform::IniFile;

namespace {

// Looks the table up in sqlite_master over a connection of its own. A file that cannot be opened
// and a query that fails both count as "no table". SQLite's default open mode may create a missing
// file, so a check that a file is absent has to use QFile::exists() instead.
bool sqliteHasTable(const QString& file, const QString& table) {
  bool found = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :n"));
      q.bindValue(QStringLiteral(":n"), table);
      found = q.exec() && q.next();
    }
  }
  // The inner block has already destroyed db and q. Qt warns about a connection that is still in
  // use when it is removed while such handles live, and the name has to be free again for the next
  // call.
  QSqlDatabase::removeDatabase(QStringLiteral("probe"));
  return found;
}

}  // namespace

// The private slots are the tests. Qt Test finds them through the meta-object, and a slot whose
// name ends in _data fills the table of rows for the slot it is named after.
class ConnectionDialogTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object, so the path stays the same for the whole run and only the
  // contents change between tests.
  QTemporaryDir dir_;
  // Entries have the form "title|text", so a message without a title starts with the bar; the
  // tests on failed attempts look for "|Err202: ".
  QStringList messages_;

  // Sets just the folder and the tester. The position store, the event service and the two hooks
  // for a missing database stay as ConectarServices leaves them until a test fills them in. The
  // tester captures the folder by value and not the test object, so it depends on nothing but its
  // own copy wherever and whenever the dialog runs it.
  ConectarServices services() {
    ConectarServices s;
    s.workingFolder = dir_.path();
    const QString folder = dir_.path();
    s.tester = [folder](const ConnectionSettings& settings) { return testConnection(settings, folder); };
    return s;
  }
  QString iniPath() const { return dir_.filePath(QStringLiteral("Orvek.ini")); }

  // Waits for the dialog's next test to finish; true when it succeeded.
  static bool waitForAttempt(ConnectionDialog& dialog, QSignalSpy& spy) {
    // QSignalSpy::wait() notices only emissions that come after the call. An attempt that has
    // already ended would otherwise cost the full 30 seconds and be reported as a failure.
    if (spy.isEmpty() && !spy.wait(30000)) return false;
    Q_UNUSED(dialog);
    // Taking the entry out empties the spy again, so the same spy can serve a second attempt on
    // the same dialog.
    return spy.takeFirst().at(0).toBool();
  }

 private slots:
  // Qt Test calls this before each test function and before each row of a data-driven one, so a
  // row never sees the ini or database of the row before it.
  void init() {
    QVERIFY(dir_.isValid());
    qputenv("ORVEK_KEY_FILE", dir_.filePath(QStringLiteral("secret.key")).toLocal8Bit());
    // removeRecursively() deletes the folder itself as well as its contents, so it has to be made
    // again under the same path before a test writes into it.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    messages_.clear();
    setUserMessageSink(
        [this](const QString& title, const QString& text) { messages_ << title + QLatin1Char('|') + text; });
  }
  // Runs after a failed test too, so the sink, which captures the test object, is replaced before
  // the next test begins.
  void cleanup() { setUserMessageSink({}); }

  void emptyIniConnectsToTheSqliteDefaultAndWritesEveryKey() {
    // SQLite takes a file of zero bytes as an empty database. Without the file the attempt would
    // be refused, because a missing database is not created by connecting.
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(dir_.path()), QByteArray()));
    ConnectionDialog dialog(services());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Conectarse a Servidor SQL..."));
    QCOMPARE(dialog.versionText(), QStringLiteral("VERSION [0.0.0.0]"));
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    // Checked straight after the click, with no event loop in between: the press starts the
    // attempt and returns while it is still under way.
    QVERIFY(dialog.connecting());
    QVERIFY(waitForAttempt(dialog, spy));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));

    auto ini = IniFile::open(iniPath());
    QVERIFY(ini.ok());
    // The lists are compared element by element, so the keys must also be written in the order of
    // connectionSettingKeys(). Password is the one key expected to be left out.
    QStringList expected = connectionSettingKeys();
    expected.removeAll(QStringLiteral("Password"));
    QCOMPARE(ini->keys(QStringLiteral("FM3MSS")), expected);
    QCOMPARE(ini->value(QStringLiteral("FM3MSS"), QStringLiteral("Driver")), QStringLiteral("sqlite"));
    QCOMPARE(ini->value(QStringLiteral("FM3MSS"), QStringLiteral("DatabaseName")),
             QStringLiteral("orvek.db"));
    // The file began empty, so the table can only have been made by the attempt.
    QVERIFY(sqliteHasTable(orvek::test::sqliteDatabaseFile(dir_.path()), QStringLiteral("gMSSQLFile")));
  }

  void autoLogonConnectsWithoutAPress() {
    QVERIFY(orvek::test::writeAll(iniPath(), "[FM3MSS]\r\nAutoLogon=1\r\nDatabaseName=auto.db\r\n"));
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(dir_.path(), QStringLiteral("auto.db")),
                                  QByteArray()));
    ConnectionDialog dialog(services());
    // The spy is attached before show(), because here the attempt starts without a press and a
    // later spy could miss its end.
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    dialog.show();
    QVERIFY(waitForAttempt(dialog, spy));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(sqliteHasTable(orvek::test::sqliteDatabaseFile(dir_.path(), QStringLiteral("auto.db")),
                           QStringLiteral("gMSSQLFile")));
  }

  void cancelLeavesTheIniUnchangedAndRejects_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
  }

  // Every way of leaving other than a proven connection counts as "Cancelar".
  void cancelLeavesTheIniUnchangedAndRejects() {
    QFETCH(int, way);
    // The text is compared byte for byte afterwards. Writing the same values back in another
    // layout, adding a key or dropping the comment line would fail the test as well as a changed
    // value.
    const QByteArray before = "[FM3MSS]\r\nServer=x\r\nPort=15\r\n; comment\r\n";
    QVERIFY(orvek::test::writeAll(iniPath(), before));
    ConnectionDialog dialog(services());
    dialog.show();
    if (way == 0) QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
    if (way == 2) dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(orvek::test::readAll(iniPath()), before);
    QVERIFY(!QFile::exists(orvek::test::sqliteDatabaseFile(dir_.path())));
  }

  void leavingWhileConnectingAbandonsTheAttempt_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
  }

  // A server that does not answer keeps the test waiting: "Cancelar", Escape or
  // the close box give the attempt up and the dialog is back to editing; a
  // second "Cancelar" ends as ever.
  void leavingWhileConnectingAbandonsTheAttempt() {
    QFETCH(int, way);
    // Shared between the test and the tester's lambda, so the semaphore still exists if an
    // abandoned attempt wakes up after this function has returned.
    auto release = std::make_shared<QSemaphore>();
    ConectarServices s = services();
    s.tester = [release](const ConnectionSettings&) {
      release->acquire();
      return orvek::Status();
    };
    ConnectionDialog dialog(s);
    // Gives a permit on any exit, including the early return of a failed QVERIFY, so the tester is
    // not left blocked for good. It is declared after the dialog and therefore runs before the
    // dialog is destroyed. When the test has already released once, the extra permit simply finds
    // no taker.
    const auto unblock = qScopeGuard([release] { release->release(); });
    dialog.show();
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog.connecting());
    // The dialog shrinks while it connects: 42 dialog units against 100 in the folded editing
    // state, which has to be back after the attempt is abandoned.
    QCOMPARE(dialog.heightInDialogUnits(), 42);
    if (way == 0) QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
    if (way == 2) dialog.close();
    // The tester still holds its thread at this point. The dialog has to return to editing at once
    // and report failure exactly once, without waiting for the attempt to end.
    QVERIFY(!dialog.connecting());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.heightInDialogUnits(), 100);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
    // the abandoned attempt ending later changes nothing
    release->release();
    // Runs the event loop, so a late result has the chance to arrive. The spy was emptied above,
    // and anything in it now would come from the abandoned attempt.
    QTest::qWait(50);
    QCOMPARE(spy.size(), 0);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void enterOnTheFocusedCancelButtonCancels() {
    ConnectionDialog dialog(services());
    dialog.show();
    // A widget gets keyboard focus only in the active window, and the change may take a few events
    // to arrive, hence the wait before the key is sent.
    QApplication::setActiveWindow(&dialog);
    dialog.cancelButton()->setFocus();
    QVERIFY(QTest::qWaitFor([&dialog] { return dialog.cancelButton()->hasFocus(); }));
    QTest::keyClick(dialog.cancelButton(), Qt::Key_Return);
    QVERIFY(!dialog.connecting());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The folder held no ini at the start, so cancelling must not write one with default values
    // either.
    QVERIFY(!QFile::exists(iniPath()));
  }

  // A database file that is not there is not made in passing: the refusal names
  // it and its folder and offers a new, empty one.
  void aMissingDatabaseIsMadeOnlyWhenTheUserAsksForIt() {
    QVERIFY(orvek::test::writeAll(iniPath(), "[FM3MSS]\r\nDatabaseName=orvke.db\r\n"));
    ConectarServices s = services();
    const QString folder = dir_.path();
    // These two hooks are what let the dialog offer a new database: one returns the path of a
    // missing file, the other creates it. Both work on the same folder as the tester.
    s.missingDatabase = [folder](const ConnectionSettings& c) { return missingSqliteDatabase(c, folder); };
    s.createDatabase = [folder](const ConnectionSettings& c) { return createSqliteDatabase(c, folder); };
    QStringList asked;
    // The sink reads this by reference, so setting it to true further down changes the reply to
    // the second question without installing another sink.
    bool answer = false;
    const auto previous = setUserQuestionSink([&](const QString& title, const QString& text) {
      asked << title + QLatin1Char('|') + text;
      return answer;
    });
    // The sink refers to asked and answer, which are locals. The guard is declared after them and
    // so puts the previous sink back before they are destroyed, even when a check fails early.
    const auto restore = qScopeGuard([previous] { setUserQuestionSink(previous); });
    ConnectionDialog dialog(s);
    dialog.show();
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    // Declining the question ends the attempt as a failed one, and the checks below make sure that
    // no file was made and the dialog is editable again.
    QVERIFY(!waitForAttempt(dialog, spy));
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(QStringLiteral("Sistema|Err202: 2 Archivo no encontrado :: La base de datos "
                                                "\"orvke.db\" no existe en la carpeta \"%1\".")
                                     .arg(QDir::toNativeSeparators(orvek::platform::databaseFolder(folder)))),
             qPrintable(asked[0]));
    QVERIFY(
        asked[0].endsWith(QString::fromUtf8("¿Desea crear una base de datos nueva y vacía con ese nombre?")));
    QVERIFY(!QFile::exists(orvek::test::sqliteDatabaseFile(dir_.path(), QStringLiteral("orvke.db"))));
    QVERIFY(!dialog.connecting());
    QVERIFY(dialog.isVisible());

    answer = true;
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QVERIFY2(waitForAttempt(dialog, spy), qPrintable(messages_.join(QLatin1Char('\n'))));
    // The question comes again on the second press; the earlier "no" is not remembered.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(sqliteHasTable(orvek::test::sqliteDatabaseFile(dir_.path(), QStringLiteral("orvke.db")),
                           QStringLiteral("gMSSQLFile")));
    // Covers both presses: the refusal is shown as a question alone and is not repeated as a
    // message.
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
  }

  void optionsButtonFoldsAndUnfolds() {
    ConnectionDialog dialog(services());
    dialog.show();
    QCOMPARE(dialog.heightInDialogUnits(), 100);
    QCOMPARE(dialog.buttonsTopInDialogUnits(), 74);
    auto* server = dialog.findChild<QLineEdit*>(QStringLiteral("Server"));
    QVERIFY(server && !server->isVisible());
    const int collapsedHeight = dialog.height();
    QTest::mouseClick(dialog.optionsButton(), Qt::LeftButton);
    // Unfolding adds 122 dialog units to the height (100 to 222) and moves the buttons down by the
    // same 122 (74 to 196), so they keep their 26 units from the bottom edge.
    QCOMPARE(dialog.heightInDialogUnits(), 222);
    QCOMPARE(dialog.buttonsTopInDialogUnits(), 196);
    QVERIFY(server->isVisible());
    QVERIFY(dialog.height() > collapsedHeight);
    QCOMPARE(dialog.optionsButton()->text(), QStringLiteral("Opciones <<"));
    QTest::mouseClick(dialog.optionsButton(), Qt::LeftButton);
    QCOMPARE(dialog.heightInDialogUnits(), 100);
    QCOMPARE(dialog.buttonsTopInDialogUnits(), 74);
    // Compares pixels as well as dialog units, so folding back must not leave a rounding
    // difference behind.
    QCOMPARE(dialog.height(), collapsedHeight);
    QCOMPARE(dialog.optionsButton()->text(), QStringLiteral("Opciones >>"));
  }

  void enterMovesToTheNextFieldInsteadOfConnecting() {
    ConnectionDialog dialog(services());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The Server field is hidden while the options are folded, and a hidden widget cannot take the
    // focus.
    QTest::mouseClick(dialog.optionsButton(), Qt::LeftButton);
    auto* server = dialog.findChild<QLineEdit*>(QStringLiteral("Server"));
    server->setFocus();
    QVERIFY(QTest::qWaitFor([server] { return server->hasFocus(); }));
    QTest::keyClick(server, Qt::Key_Return);
    QVERIFY(!server->hasFocus());
    QVERIFY(!dialog.connecting());
  }

  void failedAttemptShowsTheNumberedErrorAndReturnsToEditing() {
    // A database file name that leaves the working folder is refused.
    QVERIFY(orvek::test::writeAll(iniPath(), "[FM3MSS]\r\nDatabaseName=../fuera.db\r\n"));
    ConnectionDialog dialog(services());
    dialog.show();
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QVERIFY(!waitForAttempt(dialog, spy));
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(QStringLiteral("|Err202: ")), qPrintable(messages_[0]));
    QVERIFY(!dialog.connecting());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.heightInDialogUnits(), 100);
    // The database name stands outside the folding area, so it can be corrected while the dialog
    // is at its folded height of 100.
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("DatabaseName"))->isVisible());
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("../fuera.db"))));
    // The settings of the attempt stay saved.
    QCOMPARE(IniFile::open(iniPath())->value(QStringLiteral("FM3MSS"), QStringLiteral("Driver")),
             QStringLiteral("sqlite"));
  }

  void postgresWrongPasswordThenRightOneCreatesSchemaAndTable() {
    const auto server = orvek::test::postgresServer();
    if (!server) QSKIP("no PostgreSQL test server");
    orvek::test::TestDatabase database(orvek::test::Backend::Postgres);
    QVERIFY2(database.available(), qPrintable(database.unavailableReason()));

    // The last arg() call fills %3, %4 and %5 in one pass, so a percent sequence inside the user
    // name or password is not taken for a placeholder. The wrong password is the right one behind
    // "incorrecta-", so a search for the right one finds either of them.
    const QByteArray ini = QStringLiteral(
                               "[FM3MSS]\r\nDriver=postgresql\r\nServer=%1\r\nPort=%2\r\nUserName=%3\r\n"
                               "DatabaseName=%4\r\nSchemaName=orvek_prueba\r\nRememberPassword=1\r\n"
                               "Password=incorrecta-%5\r\n")
                               .arg(server->host)
                               .arg(server->port)
                               .arg(server->user, database.databaseName(), server->password)
                               .toUtf8();
    QVERIFY(orvek::test::writeAll(iniPath(), ini));
    ConnectionDialog dialog(services());
    dialog.show();
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QVERIFY(!waitForAttempt(dialog, spy));
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(QStringLiteral("|Err202: 90 ")), qPrintable(messages_[0]));
    QVERIFY2(messages_[0].contains(QStringLiteral("password authentication failed")),
             qPrintable(messages_[0]));
    QVERIFY2(!messages_[0].contains(server->password), "the message holds the password");
    // The ini came in with a readable password and RememberPassword=1. The attempt must have
    // replaced that text even though the login failed.
    QVERIFY2(!orvek::test::readAll(iniPath()).contains("incorrecta"), "password kept in clear");

    // The same dialog, the right password typed in the options area.
    QTest::mouseClick(dialog.optionsButton(), Qt::LeftButton);
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
    password->setText(server->password);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QVERIFY2(waitForAttempt(dialog, spy), qPrintable(messages_.join(QLatin1Char('\n'))));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QSqlQuery q(database.db());
    // PostgreSQL folds unquoted names to lower case, so the table is looked up as gmssqlfile. The
    // query runs on the test database's own connection, not on the dialog's.
    QVERIFY(
        q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                              "'orvek_prueba' AND table_name = 'gmssqlfile'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // The two checks belong together: the password is not readable in the file, yet loading the
    // settings gives it back unchanged.
    QVERIFY(!orvek::test::readAll(iniPath()).contains(server->password.toUtf8()));
    auto saved = IniFile::open(iniPath());
    QCOMPARE(loadConnectionSettings(*saved).password, server->password);
  }

  void positionIsRestoredOnTheDesktopAndSavedAfterSuccess() {
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(dir_.path()), QByteArray()));
    WindowPositions positions(dir_.filePath(QStringLiteral("orvekSQL.INI")));
    QVERIFY(positions.open().ok());
    // A place far beyond any usual desktop, as a window might have after a screen was removed. The
    // dialog has to bring it back into view instead of opening there.
    QVERIFY(
        positions.save(QStringLiteral("Conectar"), WindowPlacement{QRect(50000, 40000, 10, 10), false}).ok());
    WindowEventService events;
    ConectarServices s = services();
    // The dialog receives plain pointers. Both objects are declared before it and so outlive it.
    s.positions = &positions;
    s.events = &events;
    ConnectionDialog dialog(s);
    // Holds before show(): the dialog registers for the end-of-session message while it is being
    // constructed.
    QVERIFY(events.isAlerted(&dialog, AlertMessage::QueryEndSession));
    dialog.show();
    const QRect desktop = QApplication::primaryScreen()->availableGeometry();
    QVERIFY2(desktop.contains(dialog.frameGeometry().topLeft()), "restored off the visible desktop");
    QSignalSpy spy(&dialog, &ConnectionDialog::attemptFinished);
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    QVERIFY(waitForAttempt(dialog, spy));
    const auto saved = positions.restore(QStringLiteral("Conectar"));
    QVERIFY(saved.has_value());
    // The saved place is where the dialog really stood, so the entry of 50000, 40000 has been
    // overwritten.
    QCOMPARE(saved->geometry.topLeft(), dialog.frameGeometry().topLeft());
  }
};

// The class with Q_OBJECT is defined in a source file, so moc's output has to be included after it
// for the meta-object to be compiled.
QTEST_MAIN(ConnectionDialogTest)
#include "connection_dialog_qtest.moc"
