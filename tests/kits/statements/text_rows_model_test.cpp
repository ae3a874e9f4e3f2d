#include "kits/statements/text_rows_model.h"

#include <algorithm>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace orvek::statements {
namespace {

// Rows of two texts: the key sorted on, then the row's place in the list as
// read, so that the order of rows with equal keys can be seen.
TextRows rowsOf(const QStringList& keys) {
  TextRows rows;
  for (int i = 0; i < keys.size(); ++i) rows.push_back({keys[i], QString::number(i)});
  return rows;
}

QStringList places(const TextRows& rows) {
  QStringList out;
  for (const QStringList& row : rows) out << row.value(1);
  return out;
}

std::unique_ptr<TextRowsModel> listOf(TextRows rows) {
  auto model = std::make_unique<TextRowsModel>(std::vector<TextRowsModel::Column>{
      {QStringLiteral("Clave"), 0, false, {}}, {QStringLiteral("Orden"), 1, false, {}}});
  model->setRows(std::move(rows));
  return model;
}

TEST(TextRowsModelTest, SortingKeepsRowsWithEqualTextsInTheirOrder) {
  struct Case {
    const char* name;
    QStringList keys;
    QStringList places;  // the rows' places as read, in the order expected
  } cases[] = {
      {"empty", {}, {}},
      {"one row", {"b"}, {"0"}},
      {"in order", {"a", "b", "b", "c"}, {"0", "1", "2", "3"}},
      {"reversed", {"d", "c", "b", "a"}, {"3", "2", "1", "0"}},
      {"two stretches", {"b", "d", "f", "a", "c", "e"}, {"3", "0", "4", "1", "5", "2"}},
      {"three stretches, equal texts across them",
       {"b", "c", "a", "b", "a", "c"},
       {"2", "4", "0", "3", "1", "5"}},
      {"codes as texts", {"0101", "01012100", "0102", "01", "0101210010"}, {"3", "0", "1", "4", "2"}},
      {"equal texts only", {"x", "x", "x"}, {"0", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = listOf(rowsOf(c.keys));
    model->stableSortBy(0);
    EXPECT_EQ(places(model->rows()), c.places);
  }
}

// Rows without the sorted position read as an empty text there.
TEST(TextRowsModelTest, RowsShortOfTheSortedPositionComeFirst) {
  const auto model = listOf({{"b", "0"}, {"a", "1"}, {}, {"a", "3"}});
  model->stableSortBy(0);
  EXPECT_EQ(places(model->rows()), (QStringList{QString(), "1", "3", "0"}));
  model->stableSortBy(5);
  EXPECT_EQ(places(model->rows()), (QStringList{QString(), "1", "3", "0"}))
      << "no row has it: the order stays";
}

// Long lists in any order, with many equal texts, end as a stable sort leaves them.
TEST(TextRowsModelTest, LongListsEndInTheOrderOfAStableSort) {
  std::mt19937 random(44);
  for (int stretches : {1, 2, 7, 100, 5000}) {
    SCOPED_TRACE(stretches);
    QStringList keys;
    std::uniform_int_distribution<int> digit(0, 60);
    for (int i = 0; i < 5000; ++i) keys << QString::number(digit(random));
    // `stretches` sorted stretches one after another.
    const int size = static_cast<int>(keys.size()) / stretches;
    for (int s = 0; s < stretches; ++s) std::sort(keys.begin() + s * size, keys.begin() + (s + 1) * size);
    TextRows expected = rowsOf(keys);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QStringList& a, const QStringList& b) { return a.at(0) < b.at(0); });
    const auto model = listOf(rowsOf(keys));
    model->stableSortBy(0);
    EXPECT_EQ(model->rows(), expected);
  }
}

// An order found apart from the list (by the reader, as it read the rows) is
// applied only when it is an order of the list's rows.
TEST(TextRowsModelTest, AnOrderFoundElsewhereIsAppliedOnlyWhenItFitsTheRows) {
  const auto model = listOf(rowsOf({"c", "a", "b"}));
  struct Case {
    const char* name;
    std::vector<int> order;
  } refused[] = {{"too short", {1, 2}},
                 {"a row twice", {1, 1, 0}},
                 {"a row beyond", {1, 2, 3}},
                 {"negative", {-1, 0, 1}}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(model->reorder(c.order));
    EXPECT_EQ(places(model->rows()), (QStringList{"0", "1", "2"}));
  }
  const std::vector<int> order =
      stableOrder(3, [&model](int i) -> const QString& { return model->rows()[static_cast<size_t>(i)][0]; });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(model->reorder(order));
  EXPECT_EQ(places(model->rows()), (QStringList{"1", "2", "0"}));
}

}  // namespace
}  // namespace orvek::statements
