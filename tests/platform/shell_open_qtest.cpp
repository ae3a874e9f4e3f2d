/*
 * Runs OpenWithShell from the call to the message the user would see. The first test replaces all
 * three hooks and runs once for each data row, recording the URLs opened and the messages
 * reported. The second replaces just the report hook and puts small scripts on the PATH, so the
 * built-in lookup and opener take part. ScopedShellOpenHooks installs the hooks and puts the
 * former ones back when its block ends.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "platform/ui/shell_open.h"
#include "support/test_files.h"

using namespace orvek::platform;

class ShellOpenTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs the two slots by name: the one ending in _data fills the table, and the other
  // runs once for each row.
  void reportsOrOpens_data();
  void reportsOrOpens();
  void theDesktopFindingNoProgramIsReported();
};

// A row may expect a URL, a message, both or neither. "opener fails" expects both, since the URL
// is handed over before the failure is known. "web address" opens although its association is 0,
// because addresses skip that check.
void ShellOpenTest::reportsOrOpens_data() {
  QTest::addColumn<QString>("target");   // "@" stands for the test folder
  QTest::addColumn<int>("association");  // 1 yes, 0 no, -1 unknown
  QTest::addColumn<bool>("openerStarts");
  QTest::addColumn<QString>("opened");   // URL given to the opener, empty: none
  QTest::addColumn<QString>("message");  // empty: no message
  QTest::newRow("existing document") << "@\\Documentos\\LEY.rtf  " << 1 << true
                                     << "file://@/Documentos/ley.rtf"
                                     << "";
  QTest::newRow("unknown association")
      << "@/Documentos/ley.rtf" << -1 << true << "file://@/Documentos/ley.rtf"
      << "";
  // The message keeps the backslashes of the target, while the URLs in other rows use the path
  // found on disk.
  QTest::newRow("missing file") << "@\\Documentos\\falta.pdf" << 1 << true << ""
                                << "File not found\r\n@\\Documentos\\falta.pdf";
  QTest::newRow("missing folder") << "@\\NoHay\\falta.pdf " << 1 << true << ""
                                  << "Path not found\r\n@\\NoHay\\falta.pdf";
  QTest::newRow("no program") << "@/Documentos/ley.rtf" << 0 << true << ""
                              << "No program associated with this file\r\n@/Documentos/ley.rtf";
  QTest::newRow("opener fails")
      << "@/Documentos/ley.rtf" << 1 << false << "file://@/Documentos/ley.rtf"
      << "Out of memory or file is corrupt when running program\r\n@/Documentos/ley.rtf";
  QTest::newRow("web address") << "https://www.dof.gob.mx/" << 0 << true << "https://www.dof.gob.mx/"
                               << "";
}

void ShellOpenTest::reportsOrOpens() {
  QFETCH(QString, target);
  QFETCH(int, association);
  QFETCH(bool, openerStarts);
  QFETCH(QString, opened);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QString base = QDir(dir.path()).canonicalPath();
  QVERIFY(orvek::test::writeAll(base + QStringLiteral("/Documentos/ley.rtf"), "{\\rtf1}"));
  target.replace(QLatin1Char('@'), base);
  opened.replace(QLatin1Char('@'), base);
  message.replace(QLatin1Char('@'), base);

  QWidget owner;
  QList<QUrl> urls;
  QStringList messages;
  QWidget* reportedOwner = nullptr;
  ShellOpenHooks hooks;
  hooks.open = [&](const QUrl& u) {
    urls << u;
    return openerStarts;
  };
  hooks.report = [&](QWidget* o, const QString& text) {
    reportedOwner = o;
    messages << text;
  };
  hooks.hasAssociation = [&](const QString&) -> std::optional<bool> {
    // The column is an int because a bool has no third value for "the desktop cannot tell".
    if (association < 0) return std::nullopt;
    return association == 1;
  };
  {
    // The hooks refer to local variables of this test, so they must be gone before those are. The
    // block ends right after the call.
    ScopedShellOpenHooks scoped(hooks);
    OpenWithShell(&owner, target);
  }
  // Compares counts first: a URL opened twice, or a message where none is due, fails here, and
  // first() below is not reached on an empty list.
  QCOMPARE(urls.size(), opened.isEmpty() ? 0 : 1);
  if (!opened.isEmpty()) QCOMPARE(urls.first(), QUrl(opened));
  QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
  if (!message.isEmpty()) {
    QCOMPARE(messages.first(), message);
    QCOMPARE(reportedOwner, &owner);
  }
  // The hooks are put back when the scope ends.
  QVERIFY(shellOpenHooks().open);
  QVERIFY(shellOpenHooks().report);
}

// The desktop says it has a program for CSV files, but its opener (xdg-open,
// here a script on the PATH) ends finding none: the user is told so.
void ShellOpenTest::theDesktopFindingNoProgramIsReported() {
  QTemporaryDir dir;
  const QString base = QDir(dir.path()).canonicalPath();
  // The folder name has a space in it, so the path must reach the opener as one piece.
  const QString csv = base + QStringLiteral("/Archivos CSV/hoja.csv");
  QVERIFY(orvek::test::writeAll(csv, "a,b\r\n"));
  // Its output names a program, so the lookup made before opening does not end the matter.
  QVERIFY(orvek::test::writeAll(base + QStringLiteral("/bin/xdg-mime"), "#!/bin/sh\necho hoja.desktop\n"));
  // Ends with status 3, which must be reported as no associated program rather than as a general
  // failure.
  QVERIFY(orvek::test::writeAll(base + QStringLiteral("/bin/xdg-open"), "#!/bin/sh\nexit 3\n"));
  // A written file is not executable by itself, and without that right the scripts would be passed
  // over.
  for (const char* tool : {"xdg-mime", "xdg-open"})
    QVERIFY(QFile::setPermissions(base + QStringLiteral("/bin/") + QLatin1String(tool),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QByteArray path = qgetenv("PATH");
  // Placed first, so that these scripts are found before any installed tools of the same name.
  qputenv("PATH", QFile::encodeName(base + QStringLiteral("/bin:")) + path);

  QWidget owner;
  QStringList messages;
  QWidget* reportedOwner = nullptr;
  // The other two hooks are not set here, which leaves opening and lookup to the program's own
  // code.
  ShellOpenHooks hooks;
  hooks.report = [&](QWidget* o, const QString& text) {
    reportedOwner = o;
    messages << text;
  };
  {
    ScopedShellOpenHooks scoped(hooks);
    OpenWithShell(&owner, csv);
    // The opener's end may be noticed only after OpenWithShell has returned, so this runs the
    // event loop for up to 20 seconds. It has to stay inside the block, while the report hook is
    // still installed.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
  }
  // Put back before the comparisons, because a QCOMPARE that fails leaves the function at once.
  qputenv("PATH", path);
  QCOMPARE(messages.first(), QStringLiteral("No program associated with this file\r\n") + csv);
  QCOMPARE(reportedOwner, &owner);
}

// The tests create widgets, which need the QApplication set up here. The class is declared in a
// .cpp file, so its moc output is included below.
QTEST_MAIN(ShellOpenTest)
#include "shell_open_qtest.moc"
