#include "shell/frame_session.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "admin/settings_mirror.h"
#include "admin/update_interpreter.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/sql_exec.h"
#include "data/table.h"
#include "data/text_file_table.h"
#include "platform/day_numbers.h"
#include "platform/ini_file.h"

namespace orvek::shell {

namespace {

const QString kSistema = QStringLiteral("Sistema");
constexpr int kAccessAttempts = 5;

}  // namespace

const QStringList& frameTables() {
  static const QStringList tables = {QStringLiteral("gAccesos"),
                                     QStringLiteral("gArchivoTXT"),
                                     QStringLiteral("gArchivosCSV2"),
                                     QStringLiteral("gSQLFile"),
                                     QStringLiteral("sAnosBitacoraPublicacion"),
                                     QStringLiteral("sAnosReglasCE"),
                                     QStringLiteral("sArchivosDescargados"),
                                     QStringLiteral("sArchivosProcesados"),
                                     QStringLiteral("sConfiguracion"),
                                     QStringLiteral("sConfiguracionCotizador"),
                                     QStringLiteral("sHistoricoReit")};
  return tables;
}

FrameSession::FrameSession(data::DataContext& context, QString workingFolder, Hooks hooks)
    : ctx_(context), folder_(std::move(workingFolder)), hooks_(std::move(hooks)) {
  if (!hooks_.today) hooks_.today = [] { return QDate::currentDate(); };
  if (!hooks_.clock) hooks_.clock = [] { return platform::clockNow(); };
}

FrameSession::~FrameSession() { closeTables(); }

QString FrameSession::path(const QString& name) const { return QDir(folder_).filePath(name); }

void FrameSession::say(const QString& title, const QString& text) const {
  if (hooks_.inform) hooks_.inform(title, text);
}

void FrameSession::prepareWorkFolders() {
  for (const char* sub : {"Actualizaciones", "Manual", "PDFs", "Documentos/Publicaciones",
                          "Paginas Principales", "Archivos TXTs"})
    QDir(folder_).mkpath(QString::fromLatin1(sub));
  data::TextFile& txt = ctx_.textFile(QStringLiteral("gArchivoTXT"));
  txt.closeFile();
  txt.setFileName(path(QStringLiteral("temp.txt")));
  if (Status made = txt.create(); !made) say(QString(), made.error().text());
  data::TextFile& csv = ctx_.textFile(QStringLiteral("gArchivosCSV2"));
  csv.closeFile();
  csv.setFileName(path(QStringLiteral("temp.csv")));
  if (Status made = csv.create(); !made) say(QString(), made.error().text());
}

bool FrameSession::openTables() {
  for (const QString& label : frameTables()) {
    if (!ctx_.object(label).open()) {
      for (const QString& opened : frameTables()) {
        if (opened == label) break;
        ctx_.object(opened).close();
      }
      return false;
    }
  }
  tablesOpen_ = true;
  return true;
}

void FrameSession::closeTables() {
  if (!tablesOpen_) return;
  tablesOpen_ = false;
  for (const QString& label : frameTables()) ctx_.object(label).close();
}

Status FrameSession::ensureConfigurationRow() {
  if (Status s = admin::ensureConfigurationRow(ctx_); !s) return s;
  data::Table& conf = ctx_.table(QStringLiteral("sConfiguracion"));
  if (Status s = conf.setOrder(); !s) return s;
  if (const Status first = conf.tryNext(); !first)
    return Error{QStringLiteral("Error al leer la configuración: "), first.error().detail};
  lastUpdateDay_ = static_cast<int>(conf.record().toInt(QStringLiteral("FECHAULTIMAACT")));
  lastConsecutive_ = static_cast<int>(conf.record().toInt(QStringLiteral("CONSECUTIVOACT")));
  const data::Record first = conf.record();
  while (conf.tryNext()) {
  }
  conf.record() = first;
  return {};
}

Status FrameSession::setLastUpdate(int dayNumber, int consecutive) {
  const bool moved = dayNumber != lastUpdateDay_;
  lastUpdateDay_ = dayNumber;
  lastConsecutive_ = consecutive;
  if (!moved) return {};
  const std::vector<admin::IniWrite> writes = {{QString::fromLatin1(admin::kOrvekIni),
                                                QStringLiteral("ACTUALIZACION"),
                                                QStringLiteral("fecha_actualizacion"),
                                                QString::number(dayNumber),
                                                {}}};
  return admin::applyIniWrites(folder_, writes);
}

Status FrameSession::writeVersionIni(const QString& fileVersion) {
  return admin::applyIniWrites(folder_, admin::versionWrites(fileVersion));
}

Status FrameSession::writeUpdateIni() {
  const data::Record& r = ctx_.table(QStringLiteral("sConfiguracion")).record();
  const QString ini = path(QString::fromLatin1(admin::kOrvekIni));
  const admin::MirroredSettings settings = admin::mirroredSettingsFromRow(
      r, [&ini](const QString& stored) { return admin::revealRowSecret(stored, ini); });
  const std::vector<admin::IniWrite> writes =
      admin::updateSettingsWrites(settings, QDir::toNativeSeparators(folder_), hooks_.protect);
  if (Status s = admin::applyIniWrites(folder_, writes); !s) return s;
  if (const QString failures = admin::iniWriteFailures(writes); !failures.isEmpty())
    return Error{failures, {}};
  return {};
}

Result<int> FrameSession::openAccessRow(const QString& hostName, const QString& ipAddress) {
  data::Table& acc = ctx_.table(QStringLiteral("gAccesos"));
  for (int attempt = 1; attempt <= kAccessAttempts; ++attempt) {
    int number = 1;
    if (const Result<qlonglong> top = acc.largest(QStringLiteral("CONSECUTIVO")); !top)
      say(QString(), QStringLiteral("Error al autoonumerar: ") + top.error().detail);
    else
      number = static_cast<int>(*top + 1);
    acc.clear();
    acc.setValue(QStringLiteral("CONSECUTIVO"), number);
    acc.setValue(QStringLiteral("FECHAINICIAL"), platform::dayNumberFromDate(hooks_.today()));
    acc.setValue(QStringLiteral("HORAINICIAL"), hooks_.clock());
    acc.setValue(QStringLiteral("MAQUINA"), hostName.left(19));
    acc.setValue(QStringLiteral("IP"), ipAddress.left(19));
    acc.setValue(QStringLiteral("ESTADO"), QStringLiteral("ABIERTO"));
    const Status added = acc.add();
    if (added) {
      accessNumber_ = number;
      return number;
    }
    // Another computer took the number between the read and the insert: read again.
    if (added.error().kind == ErrorKind::DuplicateKey && attempt < kAccessAttempts) continue;
    const QString text = QStringLiteral("Error al registrar acceso del sistema, codigo de error: %1 - %2")
                             .arg(static_cast<int>(added.error().kind))
                             .arg(added.error().detail);
    say(QString(), text);
    return Error{text, {}};
  }
  return Error{QStringLiteral("Error al registrar acceso del sistema"), {}};
}

qint64 FrameSession::rowsOf(const QString& label) {
  data::Table& t = ctx_.table(label);
  const Result<qint64> n = t.records();
  if (!n) say(QString(), n.error().detail);
  return n ? qMax<qint64>(*n, 0) : 0;
}

void FrameSession::emptyUpdateWorkTables() {
  const QStringList work = {QStringLiteral("sArchivosProcesados"), QStringLiteral("sArchivosDescargados")};
  if (rowsOf(work[0]) <= 0 && rowsOf(work[1]) <= 0) return;
  for (const QString& label : work) {
    data::Table& t = ctx_.table(label);
    if (Status emptied = t.eraseAll(); !emptied) say(QString(), emptied.error().detail);
  }
}

void FrameSession::dropOldSynonymConstraint() {
  // Databases made before synonyms could repeat a line hold the key that allowed one synonym per
  // line as a unique index. Dropped once: later starts find nothing to drop and say nothing.
  const QString label = QStringLiteral("sSinonimosFraccion");
  const QString index = QStringLiteral("sSinFracc_AKFraccion");
  const data::SqlDialect& d = ctx_.dialect();
  QSqlDatabase db = ctx_.database();
  bool exists = false;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString statement = d.indexExistsStatement();
    q.prepare(statement);
    if (statement.contains(QLatin1String(":schema")))
      q.bindValue(QStringLiteral(":schema"), d.catalogSchema(ctx_.schema()));
    q.bindValue(QStringLiteral(":name"), d.catalogName(index));
    if (!q.exec()) {
      say(QString(), QStringLiteral("Error al buscar la llave anterior de sinónimos: ") +
                         data::driverErrorText(q.lastError()));
      return;
    }
    exists = q.next();
  }
  if (!exists) return;
  // DDL runs as given, never prepared (PostgreSQL prepares only queries and writes).
  const QSqlError dropped = d.runSingleStatement(db, d.dropIndex(ctx_.schema(), label, index));
  if (dropped.isValid())
    say(QString(),
        QStringLiteral("Error al quitar la llave anterior de sinónimos: ") + data::driverErrorText(dropped));
}

QString FrameSession::settleConnectionType() {
  data::Table& conf = ctx_.table(QStringLiteral("sConfiguracion"));
  conf.setValue(QStringLiteral("SYSID"), 1);
  if (!conf.tryFetch(QStringLiteral("SCONF:PKSYSID"))) return {};
  QString type = conf.clipped(QStringLiteral("CONNECTIONTYPE"));
  if (type.isEmpty()) {
    type = QStringLiteral("Local");
    conf.setValue(QStringLiteral("CONNECTIONTYPE"), type);
    if (Status saved = conf.put(); !saved)
      say(QString(), QStringLiteral("Error al guardar el tipo de conexión: ") + saved.error().detail);
  }
  return type;
}

bool FrameSession::updateCheckDue() {
  return rowsOf(QStringLiteral("sArchivosProcesados")) <= 0 &&
         rowsOf(QStringLiteral("sArchivosDescargados")) <= 0;
}

void FrameSession::closeAccessRow() {
  if (accessNumber_ <= 0) return;
  data::Table& acc = ctx_.table(QStringLiteral("gAccesos"));
  acc.clear();
  acc.setValue(QStringLiteral("CONSECUTIVO"), accessNumber_);
  if (!acc.tryFetch(QStringLiteral("GAC:PKCONSECUTIVO"))) {
    say(kSistema, QStringLiteral("Error al registrar la salida del acceso."));
    return;
  }
  acc.setValue(QStringLiteral("FECHAFINAL"), platform::dayNumberFromDate(hooks_.today()));
  acc.setValue(QStringLiteral("HORAFINAL"), hooks_.clock());
  acc.setValue(QStringLiteral("ESTADO"), QStringLiteral("CERRADO"));
  if (!acc.put()) say(kSistema, QStringLiteral("Error al registrar la salida del acceso."));
}

}  // namespace orvek::shell
