#pragma once

#include <memory>

#include "data/data_context.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "data_test_dictionary.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"

namespace orvek::data::testing {

// A fresh database on each backend, a window context over it on the test's
// thread, and a recording reporter in place of message boxes.
class DataLayerTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    reporter_ = std::make_unique<ScopedRecordingReporter>();
    context_ = std::make_unique<DataContext>(testDictionary(), db());
  }
  void TearDown() override {
    contexts_.clear();
    context_.reset();
    reporter_.reset();
    BackendTest::TearDown();
  }

  DataContext& ctx() { return *context_; }
  RecordingErrorReporter& messages() { return reporter_->reporter(); }
  int programEnds() const { return reporter_->programEnds(); }

  // Another window's context on its own connection (same thread).
  DataContext& secondWindow() {
    contexts_.push_back(
        std::make_unique<DataContext>(testDictionary(), database().open(QStringLiteral("w2"))));
    return *contexts_.back();
  }

  // Opens `label` (with its related tables) and returns it.
  Table& opened(const QString& label, DataContext* in = nullptr) {
    Table& t = (in ? *in : ctx()).table(label);
    EXPECT_TRUE(t.open()) << label.toStdString() << " "
                          << (messages().messages().isEmpty()
                                  ? std::string()
                                  : messages().messages().back().text.toStdString());
    return t;
  }

  // Rows of a table read through a pass-through statement, as "C1|C2|..." texts.
  QStringList rows(const QString& statement, int columns) {
    SqlFile& f = ctx().sqlFile();
    if (!f.isOpen()) f.open();
    EXPECT_TRUE(f.exec(statement)) << f.errorText().toStdString();
    QStringList out;
    while (f.tryNext()) {
      QStringList cols;
      for (int i = 1; i <= columns; ++i) cols << f.column(i).trimmed();
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }

 private:
  std::unique_ptr<ScopedRecordingReporter> reporter_;
  std::unique_ptr<DataContext> context_;
  std::vector<std::unique_ptr<DataContext>> contexts_;
};

}  // namespace orvek::data::testing
