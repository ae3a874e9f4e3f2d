/*
 * Checks the quotation rules for currency, single-item quotations and follow-up steps, then the
 * estimated price rules for vehicles and unit keys. vehicleAnnex picks one of the brands passed
 * in, keeps the models of that brand sorted by name, and splits them by tipo into cars and trucks.
 */
#include <gtest/gtest.h>

#include "data/rules/estimated_price_rules.h"
#include "data/rules/quotation_rules.h"

using orvek::data::Decimal;
using namespace orvek::data::rules;

namespace {

TEST(QuotationRules, DefaultCurrencyAndSingleItemQuotations) {
  EXPECT_EQ(defaultCurrency(u""), "Dolares");
  EXPECT_EQ(defaultCurrency(u"                    "), "Dolares");
  EXPECT_EQ(defaultCurrency(u"Pesos               "), "Pesos");
  struct Case {
    int lines;
    const char* fraccion;
    const char* tlc;
    long long valor;
    bool single;
  } cases[] = {
      {0, "01012101", "USA", 100, true},    {1, "01012101", "USA", 100, false},
      {0, "", "USA", 100, false},           {0, "   ", "USA", 100, false},
      {0, "01012101", "", 100, false},      {0, "01012101", "USA", 0, false},
      {0, "01012101", "General", -5, true},
  };
  // A quotation is single-item when it has no lines yet and the fraction, the treaty and the value
  // are all filled in. The value is tested against zero and not for being positive, so -5 passes.
  for (const Case& c : cases)
    EXPECT_EQ(isSingleItemQuotation(c.lines, QString::fromLatin1(c.fraccion), QString::fromLatin1(c.tlc),
                                    Decimal(c.valor)),
              c.single)
        << c.lines << " " << c.fraccion << " " << c.tlc << " " << c.valor;
}

TEST(QuotationRules, FollowUpChecklist) {
  EXPECT_EQ(missingFollowUpSteps({1, 2, 3, 5}, {}), std::vector<int>({1, 2, 3, 5}));
  // The result keeps the order of the first list and leaves out what the second one already holds.
  EXPECT_EQ(missingFollowUpSteps({1, 2, 3, 5}, {2, 5, 9}),
            std::vector<int>({1, 3}));  // 9 stays, never removed
  EXPECT_EQ(missingFollowUpSteps({}, {1}), std::vector<int>{});
  // The step number decides and not the place in the list: step 4 is not done, so step 3 wins
  // although step 2 stands after it.
  EXPECT_EQ(lastDoneStep({{1, "Recibida", 1}, {3, "Pagada", 1}, {2, "Enviada", 1}, {4, "Cerrada", 0}}),
            "Pagada");
  EXPECT_EQ(lastDoneStep({{1, "Recibida", 0}, {2, "Enviada", 2}}), "");  // only 1 counts as done
  EXPECT_EQ(lastDoneStep({}), "");
}

VehicleModel model(const char* marca, const char* modelo, const char* tipo) {
  VehicleModel m;
  m.marca = marca;
  m.modelo = modelo;
  m.tipo = tipo;
  // Filling the first and the last slot lets the test see that the prices keep their positions in
  // the annex.
  m.prices[0] = "1000";   // A20
  m.prices[19] = "9000";  // A1
  return m;
}

TEST(EstimatedPriceRules, VehicleAnnex) {
  // Without brands the annex stays hidden even though there is a model.
  EXPECT_FALSE(vehicleAnnex({}, {model("FORD", "F150", "B")}).visible);

  // The list is unsorted, spells one brand in two ways, and holds a model of tipo C, which belongs
  // to neither the cars nor the trucks.
  const std::vector<VehicleModel> models = {model("NISSAN", "Versa", "A"), model("FORD", "Ranger", "B"),
                                            model("FORD", "Fiesta", "A"),  model("FORD", "Escape", "A"),
                                            model("FORD", "F150", "B"),    model("Ford", "Ka", "A"),
                                            model("FORD", "Transit", "C")};
  const VehicleAnnex a = vehicleAnnex({"NISSAN", "FORD"}, models);
  EXPECT_TRUE(a.visible);
  EXPECT_EQ(a.brands, QStringList({"FORD", "NISSAN"}));
  EXPECT_EQ(a.selectedBrand, "FORD");  // the first alphabetically
  ASSERT_EQ(a.cars.size(), 2u);        // "Ford" spelt differently is another brand
  EXPECT_EQ(a.cars[0].modelo, "Escape");
  EXPECT_EQ(a.cars[1].modelo, "Fiesta");
  ASSERT_EQ(a.trucks.size(), 2u);
  EXPECT_EQ(a.trucks[0].modelo, "F150");
  EXPECT_EQ(a.trucks[0].prices.front(), "1000");
  EXPECT_EQ(a.trucks[0].prices.back(), "9000");

  const VehicleAnnex n = vehicleAnnex({"NISSAN", "FORD"}, models, QStringLiteral("NISSAN"));
  EXPECT_EQ(n.selectedBrand, "NISSAN");
  ASSERT_EQ(n.cars.size(), 1u);
  EXPECT_TRUE(n.trucks.empty());
  // A requested brand that is not among the brands passed in falls back to the first one.
  EXPECT_EQ(vehicleAnnex({"FORD"}, models, QStringLiteral("KIA")).selectedBrand, "FORD");
}

TEST(EstimatedPriceRules, UnitKeyOfAPrice) {
  EXPECT_EQ(unitKeyOf(u"6"), 6);
  EXPECT_EQ(unitKeyOf(u"06"), 6);
  EXPECT_EQ(unitKeyOf(u" 1"), 1);
  // Text without a number gives nullopt, so it cannot be mistaken for a unit with key 0.
  EXPECT_EQ(unitKeyOf(u""), std::nullopt);
  EXPECT_EQ(unitKeyOf(u"KG"), std::nullopt);
}

}  // namespace
