/*
 * Drives the quotation form and its line form through their widgets on each backend and compares
 * the entries, the messages and the stored rows. The forms and the tests share one data context: a
 * test prepares a table's current record there, and a form opened on it works on that same record.
 * Messages, questions and the tariff picker are replaced by the callbacks of context(), which use
 * messages_, answers_ and pick_. A modal window blocks the click that opens it, so its steps are
 * queued with onModal() beforehand and run one per window, in order.
 */
#include <deque>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/day_numbers.h"
#include "quotation/quotation_fixture.h"
#include "quotation/ui/catalogue_browse.h"
#include "quotation/ui/update_cotizacion.h"
#include "quotation/ui/update_cotizacion_partida.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

namespace {

// Imitates a user who types and leaves the entry. setText() clears the modified flag and emits no
// editingFinished, so the flag has to be set after the text and the signal sent by hand.
void type(QLineEdit* e, const QString& text) {
  e->setText(text);
  e->setModified(true);
  emit e->editingFinished();
}

// The same for the editable treaty list: the text goes into its line edit, as if typed and not
// picked from the list.
void typeTreaty(UpdateCotizacionPartida* f, const QString& name) {
  f->tipoTasa()->setEditText(name);
  f->tipoTasa()->lineEdit()->setModified(true);
  emit f->tipoTasa()->lineEdit()->editingFinished();
}

}  // namespace

// The quotation form and its line form on SQLite and PostgreSQL, offscreen.
class UpdateCotizacionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    const QString error = fixture::build(database_->db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    reporter_ = std::make_shared<data::RecordingErrorReporter>();
    data_->setReporter(reporter_);
    // The same test object runs every test, so leftovers of the last one must go.
    messages_.clear();
    answers_.clear();
    modals_.clear();
  }

  void cleanup() {
    // The data context goes first because it works on the database's connection.
    data_.reset();
    database_.reset();
  }

  void lineFormLooksUpTheRates() {
    // Three stored lines make the new one number 4 in the heading. The form is handed no quotation
    // number: it takes it from the sCotizaciones record this call leaves in the shared context.
    startQuotation("20240305-001-ACME", 3);
    // Empties the line record, so the new line does not start from values of another one.
    data_->table("sCotizacionPartida").clear();
    UpdateCotizacionPartida f(context(), forms::RequestInsert);
    QCOMPARE(f.heading()->text(), QString::fromUtf8("Cotización: 20240305-001-ACME   Partida: 4"));
    QCOMPARE(f.tasaDta()->count(), 3);

    // With its dots the text has ten characters, so it fails the check for eight digits before any
    // lookup.
    type(f.fraccion(), "0101.21.01");
    QCOMPARE(messages_,
             QStringList{QString::fromUtf8("Sistema|Favor de capturar una fracción de 8 dígitos.")});
    messages_.clear();
    // Well formed but unknown: the form says so and empties the entry.
    type(f.fraccion(), "01019999");
    QCOMPARE(
        messages_,
        QStringList{QString::fromUtf8("Sistema|No existe esa fracción, selecciona una Fracción Valida")});
    QCOMPARE(f.fraccion()->text(), QString());
    messages_.clear();

    type(f.fraccion(), "01012101");
    QVERIFY(messages_.isEmpty());
    QCOMPARE(f.tasaImpo()->text(), QString("10.0000"));
    QCOMPARE(f.especifico()->text(), QString("0.5000"));
    QCOMPARE(f.tasaIeps()->text(), QString("8.0000"));
    // The IEPS entry and its label are enabled because this tariff line has an IEPS rate; for a
    // line whose rate is 0 they are disabled, as checked further down.
    QVERIFY(f.tasaIeps()->isEnabled() && f.tasaIepsPrompt()->isEnabled());
    QVERIFY(f.tasaImpo()->isReadOnly());

    struct Treaty {
      const char* name;
      const char* rate;
      // Whether the form must report that no treaty exists. The rate then falls back to the
      // general 10.0000.
      bool missing;
    } treaties[] = {{"USA", "0.0000", false},   {"Japon", "3.5000", false},     {"General", "10.0000", false},
                    {"Chile", "10.0000", true}, {"Nicaragua", "10.0000", true}, {"Peru", "10.0000", true},
                    {"Japon", "3.5000", false}};
    // The cases run one after another on the same form. Ending on "Japon" matters: the next check
    // expects the treaty to outlast a newly typed tariff line.
    for (const Treaty& t : treaties) {
      typeTreaty(&f, t.name);
      QCOMPARE(f.tasaImpo()->text(), QString(t.rate));
      QVERIFY2(messages_.size() == (t.missing ? 1 : 0),
               qPrintable(QString(t.name) + ": " + messages_.join(';')));
      QCOMPARE(messages_,
               t.missing ? QStringList{QString::fromUtf8("Sistema|No existe ningún tratado con ese país.")}
                         : QStringList());
      messages_.clear();
    }

    type(f.fraccion(), "01012999");
    QCOMPARE(f.tasaImpo()->text(), QString("15.0000"));
    QCOMPARE(f.tipoTasa()->currentText(), QString("Japon"));  // typing keeps the treaty
    QCOMPARE(f.tasaIeps()->text(), QString("0.0000"));
    QVERIFY(!f.tasaIeps()->isEnabled() && !f.tasaIepsPrompt()->isEnabled());
    messages_.clear();

    // The lookup button puts the picked line and resets the treaty.
    pick_ = "01012101";
    // The picker callback puts pick_ into the sFracciones record and reports completion, so no
    // window opens here.
    f.fraccionButton()->click();
    QCOMPARE(f.fraccion()->text(), QString("01012101"));
    QCOMPARE(f.tipoTasa()->currentText(), QString("General"));
    QCOMPARE(f.tasaIeps()->text(), QString("8.0000"));

    // A manual rate survives "Guardar"; the specific duty and IEPS come from the tables.
    f.tasaManual()->click();
    QVERIFY(!f.tasaImpo()->isReadOnly());
    f.tasaImpo()->setText("12.5");
    // Must not be stored: the row read back below has 0.5, the value from the tables.
    f.especifico()->setText("99");
    f.valor()->setText("1000");
    f.tasaDta()->setEditText("8 al millar");
    f.saveButton()->click();
    QCOMPARE(f.response(), int(forms::ResponseCompleted));
    // The manual rate is kept as 12.5 and its tick as 1. rows() strips trailing zeros, so one
    // expected text serves both databases.
    QCOMPARE(rows("select partida, fraccion, tasaimpo, especifico, tasaieps, tlc, tasamanual, tasadta from "
                  "scotizacionpartida where partida = 4"),
             QStringList{"4|01012101|12.5|0.5|8|General|1|8 al millar"});

    // Clearing the tick takes the general rate back.
    data::Table& line = data_->table("sCotizacionPartida");
    line.clear();
    line.setValue("IDCOTIZACION", "20240305-001-ACME");
    line.setValue("PARTIDA", 4);
    // tryFetch() looks the line up by the key fields set just before; the form for changes then
    // works on the record it loaded.
    QVERIFY(line.open() && line.tryFetch("SCOTPART:PK_COTPARTIDA"));
    UpdateCotizacionPartida change(context(), forms::RequestChange);
    QCOMPARE(change.tasaImpo()->text(), QString("12.5000"));
    // The line was stored with the tick, so this click removes it.
    change.tasaManual()->click();
    QCOMPARE(change.tasaImpo()->text(), QString("10.0000"));
    QVERIFY(change.tasaImpo()->isReadOnly());
    line.close();
  }

  void companiesComeWhileTheFormIsInUse() {
    // SQLite cannot hold one table: a held database would hold the form's own reads too.
    if (database_->backend() != Backend::Postgres) QSKIP("a table held by another station needs PostgreSQL");
    data_->table("sCotizaciones").clear();
    // Holds the company table so that the form's background read cannot finish. That gives a sure
    // moment in which the form is open and busy with its list still empty.
    test::ReadBlocker blocker(*database_, "sEmpresas");
    QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
    UpdateCotizacion f(context(), forms::RequestInsert);
    QVERIFY(f.busy());
    QCOMPARE(f.empresa()->count(), 0);
    f.empresa()->lineEdit()->setText("BE");  // typed before the list comes
    f.empresa()->lineEdit()->setModified(true);
    blocker.release();
    QVERIFY(test::eventually([&] { return !f.busy(); }));
    QCOMPARE(f.empresa()->count(), 2);
    QCOMPARE(f.empresa()->itemText(1), QString("BETA"));
    // Filling the list must neither complete "BE" to "BETA" nor replace it with the first company.
    QCOMPARE(f.empresa()->currentText(), QString("BE"));
    // The flag tells a typed text from one set by the program, so the arrival of the list must not
    // clear it.
    QVERIFY(f.empresa()->lineEdit()->isModified());
    QVERIFY(messages_.isEmpty());
  }

  void quotationFormDefaultsChecksAndInfo() {
    data_->table("sCotizaciones").clear();
    UpdateCotizacion f(context(), forms::RequestInsert);
    QCOMPARE(f.windowTitle(), QString::fromUtf8("Agregar Cotización "));
    QCOMPARE(f.entry(QString::fromUtf8("PREVALIDACIÓN"))->text(), QString("290.0000"));
    QVERIFY(f.prevalidar()->isChecked());
    QCOMPARE(f.ivaRate()->count(), 5);
    QVERIFY(!f.deleteLineButton()->isEnabled());

    // Line checks, in order.
    f.newLineButton()->click();
    // The click before this one had no company and stopped at that check. Setting the company lets
    // the second click get as far as the exchange rate.
    f.empresa()->setEditText("ACME");
    // setEditText() does not signal the end of an edit, so the record gets the company by hand.
    data_->table("sCotizaciones").setValue("EMPRESA", "ACME");
    f.newLineButton()->click();
    QCOMPARE(messages_, (QStringList{"Sistema|Por favor capture la empresa",
                                     "Cotizador|Necesitas capturar el tipo de cambio!"}));
    messages_.clear();
    // "&Aceptar" checks, in order.
    f.empresa()->setEditText("");
    f.acceptButton()->click();
    f.empresa()->setEditText("BETA");
    // Index -1 leaves no currency chosen. Each correction here removes one obstacle, so the next
    // click shows the next check in line.
    f.moneda()->setCurrentIndex(-1);
    f.acceptButton()->click();
    f.moneda()->setCurrentText("Dolares");
    f.acceptButton()->click();
    QCOMPARE(messages_,
             (QStringList{"Sistema|Favor de capturar la empresa.", "Sistema|Por favor capture la moneda",
                          "Sistema|Favor de capturar el tipo de cambio."}));
    messages_.clear();

    // Choosing a company copies its defaults and recomputes.
    f.empresa()->setEditText("ACME");
    // Called directly, since setting the text by program is not a choice from the list.
    f.companyChosen();
    QCOMPARE(f.moneda()->currentText(), QString("Euros"));
    QCOMPARE(f.foreignCurrency()->text(), QString("Euros"));
    QCOMPARE(f.entry("TIPOCAMBIO")->text(), QString("17.1234"));
    QCOMPARE(f.entry("OTROS")->text(), QString("12.5000"));
    QCOMPARE(f.fee()->text(), QString("MEDIO"));
    QCOMPARE(f.feeType()->text(), QString("Porcentaje"));
    QCOMPARE(f.note()->text(), QString("GENERAL"));
    QCOMPARE(f.ivaRate()->currentData().toInt(), 16);
    QCOMPARE(f.amount("TOTALIMPO")->text(), QString("302.5000"));  // otros + prevalidación
    QVERIFY(messages_.isEmpty());

    for (int i = 0; i < 3; ++i) f.infoButton(i)->click();
    QCOMPARE(messages_,
             (QStringList{"Calculo del IGIE|IGIE= VA * ADV ",
                          QString::fromUtf8("Calculo del DTA|DTA= VA * (Cuota Fija ó 8 al millar ó 1.76 "
                                            "al millar ó Exenta). "),
                          "Calculo del IVA|IVA= (VA + IGI +DTA) *  (Porcentaje IVA). "}));
    QCOMPARE(f.infoButton(1)->toolTip(), QString::fromUtf8("Información del calculo del IGIE"));
    messages_.clear();

    // The fee lookup: the picker on the entry's value, then the computation.
    onModal([](QWidget* w) {
      auto* browse = w->findChild<CatalogueBrowse*>();
      QVERIFY(browse);
      // The check that follows needs the rows in place, because the picker marks the row of the
      // entry's value only once they are read.
      QVERIFY(test::eventually([&] { return !browse->busy(); }));  // the rows are read in the background
      QCOMPARE(browse->keyAt(browse->list()->currentRow()), QString("MEDIO"));
      browse->list()->selectRow(0);
      browse->chooseButton()->click();
    });
    // Does not return until the picker closes; the step queued above selects the first row, FIJO,
    // and closes it.
    f.findChild<QPushButton*>("feeLookup")->click();
    QCOMPARE(f.fee()->text(), QString("FIJO"));
    QCOMPARE(f.entry("TOTALHONORARIOS")->text(), QString("1.0005"));
    // A note key that is not there opens the note picker; "&Cerrar" keeps the focus on it.
    onModal([](QWidget* w) { w->findChild<CatalogueBrowse*>()->closeButton()->click(); });
    // The unknown key stays in the entry after the picker is closed without a choice, so the user
    // can correct it.
    type(f.note(), "NADA");
    QCOMPARE(f.note()->text(), QString("NADA"));
    // An empty queue shows that the note picker did open and its step was taken.
    QVERIFY(modals_.empty());
  }

  void refusedHeaderInsertOpensNoLineForm() {
    QSqlQuery q(database_->db());
    // Both triggers make the database refuse each new header. SQLite raises the error in the
    // trigger itself, while PostgreSQL needs a function for it.
    if (database_->backend() == Backend::Sqlite) {
      QVERIFY(q.exec(
          "CREATE TRIGGER refuse BEFORE INSERT ON sCotizaciones BEGIN SELECT RAISE(ABORT, 'no'); END"));
    } else {
      QVERIFY(
          q.exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ "
                 "LANGUAGE plpgsql"));
      QVERIFY(q.exec(
          "CREATE TRIGGER refuse BEFORE INSERT ON scotizaciones FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    data_->table("sCotizaciones").clear();
    UpdateCotizacion f(context(), forms::RequestInsert);
    fillPesosHeader(f);
    // Says yes to the question the form asks before it stores the header for a first line.
    answers_ = {true};
    f.newLineButton()->click();
    QCOMPARE(messages_, QStringList{"Sistema|Error al autonumerar"});
    // The request stays an insert because no header was stored.
    QCOMPARE(f.request(), int(forms::RequestInsert));
    QVERIFY(modals_.empty());
  }

  void twoLinesThroughTheLineFormGiveThePesosTotals() {
    data_->table("sCotizaciones").clear();
    UpdateCotizacion f(context(), forms::RequestInsert);
    fillPesosHeader(f);
    answers_ = {true};
    // The line form opens again after each saved line, so three steps are queued for a single
    // click: two lines are saved and the third form is cancelled to end the series.
    onModal([](QWidget* w) {
      auto* line = qobject_cast<UpdateCotizacionPartida*>(w);
      QVERIFY(line);
      type(line->fraccion(), "01012999");
      line->tasaManual()->click();
      line->tasaImpo()->setText("10");
      line->valor()->setText("1000");
      line->tasaDta()->setEditText("8 al millar");
      line->saveButton()->click();
    });
    onModal([](QWidget* w) {
      auto* line = qobject_cast<UpdateCotizacionPartida*>(w);
      QVERIFY(line);
      type(line->fraccion(), "01013001");
      line->valor()->setText("2000");
      line->tasaDta()->setEditText("Cuota Fija");
      line->saveButton()->click();
    });
    onModal([](QWidget* w) { qobject_cast<UpdateCotizacionPartida*>(w)->cancelButton()->click(); });
    // Returns after the third line form is closed, with all queued steps done.
    f.newLineButton()->click();
    QVERIFY(modals_.empty());
    // Storing the first line needs a stored header, so the form has turned from inserting to
    // changing the quotation.
    QCOMPARE(f.request(), int(forms::RequestChange));
    QCOMPARE(f.lines()->rowCount(), 2);
    QVERIFY(f.deleteLineButton()->isEnabled());
    // The figures tie together. The base is 3000 + 100 + 50 = 3150. IVA is (3150 + 422.50 + 416) *
    // 0.16 = 638.16. TOTALIMPO is 422.50 + 168 + 416 + 638.16 + 290 = 1934.66. IVAAA is (100 + 50
    // + 20 + 15.75) * 0.16 = 29.72. TOTAL adds 185.75, 29.72 and 10 + 20 to TOTALIMPO, giving
    // 2180.13.
    const std::pair<const char*, const char*> expected[] = {{"VALORMERCANCIA", "3000.0000"},
                                                            {"IGIE", "422.5000"},
                                                            {"IEPS", "168.0000"},
                                                            {"DTA", "416.0000"},
                                                            {"IVA", "638.1600"},
                                                            {"TOTALIMPO", "1934.6600"},
                                                            {"IVAAA", "29.7200"},
                                                            {"TOTAL", "2180.1300"},
                                                            {"LOC:TOTALIMPO", "3150.00000"}};
    for (const auto& [field, value] : expected) {
      // Some totals are shown as labels and others as entries; amount() gives null for a field
      // that has no label.
      QLabel* shown = f.amount(field);
      const QString text = shown ? shown->text() : f.entry(field)->text();
      QCOMPARE(text, QString(value));
    }
    QCOMPARE(f.entry("TOTALHONORARIOS")->text(), QString("15.7500"));

    // Follow-up steps: added once, toggled by a double click.
    f.followUpButton()->click();
    // The second click must add nothing: two steps remain, not four.
    f.followUpButton()->click();
    QCOMPARE(f.steps()->rowCount(), 2);
    f.toggleStep(1);
    QCOMPARE(f.steps()->item(1, 0)->checkState(), Qt::Checked);

    // "&Aceptar" stores the header with its totals.
    messages_.clear();
    f.acceptButton()->click();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QCOMPARE(f.response(), int(forms::ResponseCompleted));
    // The number is built on saving and ends in a counter and the company.
    const QString number = data_->table("sCotizaciones").clipped("NUMCOTIZACION");
    QVERIFY(number.endsWith("-001-BETA"));
    QCOMPARE(rows("select total, igie from scotizaciones"), QStringList{"2180.13|422.5"});

    // Deleting line 1 renumbers line 2 and recomputes.
    data::Table& head = data_->table("sCotizaciones");
    // The record still holds the number of the quotation just accepted, which serves as the key.
    QVERIFY(head.tryFetch("SCTS:PKNUMCOTIZACION"));
    UpdateCotizacion change(context(), forms::RequestChange);
    QCOMPARE(change.windowTitle(), QString::fromUtf8("Editar Cotización ") + number);
    change.lines()->selectRow(0);
    change.deleteLineButton()->click();
    QCOMPARE(change.lines()->rowCount(), 1);
    QCOMPARE(change.lines()->item(0, 0)->text(), QString("1"));
    QCOMPARE(change.lines()->item(0, 1)->text(), QString("01013001"));
    QCOMPARE(change.amount("VALORMERCANCIA") ? change.amount("VALORMERCANCIA")->text()
                                             : change.entry("VALORMERCANCIA")->text(),
             QString("2000.0000"));
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = data_;
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + "|" + text;
    };
    c.askQuestion = [this](QWidget*, const QString&, const QString&) {
      // Without a prepared answer the reply is no, so a test must queue a yes for each question it
      // wants to pass.
      if (answers_.empty()) return false;
      const bool a = answers_.front();
      answers_.pop_front();
      return a;
    };
    c.pickTariffLine = [this](QWidget*) {
      // Leaves the picked key in the shared sFracciones record, the one place the form can get it
      // from, as the callback returns just a response code.
      data::Table& t = data_->table("sFracciones");
      t.setValue("FRACCION", pick_);
      return int(forms::ResponseCompleted);
    };
    return c;
  }

  // Runs `act` on the next modal window that opens.
  void onModal(std::function<void(QWidget*)> act) {
    modals_.push_back(std::move(act));
    // Starts polling for the first step alone; with more steps queued a poll is already running,
    // and armModal() continues by itself.
    if (modals_.size() == 1) armModal();
  }
  void armModal() {
    // Tries again on each turn of the event loop until a modal window is up. Passing `this` as
    // context drops a pending call if the test object goes.
    QTimer::singleShot(0, this, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // A window that already had its step may still be the active one while it closes; the next
      // step must wait for a different one.
      if (!w || w == last_) {
        armModal();
        return;
      }
      last_ = w;
      auto act = std::move(modals_.front());
      modals_.pop_front();
      // Armed before the step runs, because a step that opens a further modal window blocks until
      // that window closes, and the next step must be able to run meanwhile.
      if (!modals_.empty()) armModal();
      act(w);
    });
  }

  // Stores a header with `lines` lines directly in the database and then loads the header into the
  // shared context, as a line form expects to find it.
  void startQuotation(const QString& number, int lines) {
    QVERIFY(fixture::insert(database_->db(), "sCotizaciones",
                            {{"NUMCOTIZACION", number},
                             {"FECHA", platform::dayNumberFromDate(QDate(2024, 3, 5))},
                             {"EMPRESA", QStringLiteral("ACME")},
                             {"MONEDA", QStringLiteral("Pesos")}})
                .isEmpty());
    for (int p = 1; p <= lines; ++p)
      QVERIFY(
          fixture::insert(database_->db(), "sCotizacionPartida",
                          {{"IDCOTIZACION", number}, {"PARTIDA", p}, {"VALORMERCANCIA", QStringLiteral("1")}})
              .isEmpty());
    data::Table& head = data_->table("sCotizaciones");
    head.clear();
    head.setValue("NUMCOTIZACION", number);
    QVERIFY(head.open() && head.tryFetch("SCTS:PKNUMCOTIZACION"));
    // Closing ends the use of the table; the fetched values stay in the record, from which the
    // line form reads the quotation number.
    head.close();
  }

  // The pesos quotation of the computation's first example, on company BETA (no defaults).
  void fillPesosHeader(UpdateCotizacion& f) {
    f.empresa()->setEditText("BETA");
    // Must come before the entries are filled, since choosing a company copies its defaults and
    // recomputes.
    f.companyChosen();
    f.moneda()->setCurrentText("Pesos");
    const std::pair<const char*, const char*> values[] = {
        {"TIPOCAMBIO", "1"}, {"FLETES", "100"},  {"INCREMENTABLES", "50"},
        {"BODEGA", "10"},    {"FLETESCA", "20"}, {"SERVICIOSCOMPLEMENTARIOS", "100"},
        {"GASTOS", "50"},    {"FLETEAA", "20"}};
    for (const auto& [field, value] : values) f.entry(field)->setText(value);
    // Looks the rate up by its value and not by position, so the order of the list does not
    // matter.
    f.ivaRate()->setCurrentIndex(f.ivaRate()->findData(16));
    f.ivaAaRate()->setCurrentIndex(f.ivaAaRate()->findData(16));
    f.fee()->setText("MEDIO");
    // Drops what the preparation may have shown, so a test sees the messages of its own steps.
    messages_.clear();
  }

  QStringList rows(const QString& sql) {
    QSqlQuery q(database_->db());
    // The database's error becomes the only row, so a failed query shows its reason in the
    // comparison.
    if (!q.exec(sql)) return {q.lastError().text()};
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) {
        QString v = q.value(i).toString().trimmed();
        // Brings numbers to one form whatever decimals the driver returns: "12.5000" becomes
        // "12.5" and "8.00" becomes "8". Texts without a point, such as the key "01012101", stay
        // untouched.
        if (v.contains('.') && !v.contains(' ')) {
          while (v.endsWith('0')) v.chop(1);
          if (v.endsWith('.')) v.chop(1);
        }
        row << v;
      }
      out << row.join('|');
    }
    return out;
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::shared_ptr<data::RecordingErrorReporter> reporter_;
  QStringList messages_;
  std::deque<bool> answers_;
  std::deque<std::function<void(QWidget*)>> modals_;
  // Turns null when the window is deleted, so a later window at the same address is not taken for
  // the old one.
  QPointer<QWidget> last_;
  // The tariff key the next use of the lookup button will pick.
  QString pick_;
};

QTEST_MAIN(UpdateCotizacionTest)
#include "update_cotizacion_qtest.moc"
