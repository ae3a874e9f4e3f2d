#pragma once

#include <QString>

#include "tariff/tariff_sql.h"

// Statements over the synonym table sSinonimosFraccion (SYSID, FRACCION,
// SINONIMO, PARTE) as bound values: every value from the user or a row is a
// parameter.
namespace orvek::tariff {

// Every synonym: SYSID, FRACCION, SINONIMO, PARTE, by synonym then SysID.
Statement synonymListStatement(const SqlForms& forms);
// How many synonyms there are.
Statement synonymCountStatement(const SqlForms& forms);
// The highest SysID (no row when the table is empty, or a NULL).
Statement synonymMaxSysIdStatement(const SqlForms& forms);
// The highest SysID plus one (a NULL when the table is empty).
Statement synonymNextSysIdStatement(const SqlForms& forms);
Statement synonymInsertStatement(const SqlForms& forms, int sysId, const QString& fraccion,
                                 const QString& sinonimo, const QString& parte);
// Deletes the rows with that line and SysID.
Statement synonymDeleteStatement(const SqlForms& forms, const QString& fraccion, int sysId);
// Sets line, synonym and part of the row with that SysID.
Statement synonymUpdateStatement(const SqlForms& forms, int sysId, const QString& fraccion,
                                 const QString& sinonimo, const QString& parte);

}  // namespace orvek::tariff
