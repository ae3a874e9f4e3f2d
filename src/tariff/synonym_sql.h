#pragma once

#include <QString>

#include "data/sys_id.h"
#include "tariff/tariff_sql.h"

// Statements over the synonym table sSinonimosFraccion (SYSID, FRACCION,
// SINONIMO, PARTE) as bound values: every value from the user or a row is a
// parameter.
namespace orvek::tariff {

// Every synonym: SYSID, FRACCION, SINONIMO, PARTE, by synonym then SysID.
data::Statement synonymListStatement(const data::SqlForms& forms);
// How many synonyms there are.
data::Statement synonymCountStatement(const data::SqlForms& forms);
// The highest SysID (no row when the table is empty, or a NULL).
data::Statement synonymMaxSysIdStatement(const data::SqlForms& forms);
// The highest SysID plus one (a NULL when the table is empty).
data::Statement synonymNextSysIdStatement(const data::SqlForms& forms);
data::Statement synonymInsertStatement(const data::SqlForms& forms, data::SysId sysId,
                                       const QString& fraccion, const QString& sinonimo,
                                       const QString& parte);
// Deletes the rows with that line and SysID.
data::Statement synonymDeleteStatement(const data::SqlForms& forms, const QString& fraccion,
                                       data::SysId sysId);
// Sets line, synonym and part of the row with that SysID.
data::Statement synonymUpdateStatement(const data::SqlForms& forms, data::SysId sysId,
                                       const QString& fraccion, const QString& sinonimo,
                                       const QString& parte);

}  // namespace orvek::tariff
