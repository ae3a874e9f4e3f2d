#include <memory>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "admin/mail_draft.h"
#include "admin/ui/browse_emails.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/frame_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"

using namespace orvek;
using test::Backend;

// The address book opened the way the user opens it: "Archivo" › "Lista de Correos".
class MailWindowsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    shell::registerProgramWindows(selected_, nullptr, shell::MailSetup{&draft_, QString()});
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    data::Table& emails = frameContext_->table(QStringLiteral("gEmails"));
    QVERIFY(emails.open());
    const struct {
      int sysId;
      const char* email;
      const char* nombre;
    } rows[] = {{4, "cuatro@x.mx", "Cuatro"}, {1, "uno@x.mx", "Uno"}, {2, "zeta@x.mx", "Dos"}};
    for (const auto& r : rows) {
      emails.clear();
      emails.setValue(QStringLiteral("SYSID"), r.sysId);
      emails.setValue(QStringLiteral("EMAIL"), QString::fromLatin1(r.email));
      emails.setValue(QStringLiteral("NOMBRE"), QString::fromLatin1(r.nombre));
      QVERIFY(emails.add().ok());
    }
    emails.close();
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    frame_->show();
    messages_.clear();
  }

  void cleanup() {
    frame_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void listaDeCorreosStartsTheAddressBookInSysIdOrder() {
    QAction* item = frame_->menuAction(QStringLiteral("Lista de Correos"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(frame_->isWindowOpen(QStringLiteral("BrowseEmails")));
    QCOMPARE(started_.size(), 1);  // a context of its own
    auto* book = qobject_cast<admin::BrowseEmails*>(frame_->mdiArea()->activeSubWindow()->widget());
    QVERIFY(book);
    QCOMPARE(book->windowTitle(), QStringLiteral("Lista de Correos"));
    QTableWidget* list = book->list();
    QCOMPARE(list->rowCount(), 3);
    QStringList order;
    for (int row = 0; row < 3; ++row)
      order << list->item(row, admin::BrowseEmails::SysId)->text() + ' ' +
                   list->item(row, admin::BrowseEmails::Correo)->text();
    QCOMPARE(order, (QStringList{"1 uno@x.mx", "2 zeta@x.mx", "4 cuatro@x.mx"}));
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Sys ID"));
    QVERIFY(!book->chooseButton()->isVisibleTo(book));
    QVERIFY(list->item(0, 0)->textAlignment() & Qt::AlignRight);
  }

 private:
  tariff::FraccionSeleccionada selected_;
  admin::MailDraft draft_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
  QStringList messages_;
};

QTEST_MAIN(MailWindowsFrameTest)
#include "mail_windows_qtest.moc"
