/*
 * Checks three small catalogue rules: ten worksheet flags become a list of category numbers, a
 * division word becomes a document name, and a document name is tested for being hidden.
 */
#include <gtest/gtest.h>

#include "data/rules/catalogue_rules.h"

using namespace orvek::data::rules;

namespace {

TEST(Worksheets, CategoriesOfTheFlagsThatAreExactlyOne) {
  EXPECT_EQ(worksheetCategories({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), std::vector<int>{});
  // The numbers skip 7, 8 and 10, so the seventh flag yields 9 and the tenth 13.
  EXPECT_EQ(worksheetCategories({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
            std::vector<int>({1, 2, 3, 4, 5, 6, 9, 11, 12, 13}));
  EXPECT_EQ(worksheetCategories({0, 2, 0, 0, 0, 0, 1, 0, 0, 1}),
            std::vector<int>({9, 13}));  // 2 prints nothing
}

TEST(Catalogues, DivisionsAndHiddenDocuments) {
  EXPECT_EQ(divisionType(u"Servicio"), "DivisionServicio");
  EXPECT_EQ(divisionType(u"Producto"), "DivisionProducto");
  // An empty division gives the same name as Producto.
  EXPECT_EQ(divisionType(u""), "DivisionProducto");
  EXPECT_TRUE(isHiddenExtraDocument(u"KavelVista"));
  EXPECT_FALSE(isHiddenExtraDocument(u"kavelvista"));
  EXPECT_FALSE(isHiddenExtraDocument(u"Manual"));
}

}  // namespace
