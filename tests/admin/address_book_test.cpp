/*
 * Checks the address book against a real database, through a data context built afresh for each
 * test. Contacts go in either by hand, under a chosen number, or through registration, and are
 * read back as pairs of number and address, so numbering and repeats show in one comparison.
 * Results are compared as whole lists, so an extra contact fails a test just as a missing one
 * does.
 */
#include "admin/address_book.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include "admin/mail_rules.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "support/test_database.h"

namespace orvek::admin {
namespace {

QStringList recipientItemsFor(const char* field) { return recipientItems(QString::fromUtf8(field)); }

class AddressBookTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // When the base class skips the test, no context may be built on db().
    if (IsSkipped()) return;
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
  }
  void TearDown() override {
    // The context was built on db(), so it goes before the base class takes the database down.
    context_.reset();
    BackendTest::TearDown();
  }

  // Writes a contact under a given number, bypassing the numbering of registerContacts, so that a
  // test can leave gaps.
  void addContact(int sysId, const QString& email) {
    data::Table& t = context_->table(QStringLiteral("gEmails"));
    ASSERT_TRUE(t.open());
    t.clear();
    t.setValue(QStringLiteral("SYSID"), sysId);
    t.setValue(QStringLiteral("EMAIL"), email);
    const Status done = t.add();
    ASSERT_TRUE(done) << done.error().detail.toStdString();
    t.close();
  }

  std::vector<std::pair<int, QString>> book() {
    std::vector<std::pair<int, QString>> out;
    const auto contacts = listContacts(*context_);
    EXPECT_TRUE(contacts.ok());
    if (contacts)
      for (const Contact& c : contacts.value()) out.emplace_back(c.sysId, c.email);
    return out;
  }

  std::unique_ptr<data::DataContext> context_;
};

TEST_P(AddressBookTest, RecipientFieldsRegisterEachNewAddressOnce) {
  for (const char* field : {"a@x.mx; b@y.mx,", "a@x.mx,,b@y.mx"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(registerContacts(*context_, QStringList{"ya@x.mx"}), 1);
    EXPECT_EQ(registerContacts(*context_, recipientItemsFor(field)), 2);
    EXPECT_EQ(registerContacts(*context_, recipientItemsFor(field)), 0) << "found the second time";
    EXPECT_EQ(book(), (std::vector<std::pair<int, QString>>{{1, "ya@x.mx"}, {2, "a@x.mx"}, {3, "b@y.mx"}}));
    // Emptying the table lets the second spelling start again from number 1 and meet no known
    // address.
    QSqlQuery q(db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("DELETE FROM %1").arg(context_->sqlTableName(QStringLiteral("gEmails")))));
  }
}

// With 1, 2 and 4 taken, nextContactNumber gives 5, the largest plus one, while registerContacts
// gives the new address 3, the first gap.
TEST_P(AddressBookTest, TheWindowFillsTheFirstGapAndTheFormGoesPastTheLargest) {
  addContact(1, QStringLiteral("uno@x.mx"));
  addContact(2, QStringLiteral("dos@x.mx"));
  addContact(4, QStringLiteral("cuatro@x.mx"));
  const auto formNumber = nextContactNumber(*context_);
  ASSERT_TRUE(formNumber.ok()) << formNumber.error().text().toStdString();
  EXPECT_EQ(formNumber.value(), 5);
  EXPECT_EQ(registerContacts(*context_, QStringList{"tres@x.mx"}), 1);
  EXPECT_EQ(book(), (std::vector<std::pair<int, QString>>{
                        {1, "uno@x.mx"}, {2, "dos@x.mx"}, {3, "tres@x.mx"}, {4, "cuatro@x.mx"}}));
  const auto addresses = contactAddresses(*context_);
  ASSERT_TRUE(addresses.ok());
  EXPECT_EQ(addresses.value(), (QStringList{"cuatro@x.mx", "dos@x.mx", "tres@x.mx", "uno@x.mx"}));
}

TEST_P(AddressBookTest, AnEmptyBookNumbersFromOne) {
  const auto formNumber = nextContactNumber(*context_);
  ASSERT_TRUE(formNumber.ok()) << formNumber.error().text().toStdString();
  EXPECT_EQ(formNumber.value(), 1);
  // The empty item is neither counted nor given a number, so the address after it gets 1.
  EXPECT_EQ(registerContacts(*context_, QStringList{"", "a@x.mx"}), 1);
  EXPECT_EQ(book(), (std::vector<std::pair<int, QString>>{{1, "a@x.mx"}}));
}

ORVEK_INSTANTIATE_BACKENDS(AddressBookTest);

}  // namespace
}  // namespace orvek::admin
