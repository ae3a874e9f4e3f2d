#include "admin/computers.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "admin/super_admin.h"
#include "admin/update_interpreter.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "support/test_database.h"

namespace orvek::admin {
namespace {

class ComputersTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    ASSERT_TRUE(context_->table(QStringLiteral("sComputadoras")).open());
  }
  void TearDown() override {
    if (context_) context_->table(QStringLiteral("sComputadoras")).close();
    context_.reset();
    BackendTest::TearDown();
  }

  void addComputer(const QString& name, int right) {
    data::Table& t = context_->table(QStringLiteral("sComputadoras"));
    t.clear();
    t.setValue(QStringLiteral("NOMBRECOMPUTADORA"), name);
    t.setValue(QStringLiteral("DERECHOACT"), right);
    const Status done = t.add();
    ASSERT_TRUE(done) << done.error().detail.toStdString();
  }

  std::unique_ptr<data::DataContext> context_;
};

TEST_P(ComputersTest, CountersChangeEveryConfigurationRow) {
  data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
  ASSERT_TRUE(conf.open());  // created when missing
  ASSERT_TRUE(ensureConfigurationRow(*context_).ok());
  conf.clear();
  conf.setValue(QStringLiteral("SYSID"), 2);
  ASSERT_TRUE(conf.add().ok());
  ASSERT_TRUE(updateUpdateCounters(*context_, 81619, 42).ok());
  ASSERT_TRUE(conf.setOrder().ok());
  int rows = 0;
  while (conf.tryNext()) {
    ++rows;
    EXPECT_EQ(conf.record().toInt(QStringLiteral("FECHAULTIMAACT")), 81619);
    EXPECT_EQ(conf.record().toInt(QStringLiteral("CONSECUTIVOACT")), 42);
  }
  EXPECT_EQ(rows, 2);
  conf.close();
}

ORVEK_INSTANTIATE_BACKENDS(ComputersTest);

class SuperAdminTest : public ::testing::Test {
 protected:
  QString ini() const { return dir_.filePath(QStringLiteral("Orvek.ini")); }
  void set(const QString& user, const QString& password) {
    ASSERT_TRUE(
        platform::writeIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Usuario"), user).ok());
    ASSERT_TRUE(
        platform::writeIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Password"), password)
            .ok());
  }
  QTemporaryDir dir_;
};

TEST_F(SuperAdminTest, APlainPasswordLogsInOnceAndIsThenKeptHashed) {
  EXPECT_FALSE(superAdminLogin(ini(), QStringLiteral("admin"), QStringLiteral("x"))) << "nothing built in";
  set(QStringLiteral("admin"), QStringLiteral("Clave-9"));
  EXPECT_FALSE(superAdminLogin(ini(), QStringLiteral("Admin"), QStringLiteral("Clave-9"))) << "case counts";
  EXPECT_FALSE(superAdminLogin(ini(), QStringLiteral("admin"), QStringLiteral("clave-9")));
  EXPECT_EQ(platform::readIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Password")),
            QStringLiteral("Clave-9"));
  EXPECT_TRUE(superAdminLogin(ini(), QStringLiteral("admin  "), QStringLiteral("Clave-9   ")));
  const QString stored =
      platform::readIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Password"));
  EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2"))) << stored.toStdString();
  EXPECT_FALSE(stored.contains(QStringLiteral("Clave-9")));
  EXPECT_TRUE(superAdminLogin(ini(), QStringLiteral("admin"), QStringLiteral("Clave-9 ")));
  EXPECT_FALSE(superAdminLogin(ini(), QStringLiteral("admin"), QStringLiteral("Clave-8")));
}

}  // namespace
}  // namespace orvek::admin
