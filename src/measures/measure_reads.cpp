#include "measures/measure_reads.h"

#include <algorithm>

#include "data/data_context.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "measures/measure_form_texts.h"
#include "platform/clip.h"

namespace orvek::measures {

namespace {

using data::DataContext;
using platform::clipped;
using Binds = std::vector<std::pair<QString, QVariant>>;

// The quoted column of a declared field, for statements built here.
QString col(const DataContext& context, const QString& label, const QString& field) {
  const data::FieldDef* f = context.dictionary().table(label)->field(field);
  return context.dialect().column(*f);
}

// Runs a statement on gSQLFile and reads `columns` text columns of every row
// (trailing blanks removed).
Result<TextRows> rowsOf(DataContext& context, const QString& statement, const Binds& binds, int columns) {
  data::SqlFile& file = context.sqlFile();
  if (!file.isOpen() && !file.open()) return Error{QString(), QStringLiteral("File Not Open (37)")};
  file.clear();
  if (!file.exec(statement, binds)) return Error{QString(), file.errorText()};
  TextRows rows;
  while (file.tryNext()) {
    QStringList row;
    row.reserve(columns);
    for (int i = 1; i <= columns; ++i) row << clipped(file.column(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

Result<long long> countOf(DataContext& context, const QString& statement, const Binds& binds) {
  const Result<TextRows> rows = rowsOf(context, statement, binds, 1);
  if (!rows) return rows.error();
  return rows->empty() ? 0LL : rows->front().value(0).trimmed().toLongLong();
}

// A decimal read as text, shown with the field's places ("26.50" on every backend).
QString decimalText(const QString& text, int places) {
  const auto d = data::Decimal::fromString(text);
  return d ? d->toString(places) : text;
}

// The first row (lowest SYSID) whose text key equals `value` without regard to
// letter case and trailing blanks; `fields` are read from it.
std::optional<QStringList> findByTextKey(DataContext& context, const QString& label, const QString& keyField,
                                         const QString& value, const QStringList& fields) {
  if (clipped(value).isEmpty()) return std::nullopt;  // a blank name names no row
  QStringList select;
  for (const QString& f : fields) select << col(context, label, f);
  const data::SqlDialect& d = context.dialect();
  const QString rest =
      QStringLiteral("%1 FROM %2 WHERE %3 ORDER BY %4")
          .arg(select.join(QLatin1Char(',')), context.sqlTableName(label),
               d.caseInsensitiveEquals(QStringLiteral("RTRIM(%1)").arg(col(context, label, keyField)),
                                       QStringLiteral("RTRIM(:key)")),
               col(context, label, QStringLiteral("SYSID")));
  const Result<TextRows> rows = rowsOf(context, d.selectTop(1, rest), {{QStringLiteral(":key"), value}},
                                       static_cast<int>(fields.size()));
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front();
}

}  // namespace

std::optional<data::Record> fetchByPrimaryKey(DataContext& context, const QString& label,
                                              const QVariant& key) {
  data::Table& table = context.table(label);
  const data::KeyDef* primary = table.def().primaryKey();
  if (!primary || primary->components.size() != 1 || !table.open()) return std::nullopt;
  table.clear();
  table.setValue(primary->components.front().field, key);
  std::optional<data::Record> row;
  if (table.tryFetch(primary->label)) row = table.record();
  table.close();
  return row;
}

QString countryName(DataContext& context, const QString& claveM3) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("gPaises"), clipped(claveM3));
  return row ? row->clipped(QStringLiteral("DESC_E")) : QString();
}

QString unitAbbreviation(DataContext& context, const QString& claveUm) {
  const std::optional<int> key = data::rules::unitKeyOf(claveUm);
  if (!key) return {};
  const auto row = fetchByPrimaryKey(context, QStringLiteral("gUMTarifa"), *key);
  return row ? row->clipped(QStringLiteral("ABREAVIACION")) : QString();
}

QString quotaDocumentFile(DataContext& context, int numero) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sDocCupos"), numero);
  return row ? row->clipped(QStringLiteral("ARCHIVO")) : QString();
}

QString priorPermitDocumentFile(DataContext& context, int numero) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sDocRequisitoPrevio"), numero);
  return row ? row->clipped(QStringLiteral("ARCHIVO")) : QString();
}

bool priorPermitDocumentExists(DataContext& context, int numero) {
  return fetchByPrimaryKey(context, QStringLiteral("sDocRequisitoPrevio"), numero).has_value();
}

std::optional<RegulationDocument> regulationDocument(DataContext& context, const QString& documento) {
  const auto row = findByTextKey(context, QStringLiteral("sDocRegulaciones"), QStringLiteral("DOCUMENTO"),
                                 documento, {QStringLiteral("TIPO"), QStringLiteral("ARCHIVO")});
  if (!row) return std::nullopt;
  return RegulationDocument{row->value(0), row->value(1)};
}

std::optional<AnnexDescription> annexDescription(DataContext& context, const QString& anexo) {
  const auto row = findByTextKey(context, QStringLiteral("sDescripcionAnexos"), QStringLiteral("ANEXO"),
                                 anexo, {QStringLiteral("ANEXO"), QStringLiteral("DESCRIPCION")});
  if (!row) return std::nullopt;
  return AnnexDescription{row->value(0), row->value(1)};
}

std::optional<QString> aladiDocumentFile(DataContext& context, const QString& acuerdo) {
  const auto row = findByTextKey(context, QStringLiteral("sDocAladi"), QStringLiteral("ACUERDO"), acuerdo,
                                 {QStringLiteral("ARCHIVO")});
  if (!row) return std::nullopt;
  return row->value(0);
}

ChapterSection chapterSection(DataContext& context, int capitulo) {
  if (capitulo < 0 || capitulo > 255) return {};
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sCapituloSeccion"), capitulo);
  if (!row) return {};
  return ChapterSection{row->clipped(QStringLiteral("CAPITULONOMBRE")),
                        row->clipped(QStringLiteral("SECCION")),
                        row->clipped(QStringLiteral("SECCIONNOMBRE"))};
}

std::optional<data::Decimal> lineImportRate(DataContext& context, const QString& fraccion) {
  const QString statement =
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :fraccion ORDER BY %4")
          .arg(col(context, QStringLiteral("sFracciones"), QStringLiteral("ADVIMPONUM")),
               context.sqlTableName(QStringLiteral("sFracciones")),
               col(context, QStringLiteral("sFracciones"), QStringLiteral("FRACCION")),
               col(context, QStringLiteral("sFracciones"), QStringLiteral("SYSID")));
  const Result<TextRows> rows =
      rowsOf(context, statement, {{QStringLiteral(":fraccion"), clipped(fraccion)}}, 1);
  if (!rows || rows->empty()) return std::nullopt;
  return data::Decimal::fromStringOr0(rows->front().value(0));
}

Result<long long> iepsEntryCount(DataContext& context, const QString& fraccion) {
  return countOf(context,
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :fraccion")
                     .arg(context.sqlTableName(QStringLiteral("sIEPS")),
                          col(context, QStringLiteral("sIEPS"), QStringLiteral("FRACCION_SIN_PUNTO"))),
                 {{QStringLiteral(":fraccion"), clipped(fraccion)}});
}

Result<std::vector<IepsEntry>> iepsEntries(DataContext& context, const QString& fraccion) {
  const QString t = QStringLiteral("sIEPS");
  const QString statement =
      QStringLiteral("SELECT %1,%2,%3,%4,%5,%6 FROM %7 WHERE %2 = :fraccion ORDER BY %1")
          .arg(col(context, t, QStringLiteral("CONSECUTIVO")),
               col(context, t, QStringLiteral("FRACCION_SIN_PUNTO")),
               col(context, t, QStringLiteral("FRACCION_CON_PUNTO")),
               col(context, t, QStringLiteral("FUNDAMENTO")), col(context, t, QStringLiteral("CONDICION")),
               col(context, t, QStringLiteral("TASA")), context.sqlTableName(t));
  const Result<TextRows> rows =
      rowsOf(context, statement, {{QStringLiteral(":fraccion"), clipped(fraccion)}}, 6);
  if (!rows) return rows.error();
  std::vector<IepsEntry> entries;
  for (const QStringList& r : *rows)
    entries.push_back(IepsEntry{r.value(0).toInt(), r.value(1), r.value(2), r.value(3), r.value(4),
                                decimalText(r.value(5), 2)});
  return entries;
}

Result<QString> iepsObservation(DataContext& context, const QString& fraccionPunto, int consecutivo) {
  const QString t = QStringLiteral("sIEPS");
  const QString statement =
      QStringLiteral("SELECT %1,%2,%3,%4 FROM %5 WHERE %6 = :punto AND %7 = :consecutivo")
          .arg(col(context, t, QStringLiteral("FUNDAMENTO")), col(context, t, QStringLiteral("CONDICION")),
               col(context, t, QStringLiteral("TASA")), col(context, t, QStringLiteral("TASAESPECIFICO")),
               context.sqlTableName(t), col(context, t, QStringLiteral("FRACCION_CON_PUNTO")),
               col(context, t, QStringLiteral("CONSECUTIVO")));
  const Result<TextRows> rows = rowsOf(
      context, statement,
      {{QStringLiteral(":punto"), clipped(fraccionPunto)}, {QStringLiteral(":consecutivo"), consecutivo}}, 4);
  if (!rows) return rows.error();
  if (rows->empty()) return iepsObservationText({}, {}, {}, {});
  const QStringList& r = rows->front();
  return iepsObservationText(r.value(0), r.value(1), decimalText(r.value(2), 2), decimalText(r.value(3), 3));
}

Result<TextRows> rateHistoryRows(DataContext& context, const QString& fraccion) {
  const QString line = clipped(fraccion);
  if (line.size() != 8) return TextRows{};
  const QString t = QStringLiteral("sHistoricoFracciones");
  const QString statement =
      QStringLiteral("SELECT %1,%2,%3,%4,%5 FROM %6 WHERE %2 = :fraccion ORDER BY %4")
          .arg(col(context, t, QStringLiteral("SYSID")), col(context, t, QStringLiteral("FRACCION")),
               col(context, t, QStringLiteral("ADVIMPO")), col(context, t, QStringLiteral("DOF")),
               col(context, t, QStringLiteral("ACCION")), context.sqlTableName(t));
  return rowsOf(context, statement, {{QStringLiteral(":fraccion"), line}}, 5);
}

Result<long long> vehicleBrandCount(DataContext& context, const QString& fraccion) {
  return countOf(context,
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :fraccion")
                     .arg(context.sqlTableName(QStringLiteral("sVehiculosMarcas")),
                          col(context, QStringLiteral("sVehiculosMarcas"), QStringLiteral("FRACCION"))),
                 {{QStringLiteral(":fraccion"), clipped(fraccion)}});
}

Result<QStringList> vehicleBrands(DataContext& context, const QString& fraccion) {
  const QString t = QStringLiteral("sVehiculosMarcas");
  const Result<TextRows> rows =
      rowsOf(context,
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :fraccion ORDER BY %1")
                 .arg(col(context, t, QStringLiteral("MARCA")), context.sqlTableName(t),
                      col(context, t, QStringLiteral("FRACCION"))),
             {{QStringLiteral(":fraccion"), clipped(fraccion)}}, 1);
  if (!rows) return rows.error();
  QStringList brands;
  for (const QStringList& r : *rows) brands << r.value(0).left(60);
  return brands;
}

Result<std::vector<data::rules::VehicleModel>> vehicleModels(DataContext& context, const QString& fraccion) {
  const QString t = QStringLiteral("sVehiculosModelos");
  QStringList select{col(context, t, QStringLiteral("MARCA")), col(context, t, QStringLiteral("MODELO")),
                     col(context, t, QStringLiteral("TIPO")), col(context, t, QStringLiteral("CLAVEUM"))};
  for (int age = 20; age >= 1; --age) select << col(context, t, QStringLiteral("A%1").arg(age));
  const Result<TextRows> rows =
      rowsOf(context,
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :fraccion ORDER BY %4,%5")
                 .arg(select.join(QLatin1Char(',')), context.sqlTableName(t),
                      col(context, t, QStringLiteral("FRACCION")), col(context, t, QStringLiteral("MODELO")),
                      col(context, t, QStringLiteral("SYSID"))),
             {{QStringLiteral(":fraccion"), clipped(fraccion)}}, 24);
  if (!rows) return rows.error();
  std::vector<data::rules::VehicleModel> models;
  for (const QStringList& r : *rows) {
    data::rules::VehicleModel m;
    m.marca = r.value(0);
    m.modelo = r.value(1).left(80);
    m.tipo = r.value(2);
    m.claveUm = r.value(3);
    for (int i = 0; i < 20; ++i) m.prices[static_cast<size_t>(i)] = r.value(4 + i);
    models.push_back(std::move(m));
  }
  return models;
}

Result<TextRows> estimatedPriceHistory(DataContext& context, const QString& fraccion) {
  const QString t = QStringLiteral("sHistoricoPreciosEstimados");
  const QString statement =
      QStringLiteral("SELECT %1,%2 FROM %3 WHERE %4 = :sysid ORDER BY %4,%5")
          .arg(col(context, t, QStringLiteral("PRECIOESTIMADODLLS")), col(context, t, QStringLiteral("DOF")),
               context.sqlTableName(t), col(context, t, QStringLiteral("PRECIOESTIMADOSYSID")),
               col(context, t, QStringLiteral("SYSID")));
  // The line code taken as a number, as the history's link holds it.
  bool ok = false;
  const qlonglong key = clipped(fraccion).toLongLong(&ok);
  return rowsOf(context, statement, {{QStringLiteral(":sysid"), ok ? key : 0}}, 2);
}

Result<std::vector<OriginRule>> originRules(DataContext& context, const QString& fraccion) {
  const QString t = QStringLiteral("sReglasOrigen");
  const QString statement =
      QStringLiteral("SELECT %1,%2,%3,%4,%5 FROM %6 WHERE %7 = :fraccion ORDER BY %8")
          .arg(col(context, t, QStringLiteral("RANGO")), col(context, t, QStringLiteral("NOTASECCION")),
               col(context, t, QStringLiteral("NOTACAPITULO")),
               col(context, t, QStringLiteral("REGLAAPLICABLE")), col(context, t, QStringLiteral("NOTAS")),
               context.sqlTableName(t), col(context, t, QStringLiteral("FRACCION")),
               col(context, t, QStringLiteral("SYSID")));
  const Result<TextRows> rows =
      rowsOf(context, statement, {{QStringLiteral(":fraccion"), clipped(fraccion)}}, 5);
  if (!rows) return rows.error();
  std::vector<OriginRule> rules;
  for (const QStringList& r : *rows)
    rules.push_back(OriginRule{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
  return rules;
}

}  // namespace orvek::measures
