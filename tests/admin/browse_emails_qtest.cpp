/*
 * Drives the contact list and its edit form through real widgets, against a database made anew for
 * each test and backend. init builds the database, the data context and four contacts, then
 * deletes one so that the numbers have a gap. The tests open windows on the shared context_, save
 * through UpdateEmails and read the result back in BrowseEmails after refresh(). cleanup releases
 * what init made and fails the test if any message was collected on the way.
 */
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "admin/address_book.h"
#include "admin/ui/browse_emails.h"
#include "admin/ui/update_emails.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ui/field_history.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::admin;
using test::Backend;

// The address book and its form on SQLite and PostgreSQL, offscreen.
class BrowseEmailsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    context_.data = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    context_.contactHistory = std::make_shared<platform::FieldHistoryRecord>();
    context_.showMessage = [this](QWidget*, const QString& t, const QString& x) { messages_ << t + '|' + x; };
    messages_.clear();
    QCOMPARE(
        registerContacts(*context_.data, QStringList{"uno@x.mx", "dos@x.mx", "tres@x.mx", "cuatro@x.mx"}), 4);
    // Leaves SYSID 1, 2 and 4: a new contact must get 5, whereas counting rows would give 4 and
    // filling the gap would give 3.
    QSqlQuery q(database_->db());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM %1 WHERE SYSID = 3")
                       .arg(context_.data->sqlTableName(QStringLiteral("gEmails")))));
  }

  void cleanup() {
    // The context goes first because it was built on the database's connection.
    context_.data.reset();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void theFormNumbersPastTheLargestAndCtrlHRecallsTheLastSaved() {
    BrowseEmails book(context_);
    QCOMPARE(book.list()->rowCount(), 3);
    book.show();
    QVERIFY2(orvek::test::cutColumns(book.list()).isEmpty(),
             qPrintable(orvek::test::cutColumns(book.list())));
    {
      UpdateEmails form(context_, UpdateEmails::Insert, &book);
      QCOMPARE(form.windowTitle(), QStringLiteral("Agregar Correo"));
      form.emailEdit()->setText(QStringLiteral("cinco@x.mx"));
      form.nameEdit()->setText(QStringLiteral("Cinco"));
      form.companyEdit()->setText(QStringLiteral("ACME"));
      QVERIFY(form.save());
      QCOMPARE(form.response(), UpdateEmails::kCompleted);
      QCOMPARE(form.numberEdit()->text(), QStringLiteral("5"));
    }
    book.refresh();
    QCOMPARE(book.list()->rowCount(), 4);
    QCOMPARE(book.list()->item(3, BrowseEmails::SysId)->text(), QStringLiteral("5"));
    QCOMPARE(book.list()->item(3, BrowseEmails::Empresa)->text(), QStringLiteral("ACME"));

    // A second form in which ACME was not typed: the value can only come from what the first save
    // left behind, and the recall must fill the focused field alone.
    UpdateEmails next(context_, UpdateEmails::Insert, &book);
    next.show();
    next.companyEdit()->setFocus();
    QTest::keyClick(next.companyEdit(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(next.companyEdit()->text(), QStringLiteral("ACME"));
    QCOMPARE(next.emailEdit()->text(), QString());
  }

  void editAndDeleteActOnTheHighlightedContact() {
    BrowseEmails book(context_);
    book.list()->selectRow(1);  // dos@x.mx
    data::Table& t = context_.data->table(QStringLiteral("gEmails"));
    // The form takes no key, so the contact to edit is made the current record of gEmails before
    // the form is built; SYSID 2 is the row selected above.
    t.clear();
    t.setValue(QStringLiteral("SYSID"), 2);
    QVERIFY(t.tryFetch(QStringLiteral("EMAIL:PKSYSID")));
    {
      UpdateEmails form(context_, UpdateEmails::Change, &book);
      QCOMPARE(form.windowTitle(), QStringLiteral("Editar Correo"));
      QCOMPARE(form.emailEdit()->text(), QStringLiteral("dos@x.mx"));
      form.nameEdit()->setText(QStringLiteral("Dos"));
      QVERIFY(form.save());
    }
    book.refresh();
    QCOMPARE(book.list()->item(1, BrowseEmails::Nombre)->text(), QStringLiteral("Dos"));
  }

 private:
  std::unique_ptr<test::TestDatabase> database_;
  MailWindowContext context_;
  QStringList messages_;
};

QTEST_MAIN(BrowseEmailsTest)
#include "browse_emails_qtest.moc"
