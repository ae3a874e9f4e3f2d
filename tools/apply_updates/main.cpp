// orvek_apply_updates: applies data-update files to the database of the
// installation in the working folder, as the update window does, without a
// window.
//
//   orvek_apply_updates [--ini <file>] [--pending-only] <update file>...
//
// The database is the one of section "FM3MSS" of "Orvek.ini" (the working
// folder's, or --ini): key Driver ("sqlite" by default, "postgresql", "odbc")
// and the connection keys, read as the program's connection dialog reads them;
// for SQLite, DatabaseName is the database file in the "BaseDatos" folder beside
// the INI file ("orvek.db" by default; one left beside the INI file by an older
// version is moved there first, as the program does at its start). The password is the kept one
// (RememberPassword=1), opened with the user's key file; when it cannot be opened, or the server refuses a
// connection without one, the tool says why in Spanish. Missing tables and the configuration row are created;
// rows left in sArchivosProcesados are removed. Each file is queued in sArchivosProcesados under its name; a
// name of the form yyyymmdd, one character, three-digit sequence gives its date and sequence (others count as
// date 0, sequence 0). With --pending-only, files whose date and sequence are
// not after the configuration's last applied update are left out, so that
// running the command again changes nothing.
// Records for a table the program does not know ("TABLA NO DEFINIDA") are skipped and their file
// still commits; every such table is listed with its count of skipped records.
// Exit status: 0 when every file was committed, 3 when every file was committed but records of
// unknown tables were skipped, 1 otherwise, 2 on bad usage.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include "admin/update_interpreter.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/transaction.h"
#include "platform/day_numbers.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "shell/connection_probe.h"
#include "shell/connection_settings.h"

using namespace orvek;

namespace {

// Every file committed, records of unknown tables skipped.
constexpr int kAppliedWithSkips = 3;

// Date and sequence of a data package from its name: yyyymmdd, one separator, nnn.
std::pair<int, int> dateAndSequence(const QString& name) {
  if (name.size() < 12) return {0, 0};
  const QDate d = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
  bool ok = false;
  const int seq = name.mid(9, 3).toInt(&ok);
  if (!d.isValid() || !ok) return {0, 0};
  return {platform::dayNumberFromDate(d), seq};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString iniPath = QDir::current().filePath(QStringLiteral("Orvek.ini"));
  bool pendingOnly = false;
  QStringList files;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--ini") && i + 1 < args.size())
      iniPath = args[++i];
    else if (args[i] == QLatin1String("--pending-only"))
      pendingOnly = true;
    else if (args[i].startsWith(QLatin1String("--")))
      files.clear(), files << QString();
    else
      files << args[i];
  }
  if (files.isEmpty() || files.contains(QString())) {
    err << "usage: orvek_apply_updates [--ini <file>] [--pending-only] <update file>...\n"
           "exit status: 0 applied, 3 applied with records of unknown tables skipped, 1 not applied, 2 bad "
           "usage\n";
    return 2;
  }

  platform::IniFile ini(iniPath);
  if (Status read = ini.load(); !read) {
    err << read.error().text() << "\n";
    return 1;
  }
  const QString iniFile = QFileInfo(iniPath).absoluteFilePath();
  const shell::ConnectionSettings connection = shell::loadConnectionSettings(ini);
  const QString workingFolder = QFileInfo(iniPath).absolutePath();
  const auto settings = shell::toDataSettings(connection, workingFolder);
  if (!settings.ok()) {
    err << settings.error().text() << "\n";
    return 1;
  }
  if (const Status placed = shell::prepareSqliteDatabaseFolder(connection, workingFolder); !placed.ok()) {
    err << placed.error().text() << "\n";
    return 1;
  }
  // A password that cannot be opened is said as such, not as the server's refusal of none.
  const auto passwordProblem = shell::connectionPasswordProblem(ini, iniFile, platform::SecretStore());
  if (passwordProblem && passwordProblem->cannotOpen) {
    err << passwordProblem->message << "\n";
    return 1;
  }
  auto opened =
      data::DataContext::open(data::orvekDictionary(), *settings, QStringLiteral("orvek_apply_updates"));
  if (!opened.ok()) {
    err << "Cannot open the database: " << opened.error().text() << "\n";
    if (passwordProblem) err << passwordProblem->message << "\n";
    return 1;
  }
  data::DataContext& context = **opened;
  if (const Status s = data::ensureTables(context); !s.ok()) {
    err << s.error().text() << "\n";
    return 1;
  }
  if (const Status s = admin::ensureConfigurationRow(context); !s.ok()) {
    err << s.error().text() << "\n";
    return 1;
  }
  // As the frame does at every start: rows left by an earlier run (a file that
  // rolled back) would block queueing that file again and name files this run
  // does not hold.
  if (const Status s = admin::clearProcessedFiles(context); !s.ok()) {
    err << s.error().text() << "\n";
    return 1;
  }
  const auto counters = admin::readUpdateCounters(context);
  const admin::UpdateCounters current =
      counters.ok() && counters->has_value() ? **counters : admin::UpdateCounters{};

  // Every name is checked before anything is queued: a refused run leaves no row behind.
  QSet<QString> names;
  for (const QString& f : files) {
    const QString name = QFileInfo(f).fileName();
    if (names.contains(name)) {
      err << "Two files named " << name << "\n";
      return 2;
    }
    names.insert(name);
  }

  // The files are queued together or not at all.
  QHash<QString, QString> paths;
  data::Transaction queueing(context);
  if (!queueing.active()) {
    err << queueing.beginStatus().error().text() << "\n";
    return 1;
  }
  for (const QString& f : files) {
    const QFileInfo info(f);
    const QString name = info.fileName();
    const auto [fecha, consecutivo] = dateAndSequence(name);
    if (pendingOnly && (fecha < current.fechaUltimaAct ||
                        (fecha == current.fechaUltimaAct && consecutivo <= current.consecutivoAct))) {
      out << "Already applied: " << name << "\n";
      continue;
    }
    admin::ProcessedFile row;
    row.archivo = name;
    row.fecha = fecha;
    row.consecutivo = consecutivo;
    row.hora = platform::clockNow();
    row.medida = int(qMin<qint64>(info.size(), 2147483647));
    if (const Status s = admin::registerProcessedFile(context, row); !s.ok()) {
      err << s.error().text() << "\n";
      return 1;
    }
    paths.insert(name, info.absoluteFilePath());
  }
  if (const Status s = queueing.commit(); !s.ok()) {
    err << s.error().text() << "\n";
    return 1;
  }
  if (paths.isEmpty()) return 0;

  admin::UpdateErrorQueue errors;
  admin::UpdateCallbacks callbacks;
  callbacks.status = [&out](const QString& text) { out << text << "\n" << Qt::flush; };
  callbacks.message = [&err](const QString& text) { err << text << "\n"; };
  admin::UpdateInterpreter interpreter(context, errors, callbacks);
  interpreter.setFileResolver([&paths](const QString& name) { return paths.value(name); });
  const auto outcomes = interpreter.InterpretarActualizaciones();

  bool allCommitted = true;
  for (const auto& o : outcomes) {
    out << (o.committed ? "Applied " : "Rolled back ") << o.archivo << " (" << o.records << " records)\n";
    allCommitted = allCommitted && o.committed;
  }
  for (const auto& e : errors.entries()) err << e.num << ": " << e.error << "\n";
  const QMap<QString, int> skipped = admin::skippedTablesOf(outcomes);
  for (auto it = skipped.constBegin(); it != skipped.constEnd(); ++it)
    out << "Skipped " << it.value() << " records of unknown table " << it.key() << "\n";
  if (const auto after = admin::readUpdateCounters(context); after.ok() && after->has_value()) {
    out << "Last update applied: "
        << platform::dateFromDayNumber((*after)->fechaUltimaAct).toString(Qt::ISODate) << " #"
        << (*after)->consecutivoAct << "\n";
  }
  if (!allCommitted || !errors.isEmpty()) return 1;
  return skipped.isEmpty() ? 0 : kAppliedWithSkips;
}
