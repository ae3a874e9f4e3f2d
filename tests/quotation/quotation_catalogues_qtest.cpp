/*
 * Drives the catalogue picker and its entry form through their own widgets, then checks the shared
 * table buffer, the database and the recorded messages. Each slot runs once per backend, on a
 * database that init() builds afresh. Refusals by the form's rules reach messages_ through the
 * showMessage that context() supplies, while data-layer errors and the delete question reach
 * reporter_. The picker reads its rows in the background, so a case that needs them first waits
 * for busy() to turn false. A modal form is answered by a step that answerForm() queues before the
 * click that opens it.
 */
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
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
#include "quotation/quotation_fixture.h"
#include "quotation/ui/catalogue_browse.h"
#include "quotation/ui/catalogue_form.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

// The fee, note and follow-up catalogues on SQLite and PostgreSQL, offscreen.
class QuotationCataloguesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // A backend that is not available skips the slot instead of failing it.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    const QString error = fixture::build(database_->db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    reporter_ = std::make_shared<data::RecordingErrorReporter>();
    data_->setReporter(reporter_);
    messages_.clear();
  }

  void cleanup() {
    // The context goes first because it was built on the connection of database_.
    data_.reset();
    database_.reset();
  }

  void pickerReturnsTheChosenFeeOrCancelled() {
    data::Table& fees = data_->table("sHonorarios");
    fees.clear();
    fees.setValue("CLAVE", "m");  // positions on MEDIO
    CatalogueBrowse browse(context(), Catalogue::Honorarios, forms::RequestSelect);
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the rows are read in the background
    QCOMPARE(browse.windowTitle(), QString("Honorarios"));
    // isVisibleTo() asks whether the button would show if its window did. The window is not shown
    // here, so isVisible() would be false with or without a request to select.
    QVERIFY(browse.chooseButton()->isVisibleTo(&browse));
    QCOMPARE(browse.list()->rowCount(), 2);
    // The lower-case "m" has found MEDIO: the key is matched by its beginning and without regard
    // to case.
    QCOMPARE(browse.keyAt(browse.list()->currentRow()), QString("MEDIO"));
    // Row 0 is FIJO although the fixture inserts MEDIO first, so the list is in key order. Its
    // percentage 3 is shown to two places and its amount 1.0005 to five.
    QCOMPARE(browse.list()->item(0, 2)->text(), QString("3.00"));
    QCOMPARE(browse.list()->item(0, 3)->text(), QString("1.00050"));
    QCOMPARE(browse.chooseButton()->toolTip(), QString("Elegir Honorarios"));
    QSignalSpy finished(&browse, &CatalogueBrowse::finished);
    browse.locator()->setText("F");
    // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand.
    emit browse.locator()->textEdited("F");
    QCOMPARE(browse.keyAt(browse.list()->currentRow()), QString("FIJO"));
    browse.chooseButton()->click();
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the row is read again in the background
    // takeFirst() also removes the entry, so the check after the close button sees the second
    // signal and not this one again.
    QCOMPARE(finished.takeFirst().value(0).toInt(), int(forms::ResponseCompleted));
    // The chosen row comes back in the shared table buffer, not in the signal. TIPO shows that
    // more than the key was read.
    QCOMPARE(fees.clipped("CLAVE"), QString("FIJO"));
    QCOMPARE(fees.clipped("TIPO"), QString("Fijo"));

    fees.setValue("CLAVE", "MEDIO");
    browse.closeButton()->click();
    QCOMPARE(finished.takeFirst().value(0).toInt(), int(forms::ResponseCancelled));
    QCOMPARE(browse.response(), int(forms::ResponseCancelled));

    // Opened without a request to select, the window has nothing to hand back: closing it counts
    // as completed, where closing the selecting one gave cancelled.
    CatalogueBrowse started(context(), Catalogue::SeguimientoCot);
    QVERIFY(!started.chooseButton()->isVisibleTo(&started));
    QCOMPARE(started.windowTitle(), QString("CONFIGURACION DEL SEGUIMIENTO DE LA COTIZACION"));
    started.closeButton()->click();
    QCOMPARE(started.response(), int(forms::ResponseCompleted));
  }

  void pickerStandsOnItsKeyOnceTheRowsCome() {
    // In SQLite's WAL mode a writer does not hold readers up. This case needs the read to wait,
    // which a lock under a rollback journal brings about.
    QVERIFY(database_->useRollbackJournal());
    data::Table& fees = data_->table("sHonorarios");
    QVERIFY(fees.open());  // the picker's own opening runs no statement then
    fees.clear();
    fees.setValue("CLAVE", "m");
    {
      // Another station holds the catalogue: the rows wait for it, the picker does not.
      test::ReadBlocker blocker(*database_, "sHonorarios");
      QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
      CatalogueBrowse browse(context(), Catalogue::Honorarios, forms::RequestSelect);
      // The constructor has returned with the read still pending. Had it read on this thread, it
      // would have met a lock that the same thread releases further down.
      QVERIFY(browse.busy());
      QCOMPARE(browse.list()->rowCount(), 0);
      blocker.release();
      QVERIFY(test::eventually([&] { return !browse.busy(); }));
      QCOMPARE(browse.list()->rowCount(), 2);
      QCOMPARE(browse.keyAt(browse.list()->currentRow()), QString("MEDIO"));
    }
    fees.close();
  }

  void noteBrowseShowsTheHighlightedNote() {
    CatalogueBrowse browse(context(), Catalogue::Notas, forms::RequestSelect);
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the rows are read in the background
    // The note column has no width because noteView() shows the text of the current row. Row 0 is
    // CORTA and row 1 GENERAL, in key order.
    QCOMPARE(browse.list()->columnWidth(1), 0);
    QCOMPARE(browse.keyAt(0), QString("CORTA"));
    browse.list()->selectRow(1);
    QCOMPARE(browse.noteView()->toPlainText(), QString("Precios sin IVA."));
    browse.list()->selectRow(0);
    QCOMPARE(browse.noteView()->toPlainText(), QString::fromUtf8("Vigencia 15 días."));
  }

  void feeFormFollowsTheTypeAndChecksBeforeSaving() {
    data::Table& fees = data_->table("sHonorarios");
    fees.clear();
    CatalogueForm form(context(), Catalogue::Honorarios, forms::RequestInsert, nullptr);
    QCOMPARE(form.windowTitle(), QString("Agregar honorario"));
    // TIPO decides which amount is in use: Fijo enables CANTIDAD, Porcentaje enables PORCENTAJE,
    // and the prompt is disabled along with its control.
    auto* type = static_cast<QComboBox*>(form.control("TIPO"));
    QCOMPARE(type->currentText(), QString("Fijo"));
    QVERIFY(form.control("CANTIDAD")->isEnabled() && !form.control("PORCENTAJE")->isEnabled());
    QVERIFY(!form.prompt("PORCENTAJE")->isEnabled());
    type->setCurrentText("Porcentaje");
    QVERIFY(!form.control("CANTIDAD")->isEnabled() && form.control("PORCENTAJE")->isEnabled());

    static_cast<QLineEdit*>(form.control("CLAVE"))->setText("NUEVO");
    static_cast<QLineEdit*>(form.control("PORCENTAJE"))->setText("-1.5");
    static_cast<QLineEdit*>(form.control("CANTIDAD"))->setText("-7");  // not in use: stored as it is
    form.acceptButton()->click();
    // One message although both amounts are negative, since the check looks at the one in use.
    QCOMPARE(messages_, QStringList{"Sistema|Favor de capturar un porcentaje de honorarios valido."});
    QCOMPARE(form.response(), int(forms::ResponseCancelled));
    messages_.clear();
    // Zero is accepted; the refusal starts below it. The form stays usable after a refusal, so the
    // same one is corrected and accepted again.
    static_cast<QLineEdit*>(form.control("PORCENTAJE"))->setText("0");
    form.acceptButton()->click();
    QVERIFY(messages_.isEmpty());
    QCOMPARE(form.response(), int(forms::ResponseCompleted));
    QCOMPARE(rows("select clave, tipo, porcentaje, cantidad from shonorarios where clave = 'NUEVO'"),
             QStringList{"NUEVO|Porcentaje|0|-7"});

    // Fixed with a negative amount is refused; a duplicate key by the data layer.
    fees.clear();
    CatalogueForm second(context(), Catalogue::Honorarios, forms::RequestInsert, nullptr);
    static_cast<QLineEdit*>(second.control("CLAVE"))->setText("FIJO");
    // TIPO is still Fijo from the start, so CANTIDAD is the amount checked, and even one unit in
    // the fifth place below zero is refused.
    static_cast<QLineEdit*>(second.control("CANTIDAD"))->setText("-0.00001");
    second.acceptButton()->click();
    QCOMPARE(messages_, QStringList{"Sistema|Favor de capturar una cantidad fija de honorarios valida."});
    static_cast<QLineEdit*>(second.control("CANTIDAD"))->setText("0");
    second.acceptButton()->click();
    // The amount now passes and the insert meets the fixture's FIJO. That refusal comes through
    // the reporter, and the form does not complete.
    QCOMPARE(reporter_->numbers(), QList<int>{15});
    QCOMPARE(second.response(), int(forms::ResponseCancelled));
  }

  void browseRunsItsFormAndDeletesAfterTheQuestion() {
    CatalogueBrowse browse(context(), Catalogue::SeguimientoCot);
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the rows are read in the background
    // "&Nuevo": a step with an order already taken is refused, then one that is free.
    answerForm([](CatalogueForm* f) {
      QCOMPARE(f->windowTitle(), QString("Agregar Seguimiento"));
      // The fixture holds orders 1 and 2, so 2 collides and 5 below is free. CONCEPTO keeps its
      // text between the two attempts.
      static_cast<QSpinBox*>(f->control("ORDEN"))->setValue(2);
      static_cast<QLineEdit*>(f->control("CONCEPTO"))->setText("Repetido");
      f->acceptButton()->click();
      QCOMPARE(f->response(), int(forms::ResponseCancelled));
      static_cast<QSpinBox*>(f->control("ORDEN"))->setValue(5);
      f->acceptButton()->click();
    });
    // The click returns once the modal form has closed, so its answer has to be queued beforehand.
    browse.insertButton()->click();
    QVERIFY(test::eventually([&] { return !browse.busy(); }));
    QCOMPARE(reporter_->numbers(), QList<int>{15});
    QCOMPARE(browse.list()->rowCount(), 3);
    // The picker stands on the new step after reading its rows again, and the deletions below act
    // on that row.
    QCOMPARE(browse.keyAt(browse.list()->currentRow()), QString("5"));

    // Ctrl+H in the next new step recalls what was saved last.
    answerForm([](CatalogueForm* f) {
      auto* concepto = static_cast<QLineEdit*>(f->control("CONCEPTO"));
      concepto->setFocus();
      QTest::keyClick(concepto, Qt::Key_H, Qt::ControlModifier);
      QCOMPARE(concepto->text(), QString("Repetido"));
      f->cancelButton()->click();
    });
    browse.insertButton()->click();

    // "&Borrar" asks "Confirmar Borrado" first; No keeps the row.
    reporter_->clear();
    // The answers are used in order: No for the first click on delete, Yes for the second.
    reporter_->scriptAnswers({false, true});
    browse.deleteButton()->click();
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the row is read again in the background
    QCOMPARE(reporter_->numbers(), QList<int>{11});
    QCOMPARE(reporter_->messages().value(0).title, QString("Confirmar Borrado"));
    QCOMPARE(browse.list()->rowCount(), 3);
    browse.deleteButton()->click();
    QVERIFY(test::eventually([&] { return !browse.busy(); }));
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(rows("select orden from sconfigseguimientocot order by orden"), (QStringList{"1", "2"}));
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = data_;
    // Stands in for a message box, which would wait for a user. Title and text are joined as
    // "Sistema|...".
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + "|" + text;
    };
    return c;
  }

  // Acts on the next form that opens modally.
  void answerForm(std::function<void(CatalogueForm*)> act) {
    // The zero timer fires when the form's own event loop starts. Queue it right before the click:
    // if events were processed in between, it would run with no form open.
    QTimer::singleShot(0, this, [act] {
      auto* f = qobject_cast<CatalogueForm*>(QApplication::activeModalWidget());
      QVERIFY(f);
      act(f);
      // A failed check inside act returns from act alone. Rejecting a form still open ends its
      // modal loop, so the test goes on instead of hanging.
      if (f->isVisible()) f->reject();
    });
  }

  QStringList rows(const QString& sql) {
    QSqlQuery q(database_->db());
    QString text = sql;
    if (database_->backend() == Backend::Sqlite) text.replace("shonorarios", "sHonorarios");
    // The error text is returned as the one row, so a failed query shows up in the caller's
    // comparison.
    if (!q.exec(text)) return {q.lastError().text()};
    QStringList out;
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) {
        QString v = q.value(i).toString().trimmed();
        // Makes decimals read the same whatever scale the backend returns: "-7.00000" becomes "-7"
        // and "0.50" becomes "0.5". Without a point nothing is cut, so "10" keeps its zero.
        if (v.contains('.')) {
          while (v.endsWith('0')) v.chop(1);
          if (v.endsWith('.')) v.chop(1);
        }
        row << v;
      }
      out << row.join('|');
    }
    return out;
  }

  // Declared before data_ and therefore destroyed after it, the same order as in cleanup().
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::shared_ptr<data::RecordingErrorReporter> reporter_;
  QStringList messages_;
};

// Widgets need the QApplication made here. The .moc is included because the Q_OBJECT class is
// defined in a .cpp.
QTEST_MAIN(QuotationCataloguesTest)
#include "quotation_catalogues_qtest.moc"
