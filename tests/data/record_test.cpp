#include "data/record.h"

#include <gtest/gtest.h>

namespace orvek::data {
namespace {

FieldDef decimalField(int digits, int places) {
  FieldDef f;
  f.label = QStringLiteral("VALOR");
  f.type = FieldType::Decimal;
  f.size = digits;
  f.places = places;
  return f;
}

// A binary floating value becomes the decimal it is written as, and the
// field's places are then rounded half away from zero, as for a text.
TEST(RecordDecimalTest, FloatingValuesRoundAsTheDecimalTheyStandFor) {
  struct Case {
    QVariant value;
    int places;
    const char* expected;
  } cases[] = {
      {2.675, 2, "2.68"},
      {-2.675, 2, "-2.68"},
      {1.005, 2, "1.01"},
      {8.345, 2, "8.35"},
      {0.125, 2, "0.13"},
      {-0.004, 2, "0.00"},
      {1234.5, 4, "1234.5000"},
      {12345.678901234, 9, "12345.678901234"},
      {QStringLiteral("2.675e0"), 2, "2.68"},
      {QVariant::fromValue(2.675f), 2, "2.68"},
      {QStringLiteral("-0.005"), 2, "-0.01"},
  };
  for (const Case& c : cases) {
    const FieldDef f = decimalField(13, c.places);
    EXPECT_EQ(Record::toText(f, Record::normalize(f, c.value)), QString::fromLatin1(c.expected))
        << c.value.toString().toStdString() << " to " << c.places << " places";
  }
}

}  // namespace
}  // namespace orvek::data
