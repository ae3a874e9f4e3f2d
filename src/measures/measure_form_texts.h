#pragma once

#include <QString>

// Titles and composed texts of the read-only measure forms that the tariff
// browse opens. Requests are the codes of tariff/window_codes.h.
namespace orvek::measures {

// The measure-form rule for a window title: "View Record" on a view request,
// the form's own title on an insert or change request, empty on any other
// request (the browse's selection calls pass none).
QString measureFormTitle(int request, const QString& ownTitle);

// Own titles, for measureFormTitle.
inline const QString kTitleFracciones = QStringLiteral("Consulta de la  Fracción");
inline const QString kTitleCupos = QStringLiteral("Cupos");
inline const QString kTitleRequisitoPrevio = QStringLiteral("Requisito Previo");
inline const QString kTitleRcg = QStringLiteral("RCG");
inline const QString kTitleCuotas = QStringLiteral("CUOTAS");
inline const QString kTitleReit = QStringLiteral("IMMEX");
inline const QString kTitleRegulaciones = QStringLiteral("Regulación");

// "Ver Precio Estimado" on a view, insert or change request; empty otherwise.
QString preciosEstimadosTitle(int request);
// "Ver Subdivisión por Residuo" (view), "Agregar Subdivisión por Residuo"
// (insert), "Regla de Origen" (change); empty otherwise.
QString reglasOrigenTitle(int request);
// "View Record" (view), "Record Will Be Added" (insert), "Empresa Comercial"
// (change); empty otherwise.
QString empComercialTitle(int request);

// The hints of the forms without an open button, as each form words it.
inline const QString kCopyHint = QStringLiteral(
    "Para impirmir seleccionar texto. Copiar con  el comando Ctrl + C  y pegar con el comando Ctrl + V "
    "(Paste) "
    "en el procesador de texto de su elección.");
inline const QString kCopyHintCuotas = kCopyHint + QLatin1Char(' ');
inline const QString kCopyHintImmex = QStringLiteral(
    "Para impirmir seleccionar texto. Copiar con  el comando Ctrl + C  y pegar con el comando Ctrl + V "
    "(Paste) "
    "en el procesador de texto.");
inline const QString kCopyHintShort = QStringLiteral(
    "Para impirmir seleccionar texto. Copiar con  el comando Ctrl + C  y pegar con el comando Ctrl + V en el "
    "procesador de texto.");

inline const QString kAcceptCaption = QStringLiteral("&Aceptar");
inline const QString kAcceptTip = QStringLiteral("Accept data and close the window");
inline const QString kCancelTip = QStringLiteral("Cancel operation");

// The text of VenObservacionesIEPS from FUNDAMENTO, CONDICION, TASA and
// TASAESPECIFICO as read (trailing blanks are removed here), with CR LF line ends.
QString iepsObservationText(const QString& fundamento, const QString& condicion, const QString& tasa,
                            const QString& tasaEspecifico);

// The legend of an annex entry: the annex key as found (or as looked up) and
// its description, then each of SECTOR, CONDICION, REGIMEN and ADUANAS that
// is not blank under its heading, separated by a blank line.
QString rcgLegend(const QString& anexo, const QString& descripcion, const QString& sector,
                  const QString& condicion, const QString& regimen, const QString& aduanas);

// "ALADI   ACUERDO " + agreement + eight blanks + country name (each without
// trailing blanks).
QString aladiAgreementLine(const QString& acuerdo, const QString& countryName);
// "Aladi   - <line> -" and "Fundamento   - <line> -" for the selected line.
QString aladiTitle(const QString& selectedLine);
QString groundTitle(const QString& selectedLine);

}  // namespace orvek::measures
