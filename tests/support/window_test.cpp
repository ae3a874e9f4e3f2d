#include "support/window_test.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

namespace orvek::test {

void addBackendRows() {
  QTest::addColumn<Backend>("backend");
  QTest::newRow("SQLite") << Backend::Sqlite;
  QTest::newRow("PostgreSQL") << Backend::Postgres;
}

bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

bool showActive(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

void typeAndEnter(QLineEdit* entry, const QString& text) {
  entry->setFocus();
  entry->clear();
  QTest::keyClicks(entry, text);
  QTest::keyClick(entry, Qt::Key_Return);
}

void doubleClickRow(QTableView* list, int row, int column) {
  const QModelIndex index = list->model()->index(row, column);
  list->setCurrentIndex(index);
  const QPoint at = list->visualRect(index).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

int rowWith(const QAbstractItemModel* model, int column, const QString& text) {
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->index(r, column).data().toString() == text) return r;
  return -1;
}

QStringList columnTexts(const QAbstractItemModel* model, int column) {
  QStringList out;
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, column).data().toString();
  return out;
}

QString cutColumns(const QAbstractItemView* list) {
  const QAbstractItemModel* model = list->model();
  const auto* table = qobject_cast<const QTableView*>(list);
  const auto* tree = qobject_cast<const QTreeView*>(list);
  const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
  if (!model || !header) return QStringLiteral("not a table or tree");
  int last = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (!header->isSectionHidden(c)) last = c;
  const QFontMetrics texts = list->fontMetrics();
  const QFontMetrics headings = header->fontMetrics();
  QString cut;
  for (int c = 0; c < last; ++c) {
    if (header->isSectionHidden(c)) continue;
    const QString heading = model->headerData(c, Qt::Horizontal).toString();
    int needed = headings.horizontalAdvance(heading);
    for (int r = 0; r < model->rowCount(); ++r)
      needed = qMax(needed, texts.horizontalAdvance(model->index(r, c).data().toString()));
    if (header->sectionSize(c) < needed)
      cut += QStringLiteral("%1: %2 < %3; ").arg(heading).arg(header->sectionSize(c)).arg(needed);
  }
  return cut;
}

void execOrFail(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery q(db);
  QVERIFY2(q.exec(statement), qPrintable(statement + QStringLiteral(": ") + q.lastError().text()));
}

QString joinedColumn(const QSqlDatabase& db, const QString& statement) {
  QString out;
  QSqlQuery q(db);
  if (!q.exec(statement)) return q.lastError().text();
  while (q.next()) out += q.value(0).toString().trimmed() + QLatin1Char(' ');
  return out.trimmed();
}

}  // namespace orvek::test
