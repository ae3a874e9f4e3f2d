// The Mexican tariff browse over a generated tariff of 12,000 lines, 1,000 of
// them with about 20 measure rows each, on SQLite and (when configured)
// PostgreSQL:
//  - one change of the current row (legend, general information, pictures,
//    every count and statement list, and the measure list of the tab on top)
//    as the window reads it now, against the one-statement-per-piece plan it
//    replaced, both run in the same process over the same lines: statements
//    per row change, median times and their ratio;
//  - the time to the first paint of the line picker, whose 12,000 rows are
//    read in the background, against reading them first as the picker did.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "data/connection.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sqlite_functions.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "support/test_database.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/ui/select_fracciones_mex.h"

using namespace orvek;
using namespace orvek::tariff;

namespace {

constexpr int kLines = 1000;       // lines with measure rows
constexpr int kBareLines = 11000;  // lines without any (chapters 11 to 99)

// Counts the statements a row change runs.
class CountingRunner : public statements::StatementRunner {
 public:
  explicit CountingRunner(statements::StatementRunner& inner) : inner_(inner) {}
  Result<statements::TextRows> run(const data::Statement& statement) override {
    ++count;
    return inner_.run(statement);
  }
  size_t count = 0;

 private:
  statements::StatementRunner& inner_;
};

struct Inserter {
  QSqlDatabase db;
  const data::SqlDialect* dialect;
  bool ok = true;

  void operator()(const char* label, std::vector<std::pair<const char*, QVariant>> values) {
    const data::TableDef* t = data::orvekDictionary().table(QString::fromLatin1(label));
    QStringList cols, marks;
    for (size_t i = 0; i < values.size(); ++i) {
      cols << dialect->quoteIdentifier(t->field(QString::fromLatin1(values[i].first))->sqlName());
      marks << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(dialect->tableName(QString(), t->label), cols.join(QLatin1Char(',')),
                       marks.join(QLatin1Char(','))));
    for (size_t i = 0; i < values.size(); ++i) q.bindValue(QStringLiteral(":v%1").arg(i), values[i].second);
    if (!q.exec() && ok) {
      std::printf("insert into %s failed: %s\n", label, qPrintable(q.lastError().text()));
      ok = false;
    }
  }
};

const char* kTables[] = {"sFracciones",
                         "sCapituloSeccion",
                         "sInformacionGeneral",
                         "sImagenes",
                         "sProsec",
                         "wSectores",
                         "sTLCS",
                         "gPaises",
                         "sFundamentosTLC",
                         "sAladi2",
                         "sRegulaciones",
                         "sNoms",
                         "sCupos",
                         "sPreciosEstimados2",
                         "gUMTarifa",
                         "sFraccionesAnteriores",
                         "sRequisitoPrevio",
                         "sRCG2",
                         "sCuotas2",
                         "sREIT",
                         "sReglasOrigen",
                         "sComercializadora"};

// A tariff of 10 chapters, 100 headings, 200 subheadings and 1,000 lines with
// NICO "00", every line with 21 measure rows and 2 pictures; then 11,000 lines
// without measures in chapters 11 to 99.
bool generate(QSqlDatabase db, data::DataContext& context) {
  for (const char* t : kTables) {
    const auto s = context.createTable(*data::orvekDictionary().table(QString::fromLatin1(t)));
    if (!s) {
      std::printf("create %s failed: %s\n", t, qPrintable(s.error().text()));
      return false;
    }
  }
  Inserter in{db, &context.dialect()};
  db.transaction();
  int sysId = 0;
  int measure = 0;
  in("gPaises", {{"CLAVEM3", "USA"}, {"DESC_E", "Estados Unidos de América"}});
  in("wSectores", {{"CLAVE", "I"}, {"DESCRIPCION", "De la Industria Eléctrica"}});
  in("gUMTarifa", {{"CLAVE", 6}, {"DESCRIPCION", "Pieza"}, {"ABREAVIACION", "Pza"}});
  const QString text =
      QStringLiteral("Texto de medida con una longitud parecida a la de los datos publicados.");
  for (int line = 0; line < kLines; ++line) {
    const int chapter = 1 + line / 100;
    const QString ch = QStringLiteral("%1").arg(chapter, 2, 10, QLatin1Char('0'));
    const QString heading = ch + QStringLiteral("%1").arg((line / 10) % 10 + 1, 2, 10, QLatin1Char('0'));
    const QString sub = heading + QStringLiteral("%1").arg((line / 5) % 2 + 1, 2, 10, QLatin1Char('0'));
    const QString code = sub + QStringLiteral("%1").arg(line % 5 + 1, 2, 10, QLatin1Char('0'));
    auto fr = [&](const QString& c, int nivel, const char* nico) {
      in("sFracciones", {{"SYSID", ++sysId},
                         {"FRACCION", c},
                         {"FRACCIONPUNTO", c},
                         {"NICO", nico},
                         {"DESCRIPCION", QStringLiteral("Descripción de ") + c},
                         {"NIVEL", nivel},
                         {"DOF", "01/01/22"}});
    };
    if (line % 100 == 0) {
      fr(ch, 2, "");
      in("sCapituloSeccion", {{"CAPITULO", chapter},
                              {"SECCION", "I"},
                              {"SECCIONNOMBRE", "Sección"},
                              {"CAPITULONOMBRE", QStringLiteral("Capítulo ") + ch}});
    }
    if (line % 10 == 0) fr(heading, 3, "");
    if (line % 5 == 0) fr(sub, 4, "");
    fr(code, 5, "00");
    auto m = [&](const char* table, std::vector<std::pair<const char*, QVariant>> values, bool nico = true) {
      values.emplace_back("SYSID", ++measure);
      values.emplace_back("FRACCION", code);
      if (nico) values.emplace_back("NICO", "00");
      in(table, std::move(values));
    };
    for (int i = 0; i < 2; ++i) {
      m("sTLCS", {{"PAIS", i == 0 ? "USA" : "CAN"},
                  {"ORDEN", i},
                  {"TASATXT", "Ex."},
                  {"DOF", "01/07/20"},
                  {"NOTAS", text}});
      m("sFundamentosTLC", {{"PAIS", "USA"},
                            {"TASATXT", "Ex."},
                            {"FUNDAMENTO2", i ? "TIPAT" : "T-MEC"},
                            {"DOF", i ? "30/11/18" : "01/07/20"},
                            {"NOTAS", "nota"}});
      m("sAladi2", {{"ACUERDO", i ? "AAP.CE 6" : "AAP.CE 8"},
                    {"PAIS", "USA"},
                    {"TASATXT", "50"},
                    {"DOF", "01/01/19"},
                    {"OBSERVACIONES", text}});
      m("sRegulaciones", {{"PERMISO", "P1"},
                          {"ACUERDO", "ACUERDO"},
                          {"CONDICION", text},
                          {"FUNDAMENTO", text},
                          {"DOF", "01/01/21"},
                          {"COMPLEMENTO", "C"}});
    }
    m("sProsec",
      {{"ARTICULO", "4to"}, {"SECTOR", "I"}, {"TASATXT", "5"}, {"DOF", "24/12/20"}, {"OBSERVACION", text}});
    m("sNoms", {{"ACUERDO", "ACUERDO NOMS"},
                {"COMPLEMENTO", "NOM"},
                {"CONDICION", text},
                {"FUNDAMENTO", text},
                {"DOF", "02/02/21"}});
    m("sCupos", {{"NUMEROCUPO", 7},
                 {"DOF", "03/03/21"},
                 {"CONDICION", text},
                 {"VIGENCIA", "31/12/25"},
                 {"ADVIMPO", "0"},
                 {"ADVEXPO", "Ex."}});
    m("sPreciosEstimados2",
      {{"DESCRIPCION", text}, {"CLAVEUM", "6"}, {"PRECIOESTIMADODLLS", "1500"}, {"DOF", "04/04/21"}});
    in("sFraccionesAnteriores", {{"SYSID", ++measure}, {"FRACCIONACTUAL", code}, {"FRACCIONANTERIOR", code}});
    m("sRequisitoPrevio",
      {{"DESCRIPCION", text}, {"OBSERVACION", text}, {"DOF", "05/05/21"}, {"NOTA", text}});
    m("sRCG2", {{"ANEXO", "Anexo 10"}, {"SECTOR", text}, {"CONDICION", text}, {"DOF", "06/06/21"}});
    m("sCuotas2", {{"PRODUCTO", text},
                   {"PAIS", "USA"},
                   {"EMPRESA", "Todas"},
                   {"DOLARES", "1.5"},
                   {"DOF", "07/07/21"},
                   {"PORCENTAJE", "12.25"}});
    m("sREIT", {{"ACUERDO", text},
                {"ARTICULO", "Anexo II"},
                {"FUNDAMENTO", text},
                {"TEMPORALIDAD", 18},
                {"DOF", "08/08/21"}});
    m("sReglasOrigen",
      {{"RANGO", "0101-0106"}, {"REGLAAPLICABLE", text}, {"NOTAS", text}, {"DOF", "09/09/21"}}, false);
    m("sComercializadora", {{"ARTICULO", 5},
                            {"INCISO", "a"},
                            {"TASA", "2.5"},
                            {"TASAFF", "0"},
                            {"VIGENCIA", "31/12/24"},
                            {"DOF", "10/10/21"}});
    for (int tipo = 1; tipo <= 3; ++tipo) {
      in("sInformacionGeneral", {{"SYSID", ++measure},
                                 {"FRACCION", code},
                                 {"NICO", "00"},
                                 {"TIPOOPERACION", tipo},
                                 {"ORDEN", 1},
                                 {"LEYENDA", text},
                                 {"NOTA", text},
                                 {"OBSERVACIONES", text},
                                 {"NOTAOBSERVACIONES", text}});
    }
    for (int i = 0; i < 2; ++i)
      in("sImagenes",
         {{"CONSECUTIVO", ++measure}, {"FRACCION", code}, {"RUTA", QStringLiteral("img/%1.jpg").arg(i)}});
  }
  for (int line = 0; line < kBareLines; ++line) {
    const QString code = QStringLiteral("%1").arg(11000000 + line * 800, 8, 10, QLatin1Char('0'));
    in("sFracciones", {{"SYSID", ++sysId},
                       {"FRACCION", code},
                       {"FRACCIONPUNTO", code},
                       {"NICO", "00"},
                       {"DESCRIPCION", QStringLiteral("Descripción de ") + code},
                       {"NIVEL", 5},
                       {"DOF", "01/01/22"}});
  }
  db.commit();
  // A server's tables carry statistics (autovacuum keeps them): without them
  // PostgreSQL plans the joined statement again at every run.
  if (db.driverName() == QLatin1String("QPSQL") && !QSqlQuery(db).exec(QStringLiteral("ANALYZE")))
    return false;
  return in.ok;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One row change: the refresh and the measure list of the tab on top.
size_t rowChange(LineDetailsLoader& loader, const LineRow& line, bool few, QStringList& errors) {
  const LineDetails d = few ? loader.load(line) : loader.loadStepByStep(line);
  errors << d.errors;
  return d.leyenda.size() + loader.childRows(*childList(Tab::Tlc), line, errors).size();
}

// Each plan runs on a connection of its own, as the window's reader does: the
// statements one connection keeps prepared are those of its own plan.
void measureRowChanges(const char* name, data::DataContext& presentContext, data::DataContext& fewContext,
                       const FraccionesModel& model) {
  statements::SqlFileStatementRunner presentFile(presentContext);
  statements::SqlFileStatementRunner fewFile(fewContext);
  CountingRunner counters[2] = {CountingRunner(presentFile), CountingRunner(fewFile)};
  LineDetailsLoader loaders[2] = {LineDetailsLoader(counters[0], data::SqlForms::forContext(presentContext)),
                                  LineDetailsLoader(counters[1], data::SqlForms::forContext(fewContext))};
  std::vector<double> times[2];
  size_t statements[2] = {0, 0};
  size_t changes = 0;
  size_t sink = 0;
  QStringList errors;
  for (int r = 0; r < model.size(); ++r) {
    const LineRow line = model.lineRow(r);
    if (line.nivel != 5 || line.fraccion.left(2).toInt() > 10) continue;
    ++changes;
    // The two plans take turns, the first of each pair alternating.
    for (int turn = 0; turn < 2; ++turn) {
      const int plan = (turn + r) % 2;  // 0: present, 1: few statements
      counters[plan].count = 0;
      QElapsedTimer timer;
      timer.start();
      sink += rowChange(loaders[plan], line, plan == 1, errors);
      times[plan].push_back(timer.nsecsElapsed() / 1000.0);
      statements[plan] += counters[plan].count;
    }
  }
  if (!errors.isEmpty()) std::printf("%s: %s\n", name, qPrintable(errors.first()));
  const double present = median(times[0]);
  const double few = median(times[1]);
  auto each = [changes](size_t n) { return changes == 0 ? 0.0 : double(n) / changes; };
  std::printf(
      "%s: %zu row changes; one statement per piece: %.1f statements, median %.0f us; few statements: %.1f "
      "statements, median %.0f us; ratio %.2f\n",
      name, changes, each(statements[0]), present, each(statements[1]), few,
      present > 0 ? few / present : 0.0);
  if (sink == 42) std::printf(" ");
}

void measurePicker(const char* name, data::DataContext& context, QSqlDatabase db) {
  FraccionSeleccionada selected;
  TariffWindowContext window;
  window.db = db;
  window.selected = &selected;
  window.showMessage = [name](QWidget*, const QString& m) { std::printf("%s: %s\n", name, qPrintable(m)); };
  std::vector<double> painted, filled, readFirst;
  for (int i = 0; i < 5; ++i) {
    // As the picker did before: its list read before the window was built.
    {
      statements::SqlFileStatementRunner runner(context);
      QElapsedTimer timer;
      timer.start();
      const auto rows = runner.run(pickerStatement(data::SqlForms::forContext(context)));
      readFirst.push_back(timer.nsecsElapsed() / 1e6);
      if (!rows) std::printf("%s: %s\n", name, qPrintable(rows.error().detail));
    }
    QElapsedTimer timer;
    timer.start();
    SelectFraccionesMex picker(window, forms::RequestSelect);
    struct FirstPaint : QObject {
      double at = -1;
      QElapsedTimer* timer = nullptr;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0) at = timer->nsecsElapsed() / 1e6;
        return false;
      }
    } first;
    first.timer = &timer;
    picker.installEventFilter(&first);
    picker.show();
    if (!QTest::qWaitFor([&] { return first.at >= 0 && picker.listReady(); }, 60000))
      std::printf("%s: the picker did not fill its list\n", name);
    painted.push_back(first.at);
    filled.push_back(timer.nsecsElapsed() / 1e6);
    picker.removeEventFilter(&first);
  }
  const double paint = median(painted);
  const double before = median(readFirst);
  std::printf(
      "%s: line picker (%d rows): first paint after %.1f ms, list shown after %.0f ms; reading the list "
      "first held the window %.0f ms (first paint %.3f of that)\n",
      name, kLines + kBareLines, paint, median(filled), before, before > 0 ? paint / before : 0.0);
}

void runBackend(test::Backend backend) {
  const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return;
  }
  QSqlDatabase db = database.db();
  QSqlDatabase second = database.open(QStringLiteral("few"));
  // As the program's connections: lower(), upper() and LIKE fold every letter.
  if (backend == test::Backend::Sqlite) {
    data::installSqliteFunctions(db);
    data::installSqliteFunctions(second);
  }
  data::DataContext context(data::orvekDictionary(), db);
  if (!generate(db, context)) return;
  statements::SqlFileStatementRunner runner(context);
  FraccionSeleccionada selected;
  BrowseFraccionesMexicanasNew browse(runner, data::SqlForms::forContext(context), selected);
  if (!browse.loadList()) {
    std::printf("%s: main list failed\n", name);
    return;
  }
  // The new plan's connection is set up as the window's reader sets up its own.
  data::applyReaderSetup(second);
  data::DataContext fewContext(data::orvekDictionary(), second);
  measureRowChanges(name, context, fewContext, browse.model());
  measurePicker(name, context, db);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  runBackend(test::Backend::Sqlite);
  runBackend(test::Backend::Postgres);
  return 0;
}
