#pragma once

#include <memory>
#include <optional>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "data/table_def.h"

// What differs between the database backends: identifier quoting, column
// types, DDL, the texts of transactions, and the forms of the SQL Server
// expressions that ad-hoc statements use (Len, CAST AS varchar(max), TOP,
// comparisons that ignore letter case). A statement that must differ by backend
// asks the dialect; nothing else tests the driver name.
//
// Identifiers given to these functions must come from declarations (labels,
// column names, key names) or from a validated schema name; values never do.
namespace orvek::data {

enum class SqlBackend { Sqlite, Postgres, SqlServer };

// How a backend's statement text quotes, beyond '...' literals, "..." names and -- and /* */
// comments: what must be known to tell code from literals, names and comments in a statement
// that comes from outside.
struct StatementQuoting {
  bool bracketNames = false;    // [name]
  bool backtickNames = false;   // `name`
  bool escapeStrings = false;   // E'...\'...' (backslash escapes) and U&"..." names
  bool dollarStrings = false;   // $$...$$ and $tag$...$tag$
  bool nestedComments = false;  // /* /* */ */ is one comment
};

class SqlDialect {
 public:
  virtual ~SqlDialect() = default;

  virtual SqlBackend backend() const = 0;
  // "sqlite", "postgresql", "odbc": the driver word of ConnectionSettings.
  virtual QString driverKey() const = 0;
  // Qt driver: "QSQLITE", "QPSQL", "QODBC".
  virtual QString qtDriver() const = 0;
  // The schema that a blank schema name means: "" (SQLite), "public", "dbo".
  virtual QString defaultSchema() const = 0;

  // The identifier quoted for this backend. PostgreSQL folds it to lower case
  // so that unquoted names in ad-hoc statements (sFracciones, SYSID) reach it.
  virtual QString quoteIdentifier(const QString& name) const = 0;
  // Schema-qualified, quoted table name. `schema` blank = the default schema,
  // which is left implicit on SQLite and PostgreSQL (the search path) and
  // written as dbo on SQL Server.
  virtual QString tableName(const QString& schema, const QString& label) const;
  // The name under which the catalogue lists the table ("sfracciones" on PostgreSQL).
  virtual QString catalogName(const QString& label) const { return label; }
  QString column(const FieldDef& field) const { return quoteIdentifier(field.sqlName()); }

  // ---- DDL
  virtual QString columnType(const FieldDef& field) const = 0;
  // A CHECK constraint that holds the column to what its field holds where the
  // column type alone does not (empty where it does), so that statements of
  // every kind, not only the table layer's, are held to the declaration.
  virtual QString columnCheck(const FieldDef& field) const;
  // Column name, type and check.
  QString columnDefinition(const FieldDef& field) const;
  // Significant digits of a decimal with a fraction that the backend keeps
  // exactly; 0 = every digit of the declared size.
  virtual int exactDecimalDigits() const { return 0; }
  QString createTable(const TableDef& table, const QString& schema) const;
  // The stored index name of a key: its declared name, or label + "_" + the key
  // name for the few keys that declare none (so that unique keys are enforced).
  static QString indexName(const TableDef& table, const KeyDef& key);
  virtual QString createIndex(const TableDef& table, const KeyDef& key, const QString& schema) const;
  // CREATE TABLE followed by the indexes of every key (createKeyIndexes).
  QStringList createTableWithIndexes(const TableDef& table, const QString& schema) const;
  // The index of a key as declared, then its folded index where it has one.
  QStringList createKeyIndexes(const TableDef& table, const KeyDef& key, const QString& schema) const;
  // The index of a key that holds its components' keyForm, named indexName + "_ci",
  // unique when the key is; empty when every component's keyForm is its column
  // (no text component, or a backend whose column comparison already ignores case).
  static QString foldedIndexName(const TableDef& table, const KeyDef& key);
  QString createFoldedIndex(const TableDef& table, const KeyDef& key, const QString& schema) const;
  // A statement whose rows are the keyForm values of `key` (one column per
  // component, then the number of rows) that more than one row shares: rows
  // whose keys differ only in letter case.
  QString sharedKeysStatement(const TableDef& table, const KeyDef& key, const QString& schema) const;
  // The statement that rebuilds a stored index in the order of this
  // program's comparisons; empty where an index never needs it.
  virtual QString reindex(const QString& schema, const QString& index) const {
    Q_UNUSED(schema);
    Q_UNUSED(index);
    return {};
  }
  virtual QString addColumn(const TableDef& table, const FieldDef& field, const QString& schema) const;
  // The statement that gives a stored column its declared (wider) type; empty
  // where the backend cannot alter a column (SQLite), whose table is rebuilt.
  virtual QString alterColumnType(const TableDef& table, const FieldDef& field, const QString& schema) const;
  // Makes the table again as declared, keeping its rows: a new table, the
  // `kept` columns copied over, the old one dropped, the new one renamed and
  // given its indexes. Run inside a transaction.
  QStringList rebuildTable(const TableDef& table, const QStringList& kept, const QString& schema) const;
  // ALTER TABLE ... DROP CONSTRAINT; empty on SQLite, which has no such statement.
  virtual QString dropConstraint(const QString& schema, const QString& label,
                                 const QString& constraint) const;
  // A statement with the bound values :schema and :name that returns a row when
  // the table exists. Bind catalogName(label) and catalogSchema(schema).
  virtual QString tableExistsStatement() const = 0;
  // The same for an index: binds :schema and :name (catalogName(index)); SQLite has no schemas
  // and binds only :name.
  virtual QString indexExistsStatement() const = 0;
  // DROP INDEX of the index `index` of the table `label`.
  virtual QString dropIndex(const QString& schema, const QString& label, const QString& index) const;
  virtual QString catalogSchema(const QString& schema) const;
  // Statements that make `schema` exist (empty when the backend cannot or need not).
  virtual QStringList createSchema(const QString& schema) const;
  // Statements run on every new connection: the configured schema becomes the
  // default (PostgreSQL search_path). `schema` must be a validated identifier.
  virtual QStringList sessionSetup(const QString& schema) const;
  // Statements run once on a connection that only reads a window's data in the
  // background and runs the same few prepared statements again and again
  // (data::BackgroundReader). They never fail on a server that lacks what
  // they set; none by default.
  virtual QStringList readerSessionSetup() const;

  // ---- keys
  // One rule on every backend: keys, unique indexes, look-ups by key and the
  // order of reading by key compare texts without regard to letter case, with
  // accents significant (ABC = abc, Ñab = ñab, É = é, E ≠ É).
  // The expression that a key component `expr` (a column of `field` or a
  // placeholder bound to its value) is compared and ordered by under that rule:
  // `expr` itself where the backend's comparison of the column already follows
  // it or the field is not text, a folded form otherwise. Look-ups written with
  // it use the key's folded index.
  virtual QString keyForm(const FieldDef& field, const QString& expr) const {
    Q_UNUSED(field);
    return expr;
  }
  // `expr` as text in lower case (every letter folded): the form under which
  // keys compare on a backend that folds them.
  virtual QString foldedText(const QString& expr) const { return QStringLiteral("lower(%1)").arg(expr); }

  // ---- expressions (arguments are SQL expressions already built from declarations or placeholders)
  virtual QString length(const QString& expr) const = 0;      // Len(expr): characters without trailing blanks
  virtual QString castToText(const QString& expr) const = 0;  // CAST(expr AS varchar(max))
  virtual QString caseInsensitiveEquals(const QString& a, const QString& b) const = 0;
  virtual QString caseInsensitiveLike(const QString& expr, const QString& pattern) const = 0;
  // "SELECT TOP n <rest>" or "SELECT <rest> LIMIT n"; `rest` is everything after SELECT.
  virtual QString selectTop(int n, const QString& rest) const = 0;
  // One page of an ordered result: `count` rows after the first `offset`.
  // `rest` is everything after SELECT and ends with its ORDER BY.
  virtual QString selectPage(int offset, int count, const QString& rest) const;
  // Equality that holds when both sides are NULL.
  virtual QString nullSafeEquals(const QString& a, const QString& b) const = 0;
  // A statement whose one row holds, in its one column, the database server's
  // current year as a number (SQL Server: SELECT YEAR(GETDATE())).
  virtual QString currentYearSelect() const = 0;
  // Suffix that locks rows read for a later change (" FOR UPDATE"), empty where
  // the backend needs none; SQL Server takes a table hint instead (lockHint).
  virtual QString lockRowsSuffix() const { return {}; }
  virtual QString lockHint() const { return {}; }

  // Run inside a transaction before reading the largest number of an
  // auto-numbered key, so that two stations numbering at once take turns.
  virtual QString autoNumberLock(const QString& qualifiedTable) const {
    Q_UNUSED(qualifiedTable);
    return {};
  }
  // Table hint for that read (SQL Server), placed after the table name.
  virtual QString autoNumberHint() const { return {}; }

  // True when a failed statement spoils the whole open transaction
  // (PostgreSQL); the layer then runs each write of an open transaction inside
  // a savepoint, so that a refused row is refused alone.
  virtual bool failedStatementAbortsTransaction() const { return false; }
  // Texts of a guarded write sent as one exchange with the server: the
  // statement (with "?" placeholders) prepared once under `name`, then run as
  // savepoint, serverExecute, release. `literals` are the values as the
  // connection's driver writes them for its own prepared statements. Empty
  // where the backend has no such form.
  virtual QString serverPrepare(const QString& name, const QString& statement) const {
    Q_UNUSED(name);
    Q_UNUSED(statement);
    return {};
  }
  virtual QString serverExecute(const QString& name, const QStringList& literals) const {
    Q_UNUSED(name);
    Q_UNUSED(literals);
    return {};
  }
  virtual QString serverDeallocate(const QString& name) const {
    Q_UNUSED(name);
    return {};
  }

  // ---- the connection
  // Set-up of every connection the program opens, before sessionSetup: the
  // backend's own settings and functions. Thread of the connection.
  virtual void prepareConnection(QSqlDatabase& db) const { Q_UNUSED(db); }
  // True when the connection can no longer reach its server (never opened, or
  // lost after a failed statement), so that the next use must open it again.
  // Asks the client library only; sends nothing to the server.
  virtual bool connectionLost(const QSqlDatabase& db) const { return !db.isOpen(); }

  // ---- the outermost transaction of a connection (run by DataContext, which
  // keeps nested units as savepoints); an invalid error when done.
  virtual QSqlError beginOn(QSqlDatabase& db) const;
  virtual QSqlError commitOn(QSqlDatabase& db) const;
  virtual QSqlError rollbackOn(QSqlDatabase& db) const;
  // False where a refused commit ends the transaction (PostgreSQL); otherwise
  // the transaction is still open and is rolled back.
  virtual bool transactionOpenAfterFailedCommit() const { return true; }

  // ---- transaction texts (for ad-hoc statements)
  virtual QString beginTransaction() const = 0;
  virtual QString commitTransaction() const = 0;
  virtual QString rollbackTransaction() const = 0;
  virtual QString savepoint(const QString& name) const = 0;
  virtual QString releaseSavepoint(const QString& name) const = 0;  // empty on SQL Server
  virtual QString rollbackToSavepoint(const QString& name) const = 0;

  // ---- statements that come from outside (statement records of data-update files)
  // The leading words, upper case and one blank apart, of the statements that end, open or change
  // the transaction or the connection on this backend ("COMMIT", "SET TRANSACTION", "ATTACH").
  virtual QStringList sessionControlStatements() const = 0;
  // Functions, upper case, that change the connection when called from any statement
  // (PostgreSQL's set_config, which sets what SET sets).
  virtual QStringList sessionControlFunctions() const { return {}; }
  virtual StatementQuoting statementQuoting() const = 0;
  // Runs one statement as given, never more than one: a text holding several is refused by the
  // server or the driver (SQLite's driver refuses a tail; PostgreSQL is sent the text through
  // the extended protocol, which refuses a batch). An invalid error when done. Every query of
  // the connection must be finished first.
  virtual QSqlError runSingleStatement(QSqlDatabase& db, const QString& statement) const;
  // Whether the connection is inside a transaction (also one a failed statement spoiled);
  // nullopt when the connection cannot tell.
  virtual std::optional<bool> transactionOpen(QSqlDatabase& db) const = 0;

 protected:
  // "CHECK (col BETWEEN low AND high)" when `held` (what the column type holds)
  // is wider than the field's own range; empty otherwise or for a non-integer.
  QString integerCheck(const FieldDef& field, const IntegerRange& held) const;
};

// True when one statement (not a batch) begins, after blanks and comments, with one of the
// dialect's sessionControlStatements (words compared without regard to case), or names one of its
// sessionControlFunctions anywhere outside literals and comments (or holds a name written with
// Unicode escapes, which could spell one): run as given it would take the caller's transaction or
// connection out of its hands.
bool controlsSession(const SqlDialect& dialect, const QString& statement);

// The statements of a batch in order: the text split at the semicolons that stand outside the
// dialect's literals, quoted names and comments; each piece trimmed, empty pieces dropped.
// Quotes and comments left open run to the end of the text.
QStringList splitStatementBatch(const SqlDialect& dialect, const QString& text);

// The dialect of a driver word ("sqlite", "postgresql", "odbc") or Qt driver
// name ("QSQLITE", "QPSQL", "QODBC"); nullptr for an unknown one.
std::unique_ptr<SqlDialect> makeDialect(const QString& driver);

}  // namespace orvek::data
