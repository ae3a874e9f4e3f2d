/*
 * Runs whole update files through UpdateInterpreter and compares what reaches the database, the
 * error queue and the work folder. A test writes a format file and a data file, lists the records
 * of a log file with queue(), interprets it with run() and then reads back tables and counters.
 * The log file is one transaction: a load that fails must also undo the records before it and
 * leave the counters where SetUp put them.
 */
#include "admin/carga_masiva.h"

#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "admin/bulk_data_file.h"
#include "data/data_context.h"
#include "data/decimal.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/windows1252.h"
#include "support/test_database.h"

namespace orvek::admin {
namespace {

// SetUp and the decimal test write this same day as 81619 in their SQL, and queue() dates its file
// one day later, so these have to change together.
constexpr int kDay = 81619;  // 15 June 2024

// A table's format as a publisher ships it: every column, in the reverse of the stored order, names
// in lower case, version 11.0; `change` adjusts it further.
QByteArray shippedFormat(const QString& table, const std::function<void(BulkFormat&)>& change = {}) {
  BulkFormat f = localBulkFormat(*data::orvekDictionary().table(table), {});
  f.version = "11.0";
  // Only columna1 is renumbered. columna2 keeps the stored position, so after the reversal the two
  // no longer agree, and a loader that went by file order would fill the wrong columns.
  std::reverse(f.fields.begin(), f.fields.end());
  for (size_t i = 0; i < f.fields.size(); ++i) {
    f.fields[i].columna1 = QString::number(i + 1);
    f.fields[i].nombre = f.fields[i].nombre.toLower();
  }
  if (change) change(f);
  return writeBulkFormat(f);
}

// Changes how the named field is stored in the data file. A name that matches no field leaves the
// format as it was, without a complaint.
void retype(BulkFormat& f, const QString& name, const QString& type, const QString& prefix,
            const QString& length) {
  for (BulkFormatField& field : f.fields) {
    if (field.nombre.compare(name, Qt::CaseInsensitive) != 0) continue;
    field.tipoDato = type;
    field.longitud1 = prefix;
    field.longitud2 = length;
  }
}

QString bulkRecord(const QString& table, const QString& data, const QString& format) {
  return QStringLiteral("<\\bulk insert sql><TABLA><%1><ARCHIVO><%2><FORMATO><%3><bulk insert sql/>")
      .arg(table, data, format);
}

// Gives each test its own folder, database context and error queue. The counters start at (kDay,
// 5), so an accepted file shows as (kDay + 1, 1) and a refused one as no change.
class CargaMasivaTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(root_.isValid());
    QDir(root_.path()).mkpath("Actualizaciones");
    QDir(root_.path()).mkpath("Manual");
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* t :
         {"sConfiguracion", "sArchivosProcesados", "sFracciones", "sActualizacionesKavel", "sTasasDTA"}) {
      const auto s = context_->ensureTable(*data::orvekDictionary().table(QString::fromLatin1(t)));
      ASSERT_TRUE(s.ok()) << s.error().text().toStdString();
    }
    // The row has to exist first: an UPDATE that matches nothing also succeeds and would leave the
    // counters unset.
    ASSERT_TRUE(ensureConfigurationRow(*context_).ok());
    QSqlQuery q(db());
    ASSERT_TRUE(
        q.exec("UPDATE sConfiguracion SET FECHAULTIMAACT = 81619, CONSECUTIVOACT = 5 WHERE SYSID = 1"));
  }
  void TearDown() override {
    // The context works on the base class's database, so it is released before that class tears
    // down.
    context_.reset();
    BackendTest::TearDown();
  }

  QString folder(const QString& name) const { return QDir(root_.path()).filePath(name); }

  void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The data file of a format with these rows (values by column name, the rest null), written by
  // the writer that mirrors the reader.
  QByteArray dataOf(const QByteArray& format, const std::vector<QHash<QString, BulkValue>>& rows) {
    const BulkFormat f = readBulkFormat(format);
    BulkFormat counted = f;
    // 64 is only an upper bound for the column numbers, large enough for the tables used here;
    // encoding a row does not need the table's real size.
    const BulkFormatCheck c = checkBulkFormat(counted, 64);
    EXPECT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    BulkDataWriter writer(c.fields);
    QByteArray bytes;
    for (const auto& r : rows) {
      std::vector<BulkValue> values;
      // Values are put in the order of the format's fields, as the writer expects. The lookup uses
      // the name in the format, which is cut to 22 characters, so a longer column name would miss
      // and its value would be lost.
      for (const BulkFormatField& field : f.fields) values.push_back(r.value(field.nombre.toUpper()));
      bytes += writer.row(values);
    }
    return bytes;
  }
  // Makes rows numbered from first: 1 gives SYSID 1 and FRACCION 01010001. Overlapping ranges give
  // duplicate keys, which the fault test uses by joining (1, 2) and (2, 1).
  QByteArray fracciones(int first, int count) {
    std::vector<QHash<QString, BulkValue>> rows;
    for (int i = first; i < first + count; ++i)
      rows.push_back({{"FRACCION", BulkValue::ofText(QStringLiteral("0101%1").arg(i, 4, 10, QChar('0')))},
                      {"SYSID", BulkValue::ofNumber(QString::number(i))},
                      {"ADVIMPONUM", BulkValue::ofNumber("12.50")},
                      {"NIVEL", BulkValue::ofNumber("8")}});
    return dataOf(fraccionesFormat_, rows);
  }
  // Writes the records as one Windows-1252 log file and registers it, with date and number
  // matching the 20240616-001 in its name. The name is fixed, so a test that queues again clears
  // sArchivosProcesados first.
  void queue(const QString& dataFolder, const QStringList& records) {
    write(QDir(dataFolder).filePath("20240616-001kavel_log.log"),
          platform::toWindows1252(records.join("\r\n") + "\r\n"));
    ProcessedFile p;
    p.archivo = "20240616-001kavel_log.log";
    p.fecha = kDay + 1;
    p.consecutivo = 1;
    ASSERT_TRUE(registerProcessedFile(*context_, p).ok());
  }
  // A new interpreter serves each run. Input is read from dataFolder, while the work files go to
  // Actualizaciones whichever folder that is.
  std::vector<UpdateFileOutcome> run(const QString& dataFolder) {
    UpdateInterpreter interpreter(*context_, errors_);
    interpreter.setDataFolder(dataFolder);
    interpreter.setWorkFolder(folder("Actualizaciones"));
    return interpreter.InterpretarActualizaciones();
  }
  QList<QVariantList> rows(const QString& sql) {
    QList<QVariantList> out;
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QVariantList r;
      for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
      out << r;
    }
    return out;
  }
  std::pair<int, int> counters() {
    const auto r = rows("SELECT FECHAULTIMAACT, CONSECUTIVOACT FROM sConfiguracion WHERE SYSID = 1");
    // The pair (-1, -1) for a missing row makes the comparison fail instead of indexing an empty
    // list.
    return r.isEmpty() ? std::pair{-1, -1} : std::pair{r[0][0].toInt(), r[0][1].toInt()};
  }
  QString errorsText() const {
    QStringList l;
    for (const auto& e : errors_.entries()) l << QString::number(e.num) + ": " + e.error;
    return l.join('\n');
  }

  const QByteArray fraccionesFormat_ = shippedFormat("sFracciones");
  // Ships two columns in types of its own, so the load has to convert: a 3-byte date into the day
  // number that FECHA holds, and UTF-16 text into ACTUALIZACION.
  const QByteArray historyFormat_ = shippedFormat("sActualizacionesKavel", [](BulkFormat& f) {
    retype(f, "FECHA", "SQLDATE", "1", "3");
    retype(f, "ACTUALIZACION", "SQLNCHAR", "2", "40");
  });
  QTemporaryDir root_;
  std::unique_ptr<data::DataContext> context_;
  UpdateErrorQueue errors_;
};

TEST_P(CargaMasivaTest, LoadsRowsIntoTheirColumnsInsideTheFilesTransaction) {
  const QString dir = folder("Actualizaciones");
  write(QDir(dir).filePath("fracc.fmt"), fraccionesFormat_);
  write(QDir(dir).filePath("fracc.dat"), fracciones(1, 3));
  write(QDir(dir).filePath("hist.fmt"), historyFormat_);
  write(QDir(dir).filePath("hist.dat"),
        dataOf(historyFormat_, {{{"FECHA", BulkValue::ofDate(QDate(2024, 6, 15))},
                                 {"CONSECUTIVO", BulkValue::ofNumber("7")},
                                 {"ACTUALIZACION", BulkValue::ofText("Tarifa Año")}}}));
  queue(dir, {
                 "<\\sentenciasql>DELETE FROM sFracciones<sentenciasql/>",
                 // Names in another letter case than the files have.
                 bulkRecord("SFRACCIONES", "FRACC.DAT", "Fracc.fmt"),
                 bulkRecord("sActualizacionesKavel", "hist.dat", "hist.fmt"),
                 // A record after the load sees its rows.
                 "<\\edit><sfracciones><2><DESCRIPCION><Asnos><edit/>",
             });
  const auto outcomes = run(dir);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].committed) << errorsText().toStdString();
  const auto r =
      rows("SELECT SYSID, FRACCION, ADVIMPONUM, DESCRIPCION, NIVEL FROM sFracciones ORDER BY SYSID");
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0][0].toInt(), 1);
  EXPECT_EQ(r[0][1].toString(), "01010001");
  EXPECT_EQ(r[0][2].toString().toDouble(), 12.5);
  EXPECT_EQ(r[0][3].toString(), "");  // null took the cleared value
  EXPECT_EQ(r[0][4].toInt(), 8);
  EXPECT_EQ(r[1][3].toString(), "Asnos");
  const auto h = rows("SELECT CONSECUTIVO, FECHA, ACTUALIZACION FROM sActualizacionesKavel");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h[0], (QVariantList{7, kDay, "Tarifa Año"}));
  EXPECT_EQ(counters(), (std::pair{kDay + 1, 1}));
  // The merged format is the server's version, count and columns.
  QFile real(QDir(dir).filePath("formatoreal.fmt"));
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  const BulkFormat f = readBulkFormat(real.readAll());
  EXPECT_EQ(f.version, "14.0");
  EXPECT_EQ(f.fieldCount, "6");
  ASSERT_EQ(f.fields.size(), 6u);
  // The history load ran last, so formatoreal.fmt describes that table. Its six fields are
  // reversed: stored column 6, RUTA, comes first, and index 4 is stored column 2, FECHA, which
  // keeps the shipped SQLDATE because the merge leaves storage types alone.
  EXPECT_EQ(f.fields[0].nombre, "RUTA");
  EXPECT_EQ(f.fields[0].columna2, "6");
  EXPECT_EQ(f.fields[4].tipoDato, "SQLDATE");
}

// Each case first inserts a row that is valid by itself, then loads with one fault; an empty
// sFracciones shows that the insert was undone too. Field numbers in the messages follow the
// shipped order: SYSID is reversed to field 26, the last, so chopping 3 bytes cuts into it. A
// refused table or file name leaves a single entry, without one for the load statement.
TEST_P(CargaMasivaTest, AFaultRollsTheFileBackWithItsMessage) {
  const QString dir = folder("Actualizaciones");
  // With no format file there are no shipped fields, yet the merged format still declares the
  // local count, so the message gives the table's own number of columns.
  const QString columns = QString::number(data::orvekDictionary().table("sFracciones")->fields.size());
  struct Case {
    const char* name;
    QByteArray format;
    QByteArray data;
    QString record;
    QStringList errors;  // starts of the QE entries, in order
  } const cases[] = {
      {"duplicate key",
       fraccionesFormat_,
       fracciones(1, 2) + fracciones(2, 1),
       bulkRecord("sFracciones", "f.dat", "f.fmt"),
       {"Error al interpretar BULK INSERT ", "Carga masiva de sFracciones: "}},
      {"cut-off file",
       fraccionesFormat_,
       fracciones(1, 2).chopped(3),
       bulkRecord("sFracciones", "f.dat", "f.fmt"),
       {"Error al interpretar BULK INSERT ",
        "Carga masiva de sFracciones: fila 2, campo 26 (SYSID): el archivo de datos termina a la mitad del "
        "campo"}},
      {"unknown type",
       shippedFormat("sFracciones", [](BulkFormat& f) { retype(f, "ADVIMPONUM", "SQLMONEY", "1", "8"); }),
       fracciones(1, 1),
       bulkRecord("sFracciones", "f.dat", "f.fmt"),
       {"Error al interpretar BULK INSERT ",
        "Carga masiva de sFracciones: campo 19 (ADVIMPONUM): tipo de dato desconocido \"SQLMONEY\""}},
      {"field the table lacks",
       shippedFormat("sFracciones",
                     [](BulkFormat& f) {
                       // The names are already lower case here. NIVEL is field 2 in the reversed
                       // order, and nivelx pairs with no column, so the merge leaves it without a
                       // number.
                       for (BulkFormatField& field : f.fields)
                         if (field.nombre == "nivel") field.nombre = "nivelx";
                     }),
       fracciones(1, 1),
       bulkRecord("sFracciones", "f.dat", "f.fmt"),
       {"Error al interpretar BULK INSERT ",
        "Carga masiva de sFracciones: campo 2 (nivelx): la tabla no tiene esa columna"}},
      {"table outside the dictionary",
       fraccionesFormat_,
       fracciones(1, 1),
       bulkRecord("sys_users", "f.dat", "f.fmt"),
       {"Tabla no válida para carga masiva: sys_users"}},
      {"data file outside the folder",
       fraccionesFormat_,
       fracciones(1, 1),
       bulkRecord("sFracciones", "../x.dat", "f.fmt"),
       {"Archivo no válido para carga masiva: ../x.dat"}},
      {"format file missing",
       {},
       fracciones(1, 1),
       bulkRecord("sFracciones", "f.dat", "f.fmt"),
       {"Error al abrir el archivo de formato: 2", "Error al interpretar BULK INSERT ",
        "Carga masiva de sFracciones: el archivo de formato declara " + columns + " campos y describe 0"}},
  };
  for (const Case& c : cases) {
    errors_.clear();
    // Takes away the previous case's format, or the case without one would load with it.
    QFile::remove(QDir(dir).filePath("f.fmt"));
    if (!c.format.isEmpty()) write(QDir(dir).filePath("f.fmt"), c.format);
    write(QDir(dir).filePath("f.dat"), c.data);
    QSqlQuery(db()).exec("DELETE FROM sArchivosProcesados");
    queue(dir, {"<\\insert><sfracciones><99><FRACCION><99999999><insert/>", c.record});
    const auto outcomes = run(dir);
    ASSERT_EQ(outcomes.size(), 1u) << c.name;
    EXPECT_FALSE(outcomes[0].committed) << c.name;
    // Fatal, because the loop below indexes the entries by the expected list.
    ASSERT_EQ(errors_.size(), c.errors.size()) << c.name << "\n" << errorsText().toStdString();
    for (int i = 0; i < c.errors.size(); ++i)
      EXPECT_TRUE(errors_.entries()[size_t(i)].error.startsWith(c.errors[i])) << c.name << "\n"
                                                                              << errorsText().toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sFracciones")[0][0].toInt(), 0) << c.name;
    EXPECT_EQ(counters(), (std::pair{kDay, 5})) << c.name;
  }
  // The load statement names the checked files beside the data file.
  EXPECT_EQ(errors_.entries()[1].error,
            "Error al interpretar " + bulkInsertStatement(context_->sqlTableName("sFracciones"),
                                                          QDir(dir).filePath("f.dat"),
                                                          QDir(dir).filePath("formatoreal.fmt")));
}

// A decimal goes in through a record and through a bulk load as the table layer takes it: what
// fits the field and what the backend keeps exactly is stored as given, anything else refuses
// the file with the field named (SQLite keeps 15 significant digits of a fraction).
TEST_P(CargaMasivaTest, DecimalsAreHeldToTheTableLayersRuleByRecordAndByLoad) {
  // SQLite's limit shows between two neighbours: 123456789.123456 has 15 digits and is kept,
  // 1234567890.123456 has 16 and is refused there only. decimal(21,6) leaves 15 digits before the
  // point, so the 16-digit integer is refused on every backend.
  const bool sqlite = GetParam() == test::Backend::Sqlite;
  struct Case {
    const char* value;
    bool kept;  // on this backend
  } const cases[] = {
      {"123456789.123456", true},
      {"123456789012345", true},
      {"0.000001", true},
      {"1234567890.123456", !sqlite},
      {"99999999999999.999999", !sqlite},
      {"-12345678901.2345678", !sqlite},  // rounded to 6 places: 17 digits
      {"1234567890123456", false},        // 16 integer digits in a decimal(21,6)
  };
  const QString dir = folder("Actualizaciones");
  const QByteArray format = shippedFormat("sTasasDTA");
  write(QDir(dir).filePath("t.fmt"), format);
  for (const Case& c : cases) {
    const QString load = bulkRecord("sTasasDTA", "t.dat", "t.fmt");
    const QString record =
        QStringLiteral("<\\insert><stasasdta><PRUEBA-E><VALORDTA><%1><insert/>").arg(c.value);
    write(QDir(dir).filePath("t.dat"), dataOf(format, {{{"TASADTA", BulkValue::ofText("PRUEBA-E")},
                                                        {"VALORDTA", BulkValue::ofNumber(c.value)}}}));
    for (const QString& way : {record, load}) {
      const std::string name = std::string(c.value) + (way == load ? " by load" : " by record");
      errors_.clear();
      QSqlQuery(db()).exec("DELETE FROM sArchivosProcesados");
      queue(dir, {way});
      const auto outcomes = run(dir);
      ASSERT_EQ(outcomes.size(), 1u) << name;
      EXPECT_EQ(outcomes[0].committed, c.kept) << name << "\n" << errorsText().toStdString();
      // Read back through the table layer, which holds a decimal exactly on every backend.
      data::Table& tasas = context_->table("sTasasDTA");
      ASSERT_TRUE(tasas.isOpen() || tasas.open()) << name;
      tasas.clear();
      tasas.setValue("TASADTA", "PRUEBA-E");
      const bool found = tasas.tryFetch("STA:PKSTASASDTA").ok();
      if (c.kept) {
        ASSERT_TRUE(found) << name;
        // The expected value is rounded to the field's 6 places: -12345678901.2345678 is stored as
        // -12345678901.234568.
        EXPECT_EQ(tasas.value("VALORDTA").value<data::Decimal>(),
                  data::Decimal::fromString(c.value)->rounded(6))
            << name << ": " << tasas.value("VALORDTA").value<data::Decimal>().toString(6).toStdString();
        EXPECT_EQ(counters(), (std::pair{kDay + 1, 1})) << name;
      } else {
        EXPECT_FALSE(found) << name;
        EXPECT_TRUE(errorsText().contains("VALORDTA")) << name << "\n" << errorsText().toStdString();
        EXPECT_EQ(counters(), (std::pair{kDay, 5})) << name;
      }
      // Both ways use the key PRUEBA-E. Without the delete the load would meet the row left by the
      // record, and without the update the counters would still show the file before.
      QSqlQuery q(db());
      ASSERT_TRUE(q.exec("DELETE FROM sTasasDTA"));
      ASSERT_TRUE(
          q.exec("UPDATE sConfiguracion SET FECHAULTIMAACT = 81619, CONSECUTIVOACT = 5 WHERE SYSID = 1"));
    }
  }
}

// Log, format and data files all lie in Manual here, which shows that the interpreter keeps its
// data folder and its work folder apart.
TEST_P(CargaMasivaTest, ManualSourceFindsItsFilesInManual) {
  const QString manual = folder("Manual");
  write(QDir(manual).filePath("fracc.fmt"), fraccionesFormat_);
  write(QDir(manual).filePath("fracc.dat"), fracciones(10, 2));
  queue(manual, {bulkRecord("sFracciones", "fracc.dat", "fracc.fmt")});
  const auto outcomes = run(manual);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].committed) << errorsText().toStdString();
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sFracciones")[0][0].toInt(), 2);
  // The work files stay in "Actualizaciones".
  EXPECT_TRUE(QFile::exists(QDir(folder("Actualizaciones")).filePath("formatoreal.fmt")));
  EXPECT_TRUE(QFile::exists(QDir(folder("Actualizaciones")).filePath("formatolocal.fmt")));
  EXPECT_FALSE(QFile::exists(QDir(manual).filePath("formatoreal.fmt")));
}

ORVEK_INSTANTIATE_BACKENDS(CargaMasivaTest);

}  // namespace
}  // namespace orvek::admin
