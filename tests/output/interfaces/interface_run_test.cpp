/*
 * Runs whole interface exports against a filled database and checks the bytes that reach the disk,
 * the row counts and the way a run ends. Each test gets a fresh temporary folder and the fixture
 * tariff; runInterface reads the rows through the data context and hands each line to a writer
 * callback, usually InterfaceFile. Errors come back in the outcome, while cancelling is a
 * successful outcome with a flag. The file must be finished before its bytes can be read under the
 * requested name.
 */
#include "output/interfaces/interface_run.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "output/interfaces/interface_file.h"
#include "output/interfaces/interface_fixture.h"
#include "support/test_database.h"
#include "support/test_files.h"

// The interface files of a small tariff whose rows reach every branch of every
// layout, compared byte for byte with the checked-in files under golden/. The
// same bytes are expected from SQLite and PostgreSQL. ORVEK_UPDATE_GOLDEN=1
// rewrites the files (to be read and checked by hand before committing).
namespace orvek::output::interfaces {
namespace {

class InterfaceRunTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp only leaves that function, so without this check the code below
    // would go on without a usable database.
    if (IsSkipped()) return;
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    ASSERT_EQ(fixture::populate(db(), *context_), QString());
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    // The context was built on db(), so it goes before the base class takes the database down.
    context_.reset();
    BackendTest::TearDown();
  }

  // The file of one run, written through InterfaceFile.
  QByteArray bytesOf(const InterfaceRequest& request, qint64* total = nullptr) {
    // Repeated calls in one test reuse the name: each finished file replaces the one before.
    const QString path = dir_.filePath(QStringLiteral("salida.txt"));
    auto file = InterfaceFile::create(path);
    EXPECT_TRUE(file.ok());
    // The failure is already recorded above. The return keeps the code from using a file that was
    // not created, and its empty bytes cannot pass for a good empty export.
    if (!file) return {};
    InterfaceCallbacks callbacks;
    // total is filled only if the run calls started, so a caller can preset an impossible value
    // such as -1 and see whether it did.
    callbacks.started = [&](qint64 t) {
      if (total) *total = t;
    };
    auto outcome = runInterface(
        *context_, request, [&](const QString& l) { return (*file)->writeLine(l); }, callbacks);
    EXPECT_TRUE(outcome.ok()) << (outcome ? "" : outcome.error().text().toStdString());
    EXPECT_TRUE((*file)->finish().ok());
    file->reset();
    return test::readAll(path);
  }

  void expectGolden(const QString& name, const QByteArray& bytes) {
    const QString path = test::sourceDir() + QStringLiteral("/tests/output/interfaces/golden/") + name;
    // Only the SQLite instance rewrites; a PostgreSQL run compares even with the variable set, so
    // the two backends cannot each store their own version.
    if (qEnvironmentVariableIsSet("ORVEK_UPDATE_GOLDEN") && GetParam() == test::Backend::Sqlite) {
      ASSERT_TRUE(test::writeAll(path, bytes));
      return;
    }
    EXPECT_EQ(bytes, test::readAll(path)) << name.toStdString();
  }

  std::unique_ptr<data::DataContext> context_;
  QTemporaryDir dir_;
};

TEST_P(InterfaceRunTest, EveryLayoutWritesItsGoldenFile) {
  struct Case {
    const char* name;
    InterfaceLayout layout;
  };
  for (const Case& c :
       {Case{"interfaz1", InterfaceLayout::Interfaz1}, Case{"interfaz2", InterfaceLayout::Interfaz2},
        Case{"interfaz3", InterfaceLayout::Interfaz3}, Case{"innova", InterfaceLayout::Innova},
        Case{"interfaz5", InterfaceLayout::Interfaz5}, Case{"us_general", InterfaceLayout::UsGeneral},
        Case{"us_innova", InterfaceLayout::UsInnova}}) {
    for (const char* extension : {".txt", ".csv"}) {
      for (bool bandSub : {false, true}) {
        InterfaceRequest request;
        request.layout = c.layout;
        // The separator follows the extension, and the request and the options of each layout hold
        // their own copy. All are set together, so whichever copy a layout reads has the right
        // value.
        request.separator = separatorFor(QString::fromLatin1(extension));
        request.interfaz13.separator = request.interfaz2.separator = request.innova.separator =
            request.interfaz5.separator = request.separator;
        request.interfaz13.incluirTlcMex = true;
        request.innova.registro100 = request.innova.registro110 = true;
        request.interfaz13.bandSub = request.interfaz2.bandSub = request.innova.bandSub =
            request.interfaz5.bandSub = bandSub;
        const bool us = c.layout == InterfaceLayout::UsGeneral || c.layout == InterfaceLayout::UsInnova;
        // The US layouts have no subdivision setting here. That leaves 5 x 2 x 2 + 2 x 2 = 24
        // files, such as interfaz1_subdivision.csv and us_general.txt.
        if (us && bandSub) continue;
        expectGolden(QString::fromLatin1(c.name) + (bandSub ? QStringLiteral("_subdivision") : QString()) +
                         QString::fromLatin1(extension),
                     bytesOf(request));
      }
    }
  }
}

TEST_P(InterfaceRunTest, RangeBoundsAreValuesNeverStatementText) {
  for (InterfaceLayout layout :
       {InterfaceLayout::Interfaz1, InterfaceLayout::Interfaz2, InterfaceLayout::Innova,
        InterfaceLayout::Interfaz5, InterfaceLayout::UsGeneral, InterfaceLayout::UsInnova}) {
    InterfaceRequest request;
    request.layout = layout;
    request.all = false;
    // Pasted into a statement, this text would close its quote and make the condition true for
    // every row. As a bound value it is merely a code that no line has, so the file is empty.
    request.from = request.to = QStringLiteral("' OR 1=1 --");
    request.innova.registro100 = true;
    EXPECT_EQ(bytesOf(request), QByteArray()) << static_cast<int>(layout);
  }
  InterfaceRequest one;
  one.all = false;
  // Equal bounds select that one code, so the range includes its ends.
  one.from = one.to = QStringLiteral("01012101");
  one.interfaz13.tlc = one.interfaz13.prosec = one.interfaz13.aladi = false;
  qint64 total = -1;
  EXPECT_EQ(bytesOf(one, &total), QByteArray("01012101|1995-03-15|1|IGI||15.00|Caballos, vivos\r\nde raza\r\n"
                                             "01012101|1995-03-15|1|EXP||7|Caballos, vivos\r\nde raza\r\n"));
  // started reports tariff rows, not written lines: one row here gives two lines.
  EXPECT_EQ(total, 1);
}

// The rates as every backend hands them (SQLite keeps a whole rate as an
// integer): the import rate with its two places, the export rate cut to a whole
// number toward zero.
TEST_P(InterfaceRunTest, RatesAreWrittenTheSameHoweverTheyAreStored) {
  struct Case {
    QVariant imp, exp;
    const char* igi;
    const char* expText;
  };
  // Cutting toward zero turns -1.5 into -1 and 99999.99 into 99999, where rounding down or to the
  // nearest would differ. -0.5 must come out as 0 without a minus sign.
  for (const Case& c : {Case{50, -0.5, "50.00", "0"}, Case{-3, -1.5, "-3.00", "-1"},
                        Case{0.5, 99999.99, "0.50", "99999"}, Case{0, 7, "0.00", "7"}}) {
    QSqlQuery update(db());
    // A table name cannot be a bound value, so it goes in through arg; the rates are bound to keep
    // their QVariant types.
    ASSERT_TRUE(
        update.prepare(QStringLiteral("UPDATE %1 SET ADVIMPONUM = :imp, ADVEXPONUM = :exp WHERE SYSID = 1")
                           .arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
    update.bindValue(QStringLiteral(":imp"), c.imp);
    update.bindValue(QStringLiteral(":exp"), c.exp);
    ASSERT_TRUE(update.exec()) << update.lastError().text().toStdString();
    InterfaceRequest one;
    one.all = false;
    one.from = one.to = QStringLiteral("01012101");
    one.interfaz13.tlc = one.interfaz13.prosec = one.interfaz13.aladi = false;
    EXPECT_EQ(bytesOf(one), QByteArray("01012101|1995-03-15|1|IGI||") + c.igi +
                                "|Caballos, vivos\r\nde raza\r\n01012101|1995-03-15|1|EXP||" + c.expText +
                                "|Caballos, vivos\r\nde raza\r\n")
        << c.igi;
  }
}

TEST_P(InterfaceRunTest, ARefusedStatementOrWriteStopsTheRun) {
  // The default request reads treaties, so without this table the run has to fail.
  QSqlQuery(db()).exec(QStringLiteral("DROP TABLE ") + context_->sqlTableName(QStringLiteral("sTLCS")));
  InterfaceRequest request;
  int lines = 0;
  auto outcome = runInterface(*context_, request, [&](const QString&) {
    ++lines;
    return Status();
  });
  ASSERT_FALSE(outcome.ok());
  EXPECT_FALSE(outcome.error().text().isEmpty());
  // The run fails before the writer gets even the general lines of the first row, so no partial
  // output precedes the error.
  EXPECT_EQ(lines, 0);

  // With treaties off the dropped table is no longer needed and the run gets as far as the writer,
  // whose own error text must come back unchanged.
  request.interfaz13.tlc = false;
  outcome = runInterface(*context_, request, [&](const QString&) {
    return Status(Error{QStringLiteral("lleno"), {}});
  });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().text(), QStringLiteral("lleno"));
}

// The file appears under its name only when finished: until then, and after a
// run that did not finish, the previous file of the name stays as it was and no
// temporary file is left beside it.
TEST_P(InterfaceRunTest, CancellingStopsBeforeTheNextRowAndLeavesThePreviousFile) {
  const QString path = dir_.filePath(QStringLiteral("parcial.txt"));
  ASSERT_TRUE(test::writeAll(path, "anterior\r\n"));
  auto file = InterfaceFile::create(path);
  ASSERT_TRUE(file.ok());
  InterfaceRequest request;
  InterfaceCallbacks callbacks;
  qint64 position = 0;
  callbacks.progress = [&](qint64 p) { position = p; };
  // progress sets position to 1 after the first row, and the next question whether to stop gets a
  // yes. The outcome is then ok with cancelled set and exactly one row counted.
  callbacks.cancelled = [&] { return position >= 1; };
  auto outcome = runInterface(
      *context_, request, [&](const QString& l) { return (*file)->writeLine(l); }, callbacks);
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(outcome->cancelled);
  EXPECT_EQ(outcome->rows, 1);
  EXPECT_EQ(test::readAll(path), QByteArray("anterior\r\n"));
  // Destroying the file without finish discards what was written.
  file->reset();
  EXPECT_EQ(test::readAll(path), QByteArray("anterior\r\n"));
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
  // noticed.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"parcial.txt"});

  // A finished file replaces it, and only then.
  file = InterfaceFile::create(path);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE((*file)->writeLine(QStringLiteral("nuevo")).ok());
  EXPECT_EQ(test::readAll(path), QByteArray("anterior\r\n"));
  ASSERT_TRUE((*file)->finish().ok());
  file->reset();
  EXPECT_EQ(test::readAll(path), QByteArray("nuevo\r\n"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"parcial.txt"});
}

// TEST_P only defines a pattern; this line creates the runs for the backends.
ORVEK_INSTANTIATE_BACKENDS(InterfaceRunTest);

}  // namespace
}  // namespace orvek::output::interfaces
