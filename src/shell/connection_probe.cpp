/*
 * Tries out connection settings against a real database and looks after the SQLite file they may
 * name. toDataSettings() validates and translates the settings, and the functions that take
 * settings build on it, so they agree on the file's path. testConnection() opens a connection of
 * its own, creates a test table if it is absent and selects from it. It reports a missing SQLite
 * file instead of making one, so moving an older file or creating an empty one has to be done
 * before the test.
 */
#include "shell/connection_probe.h"

#include <atomic>
#include <memory>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "data/sql_dialect.h"
#include "data/sql_trace.h"
#include "platform/program_paths.h"
#include "shell/schema_name.h"

namespace orvek::shell {

namespace {

constexpr char kTestTable[] = "gMSSQLFile";
constexpr int kFileSystemError = 90;
const QString kFileSystemErrorText = QStringLiteral("Error del sistema de archivos");
constexpr int kFileNotFound = 2;
const QString kFileNotFoundText = QStringLiteral("Archivo no encontrado");

// Describes a table of 40 text fields, DS_FIELD1 to DS_FIELD40, with a unique primary key on
// DS_FIELD2. Fields 2 and 3 hold 250 characters, the others 255.
data::TableDef buildTestTable() {
  data::TableDef t;
  t.label = QString::fromLatin1(kTestTable);
  t.prefix = QStringLiteral("DS");
  t.storage = data::Storage::PassThrough;
  for (int i = 1; i <= 40; ++i) {
    data::FieldDef f;
    f.label = QStringLiteral("DS_FIELD%1").arg(i);
    f.type = data::FieldType::Text;
    f.size = (i == 2 || i == 3) ? 250 : 255;
    t.fields.push_back(f);
  }
  data::KeyDef key;
  key.label = QStringLiteral("DS:PK_GMSSQLFILE");
  key.indexName = QStringLiteral("PK_gMSSQLFile");
  key.components = {data::KeyComponent{QStringLiteral("DS_FIELD2"), false}};
  key.unique = true;
  key.primary = true;
  t.keys.push_back(key);
  return t;
}

QString rtrim(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

// The text of a driver error without blank lines or trailing blanks.
QString backendText(const QSqlError& e) {
  // The database's text comes first and the driver's text is added only when it is not already
  // part of it, so the same message is not shown twice. simplified() then turns line breaks and
  // runs of blanks into single blanks.
  QString t = rtrim(e.databaseText());
  const QString driver = rtrim(e.driverText());
  if (!driver.isEmpty() && !t.contains(driver)) t = t.isEmpty() ? driver : t + QLatin1Char(' ') + driver;
  return t.simplified();
}

// Puts the number in the error's first part and the composed detail in its second. The detail
// starts with runtime code 90 whatever the cause; the actual cause stands after " :: ".
Error failure(const char* number, const QString& backendCode, const QString& backendMessage) {
  return Error{QString::fromLatin1(number),
               connectionErrorDetail(kFileSystemError, kFileSystemErrorText, backendCode, backendMessage)};
}

// The test table traces under the name "workfile" while DriverTraceLog is 1.
const QString kTraceLabel = QStringLiteral("workfile");

void traceStatement(data::SqlTrace* trace, const QString& statement,
                    std::vector<data::SqlTrace::Bound> values = {}) {
  // A null trace means tracing is off, so callers pass the pointer on without testing it.
  if (trace) trace->write(kTraceLabel, statement, values);
}

// Stops at the first statement that fails and sets *error only then. No transaction is opened
// here, so the statements before the failing one are not undone by this function.
Status runAll(QSqlDatabase db, const QStringList& statements, QSqlError* error, data::SqlTrace* trace) {
  for (const QString& statement : statements) {
    traceStatement(trace, statement);
    QSqlQuery q(db);
    if (!q.exec(statement)) {
      *error = q.lastError();
      return Error{QStringLiteral("failed"), {}};
    }
  }
  return {};
}

// Looks the test table up in the catalogue, creates it when absent and finally selects from it.
// Err202 marks a failed lookup or select, Err101 a failed creation.
Status testOnConnection(QSqlDatabase db, const data::SqlDialect& dialect, const QString& schema,
                        data::SqlTrace* trace) {
  const data::TableDef& table = connectionTestTable();
  QSqlQuery exists(db);
  // A file that is no database, or one that cannot be read, fails here already.
  if (!exists.prepare(dialect.tableExistsStatement()))
    return failure("Err202: ", exists.lastError().nativeErrorCode(), backendText(exists.lastError()));
  exists.bindValue(QStringLiteral(":schema"), dialect.catalogSchema(schema));
  exists.bindValue(QStringLiteral(":name"), dialect.catalogName(table.label));
  traceStatement(trace, dialect.tableExistsStatement(),
                 {{QStringLiteral(":schema"), dialect.catalogSchema(schema), false},
                  {QStringLiteral(":name"), dialect.catalogName(table.label), false}});
  if (!exists.exec())
    return failure("Err202: ", exists.lastError().nativeErrorCode(), backendText(exists.lastError()));
  const bool present = exists.next();
  // Ends the catalogue query before any table is created, so no read is left active on the
  // connection while its structure changes.
  exists.finish();

  if (!present) {
    QSqlError error;
    const QStringList create = dialect.createTableWithIndexes(table, schema);
    // The table is tried first and the schema is created only if that fails, so an existing schema
    // needs no right to create one.
    if (!runAll(db, create, &error, trace)) {
      // Without a schema name there is no schema to add, so the first error is final.
      if (schema.isEmpty()) return failure("Err101: ", error.nativeErrorCode(), backendText(error));
      const QStringList makeSchema = dialect.createSchema(schema);
      // With no statements for making a schema, error still holds the failure of the table
      // creation; otherwise a failing schema statement replaces it.
      if (makeSchema.isEmpty() || !runAll(db, makeSchema, &error, trace))
        return failure("Err101: ", error.nativeErrorCode(), backendText(error));
      if (!runAll(db, create, &error, trace))
        return failure("Err101: ", error.nativeErrorCode(), backendText(error));
    }
  }

  // The condition is false for every row, so no data is fetched, yet the database must still find
  // the table and allow reading it.
  const QString select =
      QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(dialect.tableName(schema, table.label));
  traceStatement(trace, select);
  QSqlQuery open(db);
  if (!open.exec(select))
    return failure("Err202: ", open.lastError().nativeErrorCode(), backendText(open.lastError()));
  return {};
}

}  // namespace

const data::TableDef& connectionTestTable() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const data::TableDef table = buildTestTable();
  return table;
}

Result<data::ConnectionSettings> toDataSettings(const ConnectionSettings& s, const QString& workingFolder) {
  const auto driver = sqlDriverFromText(s.driver);
  if (!driver) return failure("Err202: ", QString(), QStringLiteral("Driver desconocido: ") + s.driver);
  data::ConnectionSettings d;
  d.driver = sqlDriverText(*driver);
  if (*driver == SqlDriver::Sqlite) {
    QString file = s.databaseName.trimmed();
    // A blank name stands for the default database file, so the checks below see a non-empty name.
    if (file.isEmpty()) file = QString::fromLatin1(kDefaultSqliteDatabase);
    // Accepts a bare file name. For "sub/x.db" the last part is "x.db", which differs from the
    // whole, so it is refused. ".." equals its own last part and needs its own test, and the
    // backslash is tested because Qt does not treat it as a separator on every platform.
    if (QFileInfo(file).fileName() != file || file == QLatin1String("..") ||
        file.contains(QLatin1Char('\\')) || file.contains(QLatin1Char('/')))
      return failure("Err202: ", QString(),
                     QStringLiteral("La base de datos debe ser un archivo de la carpeta %1: ")
                             .arg(QString::fromLatin1(platform::kDatabaseFolderName)) +
                         file);
    d.database = QDir(platform::databaseFolder(workingFolder)).filePath(file);
    // SQLite ends here: schema, server, port and login keep their defaults and are not checked.
    return d;
  }
  if (const auto problem = schemaNameProblem(s.schemaName)) return failure("Err202: ", QString(), *problem);
  d.schema = normalizedSchemaName(s.schemaName);
  d.server = s.server.trimmed();
  // For ODBC the machine name follows the server after a backslash: "SRV" and "ONE" give
  // "SRV\ONE". Other drivers ignore it.
  if (*driver == SqlDriver::Odbc && !s.remoteMachineName.trimmed().isEmpty())
    d.server += QLatin1Char('\\') + s.remoteMachineName.trimmed();
  // A negative port becomes 0, the same as no port given; a timeout of 0 or less becomes the
  // default below.
  d.port = s.port > 0 ? s.port : 0;
  d.connectTimeoutSeconds = s.connectTimeout > 0 ? s.connectTimeout : kDefaultConnectTimeoutSeconds;
  d.database = s.databaseName.trimmed();
  // Any value but 0 selects Windows authentication, and a stored user name and password are then
  // left out.
  if (s.useWindowsAuthentication != 0) {
    d.trustedConnection = true;
  } else {
    d.user = s.userName.trimmed();
    // Not trimmed, unlike the user name, because blanks can be part of a password.
    d.password = s.password;
  }
  return d;
}

// Returns the full path of the absent file. nullopt does not prove that a database exists: it is
// also the answer for other drivers and for settings that toDataSettings() refuses.
std::optional<QString> missingSqliteDatabase(const ConnectionSettings& settings,
                                             const QString& workingFolder) {
  const auto dataSettings = toDataSettings(settings, workingFolder);
  if (!dataSettings || sqlDriverFromText(settings.driver) != SqlDriver::Sqlite) return std::nullopt;
  if (QFileInfo::exists(dataSettings->database)) return std::nullopt;
  return dataSettings->database;
}

Status prepareSqliteDatabaseFolder(const ConnectionSettings& settings, const QString& workingFolder) {
  const auto dataSettings = toDataSettings(settings, workingFolder);
  // Refused settings count as success here, since there is nothing to move; testConnection()
  // reports what is wrong with them.
  if (!dataSettings || sqlDriverFromText(settings.driver) != SqlDriver::Sqlite) return {};
  const QString folder = platform::databaseFolder(workingFolder);
  const QString name = QFileInfo(dataSettings->database).fileName();
  const QDir from(workingFolder);
  const QDir to(folder);
  const QString shownFolder = QDir::toNativeSeparators(folder);
  if (!QDir().mkpath(folder))
    return Error{QStringLiteral("No se pudo crear la carpeta de la base de datos \"%1\".").arg(shownFolder),
                 {}};
  const QFileInfo target(dataSettings->database);
  // A database already in the folder wins and is left alone. isSymLink() is asked as well because
  // exists() is false for a link whose target is gone.
  if (target.exists() || target.isSymLink() || !QFileInfo::exists(from.filePath(name))) return {};

  // The companions first and the database last: a start stopped half-way finds
  // the database still in the working folder and moves what is left of it, and a
  // database never arrives without its write-ahead log.
  QStringList moving;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const QString companion = name + QLatin1String(suffix);
    if (QFileInfo::exists(from.filePath(companion)) || QFileInfo(from.filePath(companion)).isSymLink())
      moving << companion;
  }
  moving << name;
  QStringList moved;
  for (const QString& file : std::as_const(moving)) {
    // QFile::rename() does not overwrite, so a companion file already present in the target folder
    // makes the move fail and starts the way back.
    QFile source(from.filePath(file));
    if (source.rename(to.filePath(file))) {
      // Prepending makes the way back run in reverse order. As the database moves last, only
      // companions can be in this list when a move fails.
      moved.prepend(file);
      continue;
    }
    const QString reason = source.errorString();
    QStringList notReturned;
    for (const QString& back : std::as_const(moved))
      if (!QFile::rename(to.filePath(back), from.filePath(back))) notReturned << back;
    QString text = QStringLiteral(
                       "No se pudo mover la base de datos \"%1\" de la carpeta \"%2\" a la carpeta "
                       "\"%3\" (%4: %5). ")
                       .arg(name, QDir::toNativeSeparators(from.absolutePath()), shownFolder, file, reason);
    // The ending tells the user whether everything went back or which files must be moved by hand
    // before the next start.
    text += notReturned.isEmpty()
                ? QStringLiteral("La base de datos quedó sin cambios en la carpeta de trabajo.")
                : QStringLiteral(
                      "Quedaron en la carpeta \"%1\": %2; muévalos junto con \"%3\" antes de volver "
                      "a entrar.")
                      .arg(shownFolder, notReturned.join(QStringLiteral(", ")), name);
    return Error{text, {}};
  }
  return {};
}

Status createSqliteDatabase(const ConnectionSettings& settings, const QString& workingFolder) {
  // Anything but a missing SQLite file is an error here, including an existing file and another
  // driver.
  const auto file = missingSqliteDatabase(settings, workingFolder);
  if (!file) return Error{QStringLiteral("No hay base de datos por crear."), {}};
  if (!QDir().mkpath(QFileInfo(*file).absolutePath()))
    return Error{QStringLiteral("No se pudo crear la carpeta de la base de datos \"%1\".")
                     .arg(QDir::toNativeSeparators(QFileInfo(*file).absolutePath())),
                 {}};
  // An empty file is an empty SQLite database.
  QFile created(*file);
  // NewOnly makes the open fail if the file has appeared since the check above, so an existing
  // database is not emptied.
  if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return Error{
        QStringLiteral("No se pudo crear la base de datos \"%1\" en la carpeta \"%2\": ")
            .arg(QFileInfo(*file).fileName(), QDir::toNativeSeparators(QFileInfo(*file).absolutePath())),
        created.errorString()};
  return {};
}

// Builds "code text :: backend code backend text". Code 2, "Archivo no encontrado", no backend
// code and the message "X" give "2 Archivo no encontrado :: X". A blank backend code leaves no
// extra space, and the result is cut to 255 characters.
QString connectionErrorDetail(int runtimeCode, const QString& runtimeText, const QString& backendCode,
                              const QString& backendMessage) {
  const QString backend = backendCode.trimmed().isEmpty()
                              ? rtrim(backendMessage)
                              : backendCode + QLatin1Char(' ') + rtrim(backendMessage);
  QString detail = rtrim(QString::number(runtimeCode) + QLatin1Char(' ') + rtrim(runtimeText)) +
                   QStringLiteral(" :: ") + rtrim(backend);
  return rtrim(detail).left(255);
}

Status testConnection(const ConnectionSettings& settings, const QString& workingFolder) {
  const auto dataSettings = toDataSettings(settings, workingFolder);
  if (!dataSettings) return dataSettings.error();
  const auto dialect = data::makeDialect(dataSettings->driver);
  if (!dialect)
    return failure("Err202: ", QString(), QStringLiteral("Driver desconocido: ") + settings.driver);
  // Opening a missing SQLite file would make a new, empty database in its place.
  if (const auto missing = missingSqliteDatabase(settings, workingFolder)) {
    const QFileInfo file(*missing);
    return Error{
        QStringLiteral("Err202: "),
        connectionErrorDetail(kFileNotFound, kFileNotFoundText, QString(),
                              QStringLiteral("La base de datos \"%1\" no existe en la carpeta \"%2\".")
                                  .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())))};
  }

  // Qt registers connections by name, and adding a name again replaces the earlier connection. The
  // counter gives each call its own name, and being atomic it does so for calls from several
  // threads too.
  static std::atomic<int> serial{0};
  const QString name = QStringLiteral("orvek_conectar_%1").arg(serial.fetch_add(1));
  Status outcome;
  {
    // This block ends the life of every handle on the connection before removeDatabase() below,
    // which Qt requires to be called with no copies or queries left.
    auto opened = data::openConnection(*dataSettings, name);
    if (!opened) return failure("Err202: ", QString(), opened.error().detail);
    QSqlDatabase db = *opened;
    std::unique_ptr<data::SqlTrace> trace;
    if (settings.driverTraceLog == 1)
      trace = std::make_unique<data::SqlTrace>(QDir(workingFolder).filePath(QStringLiteral("SQLTrace.log")));
    // The result is kept instead of returned at once, so the connection is closed and removed
    // whether the table test succeeds or fails.
    outcome = testOnConnection(db, *dialect, dataSettings->schema, trace.get());
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return outcome;
}

}  // namespace orvek::shell
