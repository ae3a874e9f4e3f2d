#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The small catalogues of the quotations: broker fees (sHonorarios),
// quotation notes (sNotasCotizacion) and follow-up steps
// (sConfigSeguimientoCot), each with a browse and a form; and the pickers of
// client companies (sEmpresas) and countries (gPaises), which have no form.
// One browse and one form serve them all; this is what differs between them.
namespace orvek::quotation {

enum class Catalogue { Honorarios, Notas, SeguimientoCot, Empresas, Paises };

struct CatalogueColumn {
  QString heading;
  QString field;
  int places = -1;      // decimals shown; -1: as stored
  bool hidden = false;  // a zero-width column
};

struct CatalogueField {
  enum class Kind { Text, MultiLine, Whole, Decimal, Choice };
  QString caption;  // "Clave:"
  QString field;    // label in the table
  Kind kind = Kind::Text;
  int places = 0;         // Decimal
  QStringList choices{};  // Choice
};

struct CatalogueDef {
  Catalogue which;
  QString table;     // "sHonorarios"
  QString keyLabel;  // "SHO:PKCLAVE"
  QString keyField;  // "CLAVE"
  QString browseProcedure;
  QString browseTitle;
  QString heading;
  std::vector<CatalogueColumn> columns;
  // Tips of "&Elegir", "&Nuevo", "&Editar", "&Borrar".
  QStringList tips;
  QString helpTopic;
  // The browse shows the highlighted row's `noteField` in full below the list.
  QString noteField;
  QString formProcedure;
  QString formTitle;  // the window title before the request sets it
  QString insertTitle;
  QString changeTitle;
  // formProcedure empty: a picker without a form ("&Nuevo", "&Editar" and
  // "&Borrar" are not offered).
  std::vector<CatalogueField> fields;
  // The caption and tip of the locator entry.
  QString locatorCaption = QStringLiteral("Buscar:");
  QString locatorTip{};
};

const CatalogueDef& catalogue(Catalogue which);

}  // namespace orvek::quotation
