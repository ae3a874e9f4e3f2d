// The Mexican tariff browse and picker on the demo database: the whole public
// tariff (sections, chapters, headings, subheadings and 8-digit lines) built
// once per run by the two update tools, as demo_database.sh does, into a
// temporary program folder.
#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "output/report_fixtures.h"
#include "support/demo_database.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/recording_window_context.h"
#include "tariff/ui/browse_fraccion_anteriores.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/frozen_columns_view.h"
#include "tariff/ui/rep_fracciones_usa_runner.h"
#include "tariff/ui/select_fracciones_mex.h"
#include "tariff/ui/vent_buscar_fracciones.h"
#include "tariff/us_tariff_sql.h"

using namespace orvek::tariff;

using orvek::test::whenShown;

namespace {

const char* kConnection = "demo_database_qtest";

}  // namespace

class DemoDatabaseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void holdsTheWholeTariff();
  void locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode_data();
  void locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode();
  void nicoToggleShowsAndHidesSub();
  void secondOpenBringsTheFirstForward();
  void handedOverLinesRepositionTheBrowse();
  void pickerListsTheLinesAndReturnsTheChosenOne();
  void usBrowseListsTheUsTariffAndLocatesIgnoringCase();
  void usWordSearchAndReportOnTheDemoData();
  void usLookupsBetweenTheTariffs();

 private:
  BrowseFraccionesMexicanasNewWindow* openBrowse();
  QSqlDatabase db() const { return QSqlDatabase::database(QLatin1String(kConnection)); }
  int number(const QString& sql) const;
  // The head line of a row: its dotted code and description.
  QString headLineOf(const QString& fraccion) const;
  // The general information of the browse opens with the head line of
  // `fraccion`; a line (level 5) goes on with its import and export sections,
  // other rows have the head line alone.
  void checkHeadLine(BrowseFraccionesMexicanasNewWindow* w, const QString& fraccion);
  void execute(const QString& sql, const QVariantList& values = {});

  QTemporaryDir folder_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  QStringList messages_;
};

void DemoDatabaseTest::initTestCase() {
  QVERIFY(folder_.isValid());
  const QString path = folder_.path();
  // The update files, from the public data folder the tool was built with.
  const QString error = orvek::test::buildDemoDatabase(path);
  QVERIFY2(error.isEmpty(), qPrintable(error));

  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
  db.setDatabaseName(orvek::test::sqliteDatabaseFile(path));
  QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

void DemoDatabaseTest::cleanupTestCase() {
  QSqlDatabase::database(QLatin1String(kConnection)).close();
  QSqlDatabase::removeDatabase(QLatin1String(kConnection));
}

void DemoDatabaseTest::init() { context_ = fixture::recordingWindowContext(db(), selected_, messages_); }

void DemoDatabaseTest::cleanup() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w)) {
      w->close();
      delete w;
    }
  }
  QCOMPARE(messages_, QStringList());
  context_ = TariffWindowContext{};
}

BrowseFraccionesMexicanasNewWindow* DemoDatabaseTest::openBrowse() {
  auto* w = BrowseFraccionesMexicanasNewWindow::open(context_);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  // the main list is read in the background
  if (!QTest::qWaitFor([w] { return w->listReady() && !w->busy(); }, 30000)) qWarning("main list not read");
  return w;
}

int DemoDatabaseTest::number(const QString& sql) const {
  QSqlQuery q(db());
  if (!q.exec(sql) || !q.next()) {
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return -1;
  }
  return q.value(0).toInt();
}

QString DemoDatabaseTest::headLineOf(const QString& fraccion) const {
  QSqlQuery q(db());
  q.prepare(
      QStringLiteral("SELECT FRACCIONPUNTO,DESCRIPCION FROM sFracciones WHERE FRACCION=:f ORDER BY SYSID"));
  q.bindValue(QStringLiteral(":f"), fraccion);
  if (!q.exec() || !q.next()) return QStringLiteral("<no row ") + fraccion + QLatin1Char('>');
  return q.value(0).toString().trimmed() + QStringLiteral("   ") + q.value(1).toString().trimmed() +
         QStringLiteral("\n\n");
}

void DemoDatabaseTest::checkHeadLine(BrowseFraccionesMexicanasNewWindow* w, const QString& fraccion) {
  QTRY_VERIFY(!w->busy());  // the details are read in the background
  const QString shown = w->informacionGeneral()->toPlainText();
  const QString head = headLineOf(fraccion);
  if (fraccion.size() == 8) {
    QVERIFY2(shown.startsWith(head),
             qPrintable(shown.left(300) + QStringLiteral(" | expected to open with: ") + head));
    QVERIFY2(shown.contains(QStringLiteral("INFORMACION DE IMPORTACION")), qPrintable(shown.left(300)));
  } else {
    QCOMPARE(shown, head);
  }
}

void DemoDatabaseTest::execute(const QString& sql, const QVariantList& values) {
  QSqlQuery q(db());
  q.prepare(sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
  QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void DemoDatabaseTest::holdsTheWholeTariff() {
  // 12,318 live lines and 362 repealed ones, under 22 sections and 97 chapters
  QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM sFracciones WHERE NIVEL=5")), 12680);
  QCOMPARE(number(QStringLiteral(
               "SELECT COUNT(*) FROM sFracciones WHERE NIVEL=5 AND DESCRIPCION LIKE '%SUPRIMIDA%'")),
           362);
  QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM sFracciones WHERE NIVEL=1")), 22);
  QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM sFracciones WHERE NIVEL=2")), 97);
  QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM sCapituloSeccion")), 97);
  QCOMPARE(
      number(QStringLiteral("SELECT COUNT(*) FROM sCapituloSeccion WHERE CAPITULO=84 AND SECCION='XVI'")), 1);

  // the browse lists every row, in code order
  auto* w = openBrowse();
  const int rows = number(QStringLiteral("SELECT COUNT(*) FROM sFracciones"));
  QVERIFY(rows > 12680);
  QCOMPARE(w->browse().model().size(), rows);
  QCOMPARE(w->browse().model().text(0, MainColumn::Fraccion), QStringLiteral("01"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("01"));
}

void DemoDatabaseTest::locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("fraccion");
  QTest::addColumn<int>("nivel");
  QTest::newRow("chapter") << "01"
                           << "01" << 2;
  QTest::newRow("heading") << "8471"
                           << "8471" << 3;
  QTest::newRow("line") << "84713001"
                        << "84713001" << 5;
  QTest::newRow("line far down") << "87032301"
                                 << "87032301" << 5;
  QTest::newRow("repealed line") << "01011001"
                                 << "01011001" << 5;
  QTest::newRow("prefix of a subheading") << "84713"
                                          << "847130" << 4;
  QTest::newRow("between a line and the next subheading") << "0101215"
                                                          << "010129" << 4;
  QTest::newRow("past the last line of a subheading") << "847130015"
                                                      << "847141" << 4;
  QTest::newRow("past the last line of a heading") << "84719100"
                                                   << "8472" << 3;
  QTest::newRow("last line") << "98070001"
                             << "98070001" << 5;
  // section rows are keyed by their Roman numeral, after every digit
  QTest::newRow("past the last chapter") << "99"
                                         << "I" << 1;
  QTest::newRow("section") << "XVI"
                           << "XVI" << 1;
}

void DemoDatabaseTest::locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode() {
  QFETCH(QString, typed);
  QFETCH(QString, fraccion);
  QFETCH(int, nivel);
  auto* w = openBrowse();
  w->locatorEntry()->clear();
  QTest::keyClicks(w->locatorEntry(), typed);
  QTest::keyClick(w->locatorEntry(), Qt::Key_Return);
  const LineRow line = w->browse().currentLine();
  QCOMPARE(line.fraccion, fraccion);
  QCOMPARE(line.nivel, nivel);
  // the list shows the row it stands on, also thousands of rows down
  const QModelIndex current = w->mainList()->currentIndex();
  QCOMPARE(current.row(), w->browse().currentRow());
  QVERIFY(!w->mainList()->isColumnHidden(current.column()));
  QVERIFY(w->mainList()->viewport()->rect().intersects(w->mainList()->visualRect(current)));
  checkHeadLine(w, fraccion);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(selected_.value(), fraccion);
}

void DemoDatabaseTest::nicoToggleShowsAndHidesSub() {
  auto* w = openBrowse();
  const int sub = static_cast<int>(MainColumn::Nico);
  QCOMPARE(w->mainList()->model()->headerData(sub, Qt::Horizontal).toString(), QStringLiteral("Sub"));
  QVERIFY(!w->mainList()->isColumnHidden(sub));
  QVERIFY(!w->mainList()->frozenView()->isColumnHidden(sub));
  QTest::mouseClick(w->nicoButton(), Qt::LeftButton);
  QVERIFY(w->mainList()->isColumnHidden(sub));
  QVERIFY(w->mainList()->frozenView()->isColumnHidden(sub));
  QCOMPARE(w->nicoButton()->text(), QStringLiteral("Activar NICO"));
  // the toggle keeps the row
  QTest::keyClicks(w->locatorEntry(), QStringLiteral("84713001"));
  QTest::keyClick(w->locatorEntry(), Qt::Key_Return);
  QTest::mouseClick(w->nicoButton(), Qt::LeftButton);
  QVERIFY(!w->mainList()->isColumnHidden(sub));
  QVERIFY(!w->mainList()->frozenView()->isColumnHidden(sub));
  QCOMPARE(w->nicoButton()->text(), QStringLiteral("Desactivar NICO"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("84713001"));
}

void DemoDatabaseTest::secondOpenBringsTheFirstForward() {
  QVERIFY(!mexicanTariffBrowseOpen());
  selected_.set(QStringLiteral("84713001"));
  auto* first = openBrowse();
  QCOMPARE(first->browse().currentLine().fraccion, QStringLiteral("84713001"));
  checkHeadLine(first, QStringLiteral("84713001"));
  if (QTest::currentTestFailed()) return;
  first->showMinimized();
  QVERIFY(first->isMinimized());

  selected_.set(QStringLiteral("01012999"));
  QCOMPARE(BrowseFraccionesMexicanasNewWindow::open(context_), first);
  QVERIFY(!first->isMinimized());
  QVERIFY(first->isVisible());
  // the second start took the line itself; the first browse keeps its row
  QCOMPARE(first->browse().currentLine().fraccion, QStringLiteral("84713001"));
  checkHeadLine(first, QStringLiteral("84713001"));
  if (QTest::currentTestFailed()) return;
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));
  int browses = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    browses += qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w) ? 1 : 0;
  QCOMPARE(browses, 1);
  first->close();
  QVERIFY(!mexicanTariffBrowseOpen());
}

void DemoDatabaseTest::handedOverLinesRepositionTheBrowse() {
  // The demo carries no correlation or short descriptions: a few rows of them.
  execute(QStringLiteral("DELETE FROM sFraccionesAnteriores"));
  execute(QStringLiteral("DELETE FROM sFraccionesCortas"));
  execute(QStringLiteral(
              "INSERT INTO sFraccionesAnteriores (SYSID,FRACCIONACTUAL,FRACCIONANTERIOR) VALUES (?,?,?)"),
          {1, QStringLiteral("84716003"), QStringLiteral("84716001")});
  execute(
      QStringLiteral("INSERT INTO sFraccionesCortas (CONSECUTIVO,FRACCION,DECRIPCIONCORTA,DESCRIPCIONLARGA) "
                     "VALUES (?,?,?,?)"),
      {1, QStringLiteral("84719999"), QStringLiteral("COMPUTADORAS"), QStringLiteral("Ya no existe.")});
  execute(
      QStringLiteral("INSERT INTO sFraccionesCortas (CONSECUTIVO,FRACCION,DECRIPCIONCORTA,DESCRIPCIONLARGA) "
                     "VALUES (?,?,?,?)"),
      {2, QStringLiteral("01012101"), QStringLiteral("CABALLOS"), QStringLiteral("Reproductores.")});
  auto* w = openBrowse();

  bool ran = false;
  whenShown<BrowseFraccionAnteriores>([&ran](BrowseFraccionAnteriores* d) {
    ran = true;
    QTableView* list = d->currentList();
    QTRY_COMPARE(list->model()->rowCount(), 1);
    list->setCurrentIndex(list->model()->index(0, 1));
    QTest::keyClick(list, Qt::Key_Return);
  });
  QTest::mouseClick(w->correlationButton(), Qt::LeftButton);
  QVERIFY(ran);
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("84716003"));
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
  checkHeadLine(w, QStringLiteral("84716003"));
  if (QTest::currentTestFailed()) return;

  // a quick-search line no longer in the tariff hands over its heading
  struct Case {
    const char* typed;
    const char* fraccion;
  };
  const Case cases[] = {{"COMP", "8471"}, {"CAB", "01012101"}};
  for (const Case& c : cases) {
    whenShown<VentBuscarFracciones>([c](VentBuscarFracciones* d) {
      QTRY_VERIFY(d->list()->currentIndex().isValid());
      QTest::keyClicks(d->searchEntry(), QString::fromLatin1(c.typed));
      QTest::keyClick(d->searchEntry(), Qt::Key_Return);
      QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
      QTRY_VERIFY(!d->isVisible());
    });
    QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    QCOMPARE(w->browse().currentLine().fraccion, QString::fromLatin1(c.fraccion));
    QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
    checkHeadLine(w, QString::fromLatin1(c.fraccion));
    if (QTest::currentTestFailed()) return;
  }

  // a code handed over that is not in the tariff: the nearest following row
  selected_.set(QStringLiteral("84713002"));
  w->showHandedOverLine();
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("847141"));
  checkHeadLine(w, QStringLiteral("847141"));
  if (QTest::currentTestFailed()) return;
  QCOMPARE(selected_.value(), QStringLiteral("847141"));

  execute(QStringLiteral("DELETE FROM sFraccionesAnteriores"));
  execute(QStringLiteral("DELETE FROM sFraccionesCortas"));
}

void DemoDatabaseTest::pickerListsTheLinesAndReturnsTheChosenOne() {
  FraccionRecord record;
  bool ran = false;
  whenShown<SelectFraccionesMex>([&ran](SelectFraccionesMex* d) {
    ran = true;
    QTRY_VERIFY(d->listReady());
    const QAbstractItemModel* model = d->list()->model();
    QCOMPARE(model->rowCount(), 12680);
    const int fraccion = static_cast<int>(PickerColumn::Fraccion);
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->index(r, fraccion).data().toString().size() != 8)
        QFAIL(qPrintable(QStringLiteral("row %1 is not a line: ").arg(r) +
                         model->index(r, fraccion).data().toString()));
    }
    // a typed code between lines positions on the next line
    QTest::keyClicks(d->entry(), QStringLiteral("847130015"));
    QTest::keyClick(d->entry(), Qt::Key_Return);
    QCOMPARE(d->list()->currentIndex().siblingAtColumn(fraccion).data().toString(),
             QStringLiteral("84714101"));
    d->entry()->clear();
    QTest::keyClicks(d->entry(), QStringLiteral("84713001"));
    QTest::keyClick(d->entry(), Qt::Key_Return);
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
  });
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, record),
           static_cast<int>(orvek::forms::ResponseCompleted));
  QVERIFY(ran);
  QCOMPARE(record.sysId, number(QStringLiteral("SELECT SYSID FROM sFracciones WHERE FRACCION='84713001'")));
  QCOMPARE(record.fraccion, QStringLiteral("84713001"));
  QCOMPARE(record.fraccionPunto, QStringLiteral("8471.30.01"));
  QVERIFY(record.descripcion.startsWith(
      QStringLiteral("Máquinas automáticas para tratamiento o procesamiento de datos, portátiles")));
  QCOMPARE(record.umAbreviacion, QStringLiteral("Pza"));
  QCOMPARE(record.advImpoTxt, QStringLiteral("Ex."));

  // a form's own record buffer receives the chosen line
  orvek::data::DataContext caller(orvek::data::orvekDictionary(), db());
  // a code typed before the list arrives is located when it does
  whenShown<SelectFraccionesMex>([](SelectFraccionesMex* d) {
    QTest::keyClicks(d->entry(), QStringLiteral("01012101"));
    QTest::keyClick(d->entry(), Qt::Key_Return);
    QTRY_VERIFY(d->listReady());
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
  });
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, caller),
           static_cast<int>(orvek::forms::ResponseCompleted));
  orvek::data::Table& fracciones = caller.table(QStringLiteral("sFracciones"));
  QCOMPARE(fracciones.clipped(QStringLiteral("FRACCION")), QStringLiteral("01012101"));
  QCOMPARE(fracciones.clipped(QStringLiteral("DESCRIPCION")), QStringLiteral("Reproductores de raza pura."));
}

void DemoDatabaseTest::usBrowseListsTheUsTariffAndLocatesIgnoringCase() {
  BrowseFraccionesUSA w(context_);
  w.show();
  QVERIFY(QTest::qWaitFor([&w] { return w.listReady(); }, 30000));
  // 28,919 lines of the source less 8 fragments of a footnote and 4,880 headings without a code
  QCOMPARE(w.model()->rowCount(), 24031);
  // Every row has a code: the list opens on the first heading of chapter 1.
  QCOMPARE(w.model()->text(0, static_cast<int>(UsColumn::FraccionSinPunto)), QStringLiteral("0101"));
  auto locate = [&w](const QString& typed) {
    w.locatorEntry()->setFocus();
    w.locatorEntry()->clear();
    QTest::keyClicks(w.locatorEntry(), typed);
    QTest::keyClick(w.locatorEntry(), Qt::Key_Return);
    return w.currentLine()->consecutivo;
  };
  locate(QStringLiteral("0101"));
  QVERIFY(w.currentLine()->fraccionSinPunto.startsWith(QStringLiteral("0101")));
  // Letters are compared ignoring case.
  QCOMPARE(locate(QStringLiteral("8471x")), locate(QStringLiteral("8471X")));
  w.mainList()->setFocus();
  QTest::keyClicks(w.mainList(), QStringLiteral("0101"));
  QVERIFY(w.currentLine()->fraccionSinPunto.startsWith(QStringLiteral("0101")));
  w.close();
}

void DemoDatabaseTest::usWordSearchAndReportOnTheDemoData() {
  orvek::data::DataContext context(orvek::data::orvekDictionary(), db());
  orvek::statements::SqlFileStatementRunner runner(context);
  const orvek::data::SqlForms forms = orvek::data::SqlForms::forContext(context);
  // The word search finds coded rows only; a heading's word ("Horses:") no longer
  // comes back as a row without a code.
  const auto found = runner.run(usWordRowsStatement(forms, QStringLiteral("horses")));
  QVERIFY2(found.ok(), qPrintable(found.ok() ? QString() : found.error().text()));
  QVERIFY(!found->empty());
  for (const QStringList& row : *found) QVERIFY2(!row.at(2).isEmpty(), qPrintable(row.join(u'|')));
  const auto count = runner.run(usWordCountStatement(forms, QStringLiteral("horses")));
  QVERIFY(count.ok());
  QCOMPARE(orvek::statements::firstNumber(*count), static_cast<long long>(found->size()));

  // The report of a line whose source heading ("Dairy:") is left out: the line
  // itself is read by its code, with its heading above it.
  orvek::output::test::ScriptedDialogs dialogs;
  runRepFraccionesUSA(context, QStringLiteral("0102210010"), orvek::report::ReportRequest::preview(), nullptr,
                      &dialogs);
  QVERIFY(dialogs.notices.empty());
  QString pages;
  for (const QStringList& page : dialogs.previewedPages) pages += page.join(u'\n');
  QVERIFY2(
      pages.contains(QStringLiteral("0102") + QString(21, u' ') + QStringLiteral("Live bovine animals:")),
      qPrintable(pages));
  QVERIFY2(pages.contains(QStringLiteral("0102.21.00.10") + QString(7, u' ') + QStringLiteral("Male")),
           qPrintable(pages));
}

void DemoDatabaseTest::usLookupsBetweenTheTariffs() {
  orvek::data::DataContext context(orvek::data::orvekDictionary(), db());
  orvek::statements::SqlFileStatementRunner runner(context);
  const orvek::data::SqlForms forms = orvek::data::SqlForms::forContext(context);
  auto usCode = [this](int consecutivo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT FRACCION_SIN_PUNTO FROM sFracciones_USA WHERE CONSECUTIVO=:c"));
    q.bindValue(QStringLiteral(":c"), consecutivo);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
  };
  const auto horses = usLineForMexicanCode(runner, forms, QStringLiteral("01012101"));
  QVERIFY(horses);
  QCOMPARE(usCode(*horses), QStringLiteral("01012100"));
  const auto heading = usLineForMexicanCode(runner, forms, QStringLiteral("0101"));
  QVERIFY(heading);
  QCOMPARE(usCode(*heading), QStringLiteral("0101"));
  QCOMPARE(mexicanLineForUsCode(runner, forms, QStringLiteral("8401")),
           std::optional<QString>(QStringLiteral("8401")));
}

QTEST_MAIN(DemoDatabaseTest)
#include "demo_database_qtest.moc"
