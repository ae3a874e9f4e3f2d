/*
 * Builds the queries that find units and their conversion factor, and turns the text rows they
 * return into names and a number with an exponent. The statements carry unit names as bound
 * values, so nothing typed enters the SQL text. The readers tolerate short rows and unreadable
 * text by falling back to empty or zero.
 */
#include "quotation/conversion_statements.h"

namespace orvek::quotation {

using data::Statement;

Statement fromUnitsStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT DISTINCT PARAMETRO1 FROM {sConversiones} ORDER BY PARAMETRO1")),
          {}};
}

Statement toUnitsStatement(const data::SqlForms& forms, const QString& fromUnit) {
  // Without DISTINCT a pair stored twice returns its to-unit twice; unitNames drops the repeat.
  return {forms.render(QStringLiteral("SELECT PARAMETRO2 FROM {sConversiones} WHERE PARAMETRO1 = :desde")),
          {{QStringLiteral(":desde"), fromUnit}}};
}

Statement conversionFactorStatement(const data::SqlForms& forms, const QString& fromUnit,
                                    const QString& toUnit) {
  return {forms.render(QStringLiteral("SELECT CONVERSION, EXPONENTE FROM {sConversiones} "
                                      "WHERE PARAMETRO1 = :desde AND PARAMETRO2 = :hacia")),
          {{QStringLiteral(":desde"), fromUnit}, {QStringLiteral(":hacia"), toUnit}}};
}

QStringList unitNames(const statements::TextRows& rows) {
  QStringList names;
  for (const QStringList& row : rows) {
    const QString name = row.value(0);
    if (!names.contains(name)) names << name;
  }
  return names;
}

std::optional<ConversionFactor> conversionFactor(const statements::TextRows& rows) {
  // No row means an unknown pair, which differs from a stored factor of 0.
  if (rows.empty()) return std::nullopt;
  const QStringList& row = rows.front();
  ConversionFactor f;
  const QString conversion = row.value(0).trimmed();
  auto factor = data::Decimal::fromString(conversion);
  if (!factor) {
    // A text in exponent form or with more places than a decimal holds.
    bool ok = false;
    const double value = conversion.toDouble(&ok);
    // For example "1.5E-3" is read as a double and becomes 0.0015.
    if (ok) factor = data::Decimal::fromDouble(value, 4);
  }
  f.conversion = factor.value_or(data::Decimal());
  bool ok = false;
  f.exponent = row.value(1).trimmed().toInt(&ok);
  if (!ok) f.exponent = 0;
  return f;
}

}  // namespace orvek::quotation
