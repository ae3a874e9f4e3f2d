#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "data/statement.h"
#include "kits/statements/statement_runner.h"
#include "quotation/unit_conversion.h"

// The unit converter's statements over sConversiones, as values.
namespace orvek::quotation {

// Every from-unit (PARAMETRO1) once, in alphabetical order.
data::Statement fromUnitsStatement(const data::SqlForms& forms);
// The to-units (PARAMETRO2) of a from-unit, in the order the server returns them.
data::Statement toUnitsStatement(const data::SqlForms& forms, const QString& fromUnit);
// CONVERSION and EXPONENTE of a pair of units.
data::Statement conversionFactorStatement(const data::SqlForms& forms, const QString& fromUnit,
                                          const QString& toUnit);

// The first column of each row, each text once, in the order read.
QStringList unitNames(const statements::TextRows& rows);
// The pair's factor from the first row; nullopt when there is no row.
std::optional<ConversionFactor> conversionFactor(const statements::TextRows& rows);

}  // namespace orvek::quotation
