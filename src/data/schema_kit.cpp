/*
 * Brings a database's tables, columns and indexes up to what the dictionary declares, and
 * remembers per table what it last applied. Tables are first registered with a version number;
 * upgrade() then compares each one's version and fingerprint with the bookkeeping table and reads
 * the catalogue only when some table differs or a full comparison was asked for. The differences
 * become statements that run table by table, and the outcome is gathered in a report. Options,
 * drivers and command line switches are state on the same object, so switches must be applied
 * before upgrade() to have an effect.
 */
#include "data/schema_kit.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "data/sql_dialect.h"

namespace orvek::data {

const char SchemaKit::kSchemaVersionTable[] = "orvekSchemaVersions";

namespace {

// ---- the kit's own bookkeeping table, declared like any other

TableDef versionTable() {
  // Holds one row per table label with the version and fingerprint last applied. Declaring it as a
  // TableDef lets the same dialect calls create it as create the program's tables.
  TableDef t;
  t.label = QString::fromLatin1(SchemaKit::kSchemaVersionTable);
  t.prefix = QStringLiteral("OSV");
  FieldDef label;
  label.label = QStringLiteral("TABLELABEL");
  label.type = FieldType::Text;
  label.size = 64;
  FieldDef version;
  version.label = QStringLiteral("VERSION");
  version.type = FieldType::Int32;
  FieldDef fingerprint;
  fingerprint.label = QStringLiteral("FINGERPRINT");
  fingerprint.type = FieldType::Text;
  // A SHA-1 digest written in hexadecimal takes 40 characters, so it fits.
  fingerprint.size = 64;
  // The order matters: upgrade() takes the column names from positions 0, 1 and 2.
  t.fields = {label, version, fingerprint};
  KeyDef key;
  key.label = QStringLiteral("OSV:PKTABLELABEL");
  key.indexName = QStringLiteral("orvekSchemaVersions_PKTableLabel");
  key.components = {KeyComponent{QStringLiteral("TABLELABEL"), false}};
  key.unique = true;
  key.primary = true;
  key.description = QStringLiteral("Por Tabla");
  t.keys = {key};
  return t;
}

// One bookkeeping row as read back; upgrade() files it under the table label in lower case.
struct Recorded {
  int version = 0;
  QString fingerprint;
};

// ---- the catalogue as the database reports it

struct CatalogColumn {
  QString type;  // lower case: "character varying", "numeric", "varchar(10)"...
  // Stays 0 when the catalogue gives no length, and SQL Server reports -1 for varchar(max).
  // declaredWider() asks for no widening in either case.
  int length = 0;
  int precision = 0;
  int scale = 0;
};

// Names are put in lower case when read, so every lookup has to lower its name as well; a
// mixed-case name would look missing and be created again.
struct Catalog {
  QHash<QString, QHash<QString, CatalogColumn>> columns;  // lower table -> lower column -> type
  QSet<QString> indexes;                                  // lower index names of the schema
};

// Makes the :schema parameter bind as empty text, since Qt's drivers bind a null QString as SQL
// NULL.
QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Each backend's statement returns the same six columns in the same order: table, column, type,
// length, precision, scale. readCatalog() reads them by position. SQLite gives zeros for the last
// three because its sizes are inside the type text.
QString columnsStatement(SqlBackend backend) {
  switch (backend) {
    case SqlBackend::Sqlite:
      return QStringLiteral(
          "SELECT m.name, p.name, p.type, 0, 0, 0 FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS "
          "p "
          "WHERE m.type = 'table'");
    case SqlBackend::Postgres:
      // An empty :schema becomes NULL through NULLIF, and COALESCE then falls back to the
      // connection's current schema.
      return QStringLiteral(
          "SELECT table_name, column_name, data_type, COALESCE(character_maximum_length, 0), "
          "COALESCE(numeric_precision, 0), COALESCE(numeric_scale, 0) FROM information_schema.columns "
          "WHERE table_schema = COALESCE(NULLIF(CAST(:schema AS text), ''), current_schema())");
    case SqlBackend::SqlServer:
      return QStringLiteral(
          "SELECT table_name, column_name, data_type, COALESCE(character_maximum_length, 0), "
          "COALESCE(numeric_precision, 0), COALESCE(numeric_scale, 0) FROM information_schema.columns "
          "WHERE table_schema = COALESCE(NULLIF(:schema, ''), SCHEMA_NAME())");
  }
  return {};
}

// Returns bare index names without their tables. upgrade() takes an index as present when its name
// is in this list, so declared index names must differ across the tables of a schema.
QString indexesStatement(SqlBackend backend) {
  switch (backend) {
    case SqlBackend::Sqlite:
      return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IS NOT NULL");
    case SqlBackend::Postgres:
      return QStringLiteral(
          "SELECT indexname FROM pg_indexes "
          "WHERE schemaname = COALESCE(NULLIF(CAST(:schema AS text), ''), current_schema())");
    case SqlBackend::SqlServer:
      // SQL Server lists a table without a clustered index as a row with a null name; the filter
      // drops it.
      return QStringLiteral(
          "SELECT i.name FROM sys.indexes AS i JOIN sys.tables AS t ON t.object_id = i.object_id "
          "JOIN sys.schemas AS s ON s.schema_id = t.schema_id "
          "WHERE i.name IS NOT NULL AND s.name = COALESCE(NULLIF(:schema, ''), SCHEMA_NAME())");
  }
  return {};
}

// The SQLite statements have no :schema placeholder, so the value is bound only where the text
// contains one. On false, the reason is left in q.lastError() for the caller.
bool prepareWithSchema(QSqlQuery& q, const QString& statement, const QString& catalogSchema) {
  if (!q.prepare(statement)) return false;
  if (statement.contains(QLatin1String(":schema")))
    q.bindValue(QStringLiteral(":schema"), nonNull(catalogSchema));
  return q.exec();
}

// Reads the whole schema in two queries, so that upgrade() can compare many tables without asking
// the database about each. If either query fails, an Error is returned and no partial catalogue.
Result<Catalog> readCatalog(QSqlDatabase& db, const SqlDialect& dialect, const QString& schema) {
  Catalog c;
  const QString catalogSchema = dialect.catalogSchema(schema);
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareWithSchema(q, columnsStatement(dialect.backend()), catalogSchema))
      return Error{QStringLiteral("Error al leer las columnas de la base de datos: "), q.lastError().text()};
    // SQLite reports the declared type as written ("VARCHAR(8)", "NUMERIC(7,2)").
    static const QRegularExpression declared(
        QStringLiteral("^\\s*([a-z ]+?)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    while (q.next()) {
      CatalogColumn col;
      // Lower case comes first because the pattern above accepts only a to z.
      col.type = q.value(2).toString().toLower();
      col.length = q.value(3).toInt();
      col.precision = q.value(4).toInt();
      col.scale = q.value(5).toInt();
      // Splits a type that carries its size: "varchar(8)" becomes type varchar with length 8, and
      // "numeric(7,2)" becomes numeric with precision 7 and scale 2. A length that the catalogue
      // already gave is left alone.
      if (const QRegularExpressionMatch m = declared.match(col.type); m.hasMatch() && col.length == 0) {
        col.type = m.captured(1);
        const bool numeric = col.type == QLatin1String("numeric") || col.type == QLatin1String("decimal");
        (numeric ? col.precision : col.length) = m.captured(2).toInt();
        // With one number, as in "numeric(7)", the third capture is empty and the scale becomes 0.
        if (numeric) col.scale = m.captured(3).toInt();
      }
      c.columns[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower(), col);
    }
  }
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareWithSchema(q, indexesStatement(dialect.backend()), catalogSchema))
      return Error{QStringLiteral("Error al leer los índices de la base de datos: "), q.lastError().text()};
    while (q.next()) c.indexes.insert(q.value(0).toString().toLower());
  }
  return c;
}

// True when the declaration asks for a wider column than the stored one.
bool declaredWider(const FieldDef& f, const CatalogColumn& stored) {
  // Types other than text and decimal are never reported as wider, and neither is a column that is
  // stored wider than declared.
  bool wider = false;
  if (f.type == FieldType::Char || f.type == FieldType::Text) {
    // A stored length of 8 against a declared 19 gives true; a stored length of 0 or below means
    // no known limit and gives false.
    wider = stored.length > 0 && f.size > stored.length;
  } else if (f.type == FieldType::Decimal) {
    const bool numeric = stored.type == QLatin1String("numeric") || stored.type == QLatin1String("decimal");
    // Neither the digits before the point nor those after it may shrink, and at least one side
    // must grow. Against a stored numeric(7,2), which has 5 whole digits, a declared 9,2 has 7 and
    // counts as wider. A declared 7,3 has only 4, so it does not count: stored values might no
    // longer fit.
    wider = numeric && stored.precision > 0 &&
            (f.places > stored.scale || f.size - f.places > stored.precision - stored.scale) &&
            f.places >= stored.scale && f.size - f.places >= stored.precision - stored.scale;
  }
  return wider;
}

// A digest of what the declaration asks of the database: columns with their
// types and widths, and indexes with their components, plus the structure
// version and the backend. Cheap enough to compute for every table at every start.
QString fingerprintOf(const SqlDialect& dialect, const TableDef& t, int version) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // The zero byte after each string marks where it ends, so "ab" followed by "c" gives a different
  // digest from "a" followed by "bc".
  auto add = [&hash](const QString& s) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
    hash.addData(QByteArrayView("\0", 1));
  };
  // Feeds the four bytes of the number in the machine's own byte order.
  auto addInt = [&hash](qint32 v) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
  };
  // Raising this number changes every fingerprint, so the next upgrade() compares all registered
  // database tables again.
  addInt(2);  // format of this digest: 2 since keys ignore letter case on every backend
  add(dialect.driverKey());
  add(t.label);
  addInt(version);
  for (const FieldDef& f : t.fields) {
    add(f.sqlName());
    // The enumerator's numeric value goes in, so inserting or reordering FieldType values changes
    // the fingerprints of tables that use the shifted ones.
    addInt(static_cast<qint32>(f.type));
    addInt(f.size);
    addInt(f.places);
  }
  // Keys count in their declared order. The primary flag and the description are not part of the
  // digest, so changing only those does not make a table stale.
  for (const KeyDef& k : t.keys) {
    add(SqlDialect::indexName(t, k));
    addInt(k.unique ? 1 : 0);
    for (const KeyComponent& c : k.components) {
      add(c.field);
      addInt(c.descending ? 1 : 0);
    }
    // Only whether a folded index exists for this backend matters here, so the statement is built
    // with an empty schema and thrown away.
    if (!dialect.createFoldedIndex(t, k, QString()).isEmpty()) add(SqlDialect::foldedIndexName(t, k));
  }
  return QString::fromLatin1(hash.result().toHex());
}

// The notice of a key whose stored rows differ only in letter case, from the
// rows of SqlDialect::sharedKeysStatement; empty when there are none.
QString sharedKeysNotice(QSqlDatabase& db, const SqlDialect& dialect, const TableDef& t, const KeyDef& k,
                         const QString& schema) {
  constexpr int kShown = 10;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // A failed read also gives a non-empty text. The caller therefore treats it like shared keys and
  // holds the index back.
  if (!q.exec(dialect.sharedKeysStatement(t, k, schema)))
    return QStringLiteral("No se pudieron leer las claves de la tabla %1: %2")
        .arg(t.label, q.lastError().text());
  // Each row carries the key's components first and the number of rows that share them in the
  // column after.
  const int columns = static_cast<int>(k.components.size());
  QStringList shared;
  int groups = 0;
  while (q.next()) {
    // Groups past the tenth are counted but not listed: with 13 groups, ten are spelled out and
    // the text ends with "y 3 más".
    if (++groups > kShown) continue;
    QStringList parts;
    for (int i = 0; i < columns; ++i) parts << q.value(i).toString().trimmed();
    shared << QStringLiteral("%1 (%2)").arg(parts.join(QLatin1Char('/')), q.value(columns).toString());
  }
  if (groups == 0) return {};
  if (groups > kShown) shared << QStringLiteral("y %1 más").arg(groups - kShown);
  return QStringLiteral(
             "La tabla %1 tiene registros cuya clave \"%2\" solo difiere en mayúsculas y minúsculas: %3. "
             "Una búsqueda por esa clave encuentra uno solo de ellos; corríjalos.")
      .arg(t.label, k.description.isEmpty() ? k.label : k.description, shared.join(QStringLiteral(", ")));
}

// Tables kept in local files fall outside, so upgrade() lists a registered one under unknownTables
// and does not compare it.
bool isDatabaseTable(const TableDef& t) {
  return t.storage == Storage::Sql || t.storage == Storage::PassThrough;
}

}  // namespace

SchemaKit::SchemaKit(const Dictionary& dictionary) : dictionary_(dictionary) {}

// Names are stored in lower case, which makes options case-insensitive; setting one again replaces
// its value.
void SchemaKit::setOption(const QString& name, const QString& value) {
  options_.insert(name.toLower(), value);
}

QString SchemaKit::option(const QString& name) const { return options_.value(name.toLower()); }

// Only stores the two values as options. The ini file is not opened here, and the result is always
// 0.
int SchemaKit::upgradeLocalMachine(const QString& iniFile, const QString& applicationName) {
  setOption(QStringLiteral("MachineIniFile"), iniFile);
  setOption(QStringLiteral("ApplicationName"), applicationName);
  return 0;
}

// Searches the joined arguments for each switch as a substring, in lower case only, so "/goindeep"
// also counts inside a longer argument. Switches are only turned on here, never off. The first
// makes upgrade() log the statements it runs, the second makes it compare tables already recorded
// as current.
void SchemaKit::applyCommandLine(const QStringList& arguments) {
  const QString line = arguments.join(QLatin1Char(' '));
  if (line.contains(QLatin1String("/debugfmall"))) debugLogging_ = true;
  if (line.contains(QLatin1String("/goindeep"))) fullComparison_ = true;
}

// Keeps only the name, once, whatever its letter case; the other two arguments are not used.
void SchemaKit::addDriver(const QString& name, const QString&, int) {
  if (!drivers_.contains(name, Qt::CaseInsensitive)) drivers_ << name;
}

// Removing the name first keeps it from being listed twice when the same driver is ignored again.
void SchemaKit::ignoreDriver(const QString& name, bool ignore) {
  ignoredDrivers_.removeAll(name);
  if (ignore) ignoredDrivers_ << name;
}

// Registering a label again, in any letter case, replaces the entry where it stands. The order of
// first registration is kept, and upgrade() works through the tables in that order.
void SchemaKit::registerTable(const QString& label, const QString& prefix, int version) {
  for (SchemaRegistration& r : registrations_)
    if (r.label.compare(label, Qt::CaseInsensitive) == 0) {
      r = SchemaRegistration{label, prefix, version};
      return;
    }
  registrations_.push_back(SchemaRegistration{label, prefix, version});
}

// Holds one entry per label, ignoring letter case. A second call replaces file name and owner
// together rather than merging them.
void SchemaKit::setAlternateFile(const QString& label, const QString& fileName, const QString& owner) {
  for (AlternateFile& a : alternateFiles_)
    if (a.label.compare(label, Qt::CaseInsensitive) == 0) {
      a = AlternateFile{label, fileName, owner};
      return;
    }
  alternateFiles_.push_back(AlternateFile{label, fileName, owner});
}

// Lists the structure version of each program table. Raising a number makes that table stale: if
// gPaises goes from 17 to 18, its recorded row with 17 no longer matches and the next upgrade()
// compares it with the catalogue.
std::vector<SchemaRegistration> SchemaKit::programRegistrations() {
  static const struct {
    const char* label;
    const char* prefix;
    int version;
  } kTables[] = {
      {"gAccesos", "GAC", 4},
      {"gEmails", "Email", 10},
      {"gEntidadFederativa", "EntFed", 2},
      {"gMunicipios", "MUN", 2},
      {"gPaises", "Pais", 17},
      {"gPaisesGrupo", "PaiG", 1},
      {"gSQLFile", "SQL", 18},
      {"gSQLFile2", "GSQLF2", 1},
      {"gSQLFile3", "GSQLF3", 1},
      {"gUMTarifa", "UMA", 16},
      {"sAbreviaturasUSA", "SAB", 3},
      {"sActualizacionesKavel", "SAC", 9},
      {"sAladi2", "sAla", 8},
      {"sAnexo1", "SAN", 2},
      {"sAnosBitacoraPublicacion", "aBit", 2},
      {"sAnosReglasCE", "ANO", 2},
      {"sApendices", "sApen", 6},
      {"sArchivosDescargados", "sArcDes", 10},
      {"sArchivosProcesados", "sArcPro", 7},
      {"sBitacora", "SBI", 4},
      {"sCapSecUSA", "SCA", 1},
      {"sCapituloSeccion", "sCapSec", 2},
      {"sComercializadora", "sComer", 18},
      {"sComputadoras", "SCO", 3},
      {"sConfigSeguimientoCot", "SCS", 1},
      {"sConfiguracion", "sConf", 35},
      {"sConfiguracionCotizador", "sCOT", 15},
      {"sConversiones", "CON", 3},
      {"sCotizacionPartida", "SCotPart", 6},
      {"sCotizaciones", "sCTS", 29},
      {"sCuotas2", "sCuo2", 8},
      {"sCupos", "sCup", 11},
      {"sDescripcionAnexos", "sDesAne", 3},
      {"sDocAladi", "sDocAla", 3},
      {"sDocCupos", "sDocCup", 3},
      {"sDocProsec", "sDocPros", 5},
      {"sDocRegulaciones", "sDocReg", 14},
      {"sDocRequisitoPrevio", "sDocReqPre", 4},
      {"sDocumentos", "SDO", 2},
      {"sEmbalaje", "SEM", 4},
      {"sEmpresas", "CatEmp", 3},
      {"sFraccMexUsa", "SFMU", 2},
      {"sFracciones", "sFracc", 19},
      {"sFraccionesAnteriores", "sFracAnt", 4},
      {"sFraccionesCortas", "SFR1", 2},
      {"sFraccionesResumidas", "FRR", 4},
      {"sFracciones_USA", "SFR", 16},
      {"sFundamentosTLC", "sFun", 6},
      {"sHTDetalles", "HTD", 6},
      {"sHistoricoFracciones", "sHisFracc", 2},
      {"sHistoricoPreciosEstimados", "sHisPreEst", 2},
      {"sHistoricoReit", "sHistReit", 2},
      {"sHojasTrabajo", "HOT", 2},
      {"sHonorarios", "SHO", 1},
      {"sIEPS", "SIE", 13},
      {"sI_permis", "I_p", 4},
      {"sImagenes", "SIM", 7},
      {"sInformacionGeneral", "sInfGen", 6},
      {"sLeyes", "SLE", 3},
      {"sMaterialesPeligrosos", "SMAPEL", 4},
      {"sNoms", "sNoms", 5},
      {"sNotasCotizacion", "SNO", 1},
      {"sNumPartesXEmpresa", "SNU", 4},
      {"sPermisoSECON", "PerSEC", 3},
      {"sPreciosEstimados2", "sPreEst2", 7},
      {"sProductosServicios", "SPR", 3},
      {"sProsec", "sProc", 9},
      {"sRCG2", "sRcg2", 13},
      {"sREIT", "sReit", 11},
      {"sReglasOrigen", "sRegOrg", 4},
      {"sRegulaciones", "sReg", 17},
      {"sRequisitoPrevio", "sReqPre", 8},
      {"sSeguimientoXCot", "SSE", 2},
      {"sSinonimosFraccion", "sSinFracc", 11},
      {"sTLCS", "sTlc", 16},
      {"sTasasDTA", "STA", 8},
      {"sTipoTasa", "sTipTas", 2},
      {"sVehiculosMarcas", "sVehMar", 2},
      {"sVehiculosModelos", "sVehMod", 4},
      {"wBoletines", "WBO", 1},
      {"wSectores", "SEC", 2},
  };
  std::vector<SchemaRegistration> out;
  for (const auto& t : kTables)
    out.push_back(SchemaRegistration{QString::fromLatin1(t.label), QString::fromLatin1(t.prefix), t.version});
  return out;
}

// Run this before upgrade(), which looks only at tables registered by then. Calling it twice does
// no harm to the list, because registerTable() replaces entries with the same label.
void SchemaKit::registerProgramTables() {
  for (const SchemaRegistration& r : programRegistrations()) {
    registerTable(r.label, r.prefix, r.version);
    if (r.label == QLatin1String("gPaises")) setAlternateFile(r.label, QStringLiteral("Paises.TPS"));
    if (r.label == QLatin1String("gUMTarifa")) setAlternateFile(r.label, QStringLiteral("UMTarifa.TPS"));
  }
}

// A key that has no text here comes back unchanged.
QString SchemaKit::translateText(const QString& key) {
  if (key == QLatin1String("C6")) return QStringLiteral("Valor demasiado largo para");
  if (key == QLatin1String("Ol1")) return QStringLiteral("Opciones >>");
  if (key == QLatin1String("Ol2")) return QStringLiteral("Opciones <<");
  return key;
}

// Runs the dialect's statements in order and returns 1 at the first that fails, 0 when all succeed
// or there are none. It opens no transaction, so statements that ran before a failure are not
// undone here.
int SchemaKit::createSchema(QSqlDatabase& db, const SqlDialect& dialect, const QString& schema) {
  for (const QString& s : dialect.createSchema(schema)) {
    QSqlQuery q(db);
    if (!q.exec(s)) return 1;
  }
  return 0;
}

Result<SchemaUpgradeReport> SchemaKit::upgrade(QSqlDatabase& db, const SqlDialect& dialect,
                                               const QString& schema) const {
  SchemaUpgradeReport report;
  report.fullComparison = fullComparison_;
  const TableDef bookkeeping = versionTable();
  const QString bookkeepingName = dialect.tableName(schema, bookkeeping.label);
  const QString labelCol = dialect.column(bookkeeping.fields[0]);
  const QString versionCol = dialect.column(bookkeeping.fields[1]);
  const QString fingerprintCol = dialect.column(bookkeeping.fields[2]);

  // A default QSqlError is not valid, which stands for success. With ddl set, the statement enters
  // the report before it runs, so the report also lists one that then failed.
  auto run = [&](const QString& statement, bool ddl) -> QSqlError {
    if (debugLogging_) qDebug().noquote() << "schema kit:" << statement;
    if (ddl) report.statements << statement;
    QSqlQuery q(db);
    if (!q.exec(statement)) return q.lastError();
    return QSqlError();
  };

  // What the kit recorded at earlier starts. A missing bookkeeping table means
  // that every table is compared with the catalogue.
  QHash<QString, Recorded> recorded;
  bool bookkeepingExists = false;
  {
    // A failed SELECT is taken to mean that the table does not exist yet. It runs ahead of
    // db.transaction() because in PostgreSQL a failed statement makes the rest of an open
    // transaction unusable.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                   .arg(labelCol, versionCol, fingerprintCol, bookkeepingName))) {
      bookkeepingExists = true;
      while (q.next())
        recorded.insert(q.value(0).toString().toLower(), Recorded{q.value(1).toInt(), q.value(2).toString()});
    }
  }

  // Points into the dictionary and into registrations_, so neither may change until the loop over
  // pending is done.
  struct Pending {
    const TableDef* table;
    const SchemaRegistration* registration;
    QString fingerprint;
    bool stale;  // not recorded as current (rather than compared only because of /goindeep)
  };
  std::vector<Pending> pending;
  for (const SchemaRegistration& r : registrations_) {
    const TableDef* t = dictionary_.table(r.label);
    if (!t || !isDatabaseTable(*t)) {
      report.unknownTables << r.label;
      continue;
    }
    const QString fingerprint = fingerprintOf(dialect, *t, r.version);
    // The lookup uses the dictionary's label rather than the registered one, as the bookkeeping
    // rows are written with it too.
    const auto it = recorded.constFind(t->label.toLower());
    const bool current =
        it != recorded.constEnd() && it->version == r.version && it->fingerprint == fingerprint;
    if (!current || fullComparison_) pending.push_back(Pending{t, &r, fingerprint, !current});
  }
  // The usual start ends here: with every table current, neither the catalogue is read nor a
  // transaction opened.
  if (pending.empty()) return report;

  // Created before the transaction begins, so a later rollback of the table changes does not undo
  // it.
  if (!bookkeepingExists) {
    for (const QString& s : dialect.createTableWithIndexes(bookkeeping, schema)) {
      const QSqlError e = run(s, true);
      if (e.isValid())
        return Error{QStringLiteral("Error al crear la tabla de versiones de estructura: "), e.text()};
    }
  }

  // This is a snapshot taken once, before any change; the loop does not update it with what it
  // creates.
  Result<Catalog> catalog = readCatalog(db, dialect, schema);
  if (!catalog) return catalog.error();

  // Where the driver cannot start a transaction, no savepoints are used, each statement takes
  // effect by itself, and a failure leaves the table's earlier statements in place.
  const bool inTransaction = db.transaction();
  for (const Pending& p : pending) {
    const TableDef& t = *p.table;
    report.checkedTables << t.label;
    const auto stored = catalog->columns.constFind(t.label.toLower());
    const bool exists = stored != catalog->columns.constEnd();
    // No bookkeeping row is written for such a table, so it is looked for again at the next start.
    if (!exists && !t.createWhenMissing) continue;

    QStringList statements;
    QStringList created, added, widened, indexes;
    bool checkAgain = false;  // a key's rows differ only in letter case: not recorded as current
    if (!exists) {
      statements = dialect.createTableWithIndexes(t, schema);
      created << t.label;
      // The names are gathered only for the report; createTableWithIndexes() has already supplied
      // the statements.
      for (const KeyDef& k : t.keys) {
        if (k.components.empty()) continue;
        indexes << SqlDialect::indexName(t, k);
        if (!dialect.createFoldedIndex(t, k, schema).isEmpty()) indexes << SqlDialect::foldedIndexName(t, k);
      }
    } else {
      QStringList kept;  // stored columns that the declaration still has
      bool rebuild = false;
      for (const FieldDef& f : t.fields) {
        const auto col = stored->constFind(f.sqlName().toLower());
        if (col == stored->constEnd()) {
          statements << dialect.addColumn(t, f, schema);
          added << t.label + QLatin1Char('.') + f.sqlName();
          continue;
        }
        kept << f.sqlName();
        if (!declaredWider(f, *col)) continue;
        widened << t.label + QLatin1Char('.') + f.sqlName();
        const QString widen = dialect.alterColumnType(t, f, schema);
        if (widen.isEmpty())
          rebuild = true;
        else
          statements << widen;
      }
      // The assignment drops the ADD COLUMN and widening statements gathered above, since the
      // rebuilt table gets its declared columns at once. Only the columns in kept have stored
      // values to copy.
      if (rebuild) {
        // The backend cannot alter a column: the table is made again with its
        // declared columns and indexes, and its rows copied over.
        statements = dialect.rebuildTable(t, kept, schema);
      } else {
        for (const KeyDef& k : t.keys) {
          if (k.components.empty()) continue;
          const QString name = SqlDialect::indexName(t, k);
          // A unique index that compares without letter case is made (or put
          // in that order) only over rows that it holds apart.
          auto sharedKeys = [&]() {
            // True means that the index must be held back. An index that is not unique accepts
            // equal keys, so it needs no look at the rows.
            if (!k.unique) return false;
            for (const KeyComponent& c : k.components)
              if (const FieldDef* f = t.field(c.field); !f || !stored->contains(f->sqlName().toLower()))
                return false;  // a column added now holds no rows' values yet
            const QString notice = sharedKeysNotice(db, dialect, t, k, schema);
            if (notice.isEmpty()) return false;
            report.notices << notice;
            // Keeps the bookkeeping row from being written, so a stale table is compared again at
            // the next start, until its rows are told apart.
            checkAgain = true;
            return true;
          };
          // A missing index is created. An existing one is rebuilt only for a stale table, so a
          // full comparison of a current table does not reindex it. sharedKeys() stands last in
          // the condition because it queries the table's rows, which is wasted when no reindex
          // would follow.
          if (!catalog->indexes.contains(name.toLower())) {
            statements << dialect.createIndex(t, k, schema);
            indexes << name;
          } else if (const QString reindex = dialect.reindex(schema, name);
                     p.stale && !reindex.isEmpty() && !sharedKeys()) {
            statements << reindex;
          }
          const QString folded = dialect.createFoldedIndex(t, k, schema);
          const QString foldedName = SqlDialect::foldedIndexName(t, k);
          // An empty statement means that this backend needs no folded index for the key. The
          // order again leaves the query over the rows for last.
          if (folded.isEmpty() || catalog->indexes.contains(foldedName.toLower()) || sharedKeys()) continue;
          statements << folded;
          indexes << foldedName;
        }
      }
    }

    // Each table's structure changes and its bookkeeping row take effect
    // together or not at all (a savepoint per table inside one transaction).
    const QString savepoint = QStringLiteral("orvek_schema_table");
    QSqlError failure;
    // If the savepoint cannot be set, the loop below runs nothing and the table is reported as
    // failed.
    if (inTransaction) failure = run(dialect.savepoint(savepoint), false);
    for (const QString& s : statements) {
      if (failure.isValid()) break;
      failure = run(s, true);
    }
    // Deleting and then inserting replaces the row with plain SQL on every backend, whether or not
    // one was there. With checkAgain set neither step runs, and the row stays as it was.
    if (!failure.isValid() && !checkAgain) {
      QSqlQuery del(db);
      del.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :label").arg(bookkeepingName, labelCol));
      del.bindValue(QStringLiteral(":label"), t.label);
      if (!del.exec()) failure = del.lastError();
    }
    if (!failure.isValid() && !checkAgain) {
      QSqlQuery ins(db);
      ins.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:label, :version, :fingerprint)")
                      .arg(bookkeepingName, labelCol, versionCol, fingerprintCol));
      ins.bindValue(QStringLiteral(":label"), t.label);
      ins.bindValue(QStringLiteral(":version"), p.registration->version);
      ins.bindValue(QStringLiteral(":fingerprint"), p.fingerprint);
      if (!ins.exec()) failure = ins.lastError();
    }
    if (failure.isValid()) {
      // Undoes only this table's statements and leaves the transaction open for the next one.
      // Without this, PostgreSQL would refuse every later statement.
      if (inTransaction) run(dialect.rollbackToSavepoint(savepoint), false);
      report.failures << t.label + QStringLiteral(": ") + failure.text();
      continue;
    }
    // An empty text means that the backend has no statement for releasing a savepoint.
    const QString release = dialect.releaseSavepoint(savepoint);
    if (inTransaction && !release.isEmpty()) run(release, false);
    // The lists are added only now, so a table that failed does not show up as created, extended
    // or widened.
    report.createdTables << created;
    report.addedColumns << added;
    report.widenedColumns << widened;
    report.createdIndexes << indexes;
  }
  if (inTransaction && !db.commit()) {
    // The error text is taken before rollback(), which may replace the connection's last error. A
    // failed commit loses the changes of all the tables, so the caller gets an Error instead of
    // the report.
    const QString text = db.lastError().text();
    db.rollback();
    return Error{QStringLiteral("Error al guardar la estructura de las tablas: "), text};
  }
  return report;
}

}  // namespace orvek::data
