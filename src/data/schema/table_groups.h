#pragma once

#include "data/table_def.h"

// The groups of tables of the data dictionary, each declaring its tables (in
// registration order) and the relations of which those tables are the parent
// side (in order of application). orvekDictionary() calls them in this order.
namespace orvek::data {

void declareTariffTables(Dictionary& d);          // sFracciones ... gUMTarifa
void declareUsTariffTables(Dictionary& d);        // sFracciones_USA ... sFraccMexUsa
void declareWorkTables(Dictionary& d);            // pass-through and text-file tables
void declareTreatyTables(Dictionary& d);          // sTLCS ... sIEPS
void declareMeasureTables(Dictionary& d);         // sRegulaciones ... sPermisoSECON
void declareEstimatedPriceTables(Dictionary& d);  // sPreciosEstimados2 ... sVehiculosModelos
void declareGeographyTables(Dictionary& d);       // gPaises ... gMunicipios
void declareDocumentTables(Dictionary& d);        // sLeyes ... wBoletines
void declareQuotationTables(Dictionary& d);       // sEmpresas ... sTipoTasa
void declareCatalogueTables(Dictionary& d);       // sConversiones ... sHTDetalles
void declareAdminTables(Dictionary& d);           // sConfiguracion ... sArchivosProcesados

}  // namespace orvek::data
