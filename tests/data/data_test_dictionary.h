/*
 * Builds one in-memory dictionary that tests can hand to the data layer in place of the program's
 * own. Small helpers turn C string literals into field, key, component and relation definitions,
 * and testDictionary() assembles these into tables and then links the tables with relations. Names
 * tie the parts together: a key component must spell a field label of its table, and a relation
 * must spell two table labels, a key label of the child and fields on both sides. The dictionary
 * is built once and then shared by reference as a const object, so tests cannot alter it for each
 * other.
 */
#pragma once

#include <QString>

#include "data/table_def.h"

// A small dictionary shaped like the program's: a quotation with lines and
// follow-up steps, countries with states and municipalities, client companies,
// an auto-numbered catalogue, a table with two unique keys, a tariff-like table
// with field rules, a work-sheet header with lines under modes 6/5, the
// pass-through tables and the text-file tables.
namespace orvek::data::testing {

// Size and places default to 0 for types declared without a length, such as Date and Int32. For
// Decimal, size counts the digits and places says how many of them are decimals, so 13, 4 leaves
// nine integer digits.
inline FieldDef fld(const char* label, FieldType type, int size = 0, int places = 0) {
  FieldDef f;
  f.label = QString::fromUtf8(label);
  f.type = type;
  f.size = size;
  f.places = places;
  return f;
}

// Unique and primary are separate flags and neither sets the other, so a primary key has to pass
// true for both. autoNumber comes last with a default because a single table here uses it. The
// components are taken by value and moved into the definition.
inline KeyDef key(const char* label, const char* index, std::vector<KeyComponent> comps, bool unique,
                  bool primary, const char* description, bool autoNumber = false) {
  KeyDef k;
  k.label = QString::fromUtf8(label);
  k.indexName = QString::fromUtf8(index);
  k.components = std::move(comps);
  k.unique = unique;
  k.primary = primary;
  k.description = QString::fromUtf8(description);
  k.autoNumber = autoNumber;
  return k;
}

inline KeyComponent asc(const char* f) { return KeyComponent{QString::fromUtf8(f), false}; }
inline KeyComponent desc(const char* f) { return KeyComponent{QString::fromUtf8(f), true}; }

// Each link pairs a parent field with a child field, in that order, and the pairs follow the
// leading components of childKey. The two modes are plain ints with update before delete, so
// swapping them still compiles.
inline RelationDef relation(const char* parent, const char* child, const char* childKey,
                            std::vector<std::pair<QString, QString>> links, int updateMode, int deleteMode) {
  RelationDef r;
  r.parent = QString::fromUtf8(parent);
  r.child = QString::fromUtf8(child);
  r.childKey = QString::fromUtf8(childKey);
  r.links = std::move(links);
  r.updateMode = updateMode;
  r.deleteMode = deleteMode;
  return r;
}

// Makes one text column per entry of sizes, named C1, C2 and so on. No keys or rules are added,
// since the columns only receive whatever a statement returns.
inline TableDef passThrough(const char* label, const char* prefix, std::vector<int> sizes) {
  TableDef t;
  t.label = QString::fromUtf8(label);
  t.prefix = QString::fromUtf8(prefix);
  t.storage = Storage::PassThrough;
  // The index starts at 0 but column names start at 1, so sizes[0] belongs to C1. The temporary
  // UTF-8 buffer lives until the end of the full expression, long enough for fld to copy the text
  // into its own QString.
  for (size_t i = 0; i < sizes.size(); ++i)
    t.fields.push_back(fld(QStringLiteral("C%1").arg(i + 1).toUtf8().constData(), FieldType::Text, sizes[i]));
  return t;
}

// The function-local static is built by the lambda on the first call, and later calls return the
// same object. Contexts made from it, including two in one test, therefore share one set of
// definitions whose lifetime outlasts them.
inline const Dictionary& testDictionary() {
  static const Dictionary dict = [] {
    Dictionary d;
    using T = FieldType;
    {
      TableDef t;
      t.label = "sCotizaciones";
      t.prefix = "SCTS";
      t.fields = {fld("NUMCOTIZACION", T::Text, 34), fld("FECHA", T::Date),
                  fld("EMPRESA", T::Text, 10),       fld("MONEDA", T::Char, 20),
                  fld("TOTAL", T::Decimal, 13, 4),   fld("TASAIVA", T::Int32)};
      // The primary key is descending, so its order puts the highest quotation number first. The
      // two company keys both start with EMPRESA and are not unique; the second adds the date in
      // descending order, giving a key of mixed directions.
      t.keys = {key("SCTS:PKNUMCOTIZACION", "sCTS_PKNumCotizacion", {desc("NUMCOTIZACION")}, true, true,
                    "PorNumeroCotizacion"),
                key("SCTS:AKEMPRESA", "sCTS_AKEmpresa", {asc("EMPRESA")}, false, false, "PorEmpresa"),
                key("SCTS:AKEMPRESAFECHA", "sCTS_AKEmpresaFecha", {asc("EMPRESA"), desc("FECHA")}, false,
                    false, "PorEmpresaFecha")};
      t.rules = {
          FieldRuleDef{"MONEDA", {"Pesos", "Dolares", "Euros"}, "general", "'Pesos','Dolares','Euros'"}};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sCotizacionPartida";
      t.prefix = "SCOTPART";
      t.fields = {fld("IDCOTIZACION", T::Text, 34), fld("PARTIDA", T::Int32), fld("FRACCION", T::Text, 10),
                  fld("VALORMERCANCIA", T::Decimal, 13, 4)};
      // The quotation number leads the key, so the lines of one quotation stand together and
      // PARTIDA needs to be unique within that quotation alone. The relation further down links on
      // this first component.
      t.keys = {key("SCOTPART:PK_COTPARTIDA", "sCotPart_PK", {asc("IDCOTIZACION"), asc("PARTIDA")}, true,
                    true, "PorCotizacionPartida")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sSeguimientoXCot";
      t.prefix = "SSE";
      t.fields = {fld("COTIZAZCION", T::Text, 34), fld("ORDEN", T::Int32), fld("CONCEPTO", T::Text, 35),
                  fld("LISTO", T::UInt8)};
      t.keys = {key("SSE:PKCOTORDEN", "sSE_PKCotOrden", {asc("COTIZAZCION"), asc("ORDEN")}, true, true,
                    "PorCotizacionOrden")};
      // LISTO is a UInt8 field, yet its allowed values are written as texts, like those of the
      // character fields.
      t.rules = {FieldRuleDef{"LISTO", {"0", "1"}, "SSE:Listo", "'0','1'"}};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "gPaises";
      t.prefix = "PAIS";
      t.fields = {fld("CLAVEM3", T::Text, 3), fld("DESC_E", T::Char, 50), fld("ORDENTLCS", T::Int32)};
      t.keys = {key("PAIS:PKCLAVEM3", "Pais_PKClaveM3", {asc("CLAVEM3")}, true, true, "Por ClaveM3"),
                key("PAIS:FKDESCESP", "Pais_FKDescEsp", {asc("DESC_E")}, false, false, "Por Desc. Español")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "gEntidadFederativa";
      t.prefix = "ENTFED";
      t.fields = {fld("PAIS", T::Text, 3), fld("CLAVE", T::Char, 2), fld("ENTIDADFEDERATIVA", T::Text, 49)};
      t.keys = {key("ENTFED:PKPAISCLAVE", "EntFed_PKPaisClave", {asc("PAIS"), asc("CLAVE")}, true, true,
                    "Por Pais/Clave")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "gMunicipios";
      t.prefix = "MUN";
      t.fields = {fld("PAIS", T::Text, 3), fld("ENTIDADFEDERATIVA", T::Char, 2),
                  fld("CLAVEMUNICIPIO", T::Int32), fld("MUNICIPIO", T::Text, 49)};
      // The empty second argument leaves this key without an index name, which covers the case of
      // a key known by its label alone. Its first two components match the two links from
      // gEntidadFederativa.
      t.keys = {key("MUN:PKPAISENTFEDMUN", "", {asc("PAIS"), asc("ENTIDADFEDERATIVA"), asc("CLAVEMUNICIPIO")},
                    true, true, "Por Pais/EntidadFederativa/ClaveMunicipio")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sEmpresas";
      t.prefix = "CATEMP";
      t.fields = {fld("CLAVE_EMPRESA", T::Text, 10), fld("NOMBRE", T::Text, 250), fld("PAIS", T::Text, 3)};
      t.keys = {key("CATEMP:PK_CLAVEEMP", "CatEmp_PKClave", {asc("CLAVE_EMPRESA")}, true, true, "PorClave"),
                key("CATEMP:AKPAIS", "CatEmp_AKPais", {asc("PAIS")}, false, false, "PorPais")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sConversiones";
      t.prefix = "CON";
      t.fields = {fld("SYSID", T::Int32), fld("PARAMETRO1", T::Text, 30), fld("PARAMETRO2", T::Text, 30),
                  fld("CONVERSION", T::Decimal, 21, 9), fld("EXPONENTE", T::Int32)};
      // The final true marks SYSID as auto-numbered. The key has a single Int32 component, the
      // shape that dictionary_test.cpp requires of auto-numbered keys in the program's dictionary.
      t.keys = {key("CON:PKSYSID", "Con_PKSysID", {asc("SYSID")}, true, true, "Por SysID", true)};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "gEmails";
      t.prefix = "EMAIL";
      t.fields = {fld("SYSID", T::Int32), fld("EMAIL", T::Text, 899), fld("NOMBRE", T::Text, 199),
                  fld("CLAVEACCESO", T::Text, 50)};
      // back() is CLAVEACCESO here, so this must directly follow the field list. A field appended
      // after CLAVEACCESO would take the secret mark in its place.
      t.fields.back().secret = true;
      t.keys = {key("EMAIL:PKSYSID", "Email_PKSysID", {asc("SYSID")}, true, true, "Por SysID"),
                key("EMAIL:AKEMAIL", "Email_AKEmail", {asc("EMAIL")}, true, false, "Por Email"),
                key("EMAIL:AKNOMBRE", "Email_AKNombre", {asc("NOMBRE")}, false, false, "Por Nombre")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sFracciones";
      t.prefix = "SFRACC";
      t.fields = {fld("SYSID", T::Int32), fld("FRACCION", T::Text, 10), fld("ARANCELMIXTO", T::Char, 1),
                  fld("TIPOACTUALIZACION", T::Text, 20), fld("ADVIMPONUM", T::Decimal, 7, 2)};
      // FRACCION alone may repeat, so AKFRACCION is not unique. Adding SYSID, itself the primary
      // key, makes each pair distinct, and AKFRACCIONSYSID can be unique.
      t.keys = {
          key("SFRACC:PKSYSID", "sFracc_PKSysID", {asc("SYSID")}, true, true, "Por SysID"),
          key("SFRACC:AKFRACCIONSYSID", "sFracc_AKFraccionSysID", {asc("FRACCION"), asc("SYSID")}, true,
              false, "Por Fraccion/SysID"),
          key("SFRACC:AKFRACCION", "sFracc_AKFraccion", {asc("FRACCION")}, false, false, "Por Fraccion")};
      t.rules = {
          FieldRuleDef{
              "ARANCELMIXTO", {"S", "N"}, "Indica si la fraccion aplica arancel mixto (S/N)", "'SI','NO'"},
          FieldRuleDef{"TIPOACTUALIZACION",
                       {"HTTP", "FTP", "MANUAL"},
                       "Tipo de Actualizacion",
                       "'HTTP','FTP','MANUAL'"}};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sHojasTrabajo";
      t.prefix = "HOT";
      t.fields = {fld("FOLIO", T::Text, 34), fld("FECHA", T::Date), fld("EMPRESA", T::Text, 10)};
      t.keys = {key("HOT:PKFOLIO", "HOT_PKFolio", {asc("FOLIO")}, true, true, "PorFolio")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sHTDetalles";
      t.prefix = "HTD";
      t.fields = {fld("FOLIO", T::Text, 34), fld("LINEA", T::Int32), fld("FRACCION", T::Text, 8),
                  fld("OBSERVACIONES", T::Text, 4999)};
      // AKFOLIO repeats the first component of the primary key as a separate key that allows
      // duplicates. The header relation names this one, so a relation through a non-primary key
      // gets covered.
      t.keys = {key("HTD:PKFOLIOLINEA", "HTD_PKFolioLinea", {asc("FOLIO"), asc("LINEA")}, true, true,
                    "PorFolioLinea"),
                key("HTD:AKFOLIO", "HTD_AKFolio", {asc("FOLIO")}, false, false, "PorFolio")};
      d.addTable(t);
    }
    {
      TableDef t;
      t.label = "sI_permis";
      t.prefix = "SIP";
      // The other tables in this dictionary leave this flag at its default; this is the one that
      // turns table creation off.
      t.createWhenMissing = false;
      t.fields = {fld("SYSID", T::Int32)};
      t.keys = {key("SIP:PKSYSID", "SIP_PKSysID", {asc("SYSID")}, true, true, "Por SysID")};
      d.addTable(t);
    }
    {
      std::vector<int> sizes;
      // Gives C1 to C10 99999 characters, C11 to C24 9999, and C25 999.
      for (int i = 1; i <= 25; ++i) sizes.push_back(i <= 10 ? 99999 : (i <= 24 ? 9999 : 999));
      d.addTable(passThrough("gSQLFile", "SQL", sizes));
      // The parentheses matter: this is ten columns of 1999 characters, while braces would give
      // two columns sized 10 and 1999.
      d.addTable(passThrough("gSQLFile2", "GSQLF2", std::vector<int>(10, 1999)));
      d.addTable(passThrough("gSQLFile3", "GSQLF3", std::vector<int>(8, 1999)));
    }
    {
      TableDef t;
      t.label = "gArchivoTXT";
      t.prefix = "TXT";
      t.storage = Storage::LineFile;
      t.fileName = "temp.txt";
      t.fields = {fld("LINEA", T::Char, 10500)};
      d.addTable(t);
      TableDef c;
      c.label = "gArchivoCSV";
      // Shares temp.txt with gArchivoTXT, so the same file can be taken as whole lines or as
      // delimited columns. A test that writes through one changes what the other reads.
      c.prefix = "CSV";
      c.storage = Storage::DelimitedFile;
      c.fileName = "temp.txt";
      for (int i = 1; i <= 40; ++i)
        c.fields.push_back(
            fld(QStringLiteral("C%1").arg(i).toUtf8().constData(), T::Text, i <= 9 ? 99999 : 49999));
      d.addTable(c);
      TableDef c2;
      c2.label = "gArchivosCSV2";
      c2.prefix = "GAR";
      c2.storage = Storage::DelimitedFile;
      c2.fileName = "temp.csv";
      // C12 is the odd one out at 19 characters, while its neighbours hold 99999.
      for (int i = 1; i <= 20; ++i)
        c2.fields.push_back(
            fld(QStringLiteral("C%1").arg(i).toUtf8().constData(), T::Text, i == 12 ? 19 : 99999));
      d.addTable(c2);
    }
    // Relations come after the tables whose labels and keys they name. The modes here need not
    // match the program's dictionary: there, sSeguimientoXCot cascades updates and gMunicipios
    // restricts both operations, as dictionary_test.cpp checks.
    d.addRelation(relation("sCotizaciones", "sCotizacionPartida", "SCOTPART:PK_COTPARTIDA",
                           {{"NUMCOTIZACION", "IDCOTIZACION"}}, RelationCascade, RelationRestrict));
    d.addRelation(relation("sCotizaciones", "sSeguimientoXCot", "SSE:PKCOTORDEN",
                           {{"NUMCOTIZACION", "COTIZAZCION"}}, RelationRestrict, RelationRestrict));
    d.addRelation(relation("gPaises", "gEntidadFederativa", "ENTFED:PKPAISCLAVE", {{"CLAVEM3", "PAIS"}},
                           RelationCascade, RelationCascade));
    // Together with the relation above it, this forms a cascade over two levels, country to state
    // to municipality. The second level needs both links, because a state's CLAVE is unique only
    // within its country.
    d.addRelation(relation("gEntidadFederativa", "gMunicipios", "MUN:PKPAISENTFEDMUN",
                           {{"PAIS", "PAIS"}, {"CLAVE", "ENTIDADFEDERATIVA"}}, RelationCascade,
                           RelationCascade));
    // PAIS is not part of the company's primary key, so clearing it leaves the company row
    // identifiable.
    d.addRelation(relation("gPaises", "sEmpresas", "CATEMP:AKPAIS", {{"CLAVEM3", "PAIS"}}, RelationClear,
                           RelationClear));
    // Modes 6 for update and 5 for delete are passed as bare numbers, the same pair the program's
    // dictionary declares for these tables.
    d.addRelation(relation("sHojasTrabajo", "sHTDetalles", "HTD:AKFOLIO", {{"FOLIO", "FOLIO"}}, 6, 5));
    return d;
  }();
  return dict;
}

}  // namespace orvek::data::testing
