#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "quotation/quotation_fixture.h"
#include "quotation/ui/catalogue_browse.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

// The company and country pickers on SQLite and PostgreSQL, offscreen.
class CompanyPickersTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QString error = fixture::build(database_->db());
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    if (error.isEmpty()) error = tariff::fixture::createTable(*data_, "gPaises");
    for (const char* c : {"USA", "JPN", "CHL", "ARG"})
      if (error.isEmpty())
        error =
            fixture::insert(database_->db(), "gPaises",
                            {{"CLAVEM3", QString(c)}, {"DESC_E", QString("Pais ") + c}, {"ORDENTLCS", 7}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  void cleanup() {
    data_.reset();
    database_.reset();
  }

  void companyPickerOpensOnThePrimedKeyAndLeavesTheChoice() {
    data::Table& companies = data_->table("sEmpresas");
    companies.clear();
    companies.setValue("CLAVE_EMPRESA", "b");
    CatalogueBrowse picker(context(), Catalogue::Empresas, forms::RequestSelect);
    QVERIFY(test::eventually([&] { return !picker.busy(); }));  // the rows are read in the background
    QCOMPARE(picker.windowTitle(), QString("Empresas"));
    QCOMPARE(picker.list()->columnCount(), 8);
    QCOMPARE(picker.list()->horizontalHeaderItem(0)->text(), QString("Clave Empresa"));
    QVERIFY(!picker.insertButton()->isVisibleTo(&picker));
    QVERIFY(!picker.deleteButton()->isVisibleTo(&picker));
    QCOMPARE(picker.keyAt(picker.list()->currentRow()), QString("BETA"));
    picker.chooseButton()->click();
    QVERIFY(test::eventually([&] { return !picker.busy(); }));  // the row is read again in the background
    QCOMPARE(picker.response(), int(forms::ResponseCompleted));
    QCOMPARE(companies.clipped("NOMBRE"), QString("Beta SA"));
  }

  void countryPickerLocatesByCode() {
    data::Table& countries = data_->table("gPaises");
    countries.clear();
    CatalogueBrowse picker(context(), Catalogue::Paises, forms::RequestSelect);
    QVERIFY(test::eventually([&] { return !picker.busy(); }));  // the rows are read in the background
    QCOMPARE(picker.windowTitle(), QString("Paises"));
    QCOMPARE(picker.list()->columnWidth(3), 0);
    QCOMPARE(picker.locator()->toolTip(), QString("Clave para Saaai M3"));
    QCOMPARE(picker.keyAt(0), QString("ARG"));
    picker.locator()->setText("j");
    emit picker.locator()->textEdited("j");
    QCOMPARE(picker.keyAt(picker.list()->currentRow()), QString("JPN"));
    picker.closeButton()->click();
    QCOMPARE(picker.response(), int(forms::ResponseCancelled));
    picker.chooseButton()->click();
    QVERIFY(test::eventually([&] { return !picker.busy(); }));
    QCOMPARE(countries.clipped("CLAVEM3"), QString("JPN"));
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = data_;
    return c;
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
};

QTEST_MAIN(CompanyPickersTest)
#include "company_pickers_qtest.moc"
