/*
 * Builds the main frame on a SQLite file in a temporary folder and follows its access row from
 * opening to closing. Both tests use the same database file, and each frame adds a row, so the
 * second test counts on the first one having run and left its row closed. User messages go to a
 * sink that gathers them in a list, which the first test expects to be empty at its end.
 */
#include <QAction>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/messages.h"
#include "data/schema_kit.h"
#include "shell/ui/frame_main.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/program_main.h"
#include "shell/ui/user_message.h"

using namespace orvek;

// The frame built on a real (SQLite) database as start-up hands it over.
class FrameMainTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QStringList messages_;

  // Makes a new session on the same folder each time, so the database content carries over between
  // tests. The tests hold the session until the frame is deleted, as createMainFrame is handed
  // only a reference.
  std::unique_ptr<shell::StartupSession> session() {
    auto s = std::make_unique<shell::StartupSession>();
    s->workingFolder = folder_.path();
    s->positions = std::make_unique<shell::WindowPositions>(folder_.filePath("orvekSQL.INI"));
    s->positions->open();
    s->events = std::make_unique<shell::WindowEventService>();
    s->database.driver = QStringLiteral("sqlite");
    s->database.database = folder_.filePath("orvek.db");
    return s;
  }

  // Returns the states of all access rows in number order, joined by single spaces: one closed and
  // one open row give "CERRADO ABIERTO".
  QString accessStates() {
    QString states;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
      db.setDatabaseName(folder_.filePath("orvek.db"));
      db.open();
      QSqlQuery q(db);
      q.exec("SELECT estado FROM gaccesos ORDER BY consecutivo");
      while (q.next()) states += q.value(0).toString().trimmed() + ' ';
    }
    QSqlDatabase::removeDatabase("probe");
    return states.trimmed();
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    // Set before the first session is made, so that the key file lies in the temporary folder and
    // goes away with it.
    qputenv("ORVEK_KEY_FILE", folder_.filePath("secret.key").toUtf8());
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
    auto s = session();
    auto ctx = data::DataContext::open(data::orvekDictionary(), s->database, "setup");
    QVERIFY(ctx.ok());
    QVERIFY(data::ensureTables(**ctx).ok());
  }

  void startsWithCaptionLauncherAndAccessRowThenClosesIt() {
    auto s = session();
    QWidget* w = shell::createMainFrame(*s);
    QVERIFY(w);
    auto* frame = qobject_cast<shell::MainFrame*>(w);
    QVERIFY(frame);
    frame->show();
    QCOMPARE(frame->windowTitle(), QStringLiteral("ORVEK              VERSION [ 1.0.0.0]"));
    // The launcher alone is open at the start, which is why the browse below makes the count 2.
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(frame->mdiArea()->subWindowList().first()->objectName(), QStringLiteral("VentMenuVertical"));
    QCOMPARE(accessStates(), QStringLiteral("ABIERTO"));

    // The tariff browse opens from the menu once; a second start brings it forward.
    QAction* browse = frame->menuAction(QStringLiteral("Consulta de Fracciones Arancelarias Mexicanas"));
    QVERIFY(browse->isEnabled());
    QVERIFY(!frame->menuAction(QStringLiteral("Cotizador de Impuestos"))->isEnabled());
    browse->trigger();
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);
    QVERIFY(frame->isWindowOpen(QStringLiteral("BrowseFraccionesMexicanasNew")));
    browse->trigger();
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);
    QVERIFY(frame->close());
    // Checked before the frame is deleted, so it is the close, not the destructor, that must have
    // marked the row.
    QCOMPARE(accessStates(), QStringLiteral("CERRADO"));
    delete frame;
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void aMessageThatEndsTheProgramClosesTheFrameFirst() {
    auto s = session();
    QWidget* frame = shell::createMainFrame(*s);
    QVERIFY(frame);
    frame->show();
    // The leading "CERRADO" is the row left by the previous test.
    QCOMPARE(accessStates(), QStringLiteral("CERRADO ABIERTO"));
    data::endProgram(data::ShownMessage{26, data::MessageLevel::Ends, "Error de Acceso", "x", "Main"});
    // Polled, because the frame may still be visible when endProgram returns and close only once
    // events are handled.
    QTRY_VERIFY(!frame->isVisible());
    QCOMPARE(accessStates(), QStringLiteral("CERRADO CERRADO"));
    delete frame;
  }
};

QTEST_MAIN(FrameMainTest)
#include "frame_main_qtest.moc"
