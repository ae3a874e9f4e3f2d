/*
 * Runs the quotation window on prepared tables, clicks its buttons and then reads the widgets,
 * tables and files to see what happened. Each test adds its rows first and then calls open, which
 * shows the window and waits for its list. The window's callbacks lead back into the test object:
 * messages and questions are recorded as "title|text", answers_ supplies the replies in order, and
 * mails_ keeps each mail request in place of a mail window. The report's own dialogs are answered
 * and recorded by dialogs_ in the same way.
 */
#include <deque>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/report/ui/progress_window.h"
#include "output/report_fixtures.h"
#include "quotation/quotation_list.h"
#include "quotation/quotation_store.h"
#include "quotation/report_fixture.h"
#include "quotation/ui/vent_cotizador.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

namespace {

// A mail request with its optional fields flattened to plain values. toGiven keeps the one
// difference that matters here: a recipient that was passed but is empty gives to "" with toGiven
// true, while one that was not passed gives "" with false.
struct MailCall {
  QString to;
  bool toGiven = false;
  QString subject;
  QStringList attachments;
};

// Presses Cancel of the next progress window as soon as it shows.
class CancelProgress : public QObject {
 public:
  // Installed on the application, the filter sees the events of a window that does not exist yet
  // when it is set up. The click is queued, so it runs from the event loop after the Show event
  // has been handled, and it is dropped if the button is destroyed first. Returning false lets the
  // event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* w = qobject_cast<report::ProgressWindow*>(watched))
        QMetaObject::invokeMethod(w->cancelButton(), &QPushButton::click, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

// The quotation window on SQLite and PostgreSQL, offscreen.
class VentCotizadorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(fixture::build(database_->db()), QString());
    QCOMPARE(fixture::addLegends(database_->db()), QString());
    // The company deletes count and block rows of this table, so it has to exist before a window
    // opens.
    data::DataContext maker(data::orvekDictionary(), database_->db());
    QCOMPARE(tariff::fixture::createTable(maker, QStringLiteral("sNumPartesXEmpresa")), QString());
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    data_->setReporter(std::make_shared<data::RecordingErrorReporter>());
    program_ = std::make_unique<test::ProgramFolder>();
    QVERIFY(program_->isValid());
    // Qt Test runs all functions and backends on one object, so whatever an earlier test recorded
    // or left unanswered would otherwise leak into the next.
    messages_.clear();
    questions_.clear();
    answers_.clear();
    mails_.clear();
  }

  void cleanup() {
    // The window goes first because it uses the data context and points to dialogs_; the context
    // goes before the database it was built on.
    window_.reset();
    data_.reset();
    database_.reset();
    program_.reset();
  }

  // The rows are inserted out of order on purpose. Two share the date 20240305, so the list must
  // also sort the running number downwards: 002-B stands above 001-A.
  void newestFirstAndTheLocatorLandsOnTheNewestOfADate() {
    for (const char* n : {"20240305-001-A", "20240304-001-ACME", "20240305-002-B", "20240306-001-BETA"})
      QCOMPARE(fixture::addQuotation(database_->db(), n, "ACME"), QString());
    VentCotizador* w = open();
    QCOMPARE(column(w, 0),
             (QStringList{"20240306-001-BETA", "20240305-002-B", "20240305-001-A", "20240304-001-ACME"}));
    // The date column is not derived from the number: row 0 is 20240306-001-BETA and still shows
    // 05 Mar 24.
    QCOMPARE(w->quotations()->item(0, 1)->text(), QStringLiteral("05 Mar 24"));
    QVERIFY(w->quotations()->isColumnHidden(int(QuotationColumn::Total)));
    QVERIFY(!w->quotations()->isColumnHidden(int(QuotationColumn::ValorMercancia)));
    // The typed date matches two rows; the locator stops at the upper one, 002-B.
    QTest::keyClicks(w->quotationLocator(), QStringLiteral("20240305"));
    QCOMPARE(w->currentNumber(), QStringLiteral("20240305-002-B"));
    // The companies in key order, typing positions on the key.
    QCOMPARE(w->companies()->item(0, 0)->text(), QStringLiteral("ACME"));
    // A lower-case letter finds the upper-case key BETA.
    QTest::keyClicks(w->companyLocator(), QStringLiteral("b"));
    QCOMPARE(w->currentCompany(), QStringLiteral("BETA"));
  }

  void theSummaryOfTheDollarQuotation() {
    // The computation's dollar example, computed and stored through the quotation layer.
    const QString number = QStringLiteral("20240305-001-ACME");
    QCOMPARE(fixture::addQuotation(database_->db(), number, QStringLiteral("ACME"),
                                   {{"MONEDA", QStringLiteral("Dolares")},
                                    {"TIPOCAMBIO", QStringLiteral("17.1234")},
                                    {"FLETES", QStringLiteral("100")},
                                    {"BODEGA", QStringLiteral("12.5")},
                                    {"APLICARCAMBIOCOMERCIAL", 1},
                                    {"TCAMBIOEXTRANJERO", QStringLiteral("17.5")},
                                    {"TASAIVA", 16},
                                    {"TASAIVAAA", 16},
                                    {"HONORARIOS", QStringLiteral("MEDIO")}}),
             QString());
    QCOMPARE(fixture::addLine(database_->db(), number, 1, "01012101",
                              {{"VALORMERCANCIA", QStringLiteral("300")},
                               {"TASAIMPO", QStringLiteral("7")},
                               {"ESPECIFICO", QStringLiteral("1.2345")},
                               {"TASAIEPS", QStringLiteral("3")}}),
             QString());
    // recalculate works on the record held by head, so the row is fetched by its number first, and
    // the results reach the window only through the put that follows.
    data::Table& head = data_->table(QStringLiteral("sCotizaciones"));
    QVERIFY(head.open());
    head.setValue(QStringLiteral("NUMCOTIZACION"), number);
    QVERIFY(head.tryFetch(QStringLiteral("SCTS:PKNUMCOTIZACION")));
    QVERIFY(recalculate(*data_, head.record()).ok());
    QVERIFY(head.put().ok());
    head.close();
    // A quotation without IEPS, newer.
    QCOMPARE(fixture::addQuotation(database_->db(), "20240306-001-BETA", "BETA"), QString());

    VentCotizador* w = open();
    // The newest quotation is current as soon as the window opens, so the summary shows BETA
    // without a selection.
    QCOMPARE(w->currentNumber(), QStringLiteral("20240306-001-BETA"));
    // isHidden reports the widget's own state, whereas isVisible would also depend on its parents
    // being shown.
    QVERIFY(w->summaryPrompt(QStringLiteral("IEPS:"))->isHidden());
    QVERIFY(w->summaryValue(QStringLiteral("IEPS:"))->isHidden());
    // Row 1 is the dollar quotation, one place below the newer BETA. The expected figures can be
    // followed by hand: 12.5 × 17.5 = 218.75 for the foreign account, and 3 % of (300 + 100) ×
    // 17.1234 = 6849.36 gives 205.48 for IEPS.
    w->quotations()->selectRow(1);
    QCOMPARE(w->summaryValue(QStringLiteral("Cta. Extranjero:"))->text(), QStringLiteral("218.75"));
    QCOMPARE(w->summaryValue(QStringLiteral("Total:"))->text(), QStringLiteral("2188.17"));
    QCOMPARE(w->summaryValue(QStringLiteral("IEPS:"))->text(), QStringLiteral("205.48"));
    QVERIFY(!w->summaryPrompt(QStringLiteral("IEPS:"))->isHidden());
  }

  void aQuotationDeleteTakesItsStepsAndLines() {
    addQuotationWithChildren(QStringLiteral("20240305-001-ACME"));
    addQuotationWithChildren(QStringLiteral("20240305-002-BETA"));
    VentCotizador* w = open();
    selectQuotation(w, QStringLiteral("20240305-001-ACME"));
    // The first click is answered No and must leave one header, two lines and two steps; the
    // second, answered Yes, must remove them all. The BETA quotation, built the same way, shows
    // that the delete is limited to one number.
    answers_ = {false};
    w->button(QStringLiteral("cotizacionBorrar"))->click();
    QCOMPARE(questions_, QStringList{"Sistema|Desea borrar la cotización?"});
    QCOMPARE(counts("20240305-001-ACME"), (QList<int>{1, 2, 2}));

    answers_ = {true};
    w->button(QStringLiteral("cotizacionBorrar"))->click();
    QVERIFY(messages_.isEmpty());
    QCOMPARE(counts("20240305-001-ACME"), (QList<int>{0, 0, 0}));
    QCOMPARE(counts("20240305-002-BETA"), (QList<int>{1, 2, 2}));
    // The list is loaded again after a delete, so its rows are read only once it is ready.
    QTRY_VERIFY(w->listReady());
    QCOMPARE(column(w, 0), QStringList{"20240305-002-BETA"});
  }

  void aRefusedLineDeleteDeletesNothing() {
    addQuotationWithChildren(QStringLiteral("20240305-001-ACME"));
    // The trigger stops the delete at the lines. Counts that stay at {1, 2, 2} show that the
    // header and the steps survive as well, whatever had already been deleted when the refusal
    // came.
    refuseDeletesOn(QStringLiteral("sCotizacionPartida"), QStringLiteral("partidas bloqueadas"));
    VentCotizador* w = open();
    answers_ = {true};
    w->button(QStringLiteral("cotizacionBorrar"))->click();
    QCOMPARE(messages_.size(), 1);
    // Only the start of the message is fixed; the database adds its own wording around the
    // trigger's text, which differs between backends.
    QVERIFY2(messages_[0].startsWith(
                 QStringLiteral("Sistema|No se pudo borrar las partidas de la cotización. Error: ")),
             qPrintable(messages_[0]));
    QVERIFY(messages_[0].contains(QStringLiteral("partidas bloqueadas")));
    QCOMPARE(counts("20240305-001-ACME"), (QList<int>{1, 2, 2}));
  }

  void aCompanyDeleteLeavesItsQuotations() {
    // The quotation belongs to ACME and has to outlive it: deleting a company takes its defaults
    // and part numbers, but no quotations.
    addQuotationWithChildren(QStringLiteral("20240305-001-ACME"));
    addPart(QStringLiteral("ACME"), QStringLiteral("P-1"));
    addPart(QStringLiteral("BETA"), QStringLiteral("P-2"));
    VentCotizador* w = open();
    QCOMPARE(w->currentCompany(), QStringLiteral("ACME"));
    answers_ = {false};
    w->button(QStringLiteral("empresaBorrar"))->click();
    QCOMPARE(questions_, QStringList{"Sistema|Esta seguro que desea borrar la empresa ACME?"});
    QCOMPARE(companyCounts("ACME"), (QList<int>{1, 1, 1}));

    answers_ = {true};
    w->button(QStringLiteral("empresaBorrar"))->click();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QCOMPARE(companyCounts("ACME"), (QList<int>{0, 0, 0}));
    // BETA has no defaults row in the fixture, hence the 0 in the middle; its company row and its
    // part must stay.
    QCOMPARE(companyCounts("BETA"), (QList<int>{1, 0, 1}));
    QCOMPARE(counts("20240305-001-ACME"), (QList<int>{1, 2, 2}));
    QCOMPARE(w->companies()->rowCount(), 1);
    QTRY_VERIFY(w->listReady());
    QCOMPARE(column(w, 0), QStringList{"20240305-001-ACME"});
  }

  void aRefusedPartDeleteDeletesNothing() {
    addPart(QStringLiteral("ACME"), QStringLiteral("P-1"));
    // The refusal comes from the parts table, so {1, 1, 1} at the end also proves that the company
    // and its defaults were kept.
    refuseDeletesOn(QStringLiteral("sNumPartesXEmpresa"), QStringLiteral("partes bloqueadas"));
    VentCotizador* w = open();
    answers_ = {true};
    w->button(QStringLiteral("empresaBorrar"))->click();
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(
                 QStringLiteral("Sistema|No se pudieron borrar las partes de la empresa. Error: ")),
             qPrintable(messages_[0]));
    QVERIFY(messages_[0].contains(QStringLiteral("partes bloqueadas")));
    QCOMPARE(companyCounts("ACME"), (QList<int>{1, 1, 1}));
  }

  void mailWritesThePdfAndCallsTheMailWindowWithTheCompanysAddress() {
    // The trailing blanks must be gone from the recipient in the request. The null string stored
    // for BETA stands for a company without an address.
    setMail(QStringLiteral("ACME"), QStringLiteral("a@acme.mx   "));
    setMail(QStringLiteral("BETA"), QString());
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-001-ACME", "ACME"), QString());
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-002-BETA", "BETA"), QString());
    // The slash in this number must become an underscore, giving ".._X.pdf". Used unchanged, the
    // name would lead from "PDFs" up to X.pdf in the program folder, and the last check of this
    // test shows that no such file appears.
    QCOMPARE(fixture::addQuotation(database_->db(), "../X", "ACME"), QString());
    VentCotizador* w = open();

    selectQuotation(w, QStringLiteral("20240305-001-ACME"));
    w->button(QStringLiteral("correo"))->click();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    const QString file = QDir(program_->path()).filePath(QStringLiteral("PDFs/20240305-001-ACME.pdf"));
    QCOMPARE(mails_.size(), size_t(1));
    QVERIFY(mails_[0].toGiven);
    QCOMPARE(mails_[0].to, QStringLiteral("a@acme.mx"));
    QCOMPARE(mails_[0].subject, QStringLiteral("Cotización a: ACME"));
    QCOMPARE(mails_[0].attachments, QStringList{file});
    QVERIFY(output::test::pdfText(file).contains(QStringLiteral("20240305-001-ACME")));

    // A company without e-mail after a send to another address: empty recipient.
    selectQuotation(w, QStringLiteral("20240305-002-BETA"));
    w->button(QStringLiteral("correo"))->click();
    // The request for BETA must carry an empty recipient and not omit it, so that the address of
    // the previous mail is not offered again.
    QCOMPARE(mails_.size(), size_t(2));
    QVERIFY(mails_[1].toGiven);
    QCOMPARE(mails_[1].to, QString());
    QCOMPARE(mails_[1].subject, QStringLiteral("Cotización a: BETA"));

    // A number that names a folder stays in "PDFs".
    selectQuotation(w, QStringLiteral("../X"));
    w->button(QStringLiteral("correo"))->click();
    QCOMPARE(mails_.size(), size_t(3));
    QCOMPARE(mails_[2].attachments,
             QStringList{QDir(program_->path()).filePath(QStringLiteral("PDFs/.._X.pdf"))});
    QVERIFY(QFileInfo::exists(mails_[2].attachments[0]));
    QVERIFY(!QFileInfo::exists(QDir(program_->path()).filePath(QStringLiteral("X.pdf"))));
  }

  void aFolderInTheWayOrACancelMailsNothing() {
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-001-ACME", "ACME"), QString());
    // A directory with the PDF's name makes writing the file fail on every platform.
    QVERIFY(QDir(program_->path()).mkpath(QStringLiteral("PDFs/20240305-001-ACME.pdf")));
    VentCotizador* w = open();
    w->button(QStringLiteral("correo"))->click();
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(QStringLiteral("Sistema|No se pudo generar el archivo PDF: ")),
             qPrintable(messages_[0]));
    QVERIFY(mails_.empty());

    // With the directory gone the same click can reach the progress window, so this time only the
    // cancel stops the mail.
    QVERIFY(QDir(program_->path()).rmdir(QStringLiteral("PDFs/20240305-001-ACME.pdf")));
    messages_.clear();
    dialogs_.answers = {report::Answer{0, false}};  // "Are you sure...?" Yes
    CancelProgress cancel;
    // The filter is a local object, so it is removed again right after the click.
    qApp->installEventFilter(&cancel);
    w->button(QStringLiteral("correo"))->click();
    qApp->removeEventFilter(&cancel);
    // One question shows that the cancel really reached the confirmation. A cancel the user asked
    // for is no error, so no message may appear.
    QCOMPARE(dialogs_.questions.size(), size_t(1));
    QVERIFY(messages_.isEmpty());
    QVERIFY(mails_.empty());
  }

  void printPreviewsTheQuotation() {
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-001-ACME", "ACME"), QString());
    VentCotizador* w = open();
    // Print leads to the preview, where the scripted dialogs keep the text of each page; nothing
    // may go to the mail callback.
    w->button(QStringLiteral("imprimir"))->click();
    QVERIFY(dialogs_.previewed());
    QVERIFY(dialogs_.previewedPages.at(0).contains(QStringLiteral("20240305-001-ACME")));
    QVERIFY(dialogs_.previewedPages.at(0).contains(QStringLiteral("Acme SA")));
    QVERIFY(mails_.empty());
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = data_;
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + "|" + text;
    };
    c.askQuestion = [this](QWidget*, const QString& title, const QString& text) {
      questions_ << title + "|" + text;
      // An unexpected question is answered No, so a delete that a test did not announce in
      // answers_ does not go ahead.
      if (answers_.empty()) return false;
      const bool a = answers_.front();
      answers_.pop_front();
      return a;
    };
    c.mail = [this](QWidget*, const report::MailRequest& request) {
      // value_or turns an absent field into an empty one; only for the recipient is the difference
      // kept.
      mails_.push_back(MailCall{request.to.value_or(QString()), request.to.has_value(),
                                request.subject.value_or(QString()),
                                request.attachments.value_or(QStringList())});
    };
    return c;
  }

  // Opens a new window and returns it once its list is loaded, or null after 20 seconds. The
  // result is passed back as a pointer, so QTest::qWaitFor is used here: the QTRY macros contain a
  // return without a value. Scripted report answers must be set after this call, because it resets
  // dialogs_.
  VentCotizador* open() {
    dialogs_ = output::test::ScriptedDialogs();
    window_ = std::make_unique<VentCotizador>(context());
    window_->setReportDialogs(&dialogs_);
    window_->show();
    if (!QTest::qWaitFor([this] { return window_->listReady(); }, 20000)) return nullptr;
    return window_.get();
  }

  static QStringList column(VentCotizador* w, int c) {
    QStringList texts;
    for (int r = 0; r < w->quotations()->rowCount(); ++r) texts << w->quotations()->item(r, c)->text();
    return texts;
  }

  // Goes by the text in column 0, as a row's position depends on the sorting. If no row has the
  // number, the selection stays as it was.
  static void selectQuotation(VentCotizador* w, const QString& number) {
    for (int r = 0; r < w->quotations()->rowCount(); ++r)
      if (w->quotations()->item(r, 0)->text() == number) w->quotations()->selectRow(r);
  }

  // Adds one header, two lines and two steps, the {1, 2, 2} that counts returns. The company is
  // everything after the second dash: "20240305-001-ACME" gives "ACME".
  void addQuotationWithChildren(const QString& number) {
    QCOMPARE(fixture::addQuotation(database_->db(), number, number.section('-', 2)), QString());
    QCOMPARE(fixture::addLine(database_->db(), number, 1, "01012101"), QString());
    QCOMPARE(fixture::addLine(database_->db(), number, 2, "01012999"), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 1, "Uno", 1), QString());
    QCOMPARE(fixture::addStep(database_->db(), number, 2, "Dos", 0), QString());
  }

  // Fills the table that companyCounts reads last, matched by EMPRESA.
  void addPart(const QString& company, const QString& part) {
    QCOMPARE(
        fixture::insert(database_->db(), QStringLiteral("sNumPartesXEmpresa"),
                        {{"EMPRESA", company}, {"NUMPARTE", part}, {"FRACCION", QStringLiteral("01012101")}}),
        QString());
  }

  // Writes past the data context with plain SQL; sqlTableName turns the dictionary's label into
  // the name of the table. A null mail is bound as SQL NULL. The check covers only the statement
  // itself: an unknown company updates no row and still passes.
  void setMail(const QString& company, const QString& mail) {
    QSqlQuery q(database_->db());
    q.prepare(QStringLiteral("UPDATE ") + data_->sqlTableName(QStringLiteral("sEmpresas")) +
              QStringLiteral(" SET CORREO=? WHERE CLAVE_EMPRESA=?"));
    q.addBindValue(mail);
    q.addBindValue(company);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
  }

  // Gives -1 when the statement fails, a value that no real count can equal, so the comparison in
  // the test fails instead of passing by chance.
  int count(const QString& statement, const QString& key) {
    QSqlQuery q(database_->db());
    q.prepare(statement);
    q.addBindValue(key);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
  }

  // Header, lines and steps of a quotation.
  QList<int> counts(const QString& number) {
    // Each table has its own name for the quotation number, and COTIZAZCION is spelled as the
    // column is. The tests compare the three results by position.
    auto t = [this](const char* label) { return data_->sqlTableName(QString::fromLatin1(label)); };
    return {count("SELECT count(*) FROM " + t("sCotizaciones") + " WHERE NUMCOTIZACION=?", number),
            count("SELECT count(*) FROM " + t("sCotizacionPartida") + " WHERE IDCOTIZACION=?", number),
            count("SELECT count(*) FROM " + t("sSeguimientoXCot") + " WHERE COTIZAZCION=?", number)};
  }

  // Company, defaults and part numbers of a company.
  QList<int> companyCounts(const QString& company) {
    // Same order of results as in the expected lists: {1, 0, 1} means a company with one part but
    // no defaults.
    auto t = [this](const char* label) { return data_->sqlTableName(QString::fromLatin1(label)); };
    return {count("SELECT count(*) FROM " + t("sEmpresas") + " WHERE CLAVE_EMPRESA=?", company),
            count("SELECT count(*) FROM " + t("sConfiguracionCotizador") + " WHERE CLAVE_EMPRESA=?", company),
            count("SELECT count(*) FROM " + t("sNumPartesXEmpresa") + " WHERE EMPRESA=?", company)};
  }

  // A trigger that refuses every delete on the table with `text`.
  void refuseDeletesOn(const QString& label, const QString& text) {
    // Call it before the delete under test. The text is placed inside a quoted SQL literal, so it
    // must hold no single quote, and no percent sign either, which RAISE EXCEPTION would read as a
    // placeholder.
    QFETCH_GLOBAL(Backend, backend);
    const QString table = data_->sqlTableName(label);
    QStringList statements;
    if (backend == Backend::Sqlite) {
      // ABORT undoes only the statement that fired the trigger and leaves an open transaction
      // open, so deletes made earlier in it are not undone by the trigger itself.
      statements << QStringLiteral(
                        "CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 BEGIN "
                        "SELECT RAISE(ABORT, '%2'); END")
                        .arg(table, text);
    } else {
      // PostgreSQL triggers call a function, so the function has to be created first. The trigger
      // fires per row: a delete that matches no rows is not refused.
      statements << QStringLiteral(
                        "CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION '%1'; END $$")
                        .arg(text)
                 << QStringLiteral(
                        "CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 FOR EACH ROW "
                        "EXECUTE FUNCTION refuse_delete()")
                        .arg(table);
    }
    for (const QString& s : statements) {
      QSqlQuery q(database_->db());
      QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
    }
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::unique_ptr<VentCotizador> window_;
  // The window is given a pointer to this member, so it has to stay in place while a window is
  // open.
  output::test::ScriptedDialogs dialogs_;
  std::unique_ptr<test::ProgramFolder> program_;
  QStringList messages_;
  QStringList questions_;
  // Replies for askQuestion, taken from the front, one for each question.
  std::deque<bool> answers_;
  std::vector<MailCall> mails_;
};

QTEST_MAIN(VentCotizadorTest)
#include "vent_cotizador_qtest.moc"
