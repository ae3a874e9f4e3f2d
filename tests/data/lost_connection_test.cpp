#include <memory>

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/messages.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "support/private_postgres.h"
#include "support/recording_error_reporter.h"

namespace orvek::data {
namespace {

// A data context on a PostgreSQL server of the test's own, which the test
// stops and starts again.
class LostConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test::PrivatePostgres>();
    if (!server_->available()) GTEST_SKIP() << server_->reason().toStdString();
    settings_.driver = QStringLiteral("postgresql");
    settings_.server = QStringLiteral("127.0.0.1");
    settings_.port = server_->port();
    settings_.database = QStringLiteral("postgres");
    settings_.user = QStringLiteral("postgres");
    settings_.connectTimeoutSeconds = 5;
    auto opened = DataContext::open(orvekDictionary(), settings_, QStringLiteral("lost-connection"));
    ASSERT_TRUE(opened.ok()) << opened.error().text().toStdString();
    context_ = std::move(opened.value());
    ASSERT_TRUE(context_->sqlFile().open());
  }

  void TearDown() override { context_.reset(); }

  // The first column of `statement`'s first row, or the failure's text after "!".
  QString read(const QString& statement) {
    SqlFile& f = context_->sqlFile();
    if (!f.exec(statement)) return QLatin1Char('!') + f.errorText();
    return f.tryNext() ? f.column(1) : QString();
  }

  std::unique_ptr<test::PrivatePostgres> server_;
  ConnectionSettings settings_;
  std::unique_ptr<DataContext> context_;
};

TEST_F(LostConnectionTest, TheNextUseAfterTheServerIsBackOpensTheConnectionAgain) {
  ASSERT_EQ(read(QStringLiteral("SELECT 1")), QStringLiteral("1"));
  ASSERT_TRUE(server_->stop()) << server_->reason().toStdString();
  // While it is down every statement fails in the driver's or server's words.
  for (int i = 0; i < 2; ++i) {
    const QString failed = read(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(failed.startsWith(QLatin1Char('!'))) << failed.toStdString();
    EXPECT_GT(failed.size(), 10) << failed.toStdString();
    EXPECT_NE(failed, QStringLiteral("!Error"));
    EXPECT_TRUE(context_->connectionLost());
  }
  ASSERT_TRUE(server_->start()) << server_->reason().toStdString();
  EXPECT_EQ(read(QStringLiteral("SELECT 2")), QStringLiteral("2"));
  EXPECT_FALSE(context_->connectionLost());
  // A statement kept from before the loss is prepared again.
  EXPECT_EQ(read(QStringLiteral("SELECT 1")), QStringLiteral("1"));
}

TEST_F(LostConnectionTest, AConnectionLostInsideATransactionIsNotOpenedAgainUntilItEnds) {
  ASSERT_TRUE(context_->begin().ok());
  ASSERT_EQ(read(QStringLiteral("SELECT 1")), QStringLiteral("1"));
  ASSERT_TRUE(server_->stop()) << server_->reason().toStdString();
  ASSERT_TRUE(server_->start()) << server_->reason().toStdString();
  // The transaction's work went with the connection: nothing goes on as if it were open.
  EXPECT_TRUE(read(QStringLiteral("SELECT 1")).startsWith(QLatin1Char('!')));
  EXPECT_TRUE(read(QStringLiteral("SELECT 1")).startsWith(QLatin1Char('!')));
  EXPECT_EQ(context_->transactionDepth(), 1);
  (void)context_->rollback();
  EXPECT_EQ(read(QStringLiteral("SELECT 3")), QStringLiteral("3"));
}

TEST_F(LostConnectionTest, ATableThatCannotBeOpenedWhileTheServerIsLostInformsWithoutEndingTheProgram) {
  ScopedRecordingReporter recording;
  ASSERT_TRUE(server_->stop()) << server_->reason().toStdString();
  Table& table = context_->table(QStringLiteral("sConversiones"));
  EXPECT_FALSE(table.open());
  // A window that goes on with the table closed is told so again, still without an end.
  EXPECT_FALSE(table.records().ok());
  ASSERT_EQ(recording.reporter().numbers(), (QList<int>{MsgOpenError, MsgUsedBeforeOpen}));
  for (const ShownMessage& shown : recording.reporter().messages()) {
    EXPECT_EQ(shown.level, MessageLevel::Informs) << shown.number;
    EXPECT_FALSE(shown.text.contains(QString::fromUtf16(kEndsSuffix))) << shown.text.toStdString();
  }
  EXPECT_EQ(recording.programEnds(), 0);
  ASSERT_TRUE(server_->start()) << server_->reason().toStdString();
  EXPECT_TRUE(context_->table(QStringLiteral("sConversiones")).open());
  context_->table(QStringLiteral("sConversiones")).close();
}

}  // namespace
}  // namespace orvek::data
