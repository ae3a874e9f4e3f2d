#include "admin/carga_masiva.h"

#include <libpq-fe.h>
#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "admin/bulk_data_file.h"
#include "admin/update_check.h"
#include "data/data_context.h"
#include "data/postgres_dialect.h"
#include "data/record.h"
#include "data/sql_exec.h"
#include "platform/program_paths.h"

namespace orvek::admin {

namespace {

const QString kLocalFormat = QStringLiteral("formatolocal.fmt");
const QString kRealFormat = QStringLiteral("formatoreal.fmt");

// The error code of a failed file operation, as the messages show it: 2 when the file is not
// there, 5 when access is denied, else the file layer's own number.
int fileErrorCode(const QFile& f) {
  if (!f.exists()) return 2;
  if (f.error() == QFileDevice::PermissionsError) return 5;
  return int(f.error());
}

// Where the rows of a load go. One per load; `row` holds the bound form of every column of the
// table in stored order.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual Status add(const std::vector<QVariant>& row) = 0;
  // Ends the load; the error of a row the server refused at the end (PostgreSQL) comes here.
  virtual Status finish() = 0;
  // Abandons the load after a fault of the data file.
  virtual void abandon() {}
};

// One prepared INSERT, bound anew for each row.
class InsertSink : public RowSink {
 public:
  InsertSink(data::DataContext& context, const data::TableDef& table) : query_(context.database()) {
    QStringList cols, marks;
    for (size_t i = 0; i < table.fields.size(); ++i) {
      cols << context.dialect().column(table.fields[i]);
      marks << QStringLiteral("?");
    }
    prepared_ = query_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(context.sqlTableName(table.label), cols.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))));
  }
  Status add(const std::vector<QVariant>& row) override {
    if (!prepared_) return Error{{}, data::driverErrorText(query_.lastError())};
    for (size_t i = 0; i < row.size(); ++i) query_.bindValue(int(i), row[i]);
    if (!query_.exec()) return Error{{}, data::driverErrorText(query_.lastError())};
    return {};
  }
  Status finish() override {
    query_.finish();
    return {};
  }

 private:
  QSqlQuery query_;
  bool prepared_ = false;
};

// COPY ... FROM STDIN (text format) over the Qt driver's own libpq connection, so that the rows
// belong to the transaction open on it. Every query on that connection must be finished first.
class CopySink : public RowSink {
 public:
  CopySink(data::DataContext& context, const data::TableDef& table) {
    conn_ = data::postgresConnection(context.database());
    if (!conn_) {
      startError_ = QStringLiteral("la conexión no es de PostgreSQL (%1)")
                        .arg(QString::fromLatin1(context.database().driver()->handle().typeName()));
      return;
    }
    QStringList cols;
    for (const data::FieldDef& f : table.fields) cols << context.dialect().column(f);
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                               .arg(context.sqlTableName(table.label), cols.join(QStringLiteral(", ")))
                               .toUtf8();
    PGresult* r = PQexec(conn_, sql.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
      startError_ = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    copying_ = startError_.isEmpty();
    if (!copying_) (void)drain();
  }
  ~CopySink() override {
    if (copying_) abandon();
  }
  Status add(const std::vector<QVariant>& row) override {
    if (!copying_) return Error{{}, startError_};
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) buffer_ += '\t';
      appendValue(row[i]);
    }
    buffer_ += '\n';
    if (buffer_.size() >= 256 * 1024) return flush();
    return {};
  }
  Status finish() override {
    if (!copying_) return Error{{}, startError_};
    if (Status sent = flush(); !sent.ok()) {
      abandon();
      return sent;
    }
    copying_ = false;
    if (PQputCopyEnd(conn_, nullptr) != 1)
      return Error{{}, QString::fromUtf8(PQerrorMessage(conn_)).trimmed()};
    return drain();
  }
  void abandon() override {
    if (!copying_) return;
    copying_ = false;
    PQputCopyEnd(conn_, "carga cancelada");
    (void)drain();
  }

 private:
  Status flush() {
    if (buffer_.isEmpty()) return {};
    const int sent = PQputCopyData(conn_, buffer_.constData(), int(buffer_.size()));
    buffer_.clear();
    if (sent != 1) return Error{{}, QString::fromUtf8(PQerrorMessage(conn_)).trimmed()};
    return {};
  }
  // Reads every result of the COPY; the first error's text, if any.
  Status drain() {
    QString error;
    while (PGresult* r = PQgetResult(conn_)) {
      const ExecStatusType s = PQresultStatus(r);
      if (s != PGRES_COMMAND_OK && s != PGRES_COPY_IN && error.isEmpty())
        error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
      PQclear(r);
    }
    if (!error.isEmpty()) return Error{{}, error};
    return {};
  }
  void appendValue(const QVariant& v) {
    if (v.isNull()) {
      buffer_ += "\\N";
      return;
    }
    QString text;
    switch (v.typeId()) {
      case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate);
        break;
      case QMetaType::QTime:
        text = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        break;
      case QMetaType::Double:
        text = QString::number(v.toDouble(), 'g', 17);
        break;
      default:
        text = v.toString();
    }
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
      switch (c) {
        case '\\':
          buffer_ += "\\\\";
          break;
        case '\t':
          buffer_ += "\\t";
          break;
        case '\n':
          buffer_ += "\\n";
          break;
        case '\r':
          buffer_ += "\\r";
          break;
        default:
          buffer_ += c;
      }
    }
  }

  PGconn* conn_ = nullptr;
  QString startError_;
  bool copying_ = false;
  QByteArray buffer_;
};

}  // namespace

CargaMasiva::CargaMasiva(data::DataContext& context, UpdateErrorQueue& errors,
                         std::function<bool(const QString&)> executeStatement)
    : context_(context), errors_(errors), executeStatement_(std::move(executeStatement)) {}

Result<BulkFormat> CargaMasiva::LeerFormatoArchivo(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return Error{QStringLiteral("Error al abrir el archivo de formato: ") + QString::number(fileErrorCode(f)),
                 {}};
  return readBulkFormat(f.readAll());
}

Status CargaMasiva::GenerarFormatoLocal(const data::TableDef& table, const QString& path) {
  QFile::remove(path);
  QStringList names, collations;
  if (context_.dialect().backend() == data::SqlBackend::SqlServer) {
    // The server's own columns: names, order and collations, the table named by bound values.
    QSqlQuery q(context_.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT COLUMN_NAME, COLLATION_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = ? AND "
        "TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
    q.bindValue(0, context_.schema().isEmpty() ? context_.dialect().defaultSchema() : context_.schema());
    q.bindValue(1, context_.dialect().catalogName(table.label));
    if (q.exec()) {
      while (q.next()) {
        names << q.value(0).toString();
        collations << q.value(1).toString();
      }
    }
    q.finish();
  } else {
    for (const data::FieldDef& f : table.fields) names << f.sqlName();
  }
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Error{QStringLiteral("Error al crear archivo: ") + QString::number(fileErrorCode(out)), {}};
  const QByteArray bytes = writeBulkFormat(localBulkFormat(table, names, collations));
  if (out.write(bytes) != bytes.size() || !out.flush())
    return Error{
        QStringLiteral("Error al escribir en el archivo de formato: ") + QString::number(int(out.error())),
        {}};
  return {};
}

Status CargaMasiva::EscribirFormatoReal(const BulkFormat& shipped, const BulkFormat& local,
                                        const QString& path) {
  QFile::remove(path);
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Error{QStringLiteral("Error al crear archivo: ") + QString::number(fileErrorCode(out)), {}};
  const QByteArray bytes = writeBulkFormat(mergeBulkFormats(shipped, local));
  if (out.write(bytes) != bytes.size() || !out.flush())
    return Error{
        QStringLiteral("Error al escribir en el archivo de formato: ") + QString::number(int(out.error())),
        {}};
  return {};
}

bool CargaMasiva::run(const QString& table, const QString& dataFile, const QString& formatFile,
                      const QString& dataFolder, const QString& workFolder) {
  rows_ = 0;
  const int errorsBefore = errors_.size();
  const data::TableDef* def = context_.dictionary().table(table.trimmed());
  if (!def || def->storage != data::Storage::Sql) {
    add(QStringLiteral("Tabla no válida para carga masiva: ") + table);
    return false;
  }
  for (const QString& name : {dataFile, formatFile}) {
    if (!isPlainFileName(name.trimmed())) {
      add(QStringLiteral("Archivo no válido para carga masiva: ") + name);
      return false;
    }
  }
  // The files are matched without regard to letter case; a missing one keeps its name.
  auto beside = [&dataFolder](const QString& name) {
    const auto found = platform::resolveExisting(dataFolder, name.trimmed());
    return found.ok() ? *found : QDir(dataFolder).filePath(name.trimmed());
  };
  const QString dataPath = beside(dataFile);
  const QString shippedPath = beside(formatFile);
  const QString localPath = QDir(workFolder).filePath(kLocalFormat);
  const QString realPath = QDir(workFolder).filePath(kRealFormat);
  const QString statement = bulkInsertStatement(context_.sqlTableName(def->label), dataPath, realPath);

  // Steps 2 to 5: each failure is recorded and the load goes on (it then fails on its format).
  BulkFormat shipped, local;
  if (auto r = LeerFormatoArchivo(shippedPath); r.ok())
    shipped = *r;
  else
    add(r.error().text());
  if (Status made = GenerarFormatoLocal(*def, localPath); !made.ok()) add(made.error().text());
  if (auto r = LeerFormatoLocal(localPath); r.ok())
    local = *r;
  else
    add(r.error().text());
  if (Status written = EscribirFormatoReal(shipped, local, realPath); !written.ok())
    add(written.error().text());

  if (context_.dialect().backend() == data::SqlBackend::SqlServer) {
    executeStatement_(statement);
  } else {
    load(*def, statement, dataPath, mergeBulkFormats(shipped, local));
  }
  return errors_.size() == errorsBefore;
}

bool CargaMasiva::load(const data::TableDef& table, const QString& statement, const QString& dataPath,
                       const BulkFormat& format) {
  auto failed = [&](const QString& reason) {
    add(QStringLiteral("Error al interpretar ") + statement);
    add(QStringLiteral("Carga masiva de %1: %2").arg(table.label, reason));
    return false;
  };
  const BulkFormatCheck check = checkBulkFormat(format, int(table.fields.size()));
  if (!check.error.isEmpty()) return failed(check.error);

  QFile data(dataPath);
  if (!data.open(QIODevice::ReadOnly))
    return failed(QStringLiteral("no se pudo abrir el archivo de datos (%1)").arg(fileErrorCode(data)));

  // Each column's value: the field placed in it by its server column order, else the cleared value.
  const size_t columns = table.fields.size();
  std::vector<QVariant> cleared(columns);
  for (size_t i = 0; i < columns; ++i)
    cleared[i] = data::Record::toSql(table.fields[i], data::Record::cleared(table.fields[i]));
  std::vector<int> fieldOfColumn(columns, -1);
  for (size_t i = 0; i < check.fields.size(); ++i)
    if (check.fields[i].column > 0) fieldOfColumn[size_t(check.fields[i].column - 1)] = int(i);

  std::unique_ptr<RowSink> sink;
  if (context_.dialect().backend() == data::SqlBackend::Postgres)
    sink = std::make_unique<CopySink>(context_, table);
  else
    sink = std::make_unique<InsertSink>(context_, table);

  BulkDataReader reader(data, check.fields);
  const int digits = context_.dialect().exactDecimalDigits();
  std::vector<BulkValue> values;
  std::vector<QVariant> row(columns);
  while (reader.next(values)) {
    for (size_t c = 0; c < columns; ++c) {
      const int fi = fieldOfColumn[c];
      if (fi < 0 || values[size_t(fi)].kind == BulkValue::Kind::Null) {
        row[c] = cleared[c];
        continue;
      }
      const data::FieldDef& field = table.fields[c];
      const auto v = updateFieldValue(field, bulkValueText(values[size_t(fi)], field.type), digits);
      if (!v) {
        sink->abandon();
        return failed(QStringLiteral("fila %1, campo %2 (%3): valor no válido para %4")
                          .arg(reader.rowsRead())
                          .arg(fi + 1)
                          .arg(check.fields[size_t(fi)].name, field.label));
      }
      row[c] = *v;
    }
    if (Status added = sink->add(row); !added.ok()) {
      sink->abandon();
      return failed(QStringLiteral("fila %1: %2").arg(reader.rowsRead()).arg(added.error().text()));
    }
  }
  if (!reader.error().isEmpty()) {
    sink->abandon();
    return failed(reader.error());
  }
  if (Status done = sink->finish(); !done.ok()) return failed(done.error().text());
  rows_ = reader.rowsRead();
  return true;
}

}  // namespace orvek::admin
