/*
 * Runs a table object's inserts, fetches, updates, deletes and ordered reads against a real
 * database, and compares the returned Status, the messages shown to the user and the rows left
 * behind. Values go into the table's own buffer with setValue, and the next call acts on that
 * buffer, so the tests clear it between rows and set the key fields before a fetch. A change or
 * delete works on the row that is current after a fetch or insert. Messages accumulate in the
 * fixture, so a test clears them before it checks the numbers of a later step. GetParam() names
 * the backend wherever PostgreSQL and SQLite must answer differently.
 */
#include "data/table.h"

#include <functional>

#include <QDate>
#include <QSqlQuery>

#include "data_test_fixture.h"

namespace orvek::data::testing {
namespace {

using TableTest = DataLayerTest;

// Leaves the new quotation as the current row of q, overwriting whatever the caller had in the
// buffer. An ASSERT in a helper returns from the helper alone: the test is marked failed, but the
// caller's next line still runs. The ASSERT also forces the return type to be void.
void addQuotation(Table& q, const QString& number, const QString& company = QStringLiteral("EMP1"),
                  const QDate& date = QDate(2024, 1, 15)) {
  q.clear();
  q.setValue("NUMCOTIZACION", number);
  q.setValue("EMPRESA", company);
  q.setValue("FECHA", date);
  q.setValue("MONEDA", "Pesos");
  q.setValue("TOTAL", "1234.5");
  ASSERT_TRUE(q.insert());
}

// Ties the line to its quotation through IDCOTIZACION, the field that the cascade and restrict
// tests watch. PARTIDA tells apart the lines of one quotation, so callers give a different number
// for each.
void addLine(Table& l, const QString& quotation, int line) {
  l.clear();
  l.setValue("IDCOTIZACION", quotation);
  l.setValue("PARTIDA", line);
  l.setValue("FRACCION", "01012101");
  ASSERT_TRUE(l.insert());
}

// Uses tryInsert and prints the detail of the Status, so a failure in the middle of a transaction
// shows the database's words. The streamed text is evaluated only when the assertion fails, so
// error() is not asked of a successful Status.
void addPais(Table& p, const QString& clave, const QString& desc) {
  p.clear();
  p.setValue("CLAVEM3", clave);
  p.setValue("DESC_E", desc);
  const Status done = p.tryInsert();
  ASSERT_TRUE(done) << done.error().detail.toStdString();
}

// Goes past the table layer but uses the context's own connection, so the statement belongs to the
// transaction that ctx.begin() opened and touches the same server session as the table's prepared
// statements. The caller learns only whether it worked; the driver's error is dropped with the
// query.
bool runRaw(DataContext& ctx, const QString& statement) {
  QSqlQuery q(ctx.database());
  return q.exec(statement);
}

// PostgreSQL refuses every statement of a transaction after one failed; the
// statements that the table prepared meanwhile must not be kept.
TEST_P(TableTest, StatementsPreparedInASpoiledTransactionAreNotKept) {
  // MEX is added before the transaction starts, so the rollback further down cannot take it away
  // and the later fetch must find it.
  Table& p = opened("gPaises");
  addPais(p, "MEX", "México");
  ASSERT_TRUE(ctx().begin());
  // Fails on purpose. From here PostgreSQL refuses the transaction's statements until the
  // rollback, while SQLite loses just this one.
  EXPECT_FALSE(runRaw(ctx(), "SELECT * FROM tabla_que_no_existe"));
  // The fetch is made for the statement it prepares. Its result is ignored because the backends
  // differ: SQLite can still read MEX, PostgreSQL cannot.
  p.clear();
  p.setValue("CLAVEM3", "MEX");
  (void)p.tryFetch("PAIS:PKCLAVEM3");
  p.setValue("DESC_E", "Otra");
  // Must fail on both backends, for different reasons: on SQLite MEX is already there, on
  // PostgreSQL the transaction is spoiled.
  EXPECT_FALSE(p.tryInsert().ok());
  ASSERT_TRUE(ctx().rollback());

  // Repeats the fetch and the insert from the spoiled transaction. A statement kept from that time
  // would fail here, although the connection is healthy again.
  p.clear();
  p.setValue("CLAVEM3", "MEX");
  const Status found = p.tryFetch("PAIS:PKCLAVEM3");
  EXPECT_TRUE(found) << found.error().detail.toStdString();
  EXPECT_EQ(p.clipped("DESC_E"), QStringLiteral("México"));
  messages().clear();
  // The buffer holds the fetched MEX row, so the right refusal is message 15. Another number would
  // mean that the insert broke before the server could compare keys.
  EXPECT_FALSE(p.insert());
  EXPECT_EQ(messages().numbers(), QList<int>{15}) << "a duplicate, not another failure";

  if (GetParam() == orvek::test::Backend::Postgres) {
    // The server forgets the statements kept by the table: each is prepared again once.
    ASSERT_TRUE(runRaw(ctx(), "DEALLOCATE ALL"));
    p.clear();
    p.setValue("CLAVEM3", "MEX");
    const Status foundAgain = p.tryFetch("PAIS:PKCLAVEM3");
    EXPECT_TRUE(foundAgain) << foundAgain.error().detail.toStdString();
    // The same loss inside a transaction is harder to survive, because the failed use of a
    // forgotten statement would spoil the transaction. BRA must go in and ARG, added before the
    // loss, must still be there at the commit.
    ASSERT_TRUE(ctx().begin());
    addPais(p, "ARG", "Argentina");
    ASSERT_TRUE(runRaw(ctx(), "DEALLOCATE ALL"));
    addPais(p, "BRA", "Brasil");
    ASSERT_TRUE(ctx().commit());
    EXPECT_EQ(rows("SELECT CLAVEM3 FROM gPaises ORDER BY CLAVEM3", 1), QStringList({"ARG", "BRA", "MEX"}));
  }
}

// A row that the server refuses inside an open transaction is refused alone, as
// on SQLite: the other writes of the transaction commit.
TEST_P(TableTest, ARefusedWriteInsideATransactionLeavesTheRestToCommit) {
  Table& p = opened("gPaises");
  const QString table = ctx().sqlTableName("gPaises");
  // The server refuses a row described "RECHAZADO" and the deletion of one described "PROTEGIDO".
  if (GetParam() == orvek::test::Backend::Postgres) {
    // A BEFORE row trigger that returns NULL skips the row without an error, so the function hands
    // back OLD for a delete, where there is no NEW row, and NEW for the other two events.
    ASSERT_TRUE(runRaw(ctx(),
                       "CREATE FUNCTION rechaza() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF TG_OP = 'DELETE' THEN IF OLD.desc_e = 'PROTEGIDO' THEN "
                       "RAISE EXCEPTION 'fila rechazada'; END IF; RETURN OLD; END IF; "
                       "IF NEW.desc_e = 'RECHAZADO' THEN RAISE EXCEPTION 'fila rechazada'; END IF; "
                       "RETURN NEW; END $$"));
    ASSERT_TRUE(runRaw(ctx(), "CREATE TRIGGER rechaza BEFORE INSERT OR UPDATE OR DELETE ON " + table +
                                  " FOR EACH ROW EXECUTE FUNCTION rechaza()"));
  } else {
    // A SQLite trigger serves a single event, hence one per statement kind. Both %1 take the event
    // name and %2 the table. RAISE(ABORT) undoes the statement that fired it and leaves the
    // transaction open, which is the behaviour the test asks of PostgreSQL too.
    for (const char* when : {"INSERT", "UPDATE"})
      ASSERT_TRUE(runRaw(ctx(), QStringLiteral("CREATE TRIGGER rechaza_%1 BEFORE %1 ON %2 WHEN NEW.DESC_E = "
                                               "'RECHAZADO' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END")
                                    .arg(QLatin1String(when), table)));
    ASSERT_TRUE(
        runRaw(ctx(), "CREATE TRIGGER rechaza_delete BEFORE DELETE ON " + table +
                          " WHEN OLD.DESC_E = 'PROTEGIDO' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END"));
  }
  // The insert passes because the trigger looks at PROTEGIDO on deletion only. The row is
  // committed before the transaction begins and waits for the delete case.
  addPais(p, "PRO", "PROTEGIDO");

  ASSERT_TRUE(ctx().begin());
  addPais(p, "ARG", "Argentina");
  Status last;  // of the write each case tries
  // Each case fills the buffer, tries one write and keeps its Status in last. It answers true only
  // for a refused write; a fetch that fails first answers false, so a broken preparation is not
  // mistaken for a refusal.
  struct Case {
    const char* what;
    std::function<bool()> refused;
  } cases[] = {
      {"insert",
       [&] {
         p.clear();
         p.setValue("CLAVEM3", "XXX");
         p.setValue("DESC_E", "RECHAZADO");
         return !(last = p.tryInsert());
       }},
      {"insert with a duplicate key",
       [&] {
         // ARG was added by this same open transaction, so the key clashes with a row not yet
         // committed.
         p.clear();
         p.setValue("CLAVEM3", "ARG");
         return !(last = p.tryInsert()) && last.error().kind == ErrorKind::DuplicateKey;
       }},
      {"change",
       [&] {
         p.clear();
         p.setValue("CLAVEM3", "ARG");
         // This fetch runs after two refusals, so it also shows that the transaction still answers
         // reads.
         if (!p.tryFetch("PAIS:PKCLAVEM3")) return false;
         p.setValue("DESC_E", "RECHAZADO");
         return !(last = p.put());
       }},
      {"delete",
       [&] {
         p.clear();
         p.setValue("CLAVEM3", "PRO");
         if (!p.tryFetch("PAIS:PKCLAVEM3")) return false;
         return !(last = p.erase());
       }},
  };
  int serial = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(c.refused()) << c.what;
    const Error& e = last.error();
    EXPECT_FALSE(e.detail.isEmpty()) << c.what;
    // The code must stand in the detail exactly once. With code 2067, a detail ending in "(2067)
    // (2067)" would count 2 and fail, which catches a code added to words that already carry it.
    if (!e.driverCode.isEmpty()) {
      EXPECT_EQ(e.detail.count(QLatin1Char('(') + e.driverCode + QLatin1Char(')')), 1)
          << e.detail.toStdString();
    }
    // A good row after each refusal proves that the transaction still takes writes. The four cases
    // leave N1 to N4, which the final list expects beside ARG and PRO.
    addPais(p, QStringLiteral("N%1").arg(++serial),
            QStringLiteral("Después de %1").arg(QLatin1String(c.what)));
  }
  const Status committed = ctx().commit();
  EXPECT_TRUE(committed) << committed.error().text().toStdString();
  // rows() gives one string for each row, with the columns joined by a bar; its second argument is
  // the number of columns selected. ARG still reads Argentina and PRO is still present, so the
  // refused change and delete left no trace.
  EXPECT_EQ(rows("SELECT CLAVEM3, DESC_E FROM gPaises ORDER BY CLAVEM3", 2),
            QStringList({"ARG|Argentina", "N1|Después de insert", "N2|Después de insert with a duplicate key",
                         "N3|Después de change", "N4|Después de delete", "PRO|PROTEGIDO"}));
}

// PostgreSQL does not commit a transaction in which a statement failed, so commit() has to report
// this instead of passing as success. On SQLite the failed SELECT leaves the transaction usable
// and the commit goes through.
TEST_P(TableTest, ARefusedCommitGivesTheDriversWords) {
  opened("gPaises");
  ASSERT_TRUE(ctx().begin());
  EXPECT_FALSE(runRaw(ctx(), "SELECT * FROM tabla_que_no_existe"));
  const Status committed = ctx().commit();
  if (GetParam() == orvek::test::Backend::Sqlite) {
    EXPECT_TRUE(committed) << "SQLite refuses the statement alone";
    return;
  }
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().message, QStringLiteral("Error al confirmar la transacción: "));
  EXPECT_FALSE(committed.error().detail.trimmed().isEmpty());
  // When the driver gives no code, the detail must not end up with an empty pair of parentheses.
  EXPECT_FALSE(committed.error().detail.contains(QStringLiteral("()")))
      << committed.error().detail.toStdString();
}

// A number beyond its field is refused, never stored changed: integers do not
// wrap, decimals keep their integer digits, and SQLite, which keeps a decimal
// with a fraction as a binary floating value, takes no more than 15
// significant digits.
TEST_P(TableTest, ValuesBeyondTheirFieldAreRefusedAndNeverStoredChanged) {
  const bool sqlite = GetParam() == orvek::test::Backend::Sqlite;
  // Message 17 comes from a field's value rule and message 4 from the range check. ADVIMPONUM ends
  // at 99999.99, so 99999.995 is out once rounded to two decimals. CONVERSION has room for 12
  // integer digits and 9 decimals: 1234567890.123456 fits, but its 16 significant digits are one
  // too many for SQLite, whereas 123456789012.345 has exactly 15 and passes on both.
  struct Case {
    const char* table;
    const char* field;
    const char* value;
    int message;  // shown by insert(); 0 = added and read back unchanged
  } cases[] = {
      {"sSeguimientoXCot", "LISTO", "257", 17},  // a byte: not 1, which its rule would take
      {"gPaises", "ORDENTLCS", "3000000000", 4},
      {"gPaises", "ORDENTLCS", "-2147483648", 0},
      {"sFracciones", "ADVIMPONUM", "123456.78", 4},
      {"sFracciones", "ADVIMPONUM", "99999.995", 4},  // rounds to 100000.00
      {"sFracciones", "ADVIMPONUM", "-99999.99", 0},
      {"sConversiones", "CONVERSION", "1234567890.123456", sqlite ? 4 : 0},
      {"sConversiones", "CONVERSION", "123456789012.123456789", sqlite ? 4 : 0},
      {"sConversiones", "CONVERSION", "123456789012345.123456", 4},  // 15 integer digits in a decimal(21,9)
      {"sConversiones", "CONVERSION", "123456789012.345", 0},
      {"sConversiones", "CONVERSION", "123456789012", 0},
  };
  // Gives each case its own key and equals the position of the case in the list, counted from 1.
  // The accepted ADVIMPONUM value is the sixth case, and the update at the end of the test looks
  // for SYSID 6, so adding or moving cases above it means changing that number.
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field + " = " + c.value);
    Table& t = opened(c.table);
    t.clear();
    ++serial;
    const QString table = QString::fromUtf8(c.table);
    // Fills the key, and for sFracciones the two fields with value rules, so that the field under
    // test is the only reason for a refusal. sConversiones needs nothing here because insert()
    // numbers its SYSID.
    if (table == "sSeguimientoXCot") {
      t.setValue("COTIZAZCION", "C-1");
      t.setValue("ORDEN", serial);
    } else if (table == "gPaises") {
      t.setValue("CLAVEM3", QStringLiteral("P%1").arg(serial));
    } else if (table == "sFracciones") {
      t.setValue("SYSID", serial);
      t.setValue("ARANCELMIXTO", "S");
      t.setValue("TIPOACTUALIZACION", "HTTP");
    }
    t.setValue(c.field, c.value);
    messages().clear();
    const Status inserted = t.insert();
    const bool added = inserted.ok();
    // On success this replaces the buffer with what the database holds, so the comparison below
    // judges the stored value and not the one just typed in. After a refusal it must find nothing.
    const bool found = t.tryFetch("").ok();
    if (c.message == 0) {
      EXPECT_TRUE(added);
      EXPECT_TRUE(messages().messages().isEmpty());
      ASSERT_TRUE(found);
      EXPECT_EQ(t.value(c.field).toString(), QString::fromUtf8(c.value)) << "read back unchanged";
      continue;
    }
    EXPECT_FALSE(added);
    EXPECT_FALSE(found) << "nothing stored";
    ASSERT_EQ(messages().numbers(), QList<int>{c.message});
    // The range error carries 22003, the SQLSTATE for a numeric value out of range, on both
    // backends. The value is expected as Record::toText writes it for that field, not as the raw
    // text of the case.
    if (c.message == 4) {
      EXPECT_EQ(inserted.error().kind, ErrorKind::OutOfRange);
      EXPECT_EQ(
          messages().messages().front().text,
          QStringLiteral("Un error fue experimentado durante la creación del registro. Error: El valor %1 no "
                         "cabe en el campo %2 (22003).")
              .arg(Record::toText(*t.def().field(c.field), QString::fromUtf8(c.value)),
                   QString::fromUtf8(c.field)));
    }
  }

  // A change is refused the same way, with message 28, and the row stays.
  Table& f = opened("sFracciones");
  f.clear();
  f.setValue("SYSID", 6);
  ASSERT_TRUE(f.tryFetch("SFRACC:PKSYSID"));
  // Six integer digits, one more than the field takes.
  f.setValue("ADVIMPONUM", "100000");
  messages().clear();
  EXPECT_FALSE(f.update());
  ASSERT_EQ(messages().numbers(), QList<int>{28});
  EXPECT_TRUE(messages().messages().front().text.contains(QStringLiteral("ADVIMPONUM (22003)")));
  // Compared as a number, so the test does not depend on how each backend writes a decimal.
  EXPECT_EQ(rows("SELECT ADVIMPONUM FROM sFracciones WHERE SYSID = 6", 1).value(0).toDouble(), -99999.99);
}

// add() stores the row as it stands and so plants the largest 32-bit number. insert() then wants
// the highest SYSID plus one, 2147483647 + 1 = 2147483648, which must be refused with message 35
// rather than wrap to a negative key.
TEST_P(TableTest, AutoNumberingAtTheTopOfItsRangeAsks35) {
  Table& c = opened("sConversiones");
  c.setValue("SYSID", 2147483647);
  c.setValue("PARAMETRO1", "TOPE");
  ASSERT_TRUE(c.add());
  c.clear();
  c.setValue("PARAMETRO1", "SIGUIENTE");
  EXPECT_FALSE(c.insert());
  ASSERT_EQ(messages().numbers(), QList<int>{35});
  EXPECT_TRUE(messages().messages().front().text.contains(
      QStringLiteral("El valor 2147483648 no cabe en el campo SYSID")))
      << messages().messages().front().text.toStdString();
  EXPECT_EQ(rows("SELECT SYSID FROM sConversiones", 1), QStringList({"2147483647"}));
}

// Opening one table opens the tables it is related to, directly or through another, and creates
// those that the database lacks. Closing it closes them again. Tests elsewhere rely on this when
// they open a parent and use its child tables straight from ctx().table().
TEST_P(TableTest, OpenReachesEveryRelatedTableAndCreatesIt) {
  Table& municipios = ctx().table("gMunicipios");
  ASSERT_TRUE(municipios.open());
  for (const char* label : {"gMunicipios", "gEntidadFederativa", "gPaises", "sEmpresas"}) {
    EXPECT_TRUE(ctx().table(label).isOpen()) << label;
    // Being open is a state of the table object, while tableExists() asks about the database, so
    // both are checked.
    EXPECT_TRUE(*ctx().tableExists(label)) << label;
  }
  // Has no part in the relations followed from gMunicipios, so the walk must not reach it.
  EXPECT_FALSE(ctx().table("sCotizaciones").isOpen());
  municipios.close();
  EXPECT_FALSE(ctx().table("gPaises").isOpen());
  EXPECT_TRUE(messages().messages().isEmpty());
}

// This table is not created when absent: open() fails and shows message 26. The fixture counts
// requests to end the program instead of ending it, which lets the test go on and expect exactly
// one.
TEST_P(TableTest, TableThatMayNotBeCreatedEndsTheProgramWith26) {
  EXPECT_FALSE(ctx().table("sI_permis").open());
  ASSERT_EQ(messages().numbers(), QList<int>{26});
  const ShownMessage m = messages().messages().front();
  EXPECT_EQ(m.title, QStringLiteral("Error de Acceso"));
  EXPECT_EQ(m.text,
            QStringLiteral("Archivo (sI_permis) no pudo ser abierto.  Error: File Not Found (2).  Press OK "
                           "to end this application"));
  EXPECT_EQ(programEnds(), 1);
}

// The buffer can be filled before open(), so setValue passes and the first access to the database
// is what gets refused. Message 42 appears even though the call is a try variant, which shows
// nothing when a row is merely not found.
TEST_P(TableTest, UseBeforeOpenEndsTheProgramWith42) {
  Table& t = ctx().table("gPaises");
  t.setValue("CLAVEM3", "MEX");
  EXPECT_FALSE(t.tryFetch("PAIS:PKCLAVEM3"));
  ASSERT_EQ(messages().numbers(), QList<int>{42});
  EXPECT_EQ(messages().messages().front().text,
            QStringLiteral(
                "Se ha intentado utilizar la tabla (gPaises) antes de estar ABIERTA  Press OK to end this "
                "application"));
  EXPECT_EQ(programEnds(), 1);
}

TEST_P(TableTest, FetchByKeyAndFetchOrClear) {
  Table& p = opened("gPaises");
  p.setValue("CLAVEM3", "MEX");
  p.setValue("DESC_E", "México");
  p.setValue("ORDENTLCS", 7);
  ASSERT_TRUE(p.insert());
  p.clear();
  // A field answers to its name with or without the table's prefix: PAIS:CLAVEM3 is the CLAVEM3
  // set above.
  p.setValue("PAIS:CLAVEM3", "MEX");
  ASSERT_TRUE(p.tryFetch("PAIS:PKCLAVEM3"));
  // text() pads a string field to its full width, here 50, and clipped() drops the trailing
  // blanks. Comparisons with plain literals therefore use clipped().
  EXPECT_EQ(p.text("DESC_E"), QStringLiteral("México").leftJustified(50, ' '));
  EXPECT_EQ(p.clipped("DESC_E"), QStringLiteral("México"));
  EXPECT_EQ(p.record().toInt("ORDENTLCS"), 7);
  // A non-unique key reads the first row in key order.
  p.clear();
  p.setValue("DESC_E", "México");
  EXPECT_TRUE(p.tryFetch("PAIS:FKDESCESP"));
  EXPECT_EQ(p.clipped("CLAVEM3"), QStringLiteral("MEX"));

  // The order of the two calls matters. The failed tryFetch leaves XXX and 3 in the buffer, so
  // fetchOrClear looks for the same missing key without setting it again, and then blanks the
  // whole buffer, key included.
  p.clear();
  p.setValue("CLAVEM3", "XXX");
  p.setValue("ORDENTLCS", 3);
  EXPECT_FALSE(p.tryFetch("PAIS:PKCLAVEM3"));
  EXPECT_EQ(p.record().toInt("ORDENTLCS"), 3) << "tryFetch leaves the buffer";
  EXPECT_FALSE(p.fetchOrClear("PAIS:PKCLAVEM3"));
  EXPECT_EQ(p.record().toInt("ORDENTLCS"), 0);
  EXPECT_EQ(p.clipped("CLAVEM3"), QString());
  EXPECT_TRUE(messages().messages().isEmpty());
}

// A window is a DataContext, and each context has one buffer per table. Two contexts never see
// each other's values, while two lookups of a table in one context return the same object. None of
// this needs the tables to be open.
TEST_P(TableTest, WindowsHaveTheirOwnBuffersAndFormsShareTheirWindows) {
  DataContext& other = secondWindow();
  ctx().table("sFracciones").setValue("FRACCION", "01012101");
  other.table("sFracciones").setValue("FRACCION", "99999999");
  EXPECT_EQ(ctx().table("sFracciones").clipped("FRACCION"), QStringLiteral("01012101"));
  // A picker called by the window hands its choice over in the caller's buffer.
  Table& callersRecord = ctx().table("sFracciones");
  // Labels are found regardless of case, so this is the caller's own table object and the value
  // set through it shows up there.
  Table& pickersRecord = ctx().table("SFRACCIONES");
  pickersRecord.setValue("SFRACC:FRACCION", "02013001");
  EXPECT_EQ(&callersRecord, &pickersRecord);
  EXPECT_EQ(callersRecord.clipped("FRACCION"), QStringLiteral("02013001"));
  EXPECT_EQ(other.table("sFracciones").clipped("FRACCION"), QStringLiteral("99999999"));
  // Unknown tables and fields throw, unlike failures of data or database, which come back as a
  // Status or a message.
  EXPECT_THROW(ctx().table("sNoExiste"), std::invalid_argument);
  EXPECT_THROW(ctx().table("gSQLFile"), std::invalid_argument) << "a pass-through table is not an SQL table";
  EXPECT_THROW(callersRecord.value("NOEXISTE"), std::out_of_range);
}

// Without a fetch there would be no current row to delete, so the quotation is read again after
// addLine. The argument false means that no confirmation is asked, which leaves 33 as the only
// message.
TEST_P(TableTest, DeleteOfAQuotationWithLinesIsRefusedWith33) {
  Table& q = opened("sCotizaciones");
  Table& lines = ctx().table("sCotizacionPartida");
  addQuotation(q, "C-1");
  addLine(lines, "C-1", 1);
  q.clear();
  q.setValue("NUMCOTIZACION", "C-1");
  ASSERT_TRUE(q.tryFetch("SCTS:PKNUMCOTIZACION"));
  EXPECT_FALSE(q.relationsDelete(false));
  ASSERT_EQ(messages().numbers(), QList<int>{33});
  const ShownMessage m = messages().messages().front();
  EXPECT_EQ(m.title, QStringLiteral("Error de Integridad Referencial (Borrado)"));
  EXPECT_EQ(m.text,
            QStringLiteral("Este registro esta siendo referenciado desde la tabla sCotizacionPartida. Este "
                           "registro no puede ser eliminado mientras exista esta referencia."));
  EXPECT_TRUE(q.tryFetch("SCTS:PKNUMCOTIZACION")) << "the quotation is still there";
}

// C-1 has two lines and no steps, C-2 has one line and one step. The lines follow a changed
// number, whereas a step forbids the change, so the same call succeeds for the first quotation and
// is refused for the second.
TEST_P(TableTest, ChangedNumberCascadesToLinesOrIsRefusedWith34WhenStepsExist) {
  Table& q = opened("sCotizaciones");
  Table& lines = ctx().table("sCotizacionPartida");
  Table& steps = ctx().table("sSeguimientoXCot");
  addQuotation(q, "C-1");
  addLine(lines, "C-1", 1);
  addLine(lines, "C-1", 2);
  addQuotation(q, "C-2");
  addLine(lines, "C-2", 1);
  steps.setValue("COTIZAZCION", "C-2");
  steps.setValue("ORDEN", 1);
  ASSERT_TRUE(steps.insert());

  // Lines but no follow-up steps: the lines take the new number.
  q.clear();
  q.setValue("NUMCOTIZACION", "C-1");
  ASSERT_TRUE(q.tryFetch("SCTS:PKNUMCOTIZACION"));
  // Changed over the fetched row, so the update has both numbers: the old one to find the lines
  // and the new one to write into them.
  q.setValue("NUMCOTIZACION", "C-1B");
  ASSERT_TRUE(q.relationsUpdate());
  EXPECT_EQ(rows("SELECT IDCOTIZACION, PARTIDA FROM sCotizacionPartida ORDER BY IDCOTIZACION, PARTIDA", 2),
            QStringList({"C-1B|1", "C-1B|2", "C-2|1"}));

  // With follow-up steps the restrict refuses, and nothing is half changed:
  // the cascade to the lines is undone and the buffer gets its number back.
  q.clear();
  q.setValue("NUMCOTIZACION", "C-2");
  ASSERT_TRUE(q.tryFetch("SCTS:PKNUMCOTIZACION"));
  q.setValue("NUMCOTIZACION", "C-2B");
  // A change outside the link, made to show how far the restoring goes. After the refusal
  // NUMCOTIZACION is C-2 again, but the buffer keeps EMP9 for the user to retry, while the stored
  // row still says EMP1.
  q.setValue("EMPRESA", "EMP9");
  EXPECT_FALSE(q.relationsUpdate());
  ASSERT_EQ(messages().numbers(), QList<int>{34});
  const ShownMessage m = messages().messages().front();
  EXPECT_EQ(m.title, QStringLiteral("Error de Integridad Referencial (Actualización)"));
  EXPECT_EQ(m.text, QStringLiteral(
                        "Este registro esta siendo referenciado desde la tabla sSeguimientoXCot. Los "
                        "campo(s) linkeado(s) fueron configurados para que no permitan el cambio (RESTRICT "
                        "en DCT) y serán vueltos a su valor original."));
  EXPECT_EQ(q.clipped("NUMCOTIZACION"), QStringLiteral("C-2"));
  EXPECT_EQ(q.clipped("EMPRESA"), QStringLiteral("EMP9"));
  EXPECT_EQ(rows("SELECT IDCOTIZACION FROM sCotizacionPartida WHERE PARTIDA = 1 ORDER BY IDCOTIZACION", 1),
            QStringList({"C-1B", "C-2"}));
  EXPECT_EQ(rows("SELECT NUMCOTIZACION, EMPRESA FROM sCotizaciones ORDER BY NUMCOTIZACION", 2),
            QStringList({"C-1B|EMP1", "C-2|EMP1"}));
}

// Builds one country with two states, two towns in each state and one company. States and towns
// follow the country when it is renamed or deleted, the towns two levels down. The company's link
// is blanked instead and its row survives both.
TEST_P(TableTest, CascadeRunsThroughTwoLevelsAndClearBlanksLinks) {
  Table& p = opened("gPaises");
  Table& states = ctx().table("gEntidadFederativa");
  Table& towns = ctx().table("gMunicipios");
  Table& companies = ctx().table("sEmpresas");
  p.setValue("CLAVEM3", "MEX");
  ASSERT_TRUE(p.insert());
  for (const char* st : {"AG", "BC"}) {
    states.clear();
    states.setValue("PAIS", "MEX");
    states.setValue("CLAVE", st);
    ASSERT_TRUE(states.insert());
    for (int n = 1; n <= 2; ++n) {
      towns.clear();
      towns.setValue("PAIS", "MEX");
      towns.setValue("ENTIDADFEDERATIVA", st);
      towns.setValue("CLAVEMUNICIPIO", n);
      ASSERT_TRUE(towns.insert());
    }
  }
  companies.setValue("CLAVE_EMPRESA", "E1");
  companies.setValue("PAIS", "MEX");
  ASSERT_TRUE(companies.insert());

  p.clear();
  p.setValue("CLAVEM3", "MEX");
  ASSERT_TRUE(p.tryFetch("PAIS:PKCLAVEM3"));
  p.setValue("CLAVEM3", "MX2");
  ASSERT_TRUE(p.relationsUpdate());
  EXPECT_EQ(rows("SELECT PAIS, CLAVE FROM gEntidadFederativa ORDER BY CLAVE", 2),
            QStringList({"MX2|AG", "MX2|BC"}));
  EXPECT_EQ(
      rows("SELECT PAIS, ENTIDADFEDERATIVA, CLAVEMUNICIPIO FROM gMunicipios ORDER BY ENTIDADFEDERATIVA, "
           "CLAVEMUNICIPIO",
           3),
      QStringList({"MX2|AG|1", "MX2|AG|2", "MX2|BC|1", "MX2|BC|2"}));
  EXPECT_EQ(rows("SELECT CLAVE_EMPRESA, PAIS FROM sEmpresas", 2), QStringList({"E1|"}));

  // The rename has already blanked E1's country, so a second company linked to MX2 is needed for
  // the delete to have a link to clear.
  companies.clear();
  companies.setValue("CLAVE_EMPRESA", "E2");
  companies.setValue("PAIS", "MX2");
  ASSERT_TRUE(companies.insert());
  // No new fetch is needed: after relationsUpdate the buffer still holds the country under its new
  // key MX2.
  ASSERT_TRUE(p.relationsDelete(false));
  EXPECT_EQ(rows("SELECT count(*) FROM gEntidadFederativa", 1), QStringList({"0"}));
  EXPECT_EQ(rows("SELECT count(*) FROM gMunicipios", 1), QStringList({"0"}));
  EXPECT_EQ(rows("SELECT CLAVE_EMPRESA, PAIS FROM sEmpresas ORDER BY CLAVE_EMPRESA", 2),
            QStringList({"E1|", "E2|"}));
  EXPECT_TRUE(messages().messages().isEmpty());
}

// Here the relation acts on neither side. Renaming the parent leaves the lines with HT-1, and
// deleting it leaves both lines in place without a refusal.
TEST_P(TableTest, WorkSheetModes6And5LeaveLinesAlone) {
  Table& h = opened("sHojasTrabajo");
  Table& d = ctx().table("sHTDetalles");
  h.setValue("FOLIO", "HT-1");
  ASSERT_TRUE(h.insert());
  for (int n = 1; n <= 2; ++n) {
    d.clear();
    d.setValue("FOLIO", "HT-1");
    d.setValue("LINEA", n);
    ASSERT_TRUE(d.insert());
  }
  // insert() leaves the added row current, so it can be changed and then deleted without a fetch
  // between.
  h.setValue("FOLIO", "HT-2");
  ASSERT_TRUE(h.relationsUpdate());
  EXPECT_EQ(rows("SELECT FOLIO FROM sHTDetalles", 1), QStringList({"HT-1", "HT-1"}));
  ASSERT_TRUE(h.relationsDelete(false));
  EXPECT_EQ(rows("SELECT count(*) FROM sHojasTrabajo", 1), QStringList({"0"}));
  EXPECT_EQ(rows("SELECT count(*) FROM sHTDetalles", 1), QStringList({"2"}));
}

// With true the delete first asks message 11, and the answer must be scripted before the call.
// After a no the row is still there and still current, so remove() can act on it directly.
TEST_P(TableTest, DeleteAsksFirstWhenAskedAndNoKeepsTheRow) {
  Table& h = opened("sHojasTrabajo");
  h.setValue("FOLIO", "HT-1");
  ASSERT_TRUE(h.insert());
  messages().scriptAnswers({false});
  EXPECT_FALSE(h.relationsDelete(true));
  EXPECT_EQ(messages().numbers(), QList<int>{11});
  EXPECT_EQ(messages().messages().front().title, QStringLiteral("Confirmar Borrado"));
  EXPECT_EQ(rows("SELECT count(*) FROM sHojasTrabajo", 1), QStringList({"1"}));
  messages().scriptAnswers({true});
  EXPECT_TRUE(h.remove(true));
  EXPECT_EQ(rows("SELECT count(*) FROM sHojasTrabajo", 1), QStringList({"0"}));
}

// An empty table starts at 1. add() keeps the caller's 41, whereas insert() ignores the 5 and
// takes the highest number plus one, 41 + 1 = 42.
TEST_P(TableTest, AutoNumberStartsAtOneThenTakesMaxPlusOne) {
  Table& c = opened("sConversiones");
  c.setValue("PARAMETRO1", "KG");
  ASSERT_TRUE(c.insert());
  EXPECT_EQ(c.record().toInt("SYSID"), 1);
  c.clear();
  c.setValue("SYSID", 41);
  ASSERT_TRUE(c.add()) << "a row added as it stands";
  c.clear();
  c.setValue("SYSID", 5);
  ASSERT_TRUE(c.insert());
  EXPECT_EQ(c.record().toInt("SYSID"), 42) << "the number given by the caller is replaced";
}

// SYSID and EMAIL are each unique, NOMBRE is not. The second case breaks both unique keys at once
// and must name SysID, the first of them.
TEST_P(TableTest, DuplicateKeyNamesTheFirstKeyDuplicated) {
  Table& e = opened("gEmails");
  e.setValue("SYSID", 1);
  e.setValue("EMAIL", "a@x.mx");
  e.setValue("NOMBRE", "Ana");
  ASSERT_TRUE(e.insert());

  struct Case {
    int sysid;
    const char* email;
    const char* expected;  // description shown, empty = accepted
  } cases[] = {
      {1, "b@x.mx", "Por SysID"},
      {1, "a@x.mx", "Por SysID"},
      {2, "a@x.mx", "Por Email"},
      {3, "c@x.mx", ""},  // same NOMBRE: that key allows duplicates
  };
  for (const Case& c : cases) {
    messages().clear();
    e.clear();
    e.setValue("SYSID", c.sysid);
    e.setValue("EMAIL", c.email);
    e.setValue("NOMBRE", "Ana");
    const bool added = e.insert().ok();
    if (QString::fromUtf8(c.expected).isEmpty()) {
      EXPECT_TRUE(added) << c.sysid;
      EXPECT_TRUE(messages().messages().isEmpty());
      continue;
    }
    EXPECT_FALSE(added) << c.sysid;
    ASSERT_EQ(messages().numbers(), QList<int>{15});
    EXPECT_EQ(messages().messages().front().title, QStringLiteral("Error Clave Duplicada"));
    EXPECT_EQ(messages().messages().front().text,
              QStringLiteral("Agregar este registro crea una clave duplicada para la clave: ") + c.expected);
    EXPECT_EQ(e.clipped("EMAIL"), QString::fromUtf8(c.email)) << "the buffer stays as the caller filled it";
  }
}

// Both windows read the same version of the row. The other one saves first, so this window's
// update is refused although it touched a different field; otherwise the older copy could
// overwrite Canadá.
TEST_P(TableTest, UpdateRefusedWith7WhenAnotherWindowChangedTheRow) {
  Table& mine = opened("gPaises");
  DataContext& other = secondWindow();
  Table& theirs = opened("gPaises", &other);
  mine.setValue("CLAVEM3", "CAN");
  mine.setValue("DESC_E", "Canada");
  ASSERT_TRUE(mine.insert());

  mine.clear();
  mine.setValue("CLAVEM3", "CAN");
  ASSERT_TRUE(mine.tryFetch("PAIS:PKCLAVEM3"));
  theirs.setValue("CLAVEM3", "CAN");
  ASSERT_TRUE(theirs.tryFetch("PAIS:PKCLAVEM3"));
  theirs.setValue("DESC_E", "Canadá");
  ASSERT_TRUE(theirs.update());

  mine.setValue("ORDENTLCS", 3);
  EXPECT_FALSE(mine.update());
  ASSERT_EQ(messages().numbers(), QList<int>{7});
  EXPECT_EQ(messages().messages().front().title, QStringLiteral("Registro no fue Actualizado"));
  EXPECT_EQ(messages().messages().front().text,
            QStringLiteral("El registro puede haber sido fue modificado por otra estación."));
  EXPECT_EQ(rows("SELECT DESC_E, ORDENTLCS FROM gPaises", 2), QStringList({"Canadá|0"}));
  EXPECT_FALSE(mine.relationsUpdate()) << "the relations update checks too";

  // After reading again the change goes through.
  messages().clear();
  // The refused updates left CAN in the buffer, so the fetch needs no new key. It takes in the
  // other window's text, and the next update is compared with that newer version.
  ASSERT_TRUE(mine.tryFetch("PAIS:PKCLAVEM3"));
  mine.setValue("ORDENTLCS", 3);
  EXPECT_TRUE(mine.update());
  EXPECT_TRUE(messages().messages().isEmpty());
  EXPECT_EQ(rows("SELECT DESC_E, ORDENTLCS FROM gPaises", 2), QStringList({"Canadá|3"}));
}

// Reads forward from wherever setOrder or setPosition left the table. It stops at the first Status
// that is not a success, so the test checks the NotFound kind separately. The limit is tested
// before each read and keeps a reader that never reports the end from looping forever.
QStringList readAll(Table& t, int max = 10000) {
  QStringList out;
  while (max-- > 0 && t.tryNext()) out << t.clipped("NUMCOTIZACION");
  return out;
}

TEST_P(TableTest, ReadsInDescendingAndMixedKeyOrder) {
  Table& q = opened("sCotizaciones");
  addQuotation(q, "A1", "E2", QDate(2024, 1, 1));
  addQuotation(q, "B2", "E1", QDate(2024, 3, 1));
  addQuotation(q, "C3", "E1", QDate(2024, 2, 1));
  addQuotation(q, "D4", "E2", QDate(2024, 5, 1));

  // This key runs in descending order. setOrder places the reader outside the rows: the next read
  // forward gives the first row, D4, and the next read backward gives the last, A1.
  ASSERT_TRUE(q.setOrder("SCTS:PKNUMCOTIZACION"));
  EXPECT_EQ(readAll(q), QStringList({"D4", "C3", "B2", "A1"}));

  q.clear();
  q.setValue("NUMCOTIZACION", "BZ");
  ASSERT_TRUE(q.setPosition("SCTS:PKNUMCOTIZACION"));
  EXPECT_EQ(readAll(q), QStringList({"B2", "A1"}))
      << "positions at the first row at or after BZ in descending order";

  // Reading backwards, and turning round.
  ASSERT_TRUE(q.setOrder("SCTS:PKNUMCOTIZACION"));
  QStringList back;
  while (q.tryPrevious()) back << q.clipped("NUMCOTIZACION");
  EXPECT_EQ(back, QStringList({"A1", "B2", "C3", "D4"}));
  // BZ falls between C3 and B2. Reading forward from there gave B2 and A1; reading backward must
  // give the other side, C3 and D4, with no row skipped or repeated.
  q.clear();
  q.setValue("NUMCOTIZACION", "BZ");
  ASSERT_TRUE(q.setPosition("SCTS:PKNUMCOTIZACION"));
  back.clear();
  while (q.tryPrevious()) back << q.clipped("NUMCOTIZACION");
  EXPECT_EQ(back, QStringList({"C3", "D4"}));
  ASSERT_TRUE(q.setOrder("SCTS:PKNUMCOTIZACION"));
  QStringList turns;
  // Turning round moves on from the row just read and does not repeat it: after D4 and C3 a step
  // back gives D4, and the next steps forward give C3 and B2.
  for (bool forward : {true, true, false, true, true}) {
    ASSERT_TRUE(forward ? q.tryNext() : q.tryPrevious());
    turns << q.clipped("NUMCOTIZACION");
  }
  EXPECT_EQ(turns, QStringList({"D4", "C3", "D4", "C3", "B2"}));

  // EMPRESA ascending, FECHA descending.
  ASSERT_TRUE(q.setOrder("SCTS:AKEMPRESAFECHA"));
  EXPECT_EQ(readAll(q), QStringList({"B2", "C3", "D4", "A1"}));
  // No row has this date. Dates descend within a company, so the first row at or after 15 February
  // is the one of 1 February, C3. The E2 rows follow, newest first.
  q.clear();
  q.setValue("EMPRESA", "E1");
  q.setValue("FECHA", QDate(2024, 2, 15));
  ASSERT_TRUE(q.setPosition("SCTS:AKEMPRESAFECHA"));
  EXPECT_EQ(readAll(q), QStringList({"C3", "D4", "A1"}));
  const Status end = q.tryNext();
  EXPECT_FALSE(end);
  EXPECT_EQ(end.error().kind, ErrorKind::NotFound);
  EXPECT_TRUE(messages().messages().isEmpty());
}

// Rows go in with states out of order and numbers falling, so insertion order cannot pass for key
// order. All share PAIS and 90 share each state, so a reader has to compare down to the third key
// field to neither skip nor repeat a row.
TEST_P(TableTest, ReadsCompositeKeyOrderAcrossManyRowsWithTies) {
  Table& towns = opened("gMunicipios");
  ASSERT_TRUE(ctx().begin());
  const char* states[] = {"BC", "AG", "CH"};
  for (const char* st : states)
    for (int n = 90; n >= 1; --n) {
      towns.clear();
      towns.setValue("PAIS", "MEX");
      towns.setValue("ENTIDADFEDERATIVA", st);
      towns.setValue("CLAVEMUNICIPIO", n);
      towns.setValue("MUNICIPIO", QStringLiteral("M%1").arg(n % 7));
      ASSERT_TRUE(towns.insert());
    }
  ASSERT_TRUE(ctx().commit());

  ASSERT_TRUE(towns.setOrder("MUN:PKPAISENTFEDMUN"));
  QStringList seen;
  // The number is padded to three digits so that sorting the strings matches sorting by state and
  // number: AG002 comes before AG010, while AG2 would come after AG10.
  while (towns.tryNext())
    seen << towns.clipped("ENTIDADFEDERATIVA") +
                QString::number(towns.record().toInt("CLAVEMUNICIPIO")).rightJustified(3, '0');
  ASSERT_EQ(seen.size(), 270);
  QStringList sorted = seen;
  sorted.sort();
  EXPECT_EQ(seen, sorted);

  towns.clear();
  towns.setValue("PAIS", "MEX");
  towns.setValue("ENTIDADFEDERATIVA", "BC");
  towns.setValue("CLAVEMUNICIPIO", 50);
  ASSERT_TRUE(towns.setPosition("MUN:PKPAISENTFEDMUN"));
  int n = 0;
  ASSERT_TRUE(towns.tryNext());
  EXPECT_EQ(towns.record().toInt("CLAVEMUNICIPIO"), 50);
  ++n;
  while (towns.tryNext()) ++n;
  // From BC 50 to BC 90 there are 41 rows, then the 90 of CH. AG sorts before BC and is not read.
  EXPECT_EQ(n, 41 + 90);
  // Counts the whole table, whatever position the reader has reached.
  EXPECT_EQ(*towns.records(), 270);
}

// A value passes only if it equals an entry as a whole. Lower case, a fragment such as TTP and two
// entries run together are refused, as is a blank. The list in the message is display text: it
// shows 'SI','NO' where the accepted values are S and N.
TEST_P(TableTest, FieldRulesTestExactMembership) {
  Table& f = opened("sFracciones");
  struct Case {
    const char* mixto;
    const char* tipo;
    const char* failingField;  // description in %Field; empty = accepted
    const char* list;
  } cases[] = {
      {"S", "HTTP", "", ""},
      {"N", "MANUAL", "", ""},
      {"s", "HTTP", "Indica si la fraccion aplica arancel mixto (S/N)", "'SI','NO'"},
      {"S", "http", "Tipo de Actualizacion", "'HTTP','FTP','MANUAL'"},
      {"S", "HTTP ", "Tipo de Actualizacion", "'HTTP','FTP','MANUAL'"},  // text(n): blanks count
      {"S", "HTTP[]FTP", "Tipo de Actualizacion", "'HTTP','FTP','MANUAL'"},
      {"S", "TTP", "Tipo de Actualizacion", "'HTTP','FTP','MANUAL'"},
      {"", "HTTP", "Indica si la fraccion aplica arancel mixto (S/N)", "'SI','NO'"},
  };
  int sysid = 0;
  for (const Case& c : cases) {
    messages().clear();
    f.clear();
    f.setValue("SYSID", ++sysid);
    f.setValue("FRACCION", "01012101");
    f.setValue("ARANCELMIXTO", c.mixto);
    f.setValue("TIPOACTUALIZACION", c.tipo);
    const bool added = f.insert().ok();
    if (QString::fromUtf8(c.failingField).isEmpty()) {
      EXPECT_TRUE(added) << c.mixto << "/" << c.tipo;
      EXPECT_TRUE(messages().messages().isEmpty());
      continue;
    }
    EXPECT_FALSE(added) << c.mixto << "/" << c.tipo;
    ASSERT_EQ(messages().numbers(), QList<int>{17});
    EXPECT_EQ(messages().messages().front().title, QStringLiteral("Error en Valor"));
    EXPECT_EQ(messages().messages().front().text,
              QStringLiteral("El valor del campo %1 debe estar en esta lista : %2.")
                  .arg(QString::fromUtf8(c.failingField), QString::fromUtf8(c.list)));
  }
  // Only the first two cases were accepted. Their keys are SYSID 1 and 2, and the update at the
  // end of the test uses the first.
  EXPECT_EQ(*f.records(), 2);

  // char(n): trailing blanks do not count; numbers compare as decimal text.
  Table& q = opened("sCotizaciones");
  q.setValue("NUMCOTIZACION", "Q");
  q.setValue("MONEDA", "Dolares   ");
  // failingRule() tests the buffer without writing a row and answers null when no rule fails.
  EXPECT_EQ(q.failingRule(), nullptr);
  Table& s = ctx().table("sSeguimientoXCot");
  s.setValue("LISTO", 2);
  ASSERT_NE(s.failingRule(), nullptr);
  s.setValue("LISTO", 1);
  EXPECT_EQ(s.failingRule(), nullptr);
  // An update checks the rules too.
  f.clear();
  f.setValue("SYSID", 1);
  ASSERT_TRUE(f.tryFetch("SFRACC:PKSYSID"));
  f.setValue("ARANCELMIXTO", "X");
  messages().clear();
  EXPECT_FALSE(f.update());
  EXPECT_EQ(messages().numbers(), QList<int>{17});
}

// A value has several faces: text() fills the field's decimals (1234.5000), value() drops the
// trailing zeros (1234.5) and decimal() compares by amount. Each must match after a trip through
// the database, not just in the buffer.
TEST_P(TableTest, DecimalsAndDatesKeepTheirExactValues) {
  Table& c = opened("sConversiones");
  c.setValue("PARAMETRO1", "M");
  c.setValue("CONVERSION", "12345.678901234");  // 14 significant digits
  ASSERT_TRUE(c.insert());
  Table& q = opened("sCotizaciones");
  addQuotation(q, "Q1", "E1", QDate(2023, 12, 31));
  q.clear();
  q.setValue("NUMCOTIZACION", "Q1");
  ASSERT_TRUE(q.tryFetch(""));
  EXPECT_EQ(q.text("TOTAL"), QStringLiteral("1234.5000"));
  EXPECT_EQ(q.record().decimal("TOTAL"), *Decimal::fromString("1234.5"));
  EXPECT_EQ(q.value("TOTAL").toString(), QStringLiteral("1234.5"));
  EXPECT_EQ(q.record().date("FECHA"), QDate(2023, 12, 31));
  c.clear();
  // The conversion was the first row of an empty table, so insert() numbered it 1.
  c.setValue("SYSID", 1);
  ASSERT_TRUE(c.tryFetch("CON:PKSYSID"));
  EXPECT_EQ(c.text("CONVERSION"), QStringLiteral("12345.678901234"));
  // 21 digits are stored exactly by PostgreSQL's decimal type. SQLite refuses such a value, as the
  // test of values beyond their field shows.
  if (GetParam() == orvek::test::Backend::Postgres) {
    c.setValue("CONVERSION", "123456789012.123456789");  // 21 digits
    ASSERT_TRUE(c.update());
    ASSERT_TRUE(c.tryFetch("CON:PKSYSID"));
    EXPECT_EQ(c.text("CONVERSION"), QStringLiteral("123456789012.123456789"));
  }
}

// A restrict relation that refuses answers kind Restricted naming the child
// table, the table that the message names.
TEST_P(TableTest, ARefusingRestrictAnswersRestrictedNamingTheChildTable) {
  Table& q = opened("sCotizaciones");
  Table& lines = ctx().table("sCotizacionPartida");
  Table& steps = ctx().table("sSeguimientoXCot");
  addQuotation(q, "C-1");
  addLine(lines, "C-1", 1);
  addQuotation(q, "C-2");
  steps.setValue("COTIZAZCION", "C-2");
  steps.setValue("ORDEN", 1);
  ASSERT_TRUE(steps.insert());
  // The loop makes the quotation current before it calls refused, so each case holds just the
  // forbidden step. C-1 is blocked by its line on deletion, C-2 by its step when the number
  // changes.
  struct Case {
    const char* quotation;
    std::function<Status()> refused;
    int message;
    const char* child;
  } cases[] = {
      {"C-1", [&] { return q.relationsDelete(false); }, 33, "sCotizacionPartida"},
      {"C-2",
       [&] {
         q.setValue("NUMCOTIZACION", "C-2B");
         return q.relationsUpdate();
       },
       34, "sSeguimientoXCot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quotation);
    messages().clear();
    q.clear();
    q.setValue("NUMCOTIZACION", c.quotation);
    ASSERT_TRUE(q.tryFetch("SCTS:PKNUMCOTIZACION"));
    const Status refused = c.refused();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Restricted);
    EXPECT_EQ(refused.error().subject, QString::fromUtf8(c.child));
    ASSERT_EQ(messages().numbers(), QList<int>{c.message});
    EXPECT_TRUE(messages().messages().front().text.contains(
        QStringLiteral(" tabla %1.").arg(QString::fromUtf8(c.child))));
  }
}

// A row the server refuses keeps the server's own code beside its words: a
// unique violation is 23505 on PostgreSQL, SQLite's extended code 2067.
TEST_P(TableTest, ARefusedRowCarriesTheDriversCode) {
  Table& e = opened("gEmails");
  e.setValue("SYSID", 1);
  e.setValue("EMAIL", "a@x.mx");
  ASSERT_TRUE(e.tryInsert());
  // Only the address changes and SYSID 1 stays in the buffer, so a single key clashes and the
  // expected code and key name are not in doubt.
  e.setValue("EMAIL", "b@x.mx");
  const Status again = e.tryInsert();
  ASSERT_FALSE(again);
  const QString code =
      GetParam() == orvek::test::Backend::Postgres ? QStringLiteral("23505") : QStringLiteral("2067");
  EXPECT_EQ(again.error().kind, ErrorKind::DuplicateKey);
  // The subject names the violated key with its table prefix, in the same form that tryFetch
  // takes.
  EXPECT_EQ(again.error().subject, QStringLiteral("EMAIL:PKSYSID"));
  EXPECT_EQ(again.error().driverCode, code);
  EXPECT_TRUE(again.error().detail.endsWith(QStringLiteral(" (%1)").arg(code)))
      << again.error().detail.toStdString();
}

// The TEST_P bodies above run only through this instantiation, which supplies the backend that
// GetParam() returns.
ORVEK_INSTANTIATE_BACKENDS(TableTest);

}  // namespace
}  // namespace orvek::data::testing
