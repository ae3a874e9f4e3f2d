#pragma once

#include "data/sys_id.h"
#include "kits/statements/statement_runner.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
class Table;
}  // namespace orvek::data

// The synonym maintenance (BrowseSinonimos and its form) works on the
// context's sSinonimosFraccion table object: its record buffer, the layer's
// numbered messages, and the next SysID through gSQLFile. Everything runs on
// the context's thread.
namespace orvek::tariff {

// Positions in a row of readSynonymsByLine().
enum SynonymBrowseColumn { BrowseSysId = 0, BrowseFraccion = 1, BrowseSinonimo = 2 };

// Every synonym (SYSID, FRACCION, SINONIMO without trailing blanks) in the
// order of line, then SysID. A read that fails shows the layer's message and
// ends the list there. The table must be open.
statements::TextRows readSynonymsByLine(data::Table& synonyms);

// Reads the synonym with that SysID into the table's buffer; false when it is
// no longer stored.
bool fetchSynonym(data::Table& synonyms, data::SysId sysId);

// The SysID a new synonym gets: the stored maximum plus one (1 for an empty
// table), read through the context's gSQLFile. The error's text is the
// message for the user ("Error al numerar SysID").
Result<int> nextSynonymSysId(data::DataContext& context);

}  // namespace orvek::tariff
