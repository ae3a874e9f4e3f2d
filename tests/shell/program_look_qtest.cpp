// What every window of the program shares: its icon and Spanish texts, also
// in Qt's own dialogs and the standard buttons.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "platform/ui/message_box.h"
#include "shell/ui/program_icon.h"

using namespace orvek::shell;

class ProgramLookTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowShowsTheProgramsIcon() {
    installProgramLook();
    QVERIFY(!programIcon().isNull());
    QCOMPARE(QApplication::windowIcon().cacheKey(), programIcon().cacheKey());
    QMdiArea area;
    QMdiSubWindow* sub = area.addSubWindow(new QLabel(QStringLiteral("ventana")));
    area.show();
    QCOMPARE(sub->windowIcon().cacheKey(), programIcon().cacheKey());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sistema"), QStringLiteral("texto"),
                    QMessageBox::Ok);
    QCOMPARE(box.windowIcon().cacheKey(), programIcon().cacheKey());
  }

  // A box left without title gets the program's name from the window
  // system, in capitals; a titled box is wide enough to show its title whole.
  void boxesAreNamedOrvekAndWideEnoughForTheirTitle() {
    installProgramLook();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ORVEK"));
    const QString title = QStringLiteral("Cambios no seran Realizados!");
    QMessageBox box(QMessageBox::Question, title, QString::fromUtf8("¿Desea Ud.cancelar?"),
                    QMessageBox::Yes | QMessageBox::No);
    orvek::platform::fitTitle(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), title);
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY2(box.width() >= QFontMetrics(bold).horizontalAdvance(title) + 100,
             qPrintable(QStringLiteral("%1").arg(box.width())));
  }

  void messageBoxesAndQtsDialogsSpeakSpanish() {
    installProgramLook();
    installProgramLook();  // a second call changes nothing
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sistema"),
                    QStringLiteral("El Sistema ya esta ejecutándose.."), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("Aceptar"));

    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_es.qm")))
      QSKIP("Qt's Spanish translations (Debian package qt6-translations-l10n) are not installed");
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    for (const QPushButton* b : files.findChildren<QPushButton*>()) texts << b->text();
    for (const QLabel* l : files.findChildren<QLabel*>()) texts << l->text();
    QVERIFY2(texts.contains(QStringLiteral("&Abrir")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(QStringLiteral("Cancelar")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(QStringLiteral("Ver en:")), qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
  }
};

QTEST_MAIN(ProgramLookTest)
#include "program_look_qtest.moc"
