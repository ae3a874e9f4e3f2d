/*
 * Stops and restarts a PostgreSQL server under an open tariff browse, to prove that a failed read
 * is not shown as a line without permits. init() starts a server of its own, fills it with the
 * fixture and builds the window context on a named connection; cleanup() takes these down in the
 * reverse order. The single test reads two known lines, stops the server, changes rows, starts it
 * again and repeats the reads, then does the same with opening the window. Messages arrive on two
 * routes, the context's list and the recording reporter, and the test looks at both.
 */
#include <memory>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QtTest>

#include "data/connection.h"
#include "data/messages.h"
#include "support/private_postgres.h"
#include "support/recording_error_reporter.h"
#include "support/window_test.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"

using namespace orvek::tariff;
using orvek::data::ScopedRecordingReporter;
using orvek::test::eventually;
using orvek::test::PrivatePostgres;
using orvek::test::rowWith;

// The tariff browse on a PostgreSQL server of the test's own, stopped and
// started again while the browse is open.
class LostServerTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aLostServerIsNeverTakenForALineWithoutPermits();

 private:
  BrowseFraccionesMexicanasNewWindow* openBrowse();
  // Makes `sysId` the current row and waits for its details; the window's
  // messages of that row change.
  QStringList changeRow(BrowseFraccionesMexicanasNewWindow* w, int sysId);

  // Owned by the test and declared first, so it is also destroyed after the other members.
  std::unique_ptr<PrivatePostgres> server_;
  // Empty until init() gets as far as connecting; cleanup() relies on that.
  QString connection_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  // Filled through context_ and cleared by changeRow(), so it holds the messages of the latest row
  // change.
  QStringList messages_;
};

namespace {

const QString kNoPermit =
    QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Importación.");

// Deletes at once rather than through the event loop, so the window is gone before cleanup()
// removes its connection. openBrowse() switches off deletion on close, which leaves this delete as
// the one that frees it.
void closeBrowse(BrowseFraccionesMexicanasNewWindow* w) {
  w->close();
  delete w;
}

}  // namespace

// Where the server cannot run, the test is skipped with the server's own reason, before any
// connection is named.
void LostServerTest::init() {
  server_ = std::make_unique<PrivatePostgres>();
  if (!server_->available()) QSKIP(qPrintable(server_->reason()));
  orvek::data::ConnectionSettings settings;
  settings.driver = QStringLiteral("postgresql");
  settings.server = QStringLiteral("127.0.0.1");
  settings.port = server_->port();
  settings.database = QStringLiteral("postgres");
  settings.user = QStringLiteral("postgres");
  settings.connectTimeoutSeconds = 5;
  connection_ = QStringLiteral("lost-server-window");
  auto db = orvek::data::openConnection(settings, connection_);
  QVERIFY2(db.ok(), qPrintable(db ? QString() : db.error().text()));
  const QString error = fixture::build(*db);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  context_ = fixture::recordingWindowContext(*db, selected_, messages_);
}

// The order is needed: windows first, then the context, then the connection, and the server last.
// Qt expects no use of a connection to be left when removeDatabase() is called.
void LostServerTest::cleanup() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* browse = qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w)) closeBrowse(browse);
  context_ = TariffWindowContext{};
  if (!connection_.isEmpty()) {
    // The false keeps Qt from opening the connection again just to close it, which matters when
    // the server is down. The temporary handle is gone by the end of this statement, before the
    // removal.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
  server_.reset();
}

// A list that is not read in time gives a warning, not a failure, because the test also opens the
// browse while the server is stopped.
BrowseFraccionesMexicanasNewWindow* LostServerTest::openBrowse() {
  auto* w = BrowseFraccionesMexicanasNewWindow::open(context_);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  // the main list is read in the background
  if (!eventually([w] { return w->listReady() && !w->busy(); })) qWarning("main list not read");
  return w;
}

// Returns the messages of the change, so an empty list means a clean read. A missing row or a
// timeout comes back as a text in the same list, so that a comparison with an empty list fails and
// prints the reason.
QStringList LostServerTest::changeRow(BrowseFraccionesMexicanasNewWindow* w, int sysId) {
  messages_.clear();
  const int row = rowWith(&w->browse().model(), static_cast<int>(MainColumn::SysId), QString::number(sysId));
  if (row < 0) return {QStringLiteral("no row %1 in the list").arg(sysId)};
  w->mainList()->setCurrentIndex(w->browse().model().index(row, static_cast<int>(MainColumn::FraccionPunto)));
  if (!eventually([&] { return !w->busy(); })) return {QStringLiteral("details not read")};
  return messages_;
}

// A failed query and a line without permits both yield no rows; the window has to tell them apart,
// as the second means "No requiere" and the first must not.
void LostServerTest::aLostServerIsNeverTakenForALineWithoutPermits() {
  // Installed before the window opens, so it catches the messages and any request to end the
  // program for the whole test.
  ScopedRecordingReporter recording;
  auto* w = openBrowse();
  QCOMPARE(w->browse().model().rowCount() > 0, true);
  // The line that needs a permit, and one that needs none.
  QCOMPARE(changeRow(w, 7), QStringList());
  QVERIFY(w->informacionGeneral()->toPlainText().contains(QStringLiteral("Permiso previo de SE.")));
  QCOMPARE(changeRow(w, 6), QStringList());
  QVERIFY(w->informacionGeneral()->toPlainText().contains(kNoPermit));

  QVERIFY2(server_->stop(), qPrintable(server_->reason()));
  const QString unread = QString::fromUtf16(orvek::data::kUnreadDetails);
  // The current row is 6 at this point, so 7, 6, 7 makes every step a real change of row. Starting
  // with 6 would leave the index where it is.
  for (int sysId : {7, 6, 7}) {
    const QStringList shown = changeRow(w, sysId);
    // One message for the row change, in the driver's words.
    QCOMPARE(shown.size(), 1);
    // A bare "Error" is not enough: the text must be longer than 30 characters and must not end in
    // ": Error", so that the cause reaches the user.
    QVERIFY2(!shown.front().trimmed().endsWith(QStringLiteral(": Error")) && shown.front().size() > 30,
             qPrintable(shown.front()));
    const QString info = w->informacionGeneral()->toPlainText();
    // Two conditions: the statement that nothing is required must be absent, and the text for
    // unread details must be present. An empty box would pass the first alone.
    QVERIFY2(!info.contains(QStringLiteral("No requiere")), qPrintable(info));
    QVERIFY2(info.contains(unread), qPrintable(info));
  }
  QCOMPARE(recording.programEnds(), 0);

  QVERIFY2(server_->start(), qPrintable(server_->reason()));
  // The next row change reads again, without a restart.
  QCOMPARE(changeRow(w, 6), QStringList());
  // The loop ended on row 7, hence 6 comes first here, again a real change.
  QVERIFY(w->informacionGeneral()->toPlainText().contains(kNoPermit));
  QCOMPARE(changeRow(w, 7), QStringList());
  QVERIFY(w->informacionGeneral()->toPlainText().contains(QStringLiteral("Permiso previo de SE.")));
  QVERIFY(!w->informacionGeneral()->toPlainText().contains(unread));

  // Opening the browse while the server is down informs and does not end the program.
  QVERIFY2(server_->stop(), qPrintable(server_->reason()));
  closeBrowse(w);
  // Clears both records, so that what is checked below comes from opening the window and not from
  // the earlier row changes.
  recording.reporter().clear();
  messages_.clear();
  w = openBrowse();
  QCOMPARE(recording.programEnds(), 0);
  for (const orvek::data::ShownMessage& m : recording.reporter().messages())
    QVERIFY2(m.level != orvek::data::MessageLevel::Ends, qPrintable(m.text));
  // The failure may be reported on either route, but it must be reported on one of them.
  QVERIFY(!messages_.isEmpty() || !recording.reporter().messages().isEmpty());
  closeBrowse(w);

  // Once it is back, the browse opens on the same connection and shows the line.
  QVERIFY2(server_->start(), qPrintable(server_->reason()));
  // Cleared again, so the failed opening does not count against this one, which must bring no
  // message at all.
  messages_.clear();
  recording.reporter().clear();
  w = openBrowse();
  QCOMPARE(messages_, QStringList());
  QVERIFY(recording.reporter().messages().isEmpty());
  QCOMPARE(changeRow(w, 7), QStringList());
  QVERIFY(w->informacionGeneral()->toPlainText().contains(QStringLiteral("Permiso previo de SE.")));
}

// The test class is declared in this source file, so its generated moc code is included at the
// end.
QTEST_MAIN(LostServerTest)
#include "lost_server_qtest.moc"
