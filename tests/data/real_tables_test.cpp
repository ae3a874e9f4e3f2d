/*
 * Sends one row through each SQL table that the dictionary lets the program create, on each
 * backend the test is instantiated for. The tables are created first; then each is opened, filled
 * by field type, inserted, read back and compared with a copy of what was written. All tables
 * share one context and one message recorder, and the run must end with no message shown.
 */
#include <QDate>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "data/text_file_table.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"

namespace orvek::data {
namespace {

using RealTablesTest = orvek::test::BackendTest;

// Every table of the program's dictionary can be created, opened with its
// related tables, and can store and read back a row of every field type.
TEST_P(RealTablesTest, EveryTableTakesAndGivesBackARow) {
  // Declared before the context so that it is destroyed after it and is still recording while the
  // context closes down.
  ScopedRecordingReporter reporter;
  DataContext ctx(orvekDictionary(), db());
  ASSERT_TRUE(ensureTables(ctx));
  int checked = 0;
  for (const TableDef& def : orvekDictionary().tables()) {
    // Tables kept outside SQL, or not created when missing, are passed over, since ensureTables
    // need not have made them.
    if (def.storage != Storage::Sql || !def.createWhenMissing) continue;
    Table& t = ctx.table(def.label);
    ASSERT_TRUE(t.open()) << def.label.toStdString();
    t.clear();
    for (size_t i = 0; i < def.fields.size(); ++i) {
      const FieldDef& f = def.fields[i];
      switch (f.type) {
        case FieldType::Char:
        case FieldType::Text:
          // Accented letters test the encoding, cut to fit: a size of 2 stores "Añ", and a size of
          // 0 still stores one letter.
          t.record().setAt(static_cast<int>(i), QStringLiteral("Añoé").left(qMax(1, qMin(f.size, 4))));
          break;
        case FieldType::Decimal:
          t.record().setAt(static_cast<int>(i), f.places > 0 ? QStringLiteral("1.5") : QStringLiteral("2"));
          break;
        case FieldType::Date:
          t.record().setAt(static_cast<int>(i), QDate(2024, 2, 29));
          break;
        case FieldType::Time:
          t.record().setAt(static_cast<int>(i), QTime(13, 45, 10, 120));
          break;
        default:
          t.record().setAt(static_cast<int>(i), 1);
      }
    }
    // Copied after the fields are set, so any conversion made by setAt is already part of the
    // expected values.
    const Record written = t.record();
    const Status done = t.add();
    ASSERT_TRUE(done) << def.label.toStdString() << ": " << done.error().detail.toStdString();
    t.clear();
    // The fetch below looks up by the key values in the record, so they must be put back after the
    // clear.
    for (size_t i = 0; i < def.fields.size(); ++i)
      t.record().setAt(static_cast<int>(i), written.at(static_cast<int>(i)));
    if (def.primaryKey()) {
      ASSERT_TRUE(t.tryFetch(def.primaryKey()->label)) << def.label.toStdString();
    } else {
      // Without a primary key there is nothing to look up by, so the first row read must be the
      // one just added.
      ASSERT_TRUE(t.setOrder());
      ASSERT_TRUE(t.tryNext()) << def.label.toStdString();
    }
    EXPECT_EQ(t.record(), written) << def.label.toStdString();
    EXPECT_EQ(*t.records(), 1) << def.label.toStdString();
    t.close();
    ++checked;
  }
  // Guards against a filter that skips nearly everything, which would let the loop pass without
  // testing much.
  EXPECT_GT(checked, 70);
  EXPECT_TRUE(reporter.reporter().messages().isEmpty());
}

ORVEK_INSTANTIATE_BACKENDS(RealTablesTest);

}  // namespace
}  // namespace orvek::data
