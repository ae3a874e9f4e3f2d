#include <functional>

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "platform/ui/called_window.h"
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

  // A called dialog keeps its place however it ends: its own buttons accept or
  // reject it (it is hidden before anything else), or the title bar closes it.
  void aCalledDialogKeepsItsPlaceHoweverItEnds() {
    const struct {
      const char* name;
      std::function<void(QDialog&)> end;
    } cases[] = {{"accept", [](QDialog& d) { d.accept(); }},
                 {"reject", [](QDialog& d) { d.reject(); }},
                 {"close", [](QDialog& d) { d.close(); }},
                 {"done", [](QDialog& d) { d.done(7); }}};
    for (const auto& c : cases) {
      QTemporaryDir dir;
      WindowPositions positions(dir.filePath("orvekSQL.INI"));
      QVERIFY(positions.open().ok());
      QWidget caller;
      QDialog dialog(&caller);
      keepWindowPlacement(&dialog, QStringLiteral("VentBuscarSinonimo"), &positions);
      const QRect placed(140, 110, 420, 310);
      QTimer::singleShot(0, &dialog, [&] {
        dialog.setGeometry(placed);
        c.end(dialog);
      });
      dialog.exec();
      const auto saved = positions.restore(QStringLiteral("VentBuscarSinonimo"));
      QVERIFY2(saved.has_value(), c.name);
      QVERIFY2(saved->geometry.size() == placed.size(), c.name);

      // The next opening finds that place.
      QDialog again(&caller);
      keepWindowPlacement(&again, QStringLiteral("VentBuscarSinonimo"), &positions);
      QVERIFY2(again.geometry().size() == placed.size(), c.name);
    }
  }

  // A window shown inside the modal frame of a called window keeps that
  // frame's place when it closes itself ("Salir").
  void aWindowInsideACalledFrameKeepsTheFramesPlace() {
    QTemporaryDir dir;
    WindowPositions positions(dir.filePath("orvekSQL.INI"));
    QVERIFY(positions.open().ok());
    auto* window = new QWidget;
    keepWindowPlacement(window, QStringLiteral("UpdateFracciones"), &positions);
    QSize frameSize;
    QTimer::singleShot(0, window, [&] {
      window->window()->resize(430, 320);
      frameSize = window->window()->size();
      window->close();
    });
    orvek::platform::runCalledWindow(window, nullptr);
    const auto saved = positions.restore(QStringLiteral("UpdateFracciones"));
    QVERIFY(saved.has_value());
    QCOMPARE(saved->geometry.size(), frameSize);
  }

  // A window inside the MDI area keeps the place of its frame window there,
  // never an empty one, and a maximised frame window leaves the saved place as it was.
  void aWindowInsideTheMdiAreaKeepsItsFramesPlace() {
    QTemporaryDir dir;
    WindowPositions positions(dir.filePath("orvekSQL.INI"));
    QVERIFY(positions.open().ok());
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QRect placed(60, 40, 500, 360);
    for (bool maximise : {false, true}) {
      auto* window = new QWidget;
      window->setAttribute(Qt::WA_DeleteOnClose);
      keepWindowPlacement(window, QStringLiteral("BrowseFraccionesUSA"), &positions);
      QMdiSubWindow* sub = area.addSubWindow(window);
      sub->show();
      sub->setGeometry(placed);
      if (maximise) sub->showMaximized();
      sub->close();
      const auto saved = positions.restore(QStringLiteral("BrowseFraccionesUSA"));
      QVERIFY(saved.has_value());
      QCOMPARE(saved->geometry, placed);
      QVERIFY(!saved->maximized);
    }
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_qtest.moc"
