/*
 * Composes what the measure forms display from a row and the lookups in measure_reads: an annex
 * legend, the four document tabs of a regulation and the ALADI view. Results are plain values, and
 * a lookup that fails or finds nothing becomes an empty field, so these functions report no
 * errors. For regulations, regulationTabs finds the documents and regulationDocumentFile then
 * turns a found one into a relative path.
 */
#include "measures/measure_views.h"

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/rules/measure_rules.h"
#include "measures/measure_form_texts.h"
#include "platform/clip.h"

namespace orvek::measures {

using platform::clipped;

AnnexEntryView annexEntryView(data::DataContext& context, const data::Record& entry) {
  const QString key = entry.clipped(QStringLiteral("ANEXO")).toUpper();
  const std::optional<AnnexDescription> annex = annexDescription(context, key);
  AnnexEntryView v;
  v.legend = rcgLegend(annex ? annex->anexo : key, annex ? annex->descripcion : QString(),
                       entry.text(QStringLiteral("SECTOR")), entry.text(QStringLiteral("CONDICION")),
                       entry.text(QStringLiteral("REGIMEN")), entry.text(QStringLiteral("ADUANAS")));
  const QString criterion = entry.clipped(QStringLiteral("ARCHIVOCRITERIO"));
  // A stored "CRIT01" becomes "CRIT01.doc". The blank test keeps an entry without a criterion from
  // yielding a file named just ".doc".
  if (!criterion.trimmed().isEmpty()) v.criterionFile = criterion + QStringLiteral(".doc");
  return v;
}

bool RegulationTabs::none() const {
  for (const RegulationTab& t : tabs)
    if (t.document) return false;
  return true;
}

RegulationTabs regulationTabs(data::DataContext& context, const data::Record& regulation) {
  const auto field = [&regulation](const char* name) {
    return regulation.clipped(QString::fromLatin1(name));
  };
  const data::rules::RegulationDocuments names = data::rules::regulationDocuments(
      field("ACUERDO"), field("FORMATONOM"), field("INSTRUCCIONES"), field("CRITERIO"), field("COMPLEMENTO"));
  RegulationTabs r;
  r.tabs[0] = {QStringLiteral("Acuerdo"), names.agreement, {}};
  r.tabs[1] = {names.secondTitle, names.second, {}};
  r.tabs[2] = {QStringLiteral("Instrucciones"), names.instructions, {}};
  r.tabs[3] = {QStringLiteral("Criterio"), names.criterion, {}};
  // Runs after all four names are set. A tab with a blank name costs no statement, since the
  // text-key lookup turns blank keys away first.
  for (RegulationTab& t : r.tabs) t.document = regulationDocument(context, t.documento);
  return r;
}

QString regulationDocumentFile(const RegulationDocument& document) {
  const QString archivo = clipped(document.archivo);
  if (archivo.trimmed().isEmpty()) return {};
  // Both parts are clipped separately, because blanks after the folder name would otherwise end up
  // inside the path: "SE  " and "a.doc " give "SE/a.doc".
  return clipped(document.tipo) + QLatin1Char('/') + archivo;
}

AladiView aladiView(data::DataContext& context, data::SysId sysId, const QString& selectedLine) {
  const QString label = QStringLiteral("sAladi2");
  // When the row is missing, an empty record with the table's fields takes its place, so the reads
  // below need no special case. The argument of value_or is evaluated even when the row is found,
  // so the label must be in the dictionary in either case.
  const data::Record row =
      fetchByPrimaryKey(context, label, sysId).value_or(data::Record(*context.dictionary().table(label)));
  AladiView v;
  v.title = aladiTitle(selectedLine);
  v.agreementLine = aladiAgreementLine(row.clipped(QStringLiteral("ACUERDO")),
                                       countryName(context, row.text(QStringLiteral("PAIS"))));
  v.dof = row.clipped(QStringLiteral("DOF"));
  v.tasaTxt = row.clipped(QStringLiteral("TASATXT"));
  v.observaciones = row.text(QStringLiteral("OBSERVACIONES"));
  v.notas = row.text(QStringLiteral("NOTAS"));
  const data::Decimal rate =
      lineImportRate(context, row.clipped(QStringLiteral("FRACCION"))).value_or(data::Decimal());
  v.tasaCalculada = data::rules::aladiCalculatedRateText(row.text(QStringLiteral("TASATXT")),
                                                         row.decimal(QStringLiteral("TASANUM")), rate);
  v.documentFile = aladiDocumentFile(context, row.clipped(QStringLiteral("ACUERDO"))).value_or(QString());
  return v;
}

}  // namespace orvek::measures
