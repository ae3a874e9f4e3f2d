#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "shell/ui/window_placement.h"
#include "shell/window_positions.h"

using namespace orvek::shell;

// A window that keeps its placement finds it again at its next opening.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placementIsSavedAtCloseAndRestoredAtTheNextOpening() {
    QTemporaryDir dir;
    WindowPositions positions(dir.filePath("orvekSQL.INI"));
    QVERIFY(positions.open().ok());
    {
      QWidget first;
      keepWindowPlacement(&first, QStringLiteral("SelectFraccionesMex"), &positions);
      first.setGeometry(120, 90, 400, 300);
      first.show();
      QVERIFY(QTest::qWaitForWindowExposed(&first));
      first.close();
    }
    const auto saved = positions.restore(QStringLiteral("SelectFraccionesMex"));
    QVERIFY(saved.has_value());
    QCOMPARE(saved->geometry.size(), QSize(400, 300));

    QWidget second;
    keepWindowPlacement(&second, QStringLiteral("SelectFraccionesMex"), &positions);
    QCOMPARE(second.geometry().size(), QSize(400, 300));
    QVERIFY(!positions.restore(QStringLiteral("VentBuscarFracciones")).has_value());
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_qtest.moc"
