// The quick search's list and its locator keep one order on every backend and
// database collation: the program's Spanish order, letter case ignored.
#include <memory>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "support/test_database.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/vent_buscar_fracciones.h"

using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::Collation;
using orvek::test::TestDatabase;

Q_DECLARE_METATYPE(Backend)
Q_DECLARE_METATYPE(Collation)

namespace {

// Short descriptions by CONSECUTIVO, stored in no particular order.
const std::vector<std::pair<int, const char*>> kShortList = {
    {1, "CABALLOS REPRODUCTORES"},
    {2, "AUTOMOVILES"},
    {3, "aceite de oliva"},
    {4, "ÁRBOLES FRUTALES"},
    {5, "ÑANDÚES"},
    {6, "NUECES"},
    {7, "caballos de carreras"},
    {8, "ZAPATOS"},
    {9, "Azúcar"},
    {10, "ACEITE DE OLIVA"},
    {11, "ACEITERAS"},
    {12, "10 PIEZAS"},
    {107, "VACAS"},
};

// The same list in the program's order: accented letters after their plain
// letter, Ñ after N, a blank or digit before every letter, ties by CONSECUTIVO.
const QStringList kOrdered = {
    "10 PIEZAS",
    "aceite de oliva",
    "ACEITE DE OLIVA",
    "ACEITERAS",
    "AUTOMOVILES",
    "Azúcar",
    "ÁRBOLES FRUTALES",
    "caballos de carreras",
    "CABALLOS REPRODUCTORES",
    "NUECES",
    "ÑANDÚES",
    "VACAS",
    "ZAPATOS",
};

// Types `text` into `widget` key by key, letters outside ASCII included.
void type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace

class QuickSearchOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data();
  void init();
  void cleanup();

  void listsInTheProgramsOrder();
  void locatesInTheSameOrder();

 private:
  std::unique_ptr<TestDatabase> database_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  QStringList messages_;
};

void QuickSearchOrderTest::initTestCase_data() {
  QTest::addColumn<Backend>("backend");
  QTest::addColumn<Collation>("collation");
  QTest::newRow("SQLite") << Backend::Sqlite << Collation::ServerDefault;
  QTest::newRow("PostgreSQL C") << Backend::Postgres << Collation::C;
  QTest::newRow("PostgreSQL es-MX (ICU)") << Backend::Postgres << Collation::SpanishIcu;
  QTest::newRow("PostgreSQL es_MX.UTF-8 (libc)") << Backend::Postgres << Collation::SpanishLibc;
}

void QuickSearchOrderTest::init() {
  QFETCH_GLOBAL(Backend, backend);
  QFETCH_GLOBAL(Collation, collation);
  database_ = std::make_unique<TestDatabase>(backend, collation);
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  orvek::data::DataContext context(orvek::data::orvekDictionary(), database_->db());
  QCOMPARE(fixture::createTable(context, QStringLiteral("sFraccionesCortas")), QString());
  for (const auto& [consecutivo, description] : kShortList) {
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sFraccionesCortas"),
                             {{"CONSECUTIVO", consecutivo},
                              {"FRACCION", QStringLiteral("01012101")},
                              {"DECRIPCIONCORTA", QString::fromUtf8(description)},
                              {"DESCRIPCIONLARGA", QStringLiteral("Larga")}}),
             QString());
  }
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
}

void QuickSearchOrderTest::cleanup() {
  QCOMPARE(messages_, QStringList());
  context_ = TariffWindowContext{};
  database_.reset();
}

void QuickSearchOrderTest::listsInTheProgramsOrder() {
  VentBuscarFracciones search(context_);
  QTRY_VERIFY(!search.busy());  // the list is read in the background
  QStringList shown;
  for (int r = 0; r < search.list()->model()->rowCount(); ++r)
    shown << search.list()->model()->index(r, 1).data().toString();
  QCOMPARE(shown, kOrdered);
  // it still opens on CONSECUTIVO 107
  QCOMPARE(search.list()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("VACAS"));
}

void QuickSearchOrderTest::locatesInTheSameOrder() {
  struct Case {
    const char* typed;
    const char* found;
  };
  const Case cases[] = {
      {"au", "AUTOMOVILES"},                     // lower case
      {"aceite ", "aceite de oliva"},            // a blank before the letters
      {"az", "Azúcar"},                          // the plain letter before its accent
      {"ár", "ÁRBOLES FRUTALES"},                // accented
      {"caballos r", "CABALLOS REPRODUCTORES"},  // between two descriptions
      {"nz", "ÑANDÚES"},                         // Ñ after N
      {"1", "10 PIEZAS"},                        // digits first
      {"zz", "ZAPATOS"},                         // past the last
  };
  VentBuscarFracciones search(context_);
  search.show();
  QTRY_VERIFY(!search.busy());
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    const QString found = QString::fromUtf8(c.found);
    // typed into the entry and positioned by Enter
    search.searchEntry()->clear();
    type(search.searchEntry(), typed);
    QTest::keyClick(search.searchEntry(), Qt::Key_Return);
    QCOMPARE(search.list()->currentIndex().siblingAtColumn(1).data().toString(), found);
    // typed in the list, key by key
    search.list()->setCurrentIndex(search.list()->model()->index(0, 0));
    search.searchEntry()->clear();
    type(search.list(), typed);
    QCOMPARE(search.searchEntry()->text(), typed);
    QCOMPARE(search.list()->currentIndex().siblingAtColumn(1).data().toString(), found);
  }
}

QTEST_MAIN(QuickSearchOrderTest)
#include "quick_search_order_qtest.moc"
