/*
 * Drives the SAT catalogue window and the items window it opens with simulated clicks and keys, on
 * each database the global rows name. Every test starts on a newly built database; open() makes a
 * window on it, and search() fills the entry and presses Return. Results are read back from the
 * table model with column(), and what the windows tell the user arrives in messages_ through the
 * callback set in context(). Steps on the modal items window must be queued with whenItemsShown()
 * before the event that opens it, because that event does not return until the window closes.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "quotation/catalogue_fixture.h"
#include "quotation/ui/sat_catalogue_window.h"
#include "quotation/ui/vent_productos_items.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

namespace {

// Runs `step` on the items window once it is shown, then closes it.
void whenItemsShown(std::function<void(VentProductosItems*)> step, int tries = 200) {
  // The zero timer fires inside the modal window's own event loop, while the caller is still
  // blocked in its click or key press. `step` and `tries` are captured by value because this
  // function has returned by then. Each turn without the window uses up one try; when they run out
  // the step is dropped silently, so callers must check that it ran.
  QTimer::singleShot(0, [step, tries] {
    auto* dialog = qobject_cast<VentProductosItems*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (tries > 0) whenItemsShown(step, tries - 1);
      return;
    }
    step(dialog);
    // Ends the window's event loop, so the blocked click or key press returns to the test. A step
    // may have closed the window itself.
    if (dialog->isVisible()) dialog->reject();
  });
}

// Refuses the statements that restrict the list (those with a WHERE) with the
// driver's words; runs the others.
class RestrictionRefusingRunner : public statements::StatementRunner {
 public:
  explicit RestrictionRefusingRunner(data::DataContext& context) : real_(context) {}
  Result<statements::TextRows> run(const data::Statement& s) override {
    // The match needs the capitals and both spaces. The unrestricted statement the window falls
    // back to has no WHERE and so reaches the real runner.
    if (s.text.contains(QLatin1String(" WHERE "))) return Error{QString(), QStringLiteral("Invalid filter")};
    return real_.run(s);
  }

 private:
  statements::SqlFileStatementRunner real_;
};

// A column's texts in list order (`column`: 0 SYSID, 1 the first shown column).
QStringList column(const QAbstractItemModel* model, int column) {
  // Covers the rows the model has loaded so far, which for a long list is less than the whole
  // table.
  QStringList out;
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, column).data().toString();
  return out;
}

void clickHeading(QTableView* list, int section) {
  // Aims at the middle of the section, in viewport coordinates, so that the click does not land on
  // a border, where it would start a resize instead of a sort.
  QHeaderView* h = list->horizontalHeader();
  QTest::mouseClick(
      h->viewport(), Qt::LeftButton, {},
      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

}  // namespace

// The SAT catalogue windows on SQLite and PostgreSQL, offscreen.
class SatCataloguesTest : public QObject {
  Q_OBJECT

 private slots:
  // These are global rows: every test below runs once for each of them, and init() fetches the
  // current one.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    const QString error = fixture::buildSatCatalogues(database_->db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One test object serves all the runs, so messages of the previous one would still be here.
    messages_.clear();
  }

  void cleanup() {
    // Released from user to used: the window reads through the data context, which in turn works
    // on the database's connection.
    window_.reset();
    data_.reset();
    database_.reset();
  }

  void productsOpenOnProductDivisionsAndSearchByDescription() {
    SatCatalogueWindow* w = open(SatCatalogue::ProductosServicios);
    QCOMPARE(w->windowTitle(), QStringLiteral("Productos Servicios"));
    QCOMPARE(w->kindChoice()->currentText(), QStringLiteral("Producto"));
    QCOMPARE(column(w->model(), 1), (QStringList{"12", "10", "13", "11", "20"}));  // SYSID order
    QVERIFY(w->list()->isColumnHidden(0));

    // The apostrophe must reach the database as part of a bound value, and the lower-case text
    // must still find the capitals.
    search(w, "o'brien");
    QCOMPARE(column(w->model(), 1), QStringList{"11"});  // the service division of O'Brien stays out
    // Checks that ñ finds Ñ as well. SQLite's LIKE by default ignores case for ASCII letters
    // alone, so a bare LIKE would miss this row there.
    search(w, QString::fromUtf8("ñandú"));
    QCOMPARE(column(w->model(), 2), QStringList{QString::fromUtf8("Plumas de Ñandú")});
    search(w, "nada parecido");
    QCOMPARE(w->model()->rowCount(), 0);
    // An empty search lifts the restriction and brings the five product divisions back.
    search(w, "");
    QCOMPARE(w->model()->rowCount(), 5);

    search(w, "granja");
    QCOMPARE(w->model()->rowCount(), 0);  // a service division, not listed under "Producto"
    w->kindChoice()->setCurrentText(QStringLiteral("Servicio"));
    // Changing the kind also empties the search. If "granja" still applied, the two service
    // divisions would not both have to appear.
    QVERIFY(w->searchEntry()->text().isEmpty());
    QCOMPARE(column(w->model(), 1), (QStringList{"70", "71"}));
    QCOMPARE(column(w->model(), 3), (QStringList{"DivisionServicio", "DivisionServicio"}));
    QVERIFY(messages_.isEmpty());
  }

  void materialsAndPackagingSearchTheirDescriptions() {
    SatCatalogueWindow* m = open(SatCatalogue::MaterialesPeligrosos);
    // UN1002 comes first because the opening order is by SYSID, not by key.
    QCOMPARE(column(m->model(), 1), (QStringList{"UN1002", "UN1001"}));
    // Model column 5 is "Cant Limitadas", the column flagged as a number; column 0 is the hidden
    // SYSID.
    QCOMPARE(m->model()->index(0, 5).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    search(m, "AIRE");
    QCOMPARE(column(m->model(), 1), QStringList{"UN1002"});
    // open() replaces the window it keeps, so `m` points to a destroyed window from here on.
    SatCatalogueWindow* e = open(SatCatalogue::Embalajes);
    QCOMPARE(e->model()->rowCount(), 3);
    search(e, "acero");
    QCOMPARE(column(e->model(), 1), (QStringList{"4A", "1A1"}));
    QVERIFY(messages_.isEmpty());
  }

  void headingsSortExceptTheLongTexts() {
    SatCatalogueWindow* w = open(SatCatalogue::ProductosServicios);
    clickHeading(w->list(), 2);  // "Descripción" does not sort
    QCOMPARE(column(w->model(), 1), (QStringList{"12", "10", "13", "11", "20"}));
    clickHeading(w->list(), 1);  // "Código División"
    QCOMPARE(column(w->model(), 1), (QStringList{"10", "11", "12", "13", "20"}));
    // The arrow must stay on the heading that really orders the list, also after the click on the
    // unsortable heading that follows.
    QCOMPARE(w->list()->horizontalHeader()->sortIndicatorSection(), 1);
    clickHeading(w->list(), 2);
    QCOMPARE(column(w->model(), 1), (QStringList{"10", "11", "12", "13", "20"}));
    QCOMPARE(w->list()->horizontalHeader()->sortIndicatorSection(), 1);
    // Sorting must not bring the SYSID column back into view.
    QVERIFY(w->list()->isColumnHidden(0));
    search(w, "de");  // the order holds for a search
    // By SYSID division 12 would come before 11, so this result shows that the search kept the
    // order by code.
    QCOMPARE(column(w->model(), 1), (QStringList{"11", "12"}));

    SatCatalogueWindow* m = open(SatCatalogue::MaterialesPeligrosos);
    clickHeading(m->list(), 3);  // "Clase div" does not sort
    QCOMPARE(column(m->model(), 1), (QStringList{"UN1002", "UN1001"}));
    clickHeading(m->list(), 5);  // "Cant Limitadas"
    QCOMPARE(column(m->model(), 1), (QStringList{"UN1001", "UN1002"}));
    QVERIFY(m->list()->isColumnHidden(0));
  }

  void doubleClickAndEnterOpenTheDivisionsItems() {
    SatCatalogueWindow* w = open(SatCatalogue::ProductosServicios);
    QStringList seen;
    // Notes the window as "title|descriptions", for example "Producto /
    // Servicios|Perros,Caballos,Gatos". A window without items leaves nothing after the bar.
    auto record = [&seen](VentProductosItems* items) {
      seen << items->windowTitle() + QLatin1Char('|') + column(items->model(), 3).join(QLatin1Char(','));
    };
    // Division 10 (second row): its products only, in SYSID order.
    const QModelIndex second = w->model()->index(1, 1);
    // The list opens as 12, 10, 13, 11, 20, which puts division 10 at index 1 and division 13 at
    // index 2.
    w->list()->setCurrentIndex(second);
    whenItemsShown(record);
    const QPoint at = w->list()->visualRect(second).center();
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, at);  // the press a double click follows
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    // One double click must open the window once, although a single press came before it.
    QCOMPARE(seen.size(), 1);
    w->list()->setFocus();
    whenItemsShown(record);
    QTest::keyClick(w->list(), Qt::Key_Return);
    // Division 13 has no items.
    w->list()->setCurrentIndex(w->model()->index(2, 1));
    whenItemsShown(record);
    // Key_Enter is the keypad key and Key_Return the main one; the window has to react to both.
    QTest::keyClick(w->list(), Qt::Key_Enter);
    QCOMPARE(seen, (QStringList{"Producto / Servicios|Perros,Caballos,Gatos",
                                "Producto / Servicios|Perros,Caballos,Gatos", "Producto / Servicios|"}));
    // The service items of division 70.
    w->kindChoice()->setCurrentText(QStringLiteral("Servicio"));
    w->list()->setCurrentIndex(w->model()->index(0, 1));
    seen.clear();
    whenItemsShown(record);
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(seen, QStringList{QString::fromUtf8("Producto / Servicios|Ordeña")});
    QVERIFY(messages_.isEmpty());
  }

  void itemsSearchPositionsWithoutFiltering() {
    VentProductosItems items(context(), QStringLiteral("Producto"), QStringLiteral("10"));
    QCOMPARE(items.model()->rowCount(), 3);
    QVERIFY(items.list()->isColumnHidden(0));
    clickHeading(items.list(), 3);  // "Descripcion Producto": Caballos, Gatos, Perros
    QCOMPARE(column(items.model(), 3), (QStringList{"Caballos", "Gatos", "Perros"}));
    // The search moves the current row to the number of rows that sort before the text. "Ga" has
    // Caballos before it, giving row 1; "Gaz" has Caballos and Gatos, giving row 2. The row count
    // stays 3 throughout.
    QTest::keyClicks(items.searchEntry(), QStringLiteral("Ga"));
    QCOMPARE(items.list()->currentIndex().row(), 1);
    QTest::keyClicks(items.searchEntry(), QStringLiteral("z"));  // "Gaz": first at or after is Perros
    QCOMPARE(items.list()->currentIndex().row(), 2);
    QCOMPARE(items.model()->rowCount(), 3);
    clickHeading(items.list(), 2);  // "Codigo Producto": the search holds in the new order
    QCOMPARE(column(items.model(), 2), (QStringList{"10101500", "10101501", "10101502"}));
    items.searchEntry()->clear();
    // After the sort by code one row, 10101500, precedes the text, hence row 1.
    QTest::keyClicks(items.searchEntry(), QStringLiteral("10101501"));
    QCOMPARE(items.list()->currentIndex().row(), 1);
    QCOMPARE(items.model()->rowCount(), 3);
    QVERIFY(messages_.isEmpty());
  }

  void aLongListIsReadAsItIsScrolled() {
    QCOMPARE(fixture::addManyItems(database_->db(), 450), QString());
    VentProductosItems items(context(), QStringLiteral("Producto"), QStringLiteral("20"));
    QCOMPARE(items.model()->rowCount(), SatRowsModel::kPageRows);
    // The first page must leave rows unread, otherwise the search below could not show that it
    // loads further pages.
    QVERIFY(items.model()->canFetchMore({}));
    // SYSID order: row 300 is SYSID 1300.
    QTest::keyClicks(items.searchEntry(), QStringLiteral("1300"));
    // The row lies beyond the first page, so the window has to read on until it is loaded before
    // it can make it current.
    QCOMPARE(items.list()->currentIndex().row(), 300);
    QCOMPARE(items.model()->text(300, 0), QStringLiteral("1300"));
    QVERIFY(items.model()->rowCount() > 300);
    while (items.model()->canFetchMore({})) items.model()->fetchMore({});
    QCOMPARE(items.model()->rowCount(), 450);
    QStringList sysIds = column(items.model(), 0);
    // If pages overlapped, a row would be read twice and another missed; 450 different SYSIDs rule
    // out both.
    sysIds.removeDuplicates();
    QCOMPARE(sysIds.size(), 450);
    QVERIFY(messages_.isEmpty());
  }

  void aRefusedRestrictionIsShownAndTheListStaysUnrestricted() {
    // One page of extra items on top of the fixture's own rows makes the table longer than a page,
    // so the unrestricted list fills exactly one.
    QCOMPARE(fixture::addManyItems(database_->db(), SatRowsModel::kPageRows), QString());
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    QuotationWindowContext c = context();
    c.statements = std::make_shared<RestrictionRefusingRunner>(*data_);
    // Built here and not through open(), which would take a fresh context() without the refusing
    // runner.
    window_ = std::make_unique<SatCatalogueWindow>(SatCatalogue::ProductosServicios, c);
    // The part before the bar is the title, which is empty here. One message is expected: the
    // unrestricted reading that follows is not refused.
    QCOMPARE(messages_,
             QStringList{"|Error en Filtro Invalid filter Filtro: TIPOPRODUCTO = 'DivisionProducto'"});
    // The whole table (its first page), service divisions and items too.
    QCOMPARE(window_->model()->rowCount(), SatRowsModel::kPageRows);
    QCOMPARE(window_->model()->text(4, 3), QStringLiteral("DivisionServicio"));
    QCOMPARE(window_->model()->text(6, 3), QStringLiteral("Producto"));
    messages_.clear();
    search(window_.get(), "o'brien");
    // The condition is text for the user, so the apostrophe in o'brien stands undoubled; the
    // statement itself binds the value.
    QCOMPARE(messages_,
             QStringList{"|Error en Filtro Invalid filter Filtro: TIPOPRODUCTO = 'DivisionProducto' "
                         "AND DESCRIPCIONDIVISION LIKE '%o'brien%'"});
    QCOMPARE(window_->model()->rowCount(), SatRowsModel::kPageRows);
    messages_.clear();
    VentProductosItems items(c, QStringLiteral("Producto"), QStringLiteral("10"));
    QCOMPARE(messages_, QStringList{"|Error en Filtro Invalid filter Filtro: CODIGODIVISION = '10' AND "
                                    "TIPOPRODUCTO = 'Producto'"});
    QCOMPARE(items.model()->rowCount(), SatRowsModel::kPageRows);
    messages_.clear();
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    // Made on first use and then shared by all windows of a test. A test may set data_ beforehand,
    // as the refusal test does.
    if (!data_) data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    c.data = data_;
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    return c;
  }

  SatCatalogueWindow* open(SatCatalogue which) {
    window_ = std::make_unique<SatCatalogueWindow>(which, context());
    window_->show();
    return window_.get();
  }

  static void search(SatCatalogueWindow* w, const QString& text) {
    // The text alone starts no search in the catalogue window as used here; the Return key sent to
    // the entry does.
    w->searchEntry()->setFocus();
    w->searchEntry()->setText(text);  // typed: Qt Test types ASCII only
    QTest::keyClick(w->searchEntry(), Qt::Key_Return);
  }
  static void search(SatCatalogueWindow* w, const char* text) { search(w, QString::fromUtf8(text)); }

  // Members are destroyed in reverse order, so the window goes before the data context and the
  // database last, as in cleanup().
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::unique_ptr<SatCatalogueWindow> window_;
  QStringList messages_;
};

QTEST_MAIN(SatCataloguesTest)
#include "sat_catalogues_qtest.moc"
