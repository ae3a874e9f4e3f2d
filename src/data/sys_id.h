#pragma once

#include <QtGlobal>

namespace orvek::data {

// The SYSID of a row: the identity number the database gives each row of a
// table that has one (sFracciones, gEmails, the measures' tables, ...).
// 0 is no row.
using SysId = qint64;

}  // namespace orvek::data
