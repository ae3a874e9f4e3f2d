/*
 * Drives the work sheet forms through their own buttons inside the main frame, then checks the
 * screen, the messages and the stored rows. A modal form blocks the click that opens it, so a test
 * first queues a step with onModal or recordModal and then clicks; the step runs in the form's
 * event loop and can queue steps for forms opened from there. Message and question sinks write to
 * shared lists, and questions take their replies from answers_, which must be filled before the
 * click that asks. Each test gets a new database and frame.
 */
#include <deque>
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "output/ui/browses_hojas_trabajo.h"
#include "output/ui/update_ht_detalle.h"
#include "output/ui/updates_hojas_trabajo.h"
#include "platform/day_numbers.h"
#include "platform/ui/shell_open.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/frame_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using output::BrowsesHojasTrabajo;
using output::UpdateHTDetalle;
using output::UpdatesHojasTrabajo;
using test::Backend;
namespace fixture = orvek::tariff::fixture;

namespace {

// In the forms this day reads "15 Jun 24", and a folio numbered on it begins with 20240615.
const QDate kDay(2024, 6, 15);

// Bumped after every test, so that a wait left by a failed test ends.
int generation = 0;

// Runs `step` on the next modal window of class T once it shows (a window
// the step leaves open is closed); `seen` tells whether it showed.
template <typename T>
void onModal(std::function<void(T*)> step, bool* seen = nullptr, int tries = 2000, int round = generation) {
  // Looks again every 5 ms, about ten seconds in all with the default 2000 tries. The round is
  // taken when the wait is first queued and handed on with each retry, so a retry cannot pass for
  // a wait of a later test.
  QTimer::singleShot(5, [step, seen, tries, round] {
    // The step and `seen` may refer to locals of the test that queued them, so a wait from an
    // earlier round has to stop before it touches either.
    if (round != generation) return;
    QWidget* modal = QApplication::activeModalWidget();
    auto* w = qobject_cast<T*>(modal);
    // A modal window of another class is waited out, not closed. A step running in the sheet form
    // can therefore queue a wait for the line form while the sheet itself is still the active
    // modal window.
    if (!w || !w->isVisible()) {
      if (tries > 0) onModal<T>(step, seen, tries - 1, round);
      return;
    }
    // Set before the step runs, because a failed check inside the step returns from the lambda
    // only and the window did show.
    if (seen) *seen = true;
    step(w);
    // A step that ends early on a failed check leaves its form open; closing it lets the blocked
    // click return, so the test can finish.
    if (w->isVisible()) w->close();
  });
}

// The next modal window whatever its class: its object name is recorded, then it is closed.
void recordModal(QString* name, std::function<void(QWidget*)> step = nullptr, int tries = 2000,
                 int round = generation) {
  // There is no class check here, so this must be queued right before the action that opens the
  // window; otherwise the form already open would be recorded and closed. Without an object name,
  // the class name after its last "::" is used, so a class ns::SelectEmpresa is recorded as
  // SelectEmpresa.
  QTimer::singleShot(5, [name, step, tries, round] {
    if (round != generation) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (tries > 0) recordModal(name, step, tries - 1, round);
      return;
    }
    *name = modal->objectName().isEmpty()
                ? QString::fromLatin1(modal->metaObject()->className()).section(QStringLiteral("::"), -1)
                : modal->objectName();
    if (step) step(modal);
    if (modal->isVisible()) modal->close();
  });
}

}  // namespace

// The work sheets opened as the user opens them ("Herramientas" > "Hojas de
// Trabajo"), on SQLite and PostgreSQL, with the catalogue's clock fixed.
class WorksheetWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // These are global rows: the tests run once for each backend, and init reads the current one
  // with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    shell::registerProgramWindows(selected_, nullptr);
    // Title and text are joined with a bar, which is why the expected messages start with
    // "Sistema|".
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
    shell::setUserQuestionSink([this](const QString& t, const QString& x) {
      questions_ << t + '|' + x;
      // A question no test prepared for is recorded and answered No, so nothing is stored or
      // deleted by surprise.
      if (answers_.empty()) return false;
      const bool yes = answers_.front();
      answers_.pop_front();
      return yes;
    });
  }

  // Both sinks capture this object, so they are taken out before it goes.
  void cleanupTestCase() {
    shell::setUserMessageSink({});
    shell::setUserQuestionSink({});
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // A backend that cannot be reached skips the test with its reason instead of failing it.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    // The fixture helpers return an error text, so comparing with a null string prints the reason
    // when a table or row cannot be made.
    for (const char* t : {"sHojasTrabajo", "sHTDetalles", "sInformacionGeneral", "sEmpresas", "sFracciones",
                          "sConfiguracion", "sConfiguracionCotizador"})
      QCOMPARE(fixture::createTable(*frameContext_, QString::fromLatin1(t)), QString());
    // This tariff line and the next are the two that the forms can find; 01019999 is absent and
    // serves as the unknown one.
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sFracciones"),
                             fixture::fraccion(1, "01012101", "0101.21.01", "", "Caballos reproductores", 5)),
             QString());
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sFracciones"),
                             fixture::fraccion(2, "01012999", "0101.29.99", "", "Los demás caballos", 5)),
             QString());
    // AC is the beginning of ACME, so a folio count that matched companies by their first letters
    // would show up in the folio test.
    const char* companies[][2] = {
        {"ACME", "ACME SA DE CV"}, {"BETA", "Beta, Comercial"}, {"AC", "A C Servicios"}};
    for (const auto& c : companies)
      QCOMPARE(fixture::insert(
                   database_->db(), QStringLiteral("sEmpresas"),
                   {{"CLAVE_EMPRESA", QString::fromLatin1(c[0])}, {"NOMBRE", QString::fromLatin1(c[1])}}),
               QString());
    // The frame comes after the tables and rows, since it works on the context and database built
    // above. The hooks also get started_, where the first test looks for the connection of the
    // catalogue's own context.
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    QVERIFY(test::showActive(frame_.get()));
    // Cleared once the frame is up, so that neither its start nor an earlier failed test leaves
    // entries in the lists.
    messages_.clear();
    questions_.clear();
    answers_.clear();
    today_ = kDay;
  }

  void cleanup() {
    ++generation;
    // Users go before what they use: first the frame, then the context, then the connection
    // handles, and last the database they refer to.
    frame_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
  }

  // A new sheet: folio hidden, today's date, the ten ticks in the order of
  // categories 2 to 10 then 1; the company checks; the header question; the
  // line checks in order; "&Aceptar" stores the sheet.
  void newSheetThroughTheForms() {
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    QCOMPARE(started_.size(), 1);  // a data context of its own
    QVERIFY(browse->chooseButton()->isHidden());
    bool sheetSeen = false;
    onModal<UpdatesHojasTrabajo>(
        [this](UpdatesHojasTrabajo* form) {
          // The folio stays hidden until the header is stored and numbered; further down the same
          // entry is expected to be visible.
          QVERIFY(form->folioEdit()->isHidden());
          QCOMPARE(form->fechaEdit()->text(), QStringLiteral("15 Jun 24"));
          QStringList captions;
          for (QCheckBox* box : form->flagBoxes()) {
            // Captions are compared untrimmed, so the blanks at their ends count.
            captions << box->text();
            QVERIFY(box->isChecked());
          }
          QCOMPARE(captions,
                   (QStringList{" Regulaciones No Arancelarias", " Cuota Compensatoria", " Precio Estimado",
                                " Permiso Previo de Economia", " Empresa Comercializadora ",
                                " Cupo de Importación o Exportación", " Sujeta al pago del IEPS",
                                " Mercancía Sensible (IMMEX)", " PROSEC", " Anexos de RCG"}));
          // Saving without lines is refused.
          form->acceptButton()->click();
          QCOMPARE(takeMessages(),
                   QStringList{"Sistema|No es permitido guardar hojas de trabajo sin detalles."});
          // The company checks before a line.
          form->newLineButton()->click();
          QCOMPARE(takeMessages(), QStringList{"Sistema|Favor de seleccionar la Empresa."});
          // The checks run in order: an empty company is refused first, then an unknown one, and
          // the header question comes only for a company that exists.
          form->empresaEdit()->setText(QStringLiteral("ZZZ"));
          form->newLineButton()->click();
          QCOMPARE(takeMessages(), QStringList{"Sistema|La empresa ZZZ no existe."});
          // No to the header question: nothing stored, no line form.
          form->empresaEdit()->setText(QStringLiteral("ACME"));
          // The name follows setText at once; the entry need not be left first.
          QCOMPARE(form->companyName()->text(), QStringLiteral("ACME SA DE CV"));
          answers_ = {false};
          form->newLineButton()->click();
          // questions_ is emptied only in init, so this comparison holds because no question was
          // asked earlier in the test.
          QCOMPARE(questions_, QStringList{"Sistema|Desea grabar el encabezado de la hoja de trabajo?"});
          QCOMPARE(rows("select folio from %1", "sHojasTrabajo"), QStringList());
          // Yes: numbered and stored, the line form opens on the new folio.
          answers_ = {true};
          bool lineSeen = false;
          onModal<UpdateHTDetalle>(
              [this](UpdateHTDetalle* line) {
                // A folio is the day, a count of three digits and the company: 20240615, 001 and
                // ACME.
                QCOMPARE(line->folioEdit()->text(), QStringLiteral("20240615-001-ACME"));
                QVERIFY(line->lineaEdit()->isHidden());
                QCOMPARE(line->empresaEdit()->text(), QStringLiteral("ACME"));
                QCOMPARE(line->companyName()->text(), QStringLiteral("ACME SA DE CV"));
                // An empty entry gets the same message as an unknown number, which leaves two
                // blanks where the number would stand. The form stays open after each refusal, so
                // the step can go on with the next value.
                line->acceptButton()->click();
                line->fraccionEdit()->setText(QStringLiteral("01019999"));
                line->acceptButton()->click();
                QCOMPARE(takeMessages(), (QStringList{"Sistema| La fracción  no existe.",
                                                      "Sistema| La fracción 01019999 no existe."}));
                line->fraccionEdit()->setText(QStringLiteral("01012101"));
                line->observacionesEdit()->setPlainText(QStringLiteral("Primera, con coma"));
                // Calling save() gives a result to check, which a click on the accept button would
                // not.
                QVERIFY(line->save());
              },
              &lineSeen);
          form->newLineButton()->click();
          // If the line form never came up, its checks never ran; this flag keeps that from
          // passing unnoticed.
          QVERIFY(lineSeen);
          QCOMPARE(form->folioEdit()->text(), QStringLiteral("20240615-001-ACME"));
          QVERIFY(!form->folioEdit()->isHidden());
          QCOMPARE(form->lines()->rowCount(), 1);
          // The same tariff line again is refused on insert; another gets LINEA 2.
          onModal<UpdateHTDetalle>([this](UpdateHTDetalle* line) {
            line->fraccionEdit()->setText(QStringLiteral("01012101"));
            line->acceptButton()->click();
            QCOMPARE(takeMessages(), QStringList{"Sistema| La fracción 01012101 ya existe en esta hoja de "
                                                 "trabajo.\n Favor de seleccionar una distinta."});
            line->fraccionEdit()->setText(QStringLiteral("01012999"));
            QVERIFY(line->save());
          });
          // answers_ is empty by now, so a second header question would get No and add no line.
          // Two rows in the list therefore show that a stored header is not asked about again.
          form->newLineButton()->click();
          QCOMPARE(form->lines()->rowCount(), 2);
          // Editing the second line onto the first's tariff line is allowed.
          form->lines()->selectRow(1);
          onModal<UpdateHTDetalle>([](UpdateHTDetalle* line) {
            QCOMPARE(line->lineaEdit()->text(), QStringLiteral("2"));
            // Only an insert is checked for duplicates here, so both stored lines end as 01012101
            // in the query at the end of this test.
            line->fraccionEdit()->setText(QStringLiteral("01012101"));
            QVERIFY(line->save());
          });
          form->editLineButton()->click();
          QVERIFY(form->save());
        },
        &sheetSeen);
    // The click returns only after the sheet form has closed, so everything in the step above has
    // run by then and its references to local variables were still valid.
    browse->newButton()->click();
    QVERIFY(sheetSeen);
    QCOMPARE(takeMessages(), QStringList());
    // FECHA is stored as a day number, not as text, so the expected value goes through the same
    // conversion as the program's dates.
    QCOMPARE(rows("select folio, fecha, empresa from %1", "sHojasTrabajo"),
             QStringList{QStringLiteral("20240615-001-ACME|%1|ACME").arg(platform::dayNumberFromDate(kDay))});
    QCOMPARE(rows("select folio, linea, empresa, fraccion from %1 order by linea", "sHTDetalles"),
             (QStringList{"20240615-001-ACME|1|ACME|01012101", "20240615-001-ACME|2|ACME|01012101"}));
    // The catalogue picks up the new sheet without a call to refresh() from the test.
    QCOMPARE(browse->list()->rowCount(), 1);
    QCOMPARE(browse->list()->item(0, BrowsesHojasTrabajo::Fecha)->text(), QStringLiteral("15 Jun 24"));
  }

  // Folios per day and company; a sheet numbered before midnight keeps its day.
  void foliosCountPerDayAndCompany() {
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    // Each call cancels its forms but leaves the header stored, so ACME counts 001, 002, 003 while
    // BETA starts again at 001.
    QCOMPARE(numberNewSheet(browse, "ACME"), QStringLiteral("20240615-001-ACME"));
    QCOMPARE(numberNewSheet(browse, "ACME"), QStringLiteral("20240615-002-ACME"));
    QCOMPARE(numberNewSheet(browse, "ACME"), QStringLiteral("20240615-003-ACME"));
    QCOMPARE(numberNewSheet(browse, "BETA"), QStringLiteral("20240615-001-BETA"));
    // The blanks after AC do not get into the folio, and the three ACME sheets do not count for
    // AC, which would otherwise get 004.
    QCOMPARE(numberNewSheet(browse, "AC  "), QStringLiteral("20240615-001-AC"));
    // Numbered at 23:59 of the 15th, its line added and saved on the 16th.
    QString folio;
    onModal<UpdatesHojasTrabajo>([this, &folio](UpdatesHojasTrabajo* form) {
      form->empresaEdit()->setText(QStringLiteral("BETA"));
      answers_ = {true};
      onModal<UpdateHTDetalle>([this](UpdateHTDetalle* line) {
        // The clock reads today_ at each call, so the new day applies to the line and to the sheet
        // saved after it, while the header was numbered before this step ran.
        today_ = kDay.addDays(1);
        line->fraccionEdit()->setText(QStringLiteral("01012101"));
        QVERIFY(line->save());
      });
      form->newLineButton()->click();
      folio = form->folio();
      QVERIFY(form->save());
    });
    browse->newButton()->click();
    // BETA already has 001 from the call above, so this sheet is the second of the 15th.
    QCOMPARE(folio, QStringLiteral("20240615-002-BETA"));
    QCOMPARE(rows("select fecha from %1 where folio='20240615-002-BETA'", "sHojasTrabajo"),
             QStringList{QString::number(platform::dayNumberFromDate(kDay))});
    QCOMPARE(takeMessages(), QStringList());
  }

  // A saved sheet whose company changes moves with every line when a line is
  // added; a taken folio refuses the move and opens no line form.
  void companyChangeMovesTheSheetWithItsLines() {
    // A move keeps day and count and changes only the company. 003-ACME can thus become 003-BETA,
    // while 002-ACME runs into the 002-BETA added below.
    for (int n = 1; n <= 3; ++n) addSheet(QStringLiteral("20240615-00%1-ACME").arg(n), "ACME");
    addLine("20240615-003-ACME", 1, "ACME", "01012101");
    addLine("20240615-003-ACME", 2, "ACME", "01012999");
    addSheet(QStringLiteral("20240615-002-BETA"), "BETA");
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    QCOMPARE(browse->list()->rowCount(), 4);
    browse->list()->selectRow(3);  // folio order: 001-ACME, 002-ACME, 002-BETA, 003-ACME
    QCOMPARE(browse->current().folio, QStringLiteral("20240615-003-ACME"));
    onModal<UpdatesHojasTrabajo>([this](UpdatesHojasTrabajo* form) {
      QCOMPARE(form->lines()->rowCount(), 2);
      // The move takes place during the click on the new-line button, before the line form opens,
      // so that form already shows 003-BETA.
      form->empresaEdit()->setText(QStringLiteral("BETA"));
      bool lineSeen = false;
      onModal<UpdateHTDetalle>(
          [](UpdateHTDetalle* line) {
            QCOMPARE(line->folioEdit()->text(), QStringLiteral("20240615-003-BETA"));
            QCOMPARE(line->empresaEdit()->text(), QStringLiteral("BETA"));
            line->reject();
          },
          &lineSeen);
      form->newLineButton()->click();
      // Should the line form stay away, the messages shown instead become the failure text.
      QVERIFY2(lineSeen, qPrintable(messages_.join(u'\n')));
      QCOMPARE(form->folioEdit()->text(), QStringLiteral("20240615-003-BETA"));
      QCOMPARE(rows("select folio, empresa from %1 order by folio", "sHojasTrabajo"),
               (QStringList{"20240615-001-ACME|ACME", "20240615-002-ACME|ACME", "20240615-002-BETA|BETA",
                            "20240615-003-BETA|BETA"}));
      // Both lines carry the new folio and company although the line form was cancelled: the move
      // does not depend on a new line being saved.
      QCOMPARE(rows("select folio, linea, empresa from %1 order by linea", "sHTDetalles"),
               (QStringList{"20240615-003-BETA|1|BETA", "20240615-003-BETA|2|BETA"}));
      form->reject();
    });
    browse->editButton()->click();

    // 20240615-002-ACME to BETA: that folio is taken.
    browse->list()->selectRow(1);
    QCOMPARE(browse->current().folio, QStringLiteral("20240615-002-ACME"));
    onModal<UpdatesHojasTrabajo>([this](UpdatesHojasTrabajo* form) {
      form->empresaEdit()->setText(QStringLiteral("BETA"));
      bool lineSeen = false;
      onModal<UpdateHTDetalle>([](UpdateHTDetalle* line) { line->reject(); }, &lineSeen);
      form->newLineButton()->click();
      // The wait polls from a timer, so the event loop has to run for a while; without it lineSeen
      // would be false even if a line form had opened.
      QTest::qWait(50);
      QVERIFY(!lineSeen);
      const QStringList shown = takeMessages();
      QCOMPARE(shown.size(), 1);
      // Only the beginning of the message is compared; what follows it is left open.
      QVERIFY2(shown.first().startsWith("Sistema|Error al cambiar la empresa de la hoja de trabajo."),
               qPrintable(shown.first()));
      QCOMPARE(form->folio(), QStringLiteral("20240615-002-ACME"));
      form->reject();
    });
    browse->editButton()->click();
    // Of the three ACME sheets only 003 has moved, and the refused move left 002 under its old
    // company.
    QCOMPARE(rows("select folio from %1 where empresa='ACME' order by folio", "sHojasTrabajo"),
             (QStringList{"20240615-001-ACME", "20240615-002-ACME"}));
  }

  // Cancelling after the header was stored keeps the header and its lines.
  void cancelAfterYesKeepsHeaderAndLines() {
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    onModal<UpdatesHojasTrabajo>([this](UpdatesHojasTrabajo* form) {
      form->empresaEdit()->setText(QStringLiteral("ACME"));
      answers_ = {true};
      onModal<UpdateHTDetalle>([](UpdateHTDetalle* line) {
        line->fraccionEdit()->setText(QStringLiteral("01012101"));
        QVERIFY(line->save());
      });
      // This click returns after the line form has closed, so the cancel that follows meets a
      // header and a line already in the database.
      form->newLineButton()->click();
      form->cancelButton()->click();
    });
    browse->newButton()->click();
    QCOMPARE(rows("select folio from %1", "sHojasTrabajo"), QStringList{"20240615-001-ACME"});
    QCOMPARE(rows("select folio, linea from %1", "sHTDetalles"), QStringList{"20240615-001-ACME|1"});
    // The catalogue lists the stored sheet even though its form ended with a cancel.
    QCOMPARE(browse->list()->rowCount(), 1);
  }

  // "&Borrar" asks, then removes the sheet with its lines, or leaves it whole
  // when the lines cannot be deleted; "Imprimir" needs a sheet.
  void deleteAndPrint() {
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    // The list is still empty, so no sheet is current and printing stops at the message.
    browse->printButton()->click();
    QCOMPARE(takeMessages(), QStringList{"Sistema|Favor de Seleccionar Registro Válido."});
    addSheet("20240615-001-ACME", "ACME");
    addLine("20240615-001-ACME", 1, "ACME", "01012101");
    addSheet("20240615-002-ACME", "ACME");
    addLine("20240615-002-ACME", 1, "ACME", "01012101");
    // The rows were inserted straight into the tables after the catalogue had opened, so it has to
    // read them again.
    browse->refresh();
    browse->list()->selectRow(0);
    answers_ = {false};
    browse->deleteButton()->click();
    QCOMPARE(questions_,
             QStringList{"Sistema|Esta seguro que desea borrar la hoja de trabajo 20240615-001-ACME?"});
    QCOMPARE(browse->list()->rowCount(), 2);
    answers_ = {true};
    // After the No the list still stands on its first row, so this click asks about the same sheet
    // and, with Yes, removes it.
    browse->deleteButton()->click();
    QCOMPARE(rows("select folio from %1", "sHojasTrabajo"), QStringList{"20240615-002-ACME"});
    QCOMPARE(rows("select folio from %1", "sHTDetalles"), QStringList{"20240615-002-ACME"});
    QCOMPARE(browse->list()->rowCount(), 1);

    QSqlQuery q(database_->db());
    // The test writes its own SQL here, so it needs the table's name in the database and not the
    // one in the dictionary.
    const QString lines = frameContext_->sqlTableName(QStringLiteral("sHTDetalles"));
    QFETCH_GLOBAL(Backend, backend);
    if (backend == Backend::Sqlite) {
      // SQLite holds the trigger's body in the trigger itself; raise(abort) fails the delete with
      // an error and undoes that statement.
      QVERIFY(q.exec(QStringLiteral("create trigger keep before delete on %1 begin "
                                    "select raise(abort, 'bloqueado'); end")
                         .arg(lines)));
    } else {
      // A PostgreSQL trigger calls a function, so the function has to exist before the trigger is
      // created.
      QVERIFY(
          q.exec(QStringLiteral("create function keep() returns trigger language plpgsql as "
                                "$$ begin raise exception 'bloqueado'; end $$")));
      QVERIFY(q.exec(
          QStringLiteral("create trigger keep before delete on %1 for each row execute function keep()")
              .arg(lines)));
    }
    // No row is selected by hand: after the first delete the catalogue stands on the one sheet
    // left, 002, and this click acts on it.
    answers_ = {true};
    browse->deleteButton()->click();
    QCOMPARE(takeMessages(), QStringList{"Sistema|Fue imposible borrar detalles."});
    QCOMPARE(rows("select folio from %1", "sHojasTrabajo"), QStringList{"20240615-002-ACME"});
    QCOMPARE(rows("select folio from %1", "sHTDetalles"), QStringList{"20240615-002-ACME"});
  }

  // The company entry and the tariff-line entry open their pickers on the typed value.
  void lookupsOpenTheirPickers() {
    addSheet("20240615-001-ACME", "ACME");
    addLine("20240615-001-ACME", 1, "ACME", "01012101");
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    QStringList pickers;
    onModal<UpdatesHojasTrabajo>([&pickers](UpdatesHojasTrabajo* form) {
      QString name;
      // An unknown key left in the entry opens SelectEmpresa; cancelled, the key stays.
      recordModal(&name);
      form->empresaEdit()->setText(QStringLiteral("ZZ"));
      // setText clears the modified flag, which typing would have set. Setting it and emitting
      // editingFinished stands for a user who types a key and leaves the entry.
      form->empresaEdit()->setModified(true);
      emit form->empresaEdit()->editingFinished();
      pickers << name;
      // Emptied so that the name from the first picker cannot pass for the second when no window
      // opens.
      name.clear();
      recordModal(&name);
      form->empresaButton()->click();
      pickers << name;
      QCOMPARE(form->empresaEdit()->text(), QStringLiteral("ZZ"));
      form->empresaEdit()->setText(QStringLiteral("ACME"));
      form->lines()->selectRow(0);
      onModal<UpdateHTDetalle>([&pickers](UpdateHTDetalle* line) {
        QString picker;
        recordModal(&picker);
        line->fraccionButton()->click();
        pickers << picker;
        picker.clear();
        recordModal(&picker);
        // 0101 is the beginning of both stored tariff lines but equals neither, so leaving the
        // entry opens the picker.
        line->fraccionEdit()->setText(QStringLiteral("0101"));
        line->fraccionEdit()->setModified(true);
        emit line->fraccionEdit()->editingFinished();
        pickers << picker;
        line->reject();
      });
      form->editLineButton()->click();
      form->reject();
    });
    // The only sheet is already current when the catalogue opens, so no row needs selecting.
    browse->editButton()->click();
    // In order: company typed, company button, tariff-line button, tariff line typed.
    QCOMPARE(pickers,
             (QStringList{"SelectEmpresa", "SelectEmpresa", "SelectFraccionesMex", "SelectFraccionesMex"}));
  }

  // "   CSV": the example of one ticked kind, byte for byte, written twice to
  // one name (the second replaces the first) and handed to the desktop.
  void csvExportWritesTheSheetAndOpensIt() {
    // The flags start at category 1, so the single 1 in second place ticks category 2,
    // REGNOARANCELARIAS.
    addSheet("20240615-001-ACME", "ACME", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    addLine("20240615-001-ACME", 1, "ACME", "01012101", "Revisar, etiquetado");
    addLine("20240615-001-ACME", 2, "ACME", "01012999");
    addLegend(1, "01012101", 2, "Permiso previo de importación");
    addLegend(2, "01012101", 2, "Aviso automático, SE");
    addLegend(3, "01012101", 3, "No va: otra categoría");
    addLegend(4, "01012999", 1, "No va: categoría sin marcar");
    QTemporaryDir dir;
    QList<QUrl> opened;
    // The opener only records the address and reports success, so no program starts. The hooks
    // stay in place until this function ends.
    platform::ScopedShellOpenHooks shell({[&opened](const QUrl& url) {
                                            opened << url;
                                            return true;
                                          },
                                          nullptr, [](const QString&) { return std::optional<bool>(true); }});
    BrowsesHojasTrabajo* browse = openCatalogue();
    QVERIFY(browse);
    // Accented letters are single bytes, F3 for ó and E1 for á, not UTF-8, and lines end in CR LF.
    // A field with a comma is quoted. The second legend of a line stands alone, without repeating
    // remarks, tariff line and number. In these literals a hex escape would run on through further
    // hex digits; the n and t that follow end it.
    const QByteArray expected =
        "Hoja de Trabajo:20240615-001-ACME\r\n\r\nFecha:15 Jun 24,,ACME SA DE CV\r\n\r\n"
        "Restricciones y Regulaciones No Arancelarias,Observaciones,Fraccion,Detalle\r\n\r\n"
        "Permiso previo de importaci\xf3n,\"Revisar, etiquetado\",01012101,1\r\n"
        "\"Aviso autom\xe1tico, SE\"\r\n";
    const QString chosen = dir.filePath(QStringLiteral("hoja.xls"));
    for (int pass = 0; pass < 2; ++pass) {
      onModal<QFileDialog>([&chosen](QFileDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Guardar como"));
        dialog->selectFile(chosen);
        // accept is a protected slot of QFileDialog, so it is called by name; the direct
        // connection runs it before the step returns.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
      });
      browse->csvButton()->click();
      // The ending is added to the chosen name and does not replace one: hoja.xls becomes
      // hoja.xls.csv.
      QFile file(chosen + QStringLiteral(".csv"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), expected);
    }
    // Each pass hands the file over once, so replacing an existing file opens it again.
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last().toLocalFile(), chosen + QStringLiteral(".csv"));
    QCOMPARE(takeMessages(), QStringList());
  }

 private:
  // Goes through the menu item, as a user would, and then looks for the window in the MDI area. It
  // returns null when the item is absent or disabled or no such window came up, so callers check
  // the result first. The clock is set here, before any sheet is made.
  BrowsesHojasTrabajo* openCatalogue() {
    QAction* item = frame_->menuAction(QStringLiteral("Hojas de Trabajo"));
    if (!item || !item->isEnabled()) return nullptr;
    item->trigger();
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<BrowsesHojasTrabajo*>(sub->widget())) {
        w->setClock([this] { return today_; });
        return w;
      }
    return nullptr;
  }

  // A new sheet of `empresa` numbered by the header question; the line form is
  // cancelled and the sheet form too (the header stays).
  QString numberNewSheet(BrowsesHojasTrabajo* browse, const char* empresa) {
    // Stays empty when the sheet form never shows, so the caller's comparison fails.
    QString folio;
    onModal<UpdatesHojasTrabajo>([this, &folio, empresa](UpdatesHojasTrabajo* form) {
      form->empresaEdit()->setText(QString::fromLatin1(empresa));
      // Assigning replaces what an earlier step left over, so exactly one Yes is waiting for the
      // header question.
      answers_ = {true};
      onModal<UpdateHTDetalle>([](UpdateHTDetalle* line) { line->reject(); });
      form->newLineButton()->click();
      folio = form->folio();
      form->reject();
    });
    browse->newButton()->click();
    return folio;
  }

  // Writes straight to the table, so the folio is stored as given, with no numbering or checks. A
  // failed comparison in here returns from this helper only; it is recorded, and the calling test
  // goes on.
  void addSheet(const QString& folio, const char* empresa,
                std::array<int, 10> flags = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) {
    fixture::Values v = {{"FOLIO", folio},
                         {"FECHA", platform::dayNumberFromDate(kDay)},
                         {"EMPRESA", QString::fromLatin1(empresa)}};
    // Each name pairs with the flag at its index, from category 1 to 10. The form shows the same
    // ticks with category 1 last, so the two orders must not be mixed up.
    const char* names[] = {"ANEXOSRCG",
                           "REGNOARANCELARIAS",
                           "CUOTASCOMPENSATORIAS",
                           "PRECIOESTIMADO",
                           "PERMPREVIOECONOMIA",
                           "EMPCOMERCIAL",
                           "CUPOS",
                           "IEPS",
                           "IMMEX",
                           "PROSEC"};
    for (int i = 0; i < 10; ++i) v.push_back({names[i], flags[static_cast<size_t>(i)]});
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sHojasTrabajo"), v), QString());
  }
  // Remarks are read as UTF-8, so accents in the source text survive; the keys are plain ASCII.
  void addLine(const QString& folio, int linea, const char* empresa, const char* fraccion,
               const char* obs = "") {
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sHTDetalles"),
                             {{"FOLIO", folio},
                              {"LINEA", linea},
                              {"EMPRESA", QString::fromLatin1(empresa)},
                              {"FRACCION", QString::fromLatin1(fraccion)},
                              {"OBSERVACIONES", QString::fromUtf8(obs)}}),
             QString());
  }
  // `orden` is the category that the sheet's ticks select by, 1 for ANEXOSRCG up to 10 for PROSEC.
  void addLegend(int sysId, const char* fraccion, int orden, const char* text) {
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sInformacionGeneral"),
                             {{"SYSID", sysId},
                              {"FRACCION", QString::fromLatin1(fraccion)},
                              {"TIPOOPERACION", 1},
                              {"ORDEN", orden},
                              {"LEYENDA", QString::fromUtf8(text)}}),
             QString());
  }
  // Puts the real table name in for %1 and gives one string per row, its columns trimmed and
  // joined with bars, such as "20240615-001-ACME|1". Trimming keeps padded columns from making the
  // backends differ.
  QStringList rows(const char* pattern, const char* table) {
    QSqlQuery q(database_->db());
    const QString sql =
        QString::fromLatin1(pattern).arg(frameContext_->sqlTableName(QString::fromLatin1(table)));
    // A failed query gives one row with its SQL, so it cannot be taken for an empty table where a
    // test expects no rows.
    if (!q.exec(sql)) return {QStringLiteral("failed: ") + sql};
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString().trimmed();
      out << row.join(u'|');
    }
    return out;
  }
  // Leaves the list empty, so each check covers just what was shown since the one before; a
  // message nobody checked turns up in the next comparison.
  QStringList takeMessages() { return std::exchange(messages_, {}); }

  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  QStringList questions_;
  // Replies are used up from the front, one for each question.
  std::deque<bool> answers_;
  QDate today_ = kDay;
  // Members are destroyed in reverse order, so the frame, the connection handles and the context
  // declared below go before this database.
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(WorksheetWindowsTest)
#include "worksheet_windows_qtest.moc"
