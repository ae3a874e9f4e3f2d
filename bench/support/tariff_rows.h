#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "admin/update_record_reader.h"
#include "admin/update_tables.h"
#include "data/table_def.h"
#include "support/test_database.h"
#include "tariff_conversion.h"

namespace orvek::bench {

// The rows of one table, one value per declared field, in declared order.
struct TableRows {
  const data::TableDef* def = nullptr;
  std::vector<std::vector<QVariant>> rows;
};

// The public data folder: the build's default, or the folder after "--data".
QString dataFolderArgument(const QStringList& arguments);

// Reads the demo tariffs (Mexican 2014 and US 2013) of `dataFolder`; false
// after a line on stderr when they cannot be read.
bool readDemoTariffs(const QString& dataFolder, tools::MexicanTariff* mx, tools::UsTariff* us);

// The row that update record `record` inserts into `def`: every field at its
// empty value, then the key and the record's pairs.
std::vector<QVariant> insertedRow(const data::TableDef& def, const admin::UpdateTarget& target,
                                  const admin::UpdateRecord& record);

// Inserts every row of `tables` into an empty database by one prepared INSERT
// per table, all in one transaction: the seconds it took (-1 on a failure,
// said on stderr), the rows inserted in `count`.
double insertLoopSeconds(test::TestDatabase& database, const std::vector<TableRows>& tables, qint64* count);

// One backend's run: the insert loop's and the measured operation's seconds
// (-1 on a failure) and rows.
struct Measurement {
  const char* backend = "";  // "SQLite" or "PostgreSQL"
  bool postgres = false;
  double baseSeconds = -1;
  qint64 baseCount = 0;
  double seconds = -1;
  qint64 count = 0;
};

// On SQLite, then on PostgreSQL when its test server is configured (a line
// says when it is skipped): times the insert loop of `rows`, then `measured`,
// each on a fresh empty database, and hands the result to `judge`, which prints
// it and says whether it passes. True when every backend run passes.
bool compareWithInsertLoop(const std::vector<TableRows>& rows,
                           const std::function<double(test::TestDatabase&, qint64* count)>& measured,
                           const std::function<bool(const Measurement&)>& judge);

}  // namespace orvek::bench
