/*
 * Holds the fixed descriptions that let one browse and one form serve five different tables. A
 * builder function fills one description for each catalogue, and catalogue() keeps them in an
 * array indexed by the enumeration. Three of them describe both a list and an edit form; the
 * company and country pickers leave the form part empty, which is how the window knows not to
 * offer editing.
 */
#include "quotation/quotation_catalogues.h"

namespace orvek::quotation {

namespace {

using K = CatalogueField::Kind;

CatalogueDef honorarios() {
  // The values are positional and must follow the member order of CatalogueDef: adding or moving a
  // member there shifts what each text means here. The empty braces after the help topic are
  // `noteField`, so this browse shows no note below the list. The two locator members at the end
  // are omitted and keep their defaults. The choices "Porcentaje" and "Fijo" are the exact texts
  // that recalcularCotizacion and feeCheck compare with; a renamed choice would match neither, and
  // the quotation's fee would be left unchanged.
  CatalogueDef d{Catalogue::Honorarios,
                 QStringLiteral("sHonorarios"),
                 QStringLiteral("SHO:PKCLAVE"),
                 QStringLiteral("CLAVE"),
                 QStringLiteral("BrowseHonorarios"),
                 QStringLiteral("Honorarios"),
                 QStringLiteral("SELECCIONAR HONORARIOS"),
                 {{QStringLiteral("Clave"), QStringLiteral("CLAVE")},
                  {QStringLiteral("Tipo"), QStringLiteral("TIPO")},
                  {QStringLiteral("Porcentaje"), QStringLiteral("PORCENTAJE"), 2},
                  {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), 5}},
                 {QStringLiteral("Elegir Honorarios"), QStringLiteral("Agregar Honorarios"),
                  QStringLiteral("Editar Honorarios"), QStringLiteral("Borrar Honorarios")},
                 QStringLiteral("BrowseHonorarios"),
                 {},
                 QStringLiteral("UpdateHonorarios"),
                 QStringLiteral("Form sHonorarios"),
                 QStringLiteral("Agregar honorario"),
                 QStringLiteral("Editar honorario"),
                 {{QStringLiteral("Clave:"), QStringLiteral("CLAVE")},
                  {QStringLiteral("Tipo:"),
                   QStringLiteral("TIPO"),
                   K::Choice,
                   0,
                   {QStringLiteral("Porcentaje"), QStringLiteral("Fijo")}},
                  {QStringLiteral("Porcentaje:"), QStringLiteral("PORCENTAJE"), K::Decimal, 2},
                  {QStringLiteral("Cantidad:"), QStringLiteral("CANTIDAD"), K::Decimal, 5}}};
  return d;
}

CatalogueDef notas() {
  // NOTA is both a hidden column and the `noteField`: the list gives it no width, and the full
  // text of the highlighted row appears below instead. The -1 is the default number of places,
  // written out only to reach the hidden flag behind it. In the form the note is a MultiLine
  // field, while the key keeps the default Text kind.
  CatalogueDef d{Catalogue::Notas,
                 QStringLiteral("sNotasCotizacion"),
                 QStringLiteral("SNO:PKCLAVE"),
                 QStringLiteral("CLAVE"),
                 QStringLiteral("BrowseNotas"),
                 QString::fromUtf8("Catalogo de Notas para Cotización"),
                 QStringLiteral("SELECCIONAR NOTA DE LA COTIZACION"),
                 {{QStringLiteral("Clave"), QStringLiteral("CLAVE")},
                  {QStringLiteral("Nota"), QStringLiteral("NOTA"), -1, true}},
                 {QStringLiteral("Selecionar Nota"), QStringLiteral("Agregar nota"),
                  QStringLiteral("Editar Nota"), QStringLiteral("Borrar Nota")},
                 QStringLiteral("BrwoseNotas"),
                 QStringLiteral("NOTA"),
                 QStringLiteral("UpdateNotas"),
                 QStringLiteral("Form sNotasCotizacion"),
                 QStringLiteral("Agregar Nota"),
                 QStringLiteral("Editar Nota"),
                 {{QStringLiteral("Clave:"), QStringLiteral("CLAVE")},
                  {QStringLiteral("Nota:"), QStringLiteral("NOTA"), K::MultiLine}}};
  return d;
}

CatalogueDef seguimiento() {
  // Keyed by ORDEN rather than by a CLAVE, so the key field is entered as a Whole number. Neither
  // list column sets a number of places, so both are shown as stored. There is no note field, and
  // the locator keeps its default caption.
  CatalogueDef d{Catalogue::SeguimientoCot,
                 QStringLiteral("sConfigSeguimientoCot"),
                 QStringLiteral("SCS:PKORDEN"),
                 QStringLiteral("ORDEN"),
                 QStringLiteral("BrowseSeguimientoCot"),
                 QStringLiteral("CONFIGURACION DEL SEGUIMIENTO DE LA COTIZACION"),
                 QStringLiteral("SEGUIMIENTO DE LAS COTIZACIONES"),
                 {{QStringLiteral("Orden"), QStringLiteral("ORDEN")},
                  {QStringLiteral("Concepto"), QStringLiteral("CONCEPTO")}},
                 {QStringLiteral("Seleccionar Seguimiento"), QStringLiteral("Agregar Seguimiento"),
                  QStringLiteral("Editar Seguimiento"), QStringLiteral("Borrar Seguimiento")},
                 QStringLiteral("BrowseSeguimientoCot"),
                 {},
                 QStringLiteral("UpdateSeguimientoCot"),
                 QStringLiteral("Form sConfigSeguimientoCot"),
                 QStringLiteral("Agregar Seguimiento"),
                 QStringLiteral("Editar Seguimiento"),
                 {{QStringLiteral("Orden:"), QStringLiteral("ORDEN"), K::Whole},
                  {QStringLiteral("Concepto:"), QStringLiteral("CONCEPTO")}}};
  return d;
}

// SelectEmpresa: the company picker.
CatalogueDef empresas() {
  // Filled by member name because the form members are skipped. An empty `formProcedure` marks
  // this as a picker, so the tips, the form titles and the form fields stay empty too.
  CatalogueDef d;
  // `which` has no default value in the struct, so it must be set before the description is copied
  // or read.
  d.which = Catalogue::Empresas;
  d.table = QStringLiteral("sEmpresas");
  d.keyLabel = QStringLiteral("CATEMP:PK_CLAVEEMP");
  d.keyField = QStringLiteral("CLAVE_EMPRESA");
  d.browseProcedure = QStringLiteral("SelectEmpresa");
  d.browseTitle = QStringLiteral("Empresas");
  d.heading = QStringLiteral("-SELECCIONE UNA EMPRESA-");
  d.columns = {{QStringLiteral("Clave Empresa"), QStringLiteral("CLAVE_EMPRESA")},
               {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")},
               {QStringLiteral("Direccion"), QStringLiteral("DIRECCION")},
               {QStringLiteral("Ciudad"), QStringLiteral("CIUDAD")},
               {QStringLiteral("Estado"), QStringLiteral("ESTADO")},
               {QStringLiteral("Pais"), QStringLiteral("PAIS")},
               {QStringLiteral("Telefono"), QStringLiteral("TELEFONO")},
               {QStringLiteral("Correo"), QStringLiteral("CORREO")}};
  // Copied from the procedure name, so it has to come after that assignment.
  d.helpTopic = d.browseProcedure;
  return d;
}

// BrowseGPaises: the country picker.
CatalogueDef paises() {
  // A picker without a form, like the companies, but with its own locator texts.
  CatalogueDef d;
  d.which = Catalogue::Paises;
  d.table = QStringLiteral("gPaises");
  d.keyLabel = QStringLiteral("PAIS:PKCLAVEM3");
  d.keyField = QStringLiteral("CLAVEM3");
  d.browseProcedure = QStringLiteral("BrowseGPaises");
  d.browseTitle = QStringLiteral("Paises");
  d.heading = QStringLiteral("SELECCIONAR PAIS DE ORIGEN");
  // ORDENTLCS is part of the row but has zero width; the -1 before the flag leaves its places as
  // stored.
  d.columns = {{QStringLiteral("Clave M3"), QStringLiteral("CLAVEM3")},
               {QString::fromUtf8("Descripción"), QStringLiteral("DESC_E")},
               {QStringLiteral("Clave Grupo"), QStringLiteral("CLAVEGRUPO")},
               {QStringLiteral("Orden Tlcs"), QStringLiteral("ORDENTLCS"), -1, true}};
  // Replaces the default "Buscar:", so the entry names the key that the list is searched by.
  d.locatorCaption = QStringLiteral("Clave M3:");
  d.locatorTip = QStringLiteral("Clave para Saaai M3");
  d.helpTopic = d.browseProcedure;
  return d;
}

}  // namespace

const CatalogueDef& catalogue(Catalogue which) {
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // returned reference. The order must match the Catalogue enumeration: Empresas is value 3 and
  // must be the fourth entry. A new catalogue needs its builder added here at the same position as
  // its enumerator.
  static const CatalogueDef defs[] = {honorarios(), notas(), seguimiento(), empresas(), paises()};
  // The index is not checked, so `which` must be one of the declared enumerators.
  return defs[static_cast<int>(which)];
}

}  // namespace orvek::quotation
