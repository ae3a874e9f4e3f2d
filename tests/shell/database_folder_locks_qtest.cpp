// SQLite beside other programs: the program's file dialogs list the database
// folder without touching the database files, so SQLite's POSIX locks (which
// any close of such a file in this process would drop) stay, and another
// process writing the same database leaves the program's write-ahead log alone.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "data/connection.h"
#include "platform/ini_file.h"
#include "platform/program_paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/name_only_icon_provider.h"
#include "shell/connection_probe.h"
#include "shell/connection_settings.h"
#include "support/demo_database.h"
#include "support/test_files.h"
#include "support/window_test.h"

using namespace orvek;

namespace {

// Names the connection both when it is opened and when it is removed, so the two uses must agree.
constexpr char kProgram[] = "programa";

// Inode of a file, 0 when it does not exist.
quint64 inodeOf(const QString& path) {
  struct stat st {};
  // Any failure of stat gives 0, not just a missing file, which is why the test checks the log's
  // inode against 0 before comparing it later.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_ino;
}

// The POSIX locks this process holds on the file (its lines in /proc/locks).
int locksHeldOn(const QString& path) {
  const quint64 inode = inodeOf(path);
  // Locks are matched by process id, so those of the child process or of other programs are not
  // counted.
  const QByteArray pid = QByteArray::number(::getpid());
  int held = 0;
  const QList<QByteArray> lines = test::readAll(QStringLiteral("/proc/locks")).split('\n');
  for (const QByteArray& line : lines) {
    // The kernel pads its columns with blanks; simplified() reduces each run to one so that the
    // fields land at fixed positions. A request still waiting for a lock has an arrow as its
    // second field and is therefore skipped.
    const QList<QByteArray> f = line.simplified().split(' ');
    // "1: POSIX ADVISORY READ <pid> <major>:<minor>:<inode> <start> <end>"
    if (f.size() < 6 || f[1] != "POSIX" || f[4] != pid) continue;
    // The sixth field has the form 08:01:1234, and its third part, 1234 here, is the inode in
    // decimal.
    if (f[5].split(':').value(2).toULongLong() == inode) ++held;
  }
  return held;
}

// Returns the first column of the first row, trimmed. A statement that fails or yields no row
// comes back as a text naming it, so the comparison that receives it fails with a readable
// message. The query ends with the call and leaves no open cursor on the connection.
QString scalar(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery q(db);
  if (!q.exec(statement) || !q.next()) return QStringLiteral("falló: ") + statement;
  return q.value(0).toString().trimmed();
}

}  // namespace

class DatabaseFolderLocksTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before any test opens a dialog, because the last test expects Qt's own dialogs to be
  // covered too.
  void initTestCase() { platform::guardFileListings(); }

  // The run: a file dialog lists the database folder while the program
  // holds the database; another SQLite client then writes and closes it.
  void listingTheDatabaseFolderKeepsTheProgramsLocks() {
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // Only the driver is given; the database name then comes from the default for sqlite.
    QVERIFY(test::writeAll(work.filePath(QStringLiteral("Orvek.ini")), "[FM3MSS]\r\nDriver=sqlite\r\n"));
    // One insert for the child to apply. Its row is looked up later through the key MEX and the
    // description Mexico.
    QVERIFY(test::writeAll(work.filePath(QStringLiteral("hijo.log")),
                           "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n"));
    const QString tool = QDir(test::toolFolder()).filePath(QStringLiteral("orvek_apply_updates"));
    // The second writer has to be a real process: POSIX locks belong to a process and never
    // conflict within it, so a second connection in this one would not show whether they were
    // lost.
    auto applyInChild = [&] {
      return test::runProcess(tool, {work.filePath(QStringLiteral("hijo.log"))}, work.path());
    };

    // The program's connection, found and opened as the program does.
    auto ini = platform::IniFile::open(work.filePath(QStringLiteral("Orvek.ini")));
    QVERIFY(ini.ok());
    const shell::ConnectionSettings connection = shell::loadConnectionSettings(*ini);
    // The order matters: the folder is prepared first, then the database is created in it, and
    // only then are the data settings built from the same connection.
    QVERIFY(shell::prepareSqliteDatabaseFolder(connection, work.path()).ok());
    QVERIFY(shell::createSqliteDatabase(connection, work.path()).ok());
    const auto settings = shell::toDataSettings(connection, work.path());
    QVERIFY(settings.ok());
    const QString file = settings->database;
    const QString folder = platform::databaseFolder(work.path());
    // Makes sure the folder the dialog will list is really the one holding the open database;
    // otherwise the lock counts would prove nothing.
    QCOMPARE(QFileInfo(file).absolutePath(), folder);
    {
      // The opened result and its copy db live only in this block, so no handle is left when
      // removeDatabase is called after it.
      auto opened = data::openConnection(*settings, QString::fromLatin1(kProgram));
      if (!opened.ok()) QFAIL(qPrintable(opened.error().text()));
      QSqlDatabase db = *opened;
      test::execOrFail(db, QStringLiteral("CREATE TABLE prueba (origen TEXT)"));
      test::execOrFail(db, QStringLiteral("INSERT INTO prueba VALUES ('programa 1')"));
      // The -wal and -shm files inspected below exist only in write-ahead mode.
      QCOMPARE(scalar(db, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
      const QString wal = file + QStringLiteral("-wal");
      const QString shm = file + QStringLiteral("-shm");
      // The inode identifies the log itself, not just its name. The last SQLite connection to
      // close deletes the log, and a client could take itself for the last one if this process had
      // lost its locks; a log created afterwards would be another file.
      const quint64 walInode = inodeOf(wal);
      QVERIFY(walInode != 0);
      // Counts taken before the dialog opens serve as the baseline for those taken while it shows
      // the folder.
      const int shmLocks = locksHeldOn(shm);
      const int fileLocks = locksHeldOn(file);
      QVERIFY2(shmLocks > 0, "SQLite holds its shared-memory lock while connected");

      // The dialog opens on the working folder; the user goes into the database folder.
      const QString kept = QDir::currentPath();
      QDir::setCurrent(work.path());
      // A failed check inside the callback leaves only the callback, so its findings go out
      // through these variables and are judged once the dialog has closed.
      bool listed = false;
      bool sawDatabase = false;
      // No real count is -1, so a callback that ended early cannot pass as an unchanged number of
      // locks.
      int shmLocksWhileListed = -1;
      int fileLocksWhileListed = -1;
      // Registered before askFileName, which blocks until the dialog is closed; the callback runs
      // while that call is still waiting.
      test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(work.path()).absolutePath());
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The spy must exist before setDirectory, or a quick directoryLoaded signal would be
        // missed.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder);
        // The model reads folders in the background and may also report the one the dialog started
        // in, so the wait looks for the database folder's own path.
        listed = test::eventually([&] {
          for (const auto& args : std::as_const(loaded))
            if (QDir(args.value(0).toString()) == QDir(folder)) return true;
          return false;
        });
        const QModelIndex entry = model->index(file);
        // A filled type column shows that the entry was actually processed, not merely named in
        // the model.
        sawDatabase = entry.isValid() && !model->type(entry).isEmpty();
        shmLocksWhileListed = locksHeldOn(shm);
        fileLocksWhileListed = locksHeldOn(file);
      });
      platform::askFileName(nullptr, QStringLiteral("Abrir"), QString(), QString(), false);
      // Restored before the checks, since a failing one returns from the test at once and would
      // leave the process in the temporary folder.
      QDir::setCurrent(kept);
      QVERIFY(listed);
      QVERIFY2(sawDatabase, "the list showed the database file with its type");
      QCOMPARE(shmLocksWhileListed, shmLocks);
      QCOMPARE(fileLocksWhileListed, fileLocks);

      // Another SQLite client opens, writes and closes the database.
      const test::ProcessRun child = applyInChild();
      QVERIFY2(child.exitCode == 0, qPrintable(child.output));
      QCOMPARE(inodeOf(wal), walInode);
      // Writing again through the old connection shows that it still works on the current log; the
      // count of 2 covers its own two rows, and the next query must see the child's row.
      test::execOrFail(db, QStringLiteral("INSERT INTO prueba VALUES ('programa 2')"));
      QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM prueba")), QStringLiteral("2"));
      QCOMPARE(scalar(db, QStringLiteral("SELECT DESC_E FROM gPaises WHERE CLAVEM3 = 'MEX'")),
               QStringLiteral("Mexico"));
      db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(kProgram));

    // Afterwards, from a connection of its own: both processes' rows, and a sound file.
    {
      // Opened under another name after the first connection is gone, so what it reads comes from
      // the files and not from state kept by the program's connection.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("despues"));
      db.setDatabaseName(file);
      QVERIFY(db.open());
      QCOMPARE(scalar(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
      QCOMPARE(test::joinedColumn(db, QStringLiteral("SELECT origen FROM prueba ORDER BY origen")),
               QStringLiteral("programa 1 programa 2"));
      QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM gPaises WHERE CLAVEM3 = 'MEX'")),
               QStringLiteral("1"));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("despues"));
  }

  // Both columns are relative to the working folder, and a dot stands for that folder itself. A
  // start inside BaseDatos moves up and keeps its file name: BaseDatos/lista.csv becomes
  // lista.csv, whether or not the file exists.
  void noDialogStartsInTheDatabaseFolder_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QStringLiteral(".");
    QTest::newRow("the folder") << QStringLiteral("BaseDatos") << QStringLiteral(".");
    QTest::newRow("the folder, with a slash") << QStringLiteral("BaseDatos/") << QStringLiteral(".");
    QTest::newRow("a step back into it") << QStringLiteral("PDFs/../BaseDatos") << QStringLiteral(".");
    QTest::newRow("a file in it") << QStringLiteral("BaseDatos/orvek.db") << QStringLiteral("orvek.db");
    QTest::newRow("a new file in it") << QStringLiteral("BaseDatos/lista.csv") << QStringLiteral("lista.csv");
    // The link has a different name, so the path must be resolved before it is compared.
    QTest::newRow("a link to it") << QStringLiteral("enlace") << QStringLiteral(".");
    QTest::newRow("a folder beside it") << QStringLiteral("PDFs") << QStringLiteral("PDFs");
    // Guards against comparing by mere prefix: BaseDatosVieja begins with BaseDatos but is another
    // folder and must stay unchanged.
    QTest::newRow("a name that only starts like it")
        << QStringLiteral("BaseDatosVieja/x.csv") << QStringLiteral("BaseDatosVieja/x.csv");
  }

  void noDialogStartsInTheDatabaseFolder() {
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir dir(work.path());
    QVERIFY(dir.mkpath(QStringLiteral("BaseDatos")) && dir.mkpath(QStringLiteral("PDFs")));
    QVERIFY(test::writeAll(dir.filePath(QStringLiteral("BaseDatos/orvek.db")), QByteArray()));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("BaseDatos")), dir.filePath(QStringLiteral("enlace"))));
    const QString kept = QDir::currentPath();
    // The expected fallback is the current folder, so it is set to the temporary one for the call.
    QDir::setCurrent(work.path());
    // An empty start is passed on as it is, because filePath would turn it into a path and the
    // empty case would go untested.
    const QString result = platform::fileDialogStart(start.isEmpty() ? start : dir.filePath(start));
    QDir::setCurrent(kept);
    QCOMPARE(QDir::cleanPath(result), QDir::cleanPath(dir.filePath(expected)));
  }

  // A file of the database folder is never handed to the caller, who would read
  // or write it: the choice is refused and the dialog asked again.
  void aChoiceInTheDatabaseFolderIsRefused() {
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString file = test::sqliteDatabaseFile(work.path());
    QVERIFY(test::writeAll(file, QByteArray()));
    const QString kept = QDir::currentPath();
    QDir::setCurrent(work.path());
    QString message;
    bool askedAgain = false;
    // The watchers are nested in the order the windows appear: first dialog, message box, second
    // dialog. Each one is registered before the accept that leads to the next window, since that
    // window may block until it is closed.
    test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
      test::whenShown<QMessageBox>(
          [&](QMessageBox* box) {
            message = box->text();
            test::whenShown<QFileDialog>([&askedAgain](QFileDialog*) { askedAgain = true; }, 200, 50);
            box->accept();
          },
          200, 50);
      dialog->selectFile(file);
      // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
      // possible, and as the function is virtual the file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    const QString chosen =
        platform::askFileName(nullptr, QStringLiteral("Abrir"), QString(), QString(), false);
    QDir::setCurrent(kept);
    // The second dialog ends without a choice, so the refused file must not come back as the
    // result.
    QCOMPARE(chosen, QString());
    QVERIFY2(message.contains(QStringLiteral("está en la carpeta de la base de datos (BaseDatos)")),
             qPrintable(message));
    QVERIFY(askedAgain);
  }

  // Qt's own dialogs (the print dialog's file-name completer and its "..." file
  // dialog) list names only too, once the guard is in place.
  void qtsOwnFileListsListNamesOnly() {
    QPrinter printer;
    QPrintDialog print(&printer);
    QList<QFileSystemModel*> models;
    // The models are children of the print dialog, which stays in scope, so the pointers collected
    // while it is shown are still valid after exec returns.
    test::whenShown<QPrintDialog>(
        [&models](QPrintDialog* shown) { models = shown->findChildren<QFileSystemModel*>(); });
    print.exec();
    QVERIFY2(!models.isEmpty(), "the print dialog's file-name completer");
    for (QFileSystemModel* model : std::as_const(models))
      QCOMPARE(model->iconProvider(),
               static_cast<QAbstractFileIconProvider*>(platform::NameOnlyIconProvider::instance()));

    const QAbstractFileIconProvider* provider = nullptr;
    bool nonNative = false;
    // The provider is kept only as an address to compare after the dialog has gone; it is not used
    // through this pointer.
    test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
      provider = dialog->iconProvider();
      // Either the dialog's option or the application attribute is enough. A native dialog would
      // not take its icons from the provider, so the comparison above would mean little without
      // this.
      nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog) ||
                  QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    });
    QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a archivo"));
    QCOMPARE(provider,
             static_cast<const QAbstractFileIconProvider*>(platform::NameOnlyIconProvider::instance()));
    QVERIFY(nonNative);
  }
};

QTEST_MAIN(DatabaseFolderLocksTest)
#include "database_folder_locks_qtest.moc"
