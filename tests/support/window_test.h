#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "support/test_database.h"

class QAbstractItemModel;
class QAbstractItemView;
class QSqlDatabase;
class QLineEdit;
class QTableView;
class QWidget;

Q_DECLARE_METATYPE(orvek::test::Backend)

// Shared steps of the offscreen window tests (Qt Test). All of it belongs to
// the GUI thread.
namespace orvek::test {

// The global data of a test that runs on every backend: a column "backend"
// with the rows "SQLite" and "PostgreSQL". Call from initTestCase_data().
void addBackendRows();

// Waits, serving events, until `condition` holds or 10 s have passed; the
// windows' reads answer through the event loop. True when it held.
bool eventually(const std::function<bool()>& condition);
// Shows `window`, makes it the active window and waits until it is; true when it is.
bool showActive(QWidget* window);

// Types `text` into an emptied `entry` and presses Enter.
void typeAndEnter(QLineEdit* entry, const QString& text);
// Selects the cell and double-clicks it as the user would.
void doubleClickRow(QTableView* list, int row, int column);
// The first row whose `column` shows `text`; -1 when none does.
int rowWith(const QAbstractItemModel* model, int column, const QString& text);
// The texts of `column`, top to bottom.
QStringList columnTexts(const QAbstractItemModel* model, int column);

// The shown columns of a table or tree list, but the last one (it takes the
// room left), that are narrower than their heading or one of their texts:
// "heading: width < needed" each; empty when every text can be read whole.
QString cutColumns(const QAbstractItemView* list);

// Runs `statement` on `db`; a failure fails the running test with the
// statement and the driver's words (and returns from this function only).
void execOrFail(const QSqlDatabase& db, const QString& statement);
// The first column of the rows `statement` reads on `db`, each value trimmed,
// joined by single spaces; the driver's words when the statement fails.
QString joinedColumn(const QSqlDatabase& db, const QString& statement);

namespace detail {

template <typename T>
void whenShown(std::function<void(T*)> step, int tries, int intervalMs, bool pastReject) {
  QTimer::singleShot(intervalMs, [step, tries, intervalMs, pastReject] {
    T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (tries > 0) whenShown<T>(step, tries - 1, intervalMs, pastReject);
      return;
    }
    step(dialog);
    if (!dialog->isVisible()) return;
    if (pastReject)
      static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    else
      static_cast<QDialog*>(dialog)->reject();
  });
}

}  // namespace detail

// Runs `step` on the modal dialog of type T once it is the active modal
// window, looking every `intervalMs` (0: at each pass of the event loop) up
// to `tries` more times. A dialog the step leaves open (a failed check returns
// early) is closed with reject(), so that the test goes on to report the
// failure instead of hanging. Call before the action that opens the dialog.
template <typename T>
void whenShown(std::function<void(T*)> step, int tries = 200, int intervalMs = 0) {
  detail::whenShown<T>(std::move(step), tries, intervalMs, false);
}

// As whenShown, but a dialog the step leaves open is closed with
// done(QDialog::Rejected), past any reject() of its own (which may ask before
// dropping changes, or close a window held inside).
template <typename T>
void whenShownThenDone(std::function<void(T*)> step, int tries = 200) {
  detail::whenShown<T>(std::move(step), tries, 0, true);
}

}  // namespace orvek::test
