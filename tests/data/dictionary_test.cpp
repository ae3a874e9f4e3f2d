/*
 * Checks the program's real dictionary against figures and names written out by hand, so that an
 * accidental change to a table, field, key, rule or relation fails a test. Some tests compare
 * totals and exact lists, while others check rules that hold across the dictionary, such as unique
 * names and relations that point at existing tables, keys and fields. The last group covers
 * lookups and the walk over related tables. Everything is read from orvekDictionary() and nothing
 * touches a database. A deliberate change to the dictionary usually means updating several of
 * these expectations together.
 */
#include "data/dictionary.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvek::data;

namespace {

// Pass-through tables count as SQL tables although they have no keys. That leaves out the line
// file and the two delimited files, which is how 84 tables become 81.
bool isSqlTable(const TableDef& t) { return t.storage == Storage::Sql || t.storage == Storage::PassThrough; }

// Counts and lists are gathered in one pass over the tables and compared at the end. The figures
// support each other: 81 SQL tables less the three keyless pass-through ones gives the 78 tables
// with keys.
TEST(Dictionary, TotalsAreThoseOfTheDeclaration) {
  const Dictionary& d = orvekDictionary();
  int sqlTables = 0, keys = 0, keyedTables = 0, ruleTables = 0, autoKeys = 0, descendingKeys = 0,
      unnamedKeys = 0;
  QStringList autoTables, descending, unnamed;
  for (const TableDef& t : d.tables()) {
    if (isSqlTable(t)) ++sqlTables;
    keys += static_cast<int>(t.keys.size());
    if (!t.keys.empty()) ++keyedTables;
    if (!t.rules.empty()) ++ruleTables;
    for (const KeyDef& k : t.keys) {
      if (k.autoNumber) {
        ++autoKeys;
        autoTables << t.label;
      }
      // An empty index name is allowed. Such keys are listed by label so that a new one cannot
      // slip in unnoticed.
      if (k.indexName.isEmpty()) {
        ++unnamedKeys;
        unnamed << k.label;
      }
      for (const KeyComponent& c : k.components)
        if (c.descending) {
          ++descendingKeys;
          descending << k.label;
          // Counts a key once, however many of its components are descending.
          break;
        }
    }
  }
  EXPECT_EQ(d.tables().size(), 84u);
  EXPECT_EQ(sqlTables, 81);
  EXPECT_EQ(keys, 154);
  EXPECT_EQ(keyedTables, 78);
  EXPECT_EQ(d.relations().size(), 29u);
  EXPECT_EQ(ruleTables, 13);
  EXPECT_EQ(autoKeys, 11);
  EXPECT_EQ(descendingKeys, 3);
  EXPECT_EQ(unnamedKeys, 6);
  // These lists are in declaration order, so moving a table or a key within the dictionary also
  // fails here, even when the totals stay the same.
  EXPECT_EQ(autoTables,
            QStringList({"sInformacionGeneral", "sFraccMexUsa", "sDescripcionAnexos", "sPermisoSECON",
                         "sAnexo1", "wBoletines", "sConversiones", "sProductosServicios",
                         "sMaterialesPeligrosos", "sEmbalaje", "sActualizacionesKavel"}));
  EXPECT_EQ(descending, QStringList({"SCTS:PKNUMCOTIZACION", "GAC:PKCONSECUTIVO", "SAC:AKFECHAMODULO"}));
  EXPECT_EQ(unnamed, QStringList({"SIE:AKFRACCIONTASA", "PERSEC:PK_SYSID", "PERSEC:FK_OFICOEMPRESA",
                                  "PAIG:PKGRUPOPAIS", "MUN:PKPAISENTFEDMUN", "EMAIL:AKEMAILSYSID"}));

  // Of the 29 relations, 25 restrict both updates and deletes. The other four are the two under
  // sCotizaciones, the one from gPaises to gEntidadFederativa and the one from sHojasTrabajo to
  // sHTDetalles, whose modes are checked in RelationsKeepTheirOrderAndModes.
  int restrictBoth = 0;
  for (const RelationDef& r : d.relations())
    if (r.updateMode == RelationRestrict && r.deleteMode == RelationRestrict) ++restrictBoth;
  EXPECT_EQ(restrictBoth, 25);
}

// Compares the full set of names, so an added, missing or renamed table fails even if the total
// remains 81.
TEST(Dictionary, SqlTablesAreThe81NamedAtConnection) {
  const QStringList expected = {"gAccesos",
                                "gEmails",
                                "gEntidadFederativa",
                                "gMunicipios",
                                "gPaises",
                                "gPaisesGrupo",
                                "gSQLFile",
                                "gSQLFile2",
                                "gSQLFile3",
                                "gUMTarifa",
                                "sAbreviaturasUSA",
                                "sActualizacionesKavel",
                                "sAladi2",
                                "sAnexo1",
                                "sAnosBitacoraPublicacion",
                                "sAnosReglasCE",
                                "sApendices",
                                "sArchivosDescargados",
                                "sArchivosProcesados",
                                "sBitacora",
                                "sCapituloSeccion",
                                "sCapSecUSA",
                                "sComercializadora",
                                "sComputadoras",
                                "sConfigSeguimientoCot",
                                "sConfiguracion",
                                "sConfiguracionCotizador",
                                "sConversiones",
                                "sCotizaciones",
                                "sCotizacionPartida",
                                "sCuotas2",
                                "sCupos",
                                "sDescripcionAnexos",
                                "sDocAladi",
                                "sDocCupos",
                                "sDocProsec",
                                "sDocRegulaciones",
                                "sDocRequisitoPrevio",
                                "sDocumentos",
                                "sEmbalaje",
                                "sEmpresas",
                                "sFracciones",
                                "sFracciones_USA",
                                "sFraccionesAnteriores",
                                "sFraccionesCortas",
                                "sFraccionesResumidas",
                                "sFraccMexUsa",
                                "sFundamentosTLC",
                                "sHistoricoFracciones",
                                "sHistoricoPreciosEstimados",
                                "sHistoricoReit",
                                "sHojasTrabajo",
                                "sHonorarios",
                                "sHTDetalles",
                                "sI_permis",
                                "sIEPS",
                                "sImagenes",
                                "sInformacionGeneral",
                                "sLeyes",
                                "sMaterialesPeligrosos",
                                "sNoms",
                                "sNotasCotizacion",
                                "sNumPartesXEmpresa",
                                "sPermisoSECON",
                                "sPreciosEstimados2",
                                "sProductosServicios",
                                "sProsec",
                                "sRCG2",
                                "sReglasOrigen",
                                "sRegulaciones",
                                "sREIT",
                                "sRequisitoPrevio",
                                "sSeguimientoXCot",
                                "sSinonimosFraccion",
                                "sTasasDTA",
                                "sTipoTasa",
                                "sTLCS",
                                "sVehiculosMarcas",
                                "sVehiculosModelos",
                                "wBoletines",
                                "wSectores"};
  QStringList actual;
  for (const TableDef& t : orvekDictionary().tables())
    if (isSqlTable(t)) actual << t.label;
  // Both copies are sorted in the same way, so the order of declaration does not matter here.
  // Sorting ignores letter case but the comparison does not, and a label with the wrong case still
  // fails.
  QStringList a = actual, e = expected;
  a.sort(Qt::CaseInsensitive);
  e.sort(Qt::CaseInsensitive);
  EXPECT_EQ(a, e);
  // Labels keep their letter case exactly.
  for (const QString& label : expected) {
    const TableDef* t = orvekDictionary().table(label);
    ASSERT_NE(t, nullptr) << label.toStdString();
    EXPECT_EQ(t->label, label);
  }
}

// These six tables take whatever a statement or a text file supplies, so keys and rules must stay
// empty as well as the column counts being right.
TEST(Dictionary, TextFilesHaveNoKeys) {
  const struct {
    const char* label;
    Storage storage;
    int fields;
  } cases[] = {{"gSQLFile", Storage::PassThrough, 25},      {"gSQLFile2", Storage::PassThrough, 10},
               {"gSQLFile3", Storage::PassThrough, 8},      {"gArchivoTXT", Storage::LineFile, 1},
               {"gArchivoCSV", Storage::DelimitedFile, 40}, {"gArchivosCSV2", Storage::DelimitedFile, 20}};
  for (const auto& c : cases) {
    const TableDef* t = orvekDictionary().table(c.label);
    ASSERT_NE(t, nullptr) << c.label;
    EXPECT_EQ(t->storage, c.storage) << c.label;
    EXPECT_EQ(static_cast<int>(t->fields.size()), c.fields) << c.label;
    EXPECT_TRUE(t->keys.empty()) << c.label;
    EXPECT_TRUE(t->rules.empty()) << c.label;
  }
  // The sizes are sampled where they change: C12 is the short column of gArchivosCSV2, C25 the
  // last of gSQLFile, and C10 the first of the smaller columns in gArchivoCSV.
  EXPECT_EQ(orvekDictionary().table("gArchivosCSV2")->field("C12")->size, 19);
  EXPECT_EQ(orvekDictionary().table("gSQLFile")->field("C25")->size, 999);
  EXPECT_EQ(orvekDictionary().table("gArchivoCSV")->field("C10")->size, 49999);
  EXPECT_EQ(orvekDictionary().table("gArchivoTXT")->fileName, "temp.txt");
  EXPECT_EQ(orvekDictionary().table("gArchivoCSV")->fileName, "temp.txt");
  EXPECT_EQ(orvekDictionary().table("gArchivosCSV2")->fileName, "temp.csv");
}

// Collects each secret field of the whole dictionary, so the test fails both when a password field
// loses its mark and when another field gains one. The order is that of declaration.
TEST(Dictionary, PasswordsAreMarkedSecret) {
  QStringList secrets;
  for (const TableDef& t : orvekDictionary().tables())
    for (const FieldDef& f : t.fields)
      if (f.secret) secrets << t.label + ":" + f.label;
  EXPECT_EQ(secrets, QStringList({"sConfiguracion:PASSWORDFTP", "sConfiguracion:PROXYUSERPASS"}));
}

// Checks rules that the declarations must keep whatever their number. The sets for table names,
// index names and key labels span the dictionary, while the set for columns starts afresh with
// each table.
TEST(Dictionary, DeclarationsAreConsistent) {
  const Dictionary& d = orvekDictionary();
  const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
  QSet<QString> tableNames, indexNames, keyLabels;
  for (const TableDef& t : d.tables()) {
    const std::string tl = t.label.toStdString();
    // Names are compared in lower case, so two tables that differ in letter case alone count as
    // duplicates. Columns and index names are treated the same way below.
    EXPECT_FALSE(tableNames.contains(t.label.toLower())) << tl;
    tableNames.insert(t.label.toLower());
    EXPECT_LE(t.label.size(), 26) << tl;
    EXPECT_TRUE(identifier.match(t.label).hasMatch()) << tl;
    EXPECT_TRUE(t.createWhenMissing) << tl;
    QSet<QString> columns;
    for (const FieldDef& f : t.fields) {
      // Tests the SQL name, not the label, because a label may hold characters that an identifier
      // may not. PREVALIDACIÓN, for example, is stored in the column PREVALIDACION.
      EXPECT_TRUE(identifier.match(f.sqlName()).hasMatch()) << tl << " " << f.label.toStdString();
      EXPECT_FALSE(columns.contains(f.sqlName().toLower())) << tl << " " << f.label.toStdString();
      columns.insert(f.sqlName().toLower());
      if (f.type == FieldType::Char || f.type == FieldType::Text) {
        EXPECT_GT(f.size, 0) << tl;
      }
      if (f.type == FieldType::Decimal) {
        // Size is the total number of digits, so it must exceed places to leave at least one
        // integer digit. A field of size 21 with 6 places keeps 15 digits before the point.
        EXPECT_TRUE(f.size > f.places && f.places >= 0 && f.size <= 21) << tl;
      }
    }
    int primaries = 0;
    for (const KeyDef& k : t.keys) {
      const std::string kl = k.label.toStdString();
      // A key label is the table's prefix, a colon and a name, in upper case. The prefix shows
      // which table a key such as MUN:PKPAISENTFEDMUN belongs to.
      EXPECT_TRUE(k.label.startsWith(t.prefix + ":")) << kl;
      EXPECT_EQ(k.label, k.label.toUpper()) << kl;
      EXPECT_FALSE(keyLabels.contains(k.label)) << kl;
      keyLabels.insert(k.label);
      EXPECT_FALSE(k.description.isEmpty()) << kl;
      EXPECT_FALSE(k.components.empty()) << kl;
      // A primary key has to be flagged unique as well, since one flag does not imply the other.
      if (k.primary) {
        ++primaries;
        EXPECT_TRUE(k.unique) << kl;
      }
      // Unnamed keys are skipped, as an empty string is no identifier and several of them would
      // collide. Names that are given must be unique across tables, not just within one.
      if (!k.indexName.isEmpty()) {
        EXPECT_TRUE(identifier.match(k.indexName).hasMatch()) << kl;
        EXPECT_FALSE(indexNames.contains(k.indexName.toLower())) << kl;
        indexNames.insert(k.indexName.toLower());
      }
      for (const KeyComponent& c : k.components)
        EXPECT_NE(t.field(c.field), nullptr) << kl << " " << c.field.toStdString();
      if (k.autoNumber) {
        // Stops the test here if the count is wrong, because the next line reads the first
        // component. An auto-numbered key must be a primary key on a single Int32 field.
        ASSERT_EQ(k.components.size(), 1u) << kl;
        EXPECT_EQ(t.field(k.components[0].field)->type, FieldType::Int32) << kl;
        EXPECT_TRUE(k.primary) << kl;
      }
    }
    // A table with keys has exactly one primary key. Tables without keys, such as the pass-through
    // ones, are exempt.
    if (!t.keys.empty()) {
      EXPECT_EQ(primaries, 1) << tl;
    }
    for (const FieldRuleDef& r : t.rules) {
      EXPECT_NE(t.field(r.field), nullptr) << tl << " " << r.field.toStdString();
      // A rule with no allowed values would leave nothing to check a field against, so the list
      // may not be empty.
      EXPECT_FALSE(r.allowed.isEmpty()) << tl;
    }
  }
  for (const RelationDef& r : d.relations()) {
    const TableDef* parent = d.table(r.parent);
    const TableDef* child = d.table(r.child);
    // These are assertions, not expectations, because the lines below dereference both pointers.
    ASSERT_NE(parent, nullptr) << r.parent.toStdString();
    ASSERT_NE(child, nullptr) << r.child.toStdString();
    // The label found must equal the one written in the relation, letter for letter, so a lookup
    // that succeeds with a different spelling is still caught.
    EXPECT_EQ(parent->label, r.parent);
    EXPECT_EQ(child->label, r.child);
    const KeyDef* key = child->key(r.childKey);
    ASSERT_NE(key, nullptr) << r.childKey.toStdString();
    // A relation may link fewer fields than the child key has components, as when a quotation
    // number leads a key of number and line. It may not link more, or the loop below would read
    // past the components.
    ASSERT_LE(r.links.size(), key->components.size()) << r.childKey.toStdString();
    for (size_t i = 0; i < r.links.size(); ++i) {
      EXPECT_NE(parent->field(r.links[i].first), nullptr) << r.parent.toStdString();
      // Links follow the child key's components in order.
      EXPECT_EQ(r.links[i].second, key->components[i].field) << r.childKey.toStdString();
    }
  }
}

// childrenOf must return the relations in the order they were declared, so the list is compared
// unsorted. The cases after it fix the two modes and the number of linked fields for chosen parent
// and child pairs.
TEST(Dictionary, RelationsKeepTheirOrderAndModes) {
  const Dictionary& d = orvekDictionary();
  QStringList children;
  for (const RelationDef* r : d.childrenOf("sFracciones")) children << r->child;
  EXPECT_EQ(children, QStringList({"sNoms", "sHistoricoReit", "sIEPS", "sRegulaciones", "sReglasOrigen",
                                   "sREIT", "sCuotas2", "sRCG2", "sComercializadora", "sRequisitoPrevio",
                                   "sFraccionesAnteriores", "sPreciosEstimados2", "sCupos", "sAladi2",
                                   "sTLCS", "sHistoricoFracciones"}));
  const struct {
    const char* parent;
    const char* child;
    int update;
    int del;
    int links;
  } cases[] = {
      {"gPaises", "gEntidadFederativa", RelationCascade, RelationRestrict, 1},
      {"sCotizaciones", "sCotizacionPartida", RelationCascade, RelationRestrict, 1},
      {"sCotizaciones", "sSeguimientoXCot", RelationCascade, RelationRestrict, 1},
      {"sHojasTrabajo", "sHTDetalles", 6, 5, 1},
      {"sFracciones", "sNoms", RelationRestrict, RelationRestrict, 2},
      {"sTLCS", "sFundamentosTLC", RelationRestrict, RelationRestrict, 2},
      {"gEntidadFederativa", "gMunicipios", RelationRestrict, RelationRestrict, 2},
      {"sTLCS", "gPaises", RelationRestrict, RelationRestrict, 1},
      {"sAladi2", "gPaises", RelationRestrict, RelationRestrict, 1},
      {"gUMTarifa", "sPreciosEstimados2", RelationRestrict, RelationRestrict, 1},
  };
  for (const auto& c : cases) {
    const RelationDef* found = nullptr;
    // A parent can have several children, so its relations are searched for the one wanted. If a
    // pair were declared twice, the later relation would be the one tested.
    for (const RelationDef* r : d.childrenOf(c.parent))
      if (r->child == c.child) found = r;
    ASSERT_NE(found, nullptr) << c.parent << " " << c.child;
    EXPECT_EQ(found->updateMode, c.update) << c.parent << " " << c.child;
    EXPECT_EQ(found->deleteMode, c.del) << c.parent << " " << c.child;
    EXPECT_EQ(static_cast<int>(found->links.size()), c.links) << c.parent << " " << c.child;
  }
  // gPaises is a child in two relations as well as the parent of gEntidadFederativa. This is what
  // ties the geographic tables to the tariff tables in the closure test below.
  QStringList gPaisesParents;
  for (const RelationDef* r : d.parentsOf("gPaises")) gPaisesParents << r->parent;
  EXPECT_EQ(gPaisesParents, QStringList({"sTLCS", "sAladi2"}));
}

// The closure follows relations from child to parent as well as from parent to child, and includes
// the starting table. From sFracciones it goes down to sTLCS, on to gPaises, then to
// gEntidadFederativa and gMunicipios, and it reaches 25 tables in all. One new relation can join
// two groups and so enlarge what is opened together.
TEST(Dictionary, OpeningWithRelatedTablesReachesTheConnectedComponent) {
  const Dictionary& d = orvekDictionary();
  QStringList tariff = d.relatedClosure("sFracciones");
  EXPECT_EQ(tariff.size(), 25);
  // Sorted before comparing, so this test fixes which tables are reached but not the order in
  // which they come.
  tariff.sort();
  QStringList expected = {"sFracciones",
                          "sNoms",
                          "sHistoricoReit",
                          "sIEPS",
                          "sRegulaciones",
                          "sReglasOrigen",
                          "sREIT",
                          "sCuotas2",
                          "sRCG2",
                          "sComercializadora",
                          "sRequisitoPrevio",
                          "sFraccionesAnteriores",
                          "sPreciosEstimados2",
                          "sCupos",
                          "sAladi2",
                          "sTLCS",
                          "sHistoricoFracciones",
                          "gUMTarifa",
                          "sHistoricoPreciosEstimados",
                          "sFundamentosTLC",
                          "gPaises",
                          "gEntidadFederativa",
                          "gMunicipios",
                          "sDocCupos",
                          "sDescripcionAnexos"};
  expected.sort();
  EXPECT_EQ(tariff, expected);
  // Any member of the component reaches the same set.
  QStringList fromMunicipios = d.relatedClosure("gMunicipios");
  fromMunicipios.sort();
  EXPECT_EQ(fromMunicipios, expected);

  // Starting from the child gives the same count as starting from the parent: sHojasTrabajo and
  // sHTDetalles both give 2. A table without relations gives 1, namely itself.
  const struct {
    const char* table;
    int size;
  } cases[] = {{"sHojasTrabajo", 2},  {"sHTDetalles", 2},      {"sCotizaciones", 3}, {"sEmpresas", 2},
               {"sConfiguracion", 1}, {"gSQLFile", 1},         {"sLeyes", 1},        {"gPaisesGrupo", 1},
               {"sDocAladi", 1},      {"sVehiculosModelos", 1}};
  for (const auto& c : cases) EXPECT_EQ(d.relatedClosure(c.table).size(), c.size) << c.table;
}

// Covers a field whose label differs from its column name. The label has an accented letter and
// must be looked up with it, while sqlName() returns the plain form.
TEST(Dictionary, FieldsWithAnExplicitColumn) {
  const TableDef* quotations = orvekDictionary().table("sCotizaciones");
  ASSERT_NE(quotations, nullptr);
  EXPECT_EQ(quotations->fields.size(), 48u);
  const FieldDef* f = quotations->field(QStringLiteral("PREVALIDACIÓN"));
  ASSERT_NE(f, nullptr);
  // The index counts from 0, so this is the 23rd of the 48 fields. Adding or removing a field
  // before it shifts the number.
  EXPECT_EQ(quotations->fieldIndex(QStringLiteral("PREVALIDACIÓN")), 22);
  EXPECT_EQ(f->sqlName(), "PREVALIDACION");
  EXPECT_EQ(f->places, 4);
  // Not part of the record: the IVA rate table and the extra column of the tariff.
  EXPECT_EQ(orvekDictionary().table("sTasasIva"), nullptr);
  // Looking up an unknown table or field returns a null pointer, so callers have to test the
  // result before using it.
  EXPECT_EQ(orvekDictionary().table("sFracciones")->field("SUB"), nullptr);
}

// For each table the field count and the first and last labels are fixed. This catches fields
// added, removed or moved at the ends, but not two fields swapped in the middle.
TEST(Dictionary, RecordsKeepDeclaredOrderAndTypes) {
  const struct {
    const char* table;
    int fields;
    const char* firstField;
    const char* lastField;
  } cases[] = {
      {"sFracciones", 26, "SYSID", "NICO"},
      {"sConfiguracion", 46, "SYSID", "CORREOATENCION"},
      {"sVehiculosModelos", 26, "SYSID", "A1"},
      {"sCuotas2", 18, "SYSID", "NICO"},
      {"sRegulaciones", 16, "SYSID", "CRITERIOESPECIAL"},
      {"sNoms", 15, "SYSID", "PAIS"},
      {"sTLCS", 13, "SYSID", "NICO"},
      {"gAccesos", 8, "CONSECUTIVO", "ESTADO"},
      {"sHojasTrabajo", 13, "FOLIO", "PROSEC"},
      {"wBoletines", 9, "ID", "ANEXO"},
  };
  for (const auto& c : cases) {
    const TableDef* t = orvekDictionary().table(c.table);
    ASSERT_NE(t, nullptr) << c.table;
    EXPECT_EQ(static_cast<int>(t->fields.size()), c.fields) << c.table;
    EXPECT_EQ(t->fields.front().label, c.firstField) << c.table;
    EXPECT_EQ(t->fields.back().label, c.lastField) << c.table;
  }
  const TableDef* models = orvekDictionary().table("sVehiculosModelos");
  // The seventh field is A20 while the last one is A1, so the years run downwards in this table
  // and sorting the fields by name would break the record.
  EXPECT_EQ(models->fields[6].label, "A20");
  const TableDef* dta = orvekDictionary().table("sTasasDTA");
  // Size 21 is the largest the consistency test allows for a Decimal; with 6 places, 15 integer
  // digits remain.
  EXPECT_EQ(dta->field("VALORDTA")->size, 21);
  EXPECT_EQ(dta->field("VALORDTA")->places, 6);
  EXPECT_EQ(orvekDictionary().table("wBoletines")->field("FECHA")->type, FieldType::Date);
  EXPECT_EQ(orvekDictionary().table("sHonorarios")->field("TIPO")->type, FieldType::Char);
}

}  // namespace
