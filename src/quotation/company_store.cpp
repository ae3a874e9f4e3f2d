#include "quotation/company_store.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "data/text_file_table.h"
#include "data/transaction.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/clip.h"

namespace orvek::quotation {

using data::DataContext;
using data::Decimal;

namespace {

const QString kDefaults = QStringLiteral("sConfiguracionCotizador");

constexpr int kNumParteLength = 50;
constexpr int kFraccionLength = 10;
constexpr int kDescripcionLength = 9999;

// One record of a part-number file: its three values, or why the file table
// refused it.
struct PartLine {
  QString numParte;
  QString fraccion;
  QString descripcion;
  QString refusal;  // empty when the record was read
};

QVariant decimalValue(const QString& field, const Decimal& value) {
  const data::TableDef* def = data::orvekDictionary().table(kDefaults);
  return data::Record::toSql(*def->field(field), QVariant::fromValue(value));
}

// The defaults rows of a company key.
Result<long long> defaultsCount(statements::StatementRunner& runner, const data::SqlForms& forms,
                                const QString& key) {
  auto rows = runner.run({forms.render(QStringLiteral(
                              "select count(*) from {sConfiguracionCotizador} where clave_empresa=:clave")),
                          {{QStringLiteral(":clave"), key}}});
  if (!rows) return rows.error();
  return statements::firstNumber(*rows);
}

std::vector<std::pair<QString, QVariant>> defaultsBinds(const QString& key, const CompanyDefaults& d) {
  return {{QStringLiteral(":clave"), key},
          {QStringLiteral(":moneda"), platform::clipped(d.moneda)},
          {QStringLiteral(":tipocambio"), decimalValue(QStringLiteral("TIPOCAMBIO"), d.tipoCambio)},
          {QStringLiteral(":tasaiva"), d.tasaIva},
          {QStringLiteral(":honorarios"), platform::clipped(d.honorarios)},
          {QStringLiteral(":otros"), decimalValue(QStringLiteral("OTROS"), d.otros)},
          {QStringLiteral(":nota"), platform::clipped(d.nota)}};
}

// Adds the defaults row of `key` with the next ID, read under the dialect's
// numbering lock inside the caller's transaction.
QString insertDefaults(DataContext& context, statements::StatementRunner& runner, const data::SqlForms& forms,
                       const QString& key, const CompanyDefaults& d) {
  const QString countFailure = QStringLiteral("Error al obtener la cuenta de las cotizaciones.Error: ");
  const QString lock = context.dialect().autoNumberLock(context.sqlTableName(kDefaults));
  if (!lock.isEmpty()) {
    QSqlQuery q(context.database());
    if (!q.exec(lock)) return countFailure + q.lastError().text();
  }
  auto next =
      runner.run({forms.render(QStringLiteral("select max(id)+1 from {sConfiguracionCotizador}")), {}});
  if (!next) return countFailure + next.error().text();
  auto binds = defaultsBinds(key, d);
  binds.push_back({QStringLiteral(":id"), static_cast<int>(statements::firstNumber(*next))});
  auto added =
      runner.run({forms.render(QStringLiteral(
                      "insert into {sConfiguracionCotizador} "
                      "(clave_empresa,id,moneda,tipocambio,tasaiva,honorarios,otros,"
                      "nota) values (:clave,:id,:moneda,:tipocambio,:tasaiva,:honorarios,:otros,:nota)")),
                  binds});
  if (!added)
    return QStringLiteral("No se puede agregar la configuración de la empresa. Error: ") +
           added.error().text();
  return {};
}

}  // namespace

std::optional<CompanyDefaults> loadCompanyDefaults(DataContext& context, const QString& empresa) {
  data::Table& t = context.table(kDefaults);
  if (!t.open()) return std::nullopt;
  t.clear();
  t.setValue(QStringLiteral("CLAVE_EMPRESA"), empresa);
  const bool found = t.tryFetch(QStringLiteral("SCOT:AKCLAVE_EMPRESA")).ok();
  t.close();
  if (!found) return std::nullopt;
  CompanyDefaults d;
  d.moneda = t.clipped(QStringLiteral("MONEDA"));
  d.tipoCambio = t.record().decimal(QStringLiteral("TIPOCAMBIO"));
  d.tasaIva = static_cast<int>(t.record().toInt(QStringLiteral("TASAIVA")));
  d.honorarios = t.clipped(QStringLiteral("HONORARIOS"));
  d.otros = t.record().decimal(QStringLiteral("OTROS"));
  d.nota = t.clipped(QStringLiteral("NOTA"));
  return d;
}

CompanySave saveCompany(DataContext& context, data::Table& companies, const CompanyDefaults& defaults,
                        bool insert, const QString& oldKey) {
  const QString key = companies.clipped(QStringLiteral("CLAVE_EMPRESA"));
  const data::SqlForms forms = data::SqlForms::forContext(context);
  statements::SqlFileStatementRunner runner(context);
  data::Transaction tx(context);
  if (!tx.active()) return {false, tx.beginStatus().error().text()};

  const QString countFailure = QStringLiteral("Error al obtener la cuenta de las cotizaciones.Error: ");
  if (insert) {
    auto n = defaultsCount(runner, forms, key);
    if (!n) return {false, countFailure + n.error().text()};
    if (*n > 0) return {false, QStringLiteral("No se puede agregar esta empresa, por que ya existe!.")};
  }

  if (!companies.open()) return {false, {}};
  const bool written = (insert ? companies.insert() : companies.relationsUpdate()).ok();
  companies.close();
  if (!written) return {false, {}};

  // The defaults follow the company: a changed key takes its row along.
  const QString stored = insert || oldKey.isEmpty() ? key : oldKey;
  long long existing = 0;
  if (!insert) {
    auto n = defaultsCount(runner, forms, stored);
    if (!n) return {false, countFailure + n.error().text()};
    existing = *n;
  }
  if (existing > 0) {
    auto binds = defaultsBinds(key, defaults);
    binds.push_back({QStringLiteral(":stored"), stored});
    auto changed = runner.run({forms.render(QStringLiteral(
                                   "update {sConfiguracionCotizador} set clave_empresa=:clave,moneda=:moneda,"
                                   "tipocambio=:tipocambio,tasaiva=:tasaiva,honorarios=:honorarios,"
                                   "otros=:otros,nota=:nota where clave_empresa=:stored")),
                               binds});
    if (!changed)
      return {false, QStringLiteral("No se puede modificar la configuración de la empresa. Error: ") +
                         changed.error().text()};
  } else if (const QString failed = insertDefaults(context, runner, forms, key, defaults);
             !failed.isEmpty()) {
    return {false, failed};
  }
  if (Status c = tx.commit(); !c) return {false, c.error().text()};
  return {true, {}};
}

std::optional<data::Record> findPartPicture(DataContext& context, const QString& numParte,
                                            const QString& empresa) {
  data::Table& pictures = context.table(QStringLiteral("sImagenes"));
  if (!pictures.open()) return std::nullopt;
  std::optional<data::Record> found;
  for (const QString& company : {platform::clipped(empresa), QString()}) {
    pictures.clear();
    pictures.setValue(QStringLiteral("NUMPARTE"), platform::clipped(numParte));
    pictures.setValue(QStringLiteral("EMPRESA"), company);
    if (pictures.tryFetch(QStringLiteral("SIM:AK:NUMPARTE"))) {
      found = pictures.record();
      break;
    }
    if (company.isEmpty()) break;
  }
  pictures.close();
  return found;
}

PartImportOutcome importParts(const QString& path, DataContext& context, const QString& empresa,
                              const PartImportProgress& progress) {
  PartImportOutcome outcome;
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    outcome.failure = QStringLiteral("El archivo no existe, favor de verificar");
    return outcome;
  }
  data::TextFile& csv = context.textFile(QStringLiteral("gArchivoCSV"));
  csv.closeFile();
  csv.setFileName(path);
  if (const Status opened = csv.openFile(); !opened) {
    outcome.failure =
        QStringLiteral("No se pudo abrir el archivo: ") + path + QLatin1Char(' ') + opened.error().text();
    return outcome;
  }
  // The whole file is read first: its count is the progress total, and a file
  // that cannot be read to its end adds nothing.
  std::vector<PartLine> lines;
  while (csv.tryNext()) {
    if (const Status& record = csv.recordStatus(); !record) {
      lines.push_back({{}, {}, {}, record.error().text()});
      continue;
    }
    if (csv.valueCount() == 0) continue;
    lines.push_back({platform::clipped(csv.text(QStringLiteral("C1")).left(kNumParteLength)),
                     platform::clipped(csv.text(QStringLiteral("C2")).left(kFraccionLength)),
                     platform::clipped(csv.text(QStringLiteral("C3")).left(kDescripcionLength)),
                     {}});
  }
  const Status read = csv.readStatus();
  csv.closeFile();
  if (!read) {
    outcome.failure =
        QStringLiteral("No se pudo leer el archivo: ") + path + QLatin1Char(' ') + read.error().text();
    return outcome;
  }
  outcome.total = static_cast<int>(lines.size());
  if (progress) progress(0, outcome.total);

  data::Table& parts = context.table(QStringLiteral("sNumPartesXEmpresa"));
  if (!parts.open()) {
    outcome.failure = QStringLiteral("No se pudo abrir la tabla de números de parte.");
    return outcome;
  }
  for (int i = 0; i < outcome.total; ++i) {
    const PartLine& line = lines[static_cast<size_t>(i)];
    if (!line.refusal.isEmpty()) {
      outcome.refusals.push_back(line.refusal);
      if (progress) progress(i + 1, outcome.total);
      continue;
    }
    parts.clear();
    parts.setValue(QStringLiteral("EMPRESA"), platform::clipped(empresa));
    parts.setValue(QStringLiteral("NUMPARTE"), line.numParte);
    parts.setValue(QStringLiteral("FRACCION"), line.fraccion);
    parts.setValue(QStringLiteral("DESCRIPCION"), line.descripcion);
    if (const Status added = parts.add(); added)
      ++outcome.added;
    else
      outcome.refusals.push_back(
          line.numParte + QLatin1Char(' ') +
          data::formatDataMessage(data::MsgAddError,
                                  data::MessageArgs{parts.messageName(), {}, {}, added.error().detail})
              .text);
    if (progress) progress(i + 1, outcome.total);
  }
  parts.close();
  return outcome;
}

}  // namespace orvek::quotation
