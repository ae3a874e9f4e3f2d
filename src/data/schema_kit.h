#pragma once

#include <vector>

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/table_def.h"
#include "platform/result.h"

// The table-upgrade kit: keeps the database structures of the registered
// tables equal to their declarations. Start-up hands it its options, runs the
// machine upgrade, registers the tables with their structure versions (and the
// alternate files of two of them) and then lets it bring the database up to
// date: missing tables, columns and indexes are created, columns that the
// declaration widened are widened (where the backend keeps declared widths:
// not SQLite), and nothing is ever dropped, so no row is
// lost. Each table is compared against the catalogue only when its recorded
// structure (version and a digest of its declared columns and keys, kept in the
// table kSchemaVersionTable) differs from the declaration, or always with the
// full comparison ("/goindeep"); a database that is already current therefore
// costs one query and gets no DDL. Keys get their folded indexes where the
// dialect has them (SqlDialect::createFoldedIndex); on SQLite the indexes of a
// table compared again are rebuilt in the order of the layer's NOCASE. A unique
// key whose stored rows differ only in letter case is named in the report's
// notices instead, and its table compared again at the next start.
//
// Belongs to the start-up thread; the connection given to upgrade() must be
// open on that thread.
namespace orvek::data {

class SqlDialect;

// One registration: ds_UsingFileEx(table, prefix, label, version).
struct SchemaRegistration {
  QString label;
  QString prefix;  // as the kit receives it, case included
  int version = 0;
};

// A local alternate file named for a table (ds_AlternateFileNameAndOwner).
struct AlternateFile {
  QString label;
  QString fileName;
  QString owner;
};

// What an upgrade did. Statements hold declared identifiers only, never values.
struct SchemaUpgradeReport {
  bool fullComparison = false;
  QStringList checkedTables;  // tables compared with the catalogue
  QStringList createdTables;
  QStringList addedColumns;    // "table.column"
  QStringList widenedColumns;  // "table.column"
  QStringList createdIndexes;
  QStringList statements;     // every DDL statement issued, in order
  QStringList failures;       // "table: driver text"; such a table is retried at the next start
  QStringList unknownTables;  // registered labels that the dictionary does not declare
  // Spanish notices for the log: keys whose stored rows differ only in letter
  // case, so that the key's folded unique index could not be made (or, on
  // SQLite, its index put in order). Such a table is checked again at the next start.
  QStringList notices;

  bool issuedDdl() const { return !statements.isEmpty(); }
};

class SchemaKit {
 public:
  // The table in which the kit records the structure of every table it brought up to date.
  static const char kSchemaVersionTable[];

  explicit SchemaKit(const Dictionary& dictionary);

  // ds_SetOption. Start-up sets "inifilename", "BadFile", "DctMasterFields",
  // "SPCreate" and "BlankZero"; the connection dialog "ServerName" and
  // "RemoteMachineName". Values are kept; none changes how tables are upgraded.
  void setOption(const QString& name, const QString& value);
  QString option(const QString& name) const;

  // ds_UpgradeLocalMachineEx: upgrades what the kit keeps on this computer for
  // the application. Nothing is kept locally here, so the result is 0; a result
  // above 0 would stop the program.
  int upgradeLocalMachine(const QString& iniFile, const QString& applicationName);

  // Reads the kit's switches from the process command line: "/debugfmall"
  // (each statement is also written to the debug log) and "/goindeep" (full
  // comparison of every registered table with the catalogue).
  void applyCommandLine(const QStringList& arguments);
  void setDebugLogging(bool on) { debugLogging_ = on; }
  void setFullComparison(bool on) { fullComparison_ = on; }
  bool fullComparison() const { return fullComparison_; }

  // ds_AddDriver / ds_IgnoreDriver: start-up names the drivers of its files
  // ("Tps", "mss") and has the kit ignore "AllFiles". Recorded only: the kit
  // reaches the database through the connection given to upgrade().
  void addDriver(const QString& name, const QString& sampleFile, int recordSize);
  void ignoreDriver(const QString& name, bool ignore);
  QStringList drivers() const { return drivers_; }
  QStringList ignoredDrivers() const { return ignoredDrivers_; }

  // ds_UsingFileEx: registers a table with its structure version. A second
  // registration of a label replaces the first.
  void registerTable(const QString& label, const QString& prefix, int version);
  // ds_AlternateFileNameAndOwner: names a local alternate file of a table (a
  // second call for the same table replaces the first). The
  // name is recorded only: such files ("Paises.TPS", "UMTarifa.TPS") are of a
  // format this program does not read.
  void setAlternateFile(const QString& label, const QString& fileName, const QString& owner = QString());
  const std::vector<SchemaRegistration>& registrations() const { return registrations_; }
  const std::vector<AlternateFile>& alternateFiles() const { return alternateFiles_; }

  // The program's registrations, in the order start-up makes them: the 81
  // tables of the database with their prefixes and structure versions.
  static std::vector<SchemaRegistration> programRegistrations();
  // Registers programRegistrations() and the two alternate files.
  void registerProgramTables();

  // ds_FM3TranslateText: the display texts of the keys "C6", "Ol1" and "Ol2";
  // an unknown key gives itself.
  static QString translateText(const QString& key);

  // ds_CreateSchema: makes `schema` exist; 0 when it exists afterwards.
  static int createSchema(QSqlDatabase& db, const SqlDialect& dialect, const QString& schema);

  // Brings every registered table (in registration order) to its declared
  // structure in `schema` (blank: the connection's default). An Error only
  // when the kit's own bookkeeping cannot be read or written; a table that
  // cannot be upgraded is listed in the report's failures and the others go on.
  Result<SchemaUpgradeReport> upgrade(QSqlDatabase& db, const SqlDialect& dialect,
                                      const QString& schema) const;

 private:
  const Dictionary& dictionary_;
  QHash<QString, QString> options_;  // lower-case name -> value
  std::vector<SchemaRegistration> registrations_;
  std::vector<AlternateFile> alternateFiles_;
  QStringList drivers_;
  QStringList ignoredDrivers_;
  bool debugLogging_ = false;
  bool fullComparison_ = false;
};

}  // namespace orvek::data
