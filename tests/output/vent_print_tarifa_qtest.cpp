/*
 * Drives the tariff print window and its chapter picker with simulated clicks and keys. For each
 * test, init() builds a database and a window whose callbacks replace the line picker and the
 * message box: they record into picked_ and messages_ and reply with answer_. The chapter picker
 * is the real modal dialog, so the steps to take inside it are queued before the action that opens
 * it. cleanup() takes the window down before the database and fails the test if a message was
 * shown.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "output/printed_tariff_fixture.h"
#include "output/ui/select_capitulos.h"
#include "output/ui/vent_print_tarifa.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::output;
using orvek::test::Backend;

namespace {

// Runs `step` on the chapter picker once it is shown; a picker the step leaves
// open is closed.
void whenChaptersShown(std::function<void(SelectCapitulos*)> step, int tries = 200) {
  // Must be called before the click or key that opens the picker, since that call returns only
  // once the dialog is closed; the timer fires inside the dialog's own event loop. Each miss
  // queues another look with one try fewer, so a picker that never appears ends the chain after
  // 201 looks. The step is captured by value because it runs after this function has returned.
  QTimer::singleShot(0, [step, tries] {
    auto* picker = qobject_cast<SelectCapitulos*>(QApplication::activeModalWidget());
    if (!picker) {
      if (tries > 0) whenChaptersShown(step, tries - 1);
      return;
    }
    step(picker);
    // A picker left open would keep the click or key press that opened it from returning, and the
    // test would hang.
    if (picker->isVisible()) picker->reject();
  });
}

// Reads the first column through the view's model, so the chapters come in the order the list
// shows and a change of sorting is visible.
QStringList chapterColumn(const QTableView* list) {
  QStringList out;
  for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, 0).data().toString();
  return out;
}

}  // namespace

// The print window and the chapter picker, offscreen, on SQLite and PostgreSQL.
class VentPrintTarifaTest : public QObject {
  Q_OBJECT

 private slots:
  // Global data rows: Qt Test runs the test functions once for each backend, and init() fetches
  // the current one.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<orvek::test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(output::test::buildPrintedTariff(database_->db()), QString());
    // One test object serves all test functions, so what the previous one recorded or answered has
    // to be cleared here.
    picked_.clear();
    answer_.reset();
    PrintTarifaContext c;
    c.data = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    // Stands in for the line picker: it notes the value it was opened on and returns answer_,
    // where no value means the user cancelled.
    c.selectLine = [this](QWidget*, const QString& start) {
      picked_ << start;
      return answer_;
    };
    c.showMessage = [this](QWidget*, const QString& title, const QString& text, bool) {
      messages_ << title + '|' + text;
    };
    window_ = std::make_unique<VentPrintTarifa>(c);
    window_->show();
    window_->activateWindow();
    // Key presses and focus changes depend on an active window, so the tests must not start before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void cleanup() {
    // The window's context works on the database's connection, so the window goes first.
    window_.reset();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void eachChoiceEnablesItsOwnFields() {
    VentPrintTarifa& w = *window_;
    QCOMPARE(w.windowTitle(), QString::fromUtf8("Impresión de la tarifa arancelaria"));
    // Shows which fields each choice enables. PorFraccion comes again at the end to show that
    // fields disabled by the other choices are enabled once more.
    struct Case {
      TarifaChoice choice;
      bool lines;
      bool chapters;
      bool excel;
    } cases[] = {{TarifaChoice::PorFraccion, true, false, true},
                 {TarifaChoice::PorCapitulo, false, true, false},
                 {TarifaChoice::Completa, false, false, true},
                 {TarifaChoice::PorFraccion, true, false, true}};
    QVERIFY(w.choiceButton(TarifaChoice::PorFraccion)->isChecked());
    for (const Case& c : cases) {
      QTest::mouseClick(w.choiceButton(c.choice), Qt::LeftButton);
      QCOMPARE(w.range().choice, c.choice);
      for (QLineEdit* f : {w.firstLine(), w.lastLine()}) {
        QCOMPARE(f->isEnabled(), c.lines);
        QCOMPARE(w.lookupButton(f)->isEnabled(), c.lines);
      }
      for (QLineEdit* f : {w.firstChapter(), w.lastChapter()}) {
        QCOMPARE(f->isEnabled(), c.chapters);
        QCOMPARE(w.lookupButton(f)->isEnabled(), c.chapters);
      }
      QCOMPARE(w.excelButton()->isEnabled(), c.excel);
    }
    QCOMPARE(w.printButton()->toolTip(), QStringLiteral("Accept operation"));
    QCOMPARE(w.cancelButton()->toolTip(), QStringLiteral("Cancel Operation"));
    QCOMPARE(w.excelButton()->toolTip(), QStringLiteral("Exportar Excel"));
  }

  void aTypedLineIsLookedUpAndAnUnknownOneOpensThePicker() {
    VentPrintTarifa& w = *window_;
    QLineEdit* f1 = w.firstLine();
    f1->setFocus();
    QTest::keyClicks(f1, QStringLiteral("01012999"));  // a line of the tariff: no picker
    QTest::keyClick(f1, Qt::Key_Tab);
    QVERIFY(picked_.isEmpty());

    f1->setFocus();
    f1->selectAll();
    QTest::keyClicks(f1, QStringLiteral("99999999"));
    QTest::keyClick(f1, Qt::Key_Tab);
    // The lookup runs when the field is left. The unknown line is handed to the picker as its
    // starting value.
    QCOMPARE(picked_, QStringList{"99999999"});
    // The focus may come back only after further events, so the comparison is retried while the
    // event loop runs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f1));  // cancelled: back to the field
    QCOMPARE(f1->text(), QStringLiteral("99999999"));

    answer_ = QStringLiteral("01012101");
    // The key is added to the text that was kept, giving 99999999a. That is unknown too, so the
    // picker opens again, and this time its answer replaces the field's text.
    QTest::keyClick(f1, Qt::Key_A);       // typed again
    QTest::keyClick(f1, Qt::Key_Return);  // Enter moves on as Tab does
    QCOMPARE(picked_.last(), QStringLiteral("99999999a"));
    QCOMPARE(f1->text(), QStringLiteral("01012101"));

    // The button opens the picker on the field's value; an empty field is not looked up.
    QLineEdit* f2 = w.lastLine();
    f2->setFocus();
    QTest::keyClick(f2, Qt::Key_Tab);
    // Still the two calls from the first field: leaving an empty field opens nothing.
    QCOMPARE(picked_.size(), 2);
    answer_ = QStringLiteral("02011001");
    QTest::mouseClick(w.lookupButton(f2), Qt::LeftButton);
    // Unlike Tab, the button opens the picker on an empty field as well, with an empty starting
    // value.
    QCOMPARE(picked_.last(), QString());
    QCOMPARE(f2->text(), QStringLiteral("02011001"));
    QCOMPARE(w.range().lastLine, QStringLiteral("02011001"));
  }

  void chaptersAreLookedUpInTheChapterPicker() {
    VentPrintTarifa& w = *window_;
    QTest::mouseClick(w.choiceButton(TarifaChoice::PorCapitulo), Qt::LeftButton);
    QLineEdit* c1 = w.firstChapter();
    QCOMPARE(c1->text(), QStringLiteral("00"));
    c1->setFocus();
    c1->selectAll();
    // No step is queued for this lookup because chapter 1 exists and no picker may open; leaving
    // the field only reformats it.
    QTest::keyClicks(c1, QStringLiteral("1"));
    QTest::keyClick(c1, Qt::Key_Tab);
    QCOMPARE(c1->text(), QStringLiteral("01"));  // a chapter of the table, shown in two digits

    // An unknown chapter opens the picker on the next one; "&Elegir" takes it.
    QLineEdit* c2 = w.lastChapter();
    QStringList seen;
    // The step notes the title, the listed chapters and the current row, then picks chapter 2.
    // With chapters 1, 2 and 3 none follows 99, and the current row is then chapter 1.
    whenChaptersShown([&seen](SelectCapitulos* picker) {
      seen << picker->windowTitle();
      seen << chapterColumn(picker->list()).join(',');
      seen << picker->list()->currentIndex().data().toString();
      picker->locate(2);
      QTest::mouseClick(picker->chooseButton(), Qt::LeftButton);
    });
    c2->setFocus();
    c2->selectAll();
    QTest::keyClicks(c2, QStringLiteral("99"));
    QTest::keyClick(c2, Qt::Key_Tab);
    QCOMPARE(seen, (QStringList{"Fracciones Arancelarias Mexicanas", "1,2,3", "1"}));
    QCOMPARE(c2->text(), QStringLiteral("02"));
    // The fields show two digits, while the range carries plain numbers: 01 gives 1.
    QCOMPARE(w.range().firstChapter, 1);
    QCOMPARE(w.range().lastChapter, 2);

    // "&Salir" returns the focus to the field, which keeps its value.
    whenChaptersShown(
        [](SelectCapitulos* picker) { QTest::mouseClick(picker->closeButton(), Qt::LeftButton); });
    QTest::mouseClick(w.lookupButton(c1), Qt::LeftButton);
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget*>(c1));
    QCOMPARE(c1->text(), QStringLiteral("01"));
  }

  void theChapterPickerSortsLocatesAndChoosesByDoubleClick() {
    data::DataContext context(data::orvekDictionary(), database_->db());
    // The second argument is the chapter to start on. The picker is shown without a modal loop, so
    // the test can work on it directly.
    SelectCapitulos picker(context, 2);
    picker.show();
    QCOMPARE(picker.list()->currentIndex().data().toString(), QStringLiteral("2"));
    QHeaderView* header = picker.list()->horizontalHeader();
    // Mouse events of a header go to its viewport, and five pixels into section 0 lies within the
    // first column. The list starts in ascending order, so one click turns it round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(chapterColumn(picker.list()), (QStringList{"3", "2", "1"}));
    // Typing moves the current row to the matching chapter, and must do so in descending order
    // too.
    QTest::keyClicks(picker.searchEntry(), QStringLiteral("1"));
    QCOMPARE(picker.list()->currentIndex().data().toString(), QStringLiteral("1"));
    const QModelIndex at = picker.list()->currentIndex();
    const QPoint point = picker.list()->visualRect(at).center();
    // An item view reports a double click only on the index that was pressed before, so a plain
    // click comes first. The point is in viewport coordinates, as visualRect gives them.
    QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(picker.list()->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(picker.chosen(), std::optional<int>(1));
    // The choice also leaves the context's table on the chosen row, so its other columns can be
    // read from there.
    QCOMPARE(
        context.table(QStringLiteral("sCapituloSeccion")).text(QStringLiteral("CAPITULONOMBRE")).trimmed(),
        QString::fromUtf8("Capítulo 1"));
  }

  // A name typed without ".xlsx" that names an existing workbook once the
  // ending is added: the user is asked before it is replaced; a name the
  // dialog itself confirmed is not asked about again.
  void anExistingWorkbookIsReplacedOnlyWhenTheUserSaysSo() {
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("libro.xlsx"));
    {
      // The inner block closes the file, and so flushes it, before an export touches it.
      QFile f(existing);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("anterior");
    }
    // The refusal comes first because it checks that the old content is still there; the cases
    // after it replace the file. The answer in the last case is never asked for.
    struct Case {
      const char* typed;
      bool answer;
      bool asked;
      bool exported;
    } cases[] = {
        {"libro", false, true, false}, {"libro", true, true, true}, {"libro.xlsx", false, false, true}};
    for (const Case& c : cases) {
      QStringList questions;
      PrintTarifaContext context;
      context.data = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
      context.chooseWorkbook = [&](QWidget*, const QString&) {
        return folder.filePath(QString::fromUtf8(c.typed));
      };
      context.askQuestion = [&](QWidget*, const QString& title, const QString& text) {
        questions << title + '|' + text;
        return c.answer;
      };
      context.showMessage = [](QWidget*, const QString&, const QString&, bool) {};
      VentPrintTarifa window(context);
      window.show();
      QTest::mouseClick(window.choiceButton(TarifaChoice::Completa), Qt::LeftButton);
      // Connected before the click, so that the end of the export cannot be missed.
      QSignalSpy ended(&window, &VentPrintTarifa::exportFinished);
      QTest::mouseClick(window.excelButton(), Qt::LeftButton);
      QCOMPARE(questions.size(), c.asked ? 1 : 0);
      if (c.asked) {
        QVERIFY2(questions[0].startsWith(QStringLiteral("GUARDAR ARCHIVO|")), qPrintable(questions[0]));
        QVERIFY2(questions[0].contains(QStringLiteral("libro.xlsx")), qPrintable(questions[0]));
      }
      // A progress object right after the click shows that the export was started; a refusal must
      // leave none.
      QCOMPARE(window.exportProgress() != nullptr, c.exported);
      if (c.exported) {
        // The window and its context are local to this pass, so the export has to end before they
        // are destroyed and the next case uses the same file.
        QVERIFY(ended.wait(60000));
      } else {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior"));
      }
    }
  }

 private:
  // Declared before the window, so that even without cleanup() the window would be destroyed
  // first.
  std::unique_ptr<orvek::test::TestDatabase> database_;
  std::unique_ptr<VentPrintTarifa> window_;
  QStringList picked_;
  std::optional<QString> answer_;
  QStringList messages_;
};

QTEST_MAIN(VentPrintTarifaTest)
#include "vent_print_tarifa_qtest.moc"
