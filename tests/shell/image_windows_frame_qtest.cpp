#include <memory>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "shell/ui/window_registry.h"
#include "support/test_database.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_imagenes.h"

using namespace orvek;
using test::Backend;

Q_DECLARE_METATYPE(Backend)

// The image browse opened the way the user opens it (the frame's menu, its
// F10, the launcher's image button) and its "Ver " handing the line to the
// older tariff browse, here a stand-in registered under its name.
class ImageWindowsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() {
    QTest::addColumn<Backend>("backend");
    QTest::newRow("SQLite") << Backend::Sqlite;
    QTest::newRow("PostgreSQL") << Backend::Postgres;
  }

  void initTestCase() {
    shell::registerProgramWindows(selected_, nullptr);
    shell::WindowRegistry::instance().add(QStringLiteral("BrowseFraccionesMexicanas"),
                                          [this](const shell::WindowRequest& request) -> QWidget* {
                                            olderStarted_ << request.started;
                                            auto* w = new QLabel(selected_.value());
                                            w->setObjectName(QStringLiteral("olderBrowse"));
                                            return w;
                                          });
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    QCOMPARE(tariff::fixture::createTable(*frameContext_, "sImagenes"), QString());
    QCOMPARE(tariff::fixture::insert(database_->db(), "sImagenes",
                                     {{"CONSECUTIVO", 3}, {"FRACCION", QString("01012101")}}),
             QString());
    shell::MainFrame::Hooks hooks;
    hooks.contextFor = [this](bool started) -> std::shared_ptr<data::DataContext> {
      if (!started) return frameContext_;
      started_ << database_->open(QStringLiteral("window"));
      return std::make_shared<data::DataContext>(data::orvekDictionary(), started_.last());
    };
    frame_ = std::make_unique<shell::MainFrame>(hooks);
    frame_->show();
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    messages_.clear();
    olderStarted_.clear();
  }

  void cleanup() {
    frame_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void theMenuF10AndTheLauncherOpenTheBrowse() {
    QAction* item = frame_->menuAction(QString::fromUtf8("Imágenes de Fracciones (F10)"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QVERIFY(browse());
    QCOMPARE(browse()->list()->rowCount(), 1);
    QCOMPARE(started_.size(), 1);  // a context of its own
    closeBrowse();

    QTest::keyClick(frame_.get(), Qt::Key_F10);
    QVERIFY(browse());
    QCOMPARE(started_.size(), 1);  // on the frame's context
    closeBrowse();

    shell::SideLauncher::Hooks hooks;
    hooks.openWindow = [this](const QString& procedure, bool started) {
      frame_->openWindow(procedure, started);
    };
    shell::SideLauncher launcher(hooks);
    launcher.button(QString::fromUtf8("Imágenes Arancelarias"))->click();
    QVERIFY(browse());
  }

  void viewOpensTheOlderBrowseOnTheLine() {
    QTest::keyClick(frame_.get(), Qt::Key_F10);
    QVERIFY(browse());
    browse()->viewButton()->click();
    QCOMPARE(selected_.value(), QString("01012101"));
    QCOMPARE(olderStarted_, QList<bool>{false});
    QTRY_VERIFY(!browse());
    QTRY_COMPARE(frame_->mdiArea()->subWindowList().size(), 1);
    auto* older = qobject_cast<QLabel*>(frame_->mdiArea()->subWindowList().first()->widget());
    QVERIFY(older);
    QCOMPARE(older->text(), QString("01012101"));
  }

 private:
  tariff::BrowseImagenes* browse() const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<tariff::BrowseImagenes*>(sub->widget())) return w;
    return nullptr;
  }

  void closeBrowse() {
    QTest::mouseClick(browse()->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!browse());
  }

  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  QList<bool> olderStarted_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
};

QTEST_MAIN(ImageWindowsFrameTest)
#include "image_windows_frame_qtest.moc"
