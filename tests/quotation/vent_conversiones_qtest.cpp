/*
 * Opens the converter window on a small conversion table and works it with key and mouse events.
 * The window reads its units and factors in the background, so a step that starts a read is
 * followed by a wait until busy() is false, and only then are lists or result checked. open() and
 * choose() contain these waits for showing the window and picking a pair of units. Message boxes
 * are redirected to messages_ by context().
 */
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "quotation/catalogue_fixture.h"
#include "quotation/ui/vent_conversiones.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

namespace {

// Refuses every statement with the driver's words.
class RefusingRunner : public statements::StatementRunner {
 public:
  // The first part of the error is left empty and turns up as the empty title in the recorded "|no
  // such table: sConversiones".
  Result<statements::TextRows> run(const data::Statement&) override {
    return Error{QString(), QStringLiteral("no such table: sConversiones")};
  }
};

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

// The unit converter on SQLite and PostgreSQL, offscreen.
class VentConversionesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    const QString error = fixture::buildConversions(database_->db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    messages_.clear();
  }

  void cleanup() {
    // The window goes first, because its data context uses the connection of database_.
    window_.reset();
    database_.reset();
  }

  void unitListsFollowTheChosenFromUnit() {
    VentConversiones* w = open();
    QCOMPARE(w->windowTitle(), QString::fromUtf8("Módulo Unidades de Medida"));
    QStringList from = items(w->fromUnits());
    QCOMPARE(from.size(), 6);  // Kilogramo has two rows but is listed once
    // The server's order may differ between backends, so the names are sorted before comparing.
    // QStringList sorts by character code, which puts the capitals before "g" and "m".
    from.sort();
    QCOMPARE(from, (QStringList{"A", "Big", "Centigrade", "Kilogramo", "g", "m"}));
    // The first unit is selected on opening, so its to-units are already listed without any click.
    QCOMPARE(w->fromUnits()->currentRow(), 0);
    QCOMPARE(items(w->toUnits()).size(), 1);

    choose(w, "Kilogramo", "Onza");
    // The window keeps the order of the query, so the expected list is read from the same table
    // unsorted.
    QCOMPARE(items(w->toUnits()), returnedOrder("Kilogramo"));
    QCOMPARE(items(w->toUnits()).size(), 2);
    choose(w, "m", "km");
    QCOMPARE(items(w->toUnits()), QStringList{"km"});
    QVERIFY(!w->helpButton()->isEnabled());
    QVERIFY(messages_.isEmpty());
  }

  // The temperature case needs an offset besides the factor: 36.6 * 1.8 + 32 = 97.88. The last one
  // shows that a result of twenty digits is written out in full, without an exponent.
  void calcularAndEnterConvert() {
    VentConversiones* w = open();
    struct Case {
      const char* from;
      const char* to;
      const char* quantity;
      bool byEnter;
      const char* line;
    } cases[] = {
        {"Kilogramo", "Libra", "10", false, "10 Kilogramo = 22.046 Libra"},
        {"m", "km", "4", true, "4 m = 0.01 km"},
        {"g", "mg", "2", false, "2 g = 2000 mg"},
        {"A", "B", "0.5", true, "0.5 A = 0.5003 B"},
        {"Centigrade", "Fahrenheit", "36.6", false, "36.6 Centigrade = 97.88 Fahrenheit"},
        {"Big", "Bigger", "9999999.9999", true, "9999999.9999 Big = 99999999998000000000 Bigger"},
    };
    for (const Case& c : cases) {
      choose(w, c.from, c.to);
      // keyClicks() types into the text that is there, so the quantity of the previous case has to
      // go first.
      w->quantity()->clear();
      QTest::keyClicks(w->quantity(), QString::fromLatin1(c.quantity));
      if (c.byEnter)
        QTest::keyClick(w->quantity(), Qt::Key_Return);
      else
        QTest::mouseClick(w->calculateButton(), Qt::LeftButton);
      QVERIFY(test::eventually([&] { return !w->busy(); }));  // the factor is read in the background
      QCOMPARE(w->result()->text(), QString::fromLatin1(c.line));
    }
    QVERIFY(messages_.isEmpty());
  }

  void zeroAndNegativeQuantitiesAreRefused() {
    VentConversiones* w = open();
    choose(w, "Kilogramo", "Libra");
    QTest::keyClicks(w->quantity(), QStringLiteral("10"));
    QTest::mouseClick(w->calculateButton(), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !w->busy(); }));
    // A real conversion comes first, so that there is a result line which the refusals below can
    // be seen to leave alone.
    const QString before = w->result()->text();
    for (const char* refused : {"0", "-5"}) {
      w->quantity()->clear();
      QTest::keyClicks(w->quantity(), QString::fromLatin1(refused));
      // Takes the focus off the quantity, so that finding it there afterwards proves that the
      // refusal put it back.
      w->calculateButton()->setFocus();
      QTest::mouseClick(w->calculateButton(), Qt::LeftButton);
      QCOMPARE(messages_, QStringList{"Sistema|Favor de capturar una cantidad mayor que cero"});
      messages_.clear();
      QCOMPARE(w->result()->text(), before);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->quantity()));
    }
    // Zero is refused even for temperatures, where it would have a meaningful result.
    choose(w, "Centigrade", "Fahrenheit");
    w->quantity()->setText(QStringLiteral("0"));
    QTest::keyClick(w->quantity(), Qt::Key_Return);
    QCOMPARE(messages_, QStringList{"Sistema|Favor de capturar una cantidad mayor que cero"});
    QCOMPARE(w->result()->text(), before);
  }

  void buttonsAnswerOneAndTwo() {
    VentConversiones* w = open();
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(w->response(), VentConversiones::kResponseOk);
    QVERIFY(!w->isVisible());
    // Destroys the window, so w is stale until open() hands out the new one.
    window_.reset();
    w = open();
    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    QCOMPARE(w->response(), VentConversiones::kResponseClose);
  }

  void aFailingQueryShowsTheDriversTextAndTheWindowGoesOn() {
    QuotationWindowContext c = context();
    c.statements = std::make_shared<RefusingRunner>();
    // Built here and not through open(), since the runner must be in place before the constructor
    // starts its first read.
    window_ = std::make_unique<VentConversiones>(c);
    QVERIFY(test::eventually([&] { return !window_->busy(); }));
    QCOMPARE(messages_, QStringList{"|no such table: sConversiones"});
    QCOMPARE(window_->fromUnits()->count(), 0);
    messages_.clear();
    window_->quantity()->setText(QStringLiteral("3"));
    window_->calculate();
    QVERIFY(test::eventually([&] { return !window_->busy(); }));
    // The quantity 3 passes the check for positive values, so the factor query is tried even with
    // empty unit lists, and its failure is shown the same way.
    QCOMPARE(messages_, QStringList{"|no such table: sConversiones"});
    QVERIFY(window_->result()->text().isEmpty());
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    return c;
  }

  // The pointer belongs to window_ and is valid until the next open() or reset. Problems are only
  // logged, because QVERIFY cannot be used in a function that returns a value.
  VentConversiones* open() {
    window_ = std::make_unique<VentConversiones>(context());
    window_->show();
    // The focus check needs an active window; without one focusWidget() would not report the
    // quantity field.
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) qWarning("window not active");
    if (!test::eventually([this] { return !window_->busy(); })) qWarning("the unit lists were not read");
    return window_.get();
  }

  static void choose(VentConversiones* w, const char* from, const char* to) {
    // The match must be exact: "g" is also contained in "Big".
    const auto f = w->fromUnits()->findItems(QString::fromUtf8(from), Qt::MatchExactly);
    QVERIFY(!f.isEmpty());
    w->fromUnits()->setCurrentItem(f.first());
    // Selecting the from-unit starts the read, so until it ends the to-list may still show the
    // units of the previous choice.
    QVERIFY(test::eventually([&] { return !w->busy(); }));  // the to-units are read in the background
    const auto t = w->toUnits()->findItems(QString::fromUtf8(to), Qt::MatchExactly);
    QVERIFY(!t.isEmpty());
    w->toUnits()->setCurrentItem(t.first());
  }

  // The to-units of a from-unit in the order the server returns them.
  QStringList returnedOrder(const QString& from) {
    // Needed only to turn the label into the table's SQL name.
    data::DataContext c(data::orvekDictionary(), database_->db());
    QSqlQuery q(database_->db());
    q.prepare(QStringLiteral("SELECT PARAMETRO2 FROM %1 WHERE PARAMETRO1 = :f")
                  .arg(c.sqlTableName(QStringLiteral("sConversiones"))));
    q.bindValue(QStringLiteral(":f"), from);
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  // Declared before window_, so that it is destroyed after it.
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<VentConversiones> window_;
  QStringList messages_;
};

QTEST_MAIN(VentConversionesTest)
#include "vent_conversiones_qtest.moc"
