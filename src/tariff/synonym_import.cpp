#include "tariff/synonym_import.h"

#include <QFileInfo>

#include "data/data_context.h"
#include "data/table.h"
#include "data/text_file_table.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "tariff/synonym_sql.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

constexpr int kSinonimoLength = 100;
constexpr int kFraccionLength = 8;
constexpr int kParteLength = 34;

struct SynonymRow {
  QString sinonimo;
  QString fraccion;
  QString parte;
  QString refusal;  // why the file table refused the record; empty when read
};

Notice fileNotice(const QString& lead, const QString& path, const QString& reason) {
  return Notice{kSistema, lead + path + QStringLiteral(" (") + reason + QLatin1Char(')')};
}

// Why the file at `path` cannot be read; empty when it can be tried.
QString unreadableReason(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("el archivo no existe");
  if (info.isDir()) return QStringLiteral("es una carpeta, no un archivo");
  return {};
}

}  // namespace

SynonymImportOutcome importSynonyms(const QString& path, data::DataContext& context,
                                    const SynonymImportProgress& progress) {
  SynonymImportOutcome outcome;
  const QString file = rtrim(path);
  if (file.isEmpty()) {
    outcome.messages.push_back({kSistema, QStringLiteral("Favor de indicar la ruta del archivo CSV.")});
    return outcome;
  }

  statements::SqlFileStatementRunner runner(context);
  const auto next = runner.run(synonymNextSysIdStatement(data::SqlForms::forContext(context)));
  if (!next) {
    outcome.messages.push_back({kSistema, QStringLiteral("Error al contar sinonimos.")});
    return outcome;
  }
  data::SysId sysId = static_cast<data::SysId>(statements::firstNumber(*next));

  // The whole file is read before the first row is added, so that a file
  // that cannot be read to its end adds nothing.
  data::TextFile& csv = context.textFile(QStringLiteral("gArchivosCSV2"));
  csv.closeFile();
  csv.setFileName(file);
  const QString lead = QStringLiteral("No se pudo abrir el archivo CSV: ");
  if (const QString reason = unreadableReason(csv.fileName()); !reason.isEmpty()) {
    outcome.messages.push_back(fileNotice(lead, file, reason));
    return outcome;
  }
  if (const Status opened = csv.openFile(); !opened) {
    outcome.messages.push_back(fileNotice(lead, file, opened.error().detail));
    return outcome;
  }
  std::vector<SynonymRow> rows;
  while (csv.tryNext()) {
    if (const Status& record = csv.recordStatus(); !record) {
      rows.push_back({{}, {}, {}, record.error().text()});
      continue;
    }
    if (csv.valueCount() == 0) continue;
    rows.push_back({rtrim(csv.text(QStringLiteral("C1")).left(kSinonimoLength)),
                    rtrim(csv.text(QStringLiteral("C2")).left(kFraccionLength)),
                    rtrim(csv.text(QStringLiteral("C3")).left(kParteLength)),
                    {}});
  }
  const Status read = csv.readStatus();
  csv.closeFile();
  if (!read) {
    outcome.messages.push_back(
        fileNotice(QStringLiteral("No se pudo leer el archivo CSV: "), file, read.error().text()));
    return outcome;
  }

  data::Table& synonyms = context.table(QStringLiteral("sSinonimosFraccion"));
  if (!synonyms.open()) return outcome;  // the data layer has shown why
  const int total = static_cast<int>(rows.size());
  for (int i = 0; i < total; ++i) {
    const SynonymRow& row = rows[static_cast<size_t>(i)];
    if (!row.refusal.isEmpty()) {
      ++outcome.refused;
      outcome.messages.push_back({QString(), row.refusal});
      if (progress) progress(i + 1, total);
      continue;
    }
    synonyms.clear();
    synonyms.setValue(QStringLiteral("SYSID"), sysId);
    synonyms.setValue(QStringLiteral("SINONIMO"), row.sinonimo);
    synonyms.setValue(QStringLiteral("FRACCION"), row.fraccion);
    synonyms.setValue(QStringLiteral("PARTE"), row.parte);
    if (const Status added = synonyms.add(); added) {
      ++outcome.added;
      ++sysId;
    } else {
      ++outcome.refused;
      outcome.messages.push_back({QString(), row.fraccion + QLatin1Char(' ') + added.error().detail});
    }
    if (progress) progress(i + 1, total);
  }
  synonyms.close();

  if (outcome.refused == 0) {
    outcome.messages.push_back({kSistema, QStringLiteral("El proceso fue terminado satisfactoriamente!")});
  } else {
    outcome.messages.push_back(
        {kSistema,
         QStringLiteral("El proceso terminó con errores. Sinónimos agregados: %1, no agregados: %2.")
             .arg(outcome.added)
             .arg(outcome.refused)});
  }
  return outcome;
}

}  // namespace orvek::tariff
