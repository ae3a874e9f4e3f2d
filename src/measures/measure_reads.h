#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/decimal.h"
#include "data/record.h"
#include "data/rules/estimated_price_rules.h"
#include "kits/statements/statement_runner.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// What the measure forms read, on the data context they are called with (the
// tariff browse's, whose record buffers they share). Values always travel as
// bound parameters; statements run on the context's gSQLFile. A statement the
// server refuses gives an Error whose detail is the driver's text; a lookup
// that finds nothing gives an empty value.
// Belongs to the thread of the context.
namespace orvek::measures {

using statements::TextRows;

// The row of `label` whose primary key (one component) holds `key`, as a value
// the form keeps; nullopt when there is none or it cannot be read. The table
// is opened with its related tables for the read, as every form does.
std::optional<data::Record> fetchByPrimaryKey(data::DataContext& context, const QString& label,
                                              const QVariant& key);

// ---- lookups by key (an empty text when nothing is found)

// DESC_E of the gPaises row with that CLAVEM3.
QString countryName(data::DataContext& context, const QString& claveM3);
// ABREAVIACION of the gUMTarifa row whose CLAVE is the unit key's number.
QString unitAbbreviation(data::DataContext& context, const QString& claveUm);
// ARCHIVO of the sDocCupos / sDocRequisitoPrevio row with that NUMERO.
QString quotaDocumentFile(data::DataContext& context, int numero);
QString priorPermitDocumentFile(data::DataContext& context, int numero);
// True when sDocRequisitoPrevio has a row with that NUMERO.
bool priorPermitDocumentExists(data::DataContext& context, int numero);

// Lookups by a text key that ignore letter case and trailing blanks on every
// backend (as SQL Server compares): SDOCREG:AKDOCUMENTO, SDESANE:AKANEXO,
// SDOCALA:AKACUERDO. Of several matching rows the one with the lowest SYSID;
// a blank key finds nothing.
struct RegulationDocument {
  QString tipo;     // issuing authority: the folder below "Regulaciones"
  QString archivo;  // file name in that folder
};
std::optional<RegulationDocument> regulationDocument(data::DataContext& context, const QString& documento);
struct AnnexDescription {
  QString anexo;  // as stored
  QString descripcion;
};
std::optional<AnnexDescription> annexDescription(data::DataContext& context, const QString& anexo);
// ARCHIVO of the agreement's sDocAladi row.
std::optional<QString> aladiDocumentFile(data::DataContext& context, const QString& acuerdo);

// Name of chapter `capitulo`, its section number and section name (empty when
// sCapituloSeccion has no such chapter).
struct ChapterSection {
  QString capituloNombre;
  QString seccion;
  QString seccionNombre;
};
ChapterSection chapterSection(data::DataContext& context, int capitulo);
// ADVIMPONUM of the first sFracciones row of the line; nullopt when none.
std::optional<data::Decimal> lineImportRate(data::DataContext& context, const QString& fraccion);

// ---- statements of the forms (on gSQLFile)

// Number of sIEPS rows of the line (`fraccion` without trailing blanks).
Result<long long> iepsEntryCount(data::DataContext& context, const QString& fraccion);
// The line's IEPS entries in CONSECUTIVO order.
struct IepsEntry {
  int consecutivo = 0;
  QString fraccionSinPunto;
  QString fraccionConPunto;
  QString fundamento;
  QString condicion;
  QString tasa;  // two places
};
Result<std::vector<IepsEntry>> iepsEntries(data::DataContext& context, const QString& fraccion);
// The text of VenObservacionesIEPS for the entry `consecutivo` of the dotted
// line; the four labels with empty values when there is no such entry.
Result<QString> iepsObservation(data::DataContext& context, const QString& fraccionPunto, int consecutivo);

// The rate-history rows of a line (sysid, fraccion, advimpo, dof, accion),
// read only for a line of exactly 8 characters: any other gives no rows and
// runs no statement.
Result<TextRows> rateHistoryRows(data::DataContext& context, const QString& fraccion);

// The vehicle annex of a line: its brands and all their models.
Result<long long> vehicleBrandCount(data::DataContext& context, const QString& fraccion);
Result<QStringList> vehicleBrands(data::DataContext& context, const QString& fraccion);
Result<std::vector<data::rules::VehicleModel>> vehicleModels(data::DataContext& context,
                                                             const QString& fraccion);

// Earlier prices (PRECIOESTIMADODLLS, DOF as stored) of the estimated prices
// whose PRECIOESTIMADOSYSID is the line code taken as a number, in the order
// of SHISPREEST:AKSYSIDPRECIOEST.
Result<TextRows> estimatedPriceHistory(data::DataContext& context, const QString& fraccion);

// The rules of origin of a line in SYSID order.
struct OriginRule {
  QString rango;
  QString notaSeccion;
  QString notaCapitulo;
  QString reglaAplicable;
  QString notas;
};
Result<std::vector<OriginRule>> originRules(data::DataContext& context, const QString& fraccion);

}  // namespace orvek::measures
