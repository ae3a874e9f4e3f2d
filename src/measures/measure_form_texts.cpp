/*
 * Composes the titles and text blocks of the measure forms from a request code or from column
 * values. The title functions differ in wording but share one rule: a request other than view,
 * insert or change gives an empty title. The text functions join their parts with Windows line
 * ends and do no look-ups, so they depend on their arguments alone.
 */
#include "measures/measure_form_texts.h"

#include "kits/forms/window_codes.h"
#include "platform/clip.h"

namespace orvek::measures {

using platform::clipped;

// Only inserting and changing use the form's own title; viewing replaces it with a fixed one.
QString measureFormTitle(int request, const QString& ownTitle) {
  switch (request) {
    case forms::RequestView:
      return QStringLiteral("View Record");
    case forms::RequestInsert:
    case forms::RequestChange:
      return ownTitle;
    default:
      return {};
  }
}

QString preciosEstimadosTitle(int request) {
  // The three requests share one title, so a single test replaces the switch used by the other
  // title functions.
  const bool shown =
      request == forms::RequestView || request == forms::RequestInsert || request == forms::RequestChange;
  return shown ? QStringLiteral("Ver Precio Estimado") : QString();
}

QString reglasOrigenTitle(int request) {
  switch (request) {
    case forms::RequestView:
      return QStringLiteral("Ver Subdivisión por Residuo");
    case forms::RequestInsert:
      return QStringLiteral("Agregar Subdivisión por Residuo");
    case forms::RequestChange:
      return QStringLiteral("Regla de Origen");
    default:
      return {};
  }
}

QString empComercialTitle(int request) {
  switch (request) {
    case forms::RequestView:
      return QStringLiteral("View Record");
    case forms::RequestInsert:
      return QStringLiteral("Record Will Be Added");
    case forms::RequestChange:
      return QStringLiteral("Empresa Comercial");
    default:
      return {};
  }
}

QString iepsObservationText(const QString& fundamento, const QString& condicion, const QString& tasa,
                            const QString& tasaEspecifico) {
  // Headings stay in place even when their value is blank, unlike in rcgLegend.
  return QStringLiteral("FUNDAMENTO:\r\n ") + clipped(fundamento) + QStringLiteral("\r\nCONDICION: \r\n") +
         clipped(condicion) + QStringLiteral("\r\nTASA:\r\n") + clipped(tasa) +
         QStringLiteral("\r\nTASA ESPECIFICO\r\n") + clipped(tasaEspecifico);
}

QString rcgLegend(const QString& anexo, const QString& descripcion, const QString& sector,
                  const QString& condicion, const QString& regimen, const QString& aduanas) {
  QString legend = anexo + QStringLiteral(".- ") + descripcion;
  // The table fixes the order of the sections and holds pointers to the arguments, so no text is
  // copied and it must not outlive the call.
  const std::pair<const char*, const QString*> parts[] = {
      {"SECTOR:", &sector}, {"CONDICION:", &condicion}, {"REGIMEN:", &regimen}, {"ADUANAS:", &aduanas}};
  for (const auto& [heading, value] : parts) {
    // A blank section loses its heading too. With anexo "A1", descripcion "Texto" and only
    // condicion "X" filled, the legend is "A1.- Texto", an empty line, "CONDICION:" and then "X"
    // on its own line.
    if (clipped(*value).isEmpty()) continue;
    if (!clipped(legend).isEmpty()) legend += QStringLiteral("\r\n\r\n");
    // The value is tested clipped but added as it came, so its own spacing is kept.
    legend += QLatin1String(heading) + QStringLiteral("\r\n") + *value;
  }
  return legend;
}

QString aladiAgreementLine(const QString& acuerdo, const QString& countryName) {
  // Eight blanks part the agreement from the country; both are clipped first so column padding
  // doesn't widen the gap.
  return QStringLiteral("ALADI   ACUERDO ") + clipped(acuerdo) + QString(8, QLatin1Char(' ')) +
         clipped(countryName);
}

QString aladiTitle(const QString& selectedLine) {
  return QStringLiteral("Aladi   - ") + clipped(selectedLine) + QStringLiteral(" -");
}

QString groundTitle(const QString& selectedLine) {
  return QStringLiteral("Fundamento   - ") + clipped(selectedLine) + QStringLiteral(" -");
}

}  // namespace orvek::measures
