// How the tariff lists show their rows, without a database: the fixed columns
// of the main list, cut cells and group headings.
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include "kits/statements/text_rows_model.h"
#include "kits/statements/ui/row_list_view.h"
#include "tariff/ui/frozen_columns_view.h"
#include "tariff/ui/grouped_header_view.h"

using namespace orvek::tariff;

namespace {

// The column that lies partly under the fixed columns, or -1 when every
// scrolling column is wholly beside or wholly under them.
int halfCoveredColumn(const FrozenColumnsView& view) {
  const int edge = view.frozenWidth();
  for (int c = 2; c < view.model()->columnCount(); ++c) {
    if (view.isColumnHidden(c)) continue;
    const int left = view.columnViewportPosition(c);
    if (left < edge && left + view.columnWidth(c) > edge) return c;
  }
  return -1;
}

}  // namespace

class TariffListsTest : public QObject {
  Q_OBJECT

 private slots:
  void scrollingColumnsNeverHideHalfUnderTheFixedOnes() {
    QStandardItemModel model(3, 8);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 8; ++c)
        model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
    FrozenColumnsView view(2);
    orvek::statements::setUpRowList(&view);
    view.setModel(&model);
    const int widths[] = {70, 90, 45, 120, 60, 33, 150, 80};
    for (int c = 0; c < 8; ++c) view.setColumnWidth(c, widths[c]);
    view.resize(420, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);

    // forward by small and large steps, then back
    for (int value : {1, 7, 44, 46, 100, 180, 230, 2000, 300, 150, 20, 3}) {
      bar->setValue(value);
      QVERIFY2(halfCoveredColumn(view) < 0,
               qPrintable(
                   QStringLiteral("at %1: column %2 half covered").arg(value).arg(halfCoveredColumn(view))));
    }
    // one arrow step shows the next column beside the fixed ones
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(view.columnViewportPosition(3), view.frozenWidth());

    // a cell brought into view by the keyboard or the locator lies beside the fixed columns
    for (int column : {7, 2, 6, 3}) {
      view.scrollTo(model.index(1, column));
      const QRect cell = view.visualRect(model.index(1, column));
      QVERIFY2(
          cell.left() >= view.frozenWidth() && cell.right() < view.viewport()->width(),
          qPrintable(QStringLiteral("column %1 at %2..%3").arg(column).arg(cell.left()).arg(cell.right())));
      QVERIFY(halfCoveredColumn(view) < 0);
    }
    // a fixed column's cell scrolls the rows only
    const int sideways = bar->value();
    view.scrollTo(model.index(2, 1));
    QCOMPARE(bar->value(), sideways);
  }

  void aCutCellShowsItsWholeTextAsTooltip() {
    QStandardItemModel model(1, 2);
    const QString longText = QStringLiteral("ACUERDO SECRETARIA DE ECONOMIA POR EL QUE SE DAN A CONOCER");
    model.setItem(0, 0, new QStandardItem(longText));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("Ex.")));
    QTableView view;
    orvek::statements::setUpRowList(&view);
    view.setModel(&model);
    view.setColumnWidth(0, 80);
    view.setColumnWidth(1, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto tooltipAt = [&view](const QModelIndex& index) {
      QToolTip::hideText();
      if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("<tooltip stays>");
      const QPoint at = view.visualRect(index).center();
      QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
      QCoreApplication::sendEvent(view.viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tooltipAt(model.index(0, 0)), longText);
    QCOMPARE(tooltipAt(model.index(0, 1)), QString());
    // wide enough, the text needs no tooltip
    orvek::statements::fitColumnsToTexts(&view, 200);
    QVERIFY(view.columnWidth(0) > view.fontMetrics().horizontalAdvance(longText));
    QCOMPARE(tooltipAt(model.index(0, 0)), QString());
  }

  void groupHeadingsStandOverTheirColumns() {
    orvek::statements::TextRowsModel model(
        {{QStringLiteral("Acuerdo"), 0, false, {}},
         {QStringLiteral("IMMEX"), 1, false, QStringLiteral("Temp. en Meses")},
         {QStringLiteral("Servicio"), 2, false, QStringLiteral("Temp. en Meses")},
         {QStringLiteral("Certificada"), 3, false, QStringLiteral("Temp. en Meses")},
         {QStringLiteral("DOF"), 4, false, {}}});
    QTableView plain;
    plain.setModel(&model);
    QTableView view;
    auto* header = new GroupedHeaderView(&view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(header->groupOf(2), QStringLiteral("Temp. en Meses"));
    QVERIFY(header->groupOf(0).isEmpty());
    // two rows of headings: the group's cell over its three columns
    QVERIFY(header->height() >= 2 * plain.horizontalHeader()->sizeHint().height() - 2);
    const QRect group = header->groupRect(2);
    QCOMPARE(group.left(), header->sectionViewportPosition(1));
    QCOMPARE(group.right(), header->sectionViewportPosition(3) + header->sectionSize(3) - 1);
    QCOMPARE(header->groupRect(1), group);
    QVERIFY(header->groupRect(4).isEmpty());
  }

  // A long list read in parts: the columns come out as wide as when the whole
  // list is sized at once. The other columns follow the rows the view's own
  // size hints look at (the first 1000); the code column its widest code over
  // every row, here in the last part; texts repeat, as codes and rates do.
  void aListSizedAsItsPartsComeIsSizedAsInOneGo() {
    using orvek::statements::TextRows;
    const std::vector<orvek::statements::TextRowsModel::Column> columns = {
        {QStringLiteral("HTS No."), 0, false, {}}, {QStringLiteral("Rate"), 1, false, {}}};
    TextRows rows;
    for (int r = 0; r < 2500; ++r) {
      const QString code = QStringLiteral("%1.%2.00").arg(100 + r / 3, 4, 10, QLatin1Char('0')).arg(r % 3);
      QString rate = r % 2 ? QStringLiteral("Free") : QStringLiteral("2.5%");
      if (r == 998) rate = QStringLiteral("10.4% on the value of the parts");  // looked at
      if (r == 1200)
        rate = QStringLiteral(
            "35% on the value of the whole machine, with "  // not looked at
            "its parts and accessories");
      rows.push_back({code, rate});
    }
    rows[2400][0] = QStringLiteral("9999.99.99.99 WWW");  // the widest code, in the last part

    auto makeView = [](orvek::statements::TextRowsModel& model) {
      auto view = std::make_unique<QTableView>();
      orvek::statements::setUpRowList(view.get());
      view->setModel(&model);
      view->resize(600, 300);
      return view;
    };
    // In one go.
    orvek::statements::TextRowsModel whole(columns);
    whole.setRows(rows);
    auto once = makeView(whole);
    once->show();
    QVERIFY(QTest::qWaitForWindowExposed(once.get()));
    orvek::statements::fitColumnsToTexts(once.get(), 200);
    orvek::statements::fitColumnToWidestText(once.get(), 0);
    // What the view's own size hint gives the rate column, capped.
    const auto* plain = static_cast<const QAbstractItemView*>(once.get());
    const int cap = once->fontMetrics().averageCharWidth() * 200;
    QCOMPARE(once->columnWidth(1),
             qMin(cap, qMax(once->horizontalHeader()->sectionSizeHint(1), plain->sizeHintForColumn(1))));
    QVERIFY(once->columnWidth(0) > once->fontMetrics().horizontalAdvance(rows[2400][0]));

    // In parts of 1000: the first shown and sized, the rest measured as they come and shown at the end.
    orvek::statements::TextRowsModel parted(columns);
    auto view = makeView(parted);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    orvek::statements::WidestTextFit codes(view.get(), 0);
    TextRows waiting;
    for (std::size_t first = 0; first < rows.size(); first += 1000) {
      TextRows part(rows.begin() + static_cast<std::ptrdiff_t>(first),
                    rows.begin() + static_cast<std::ptrdiff_t>(std::min(first + 1000, rows.size())));
      if (first == 0) {
        parted.appendRows(std::move(part));
        orvek::statements::fitColumnsToTexts(view.get(), 200);
        codes.measureNewRows();
        codes.fit();
        continue;
      }
      codes.measure(part, parted.rowCount() + static_cast<int>(waiting.size()));
      waiting.insert(waiting.end(), part.begin(), part.end());
    }
    parted.appendRows(std::move(waiting));
    codes.measureNewRows();
    codes.fit();
    QCOMPARE(parted.rowCount(), 2500);
    for (int c : {0, 1}) QCOMPARE(view->columnWidth(c), once->columnWidth(c));
  }
};

QTEST_MAIN(TariffListsTest)
#include "tariff_lists_qtest.moc"
