#include <memory>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "output/ui/vent_print_tarifa.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/test_database.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/select_fracciones_mex.h"

using namespace orvek;

// The printed tariff opened from the frame's menu, its line fields looking
// lines up in the tariff-line picker.
class PrintedTariffFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenuItemStartsTheWindowAndItsLookupUsesTheTariffPicker() {
    shell::registerProgramWindows(selected_, nullptr);
    QStringList messages;
    shell::setUserMessageSink([&messages](const QString& t, const QString& x) { messages << t + '|' + x; });
    test::TestDatabase database(test::Backend::Sqlite);
    QVERIFY(database.available());
    QCOMPARE(tariff::fixture::build(database.db()), QString());
    int started = 0;
    shell::MainFrame::Hooks hooks;
    hooks.contextFor = [&](bool isStarted) -> std::shared_ptr<data::DataContext> {
      started += isStarted ? 1 : 0;
      return std::make_shared<data::DataContext>(data::orvekDictionary(), database.db());
    };
    shell::MainFrame frame(hooks);
    frame.show();

    QAction* item = frame.menuAction(QString::fromUtf8("Impresión de Tarifa Arancelaria"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(started, 1);
    QMdiSubWindow* sub = frame.mdiArea()->activeSubWindow();
    QVERIFY(sub);
    auto* window = qobject_cast<output::VentPrintTarifa*>(sub->widget());
    QVERIFY(window);

    // The line's button opens the tariff-line picker on the field's line.
    window->firstLine()->setText(QStringLiteral("01012999"));
    QString startedOn;
    QTimer::singleShot(0, [&startedOn] {
      auto* picker = qobject_cast<tariff::SelectFraccionesMex*>(QApplication::activeModalWidget());
      if (!picker) return;
      QTRY_VERIFY(picker->list()->currentIndex().isValid());
      startedOn = picker->list()->currentIndex().siblingAtColumn(1).data().toString();
      picker->list()->setCurrentIndex(picker->list()->model()->index(0, 2));
      QTest::mouseClick(picker->chooseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window->lookupButton(window->firstLine()), Qt::LeftButton);
    QCOMPARE(startedOn, QStringLiteral("01012999"));
    QCOMPARE(window->firstLine()->text(), QStringLiteral("01012101"));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
  }

 private:
  tariff::FraccionSeleccionada selected_;
};

QTEST_MAIN(PrintedTariffFrameTest)
#include "printed_tariff_frame_qtest.moc"
