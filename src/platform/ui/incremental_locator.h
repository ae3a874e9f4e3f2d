#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemView;
class QLineEdit;
class QModelIndex;

namespace orvek::platform {

// The index by which a list stands on `row`: in its current column when that
// column is shown, else in its first shown column (a list cannot show or
// scroll to a cell of a hidden column). Invalid when the row is out of range.
QModelIndex shownIndexOfRow(const QAbstractItemView* view, int row);

// The locator of a list and its entry. Two kinds:
//  - Incremental: characters typed while the list has the focus build a search
//    text of at most 40 characters (Backspace removes the last one), shown in
//    the entry, and the list moves as each key is typed. The search text starts
//    afresh once the list has moved by other means (follow()).
//  - Entry: characters typed while the list has the focus go into the entry,
//    which takes the focus; the list moves only on Enter or Tab.
// With both, a text typed into the entry itself positions the list when Enter
// or Tab is pressed or the entry loses the focus. The list is positioned on the row `locate` gives for a
// text (-1: stay), in its current column when that is shown, else in its first
// shown column, and scrolled to it. Belongs to the GUI thread; the entry and
// list own nothing of it. Create it after any other key handler of the entry
// (Enter-as-Tab), so that it sees Enter first.
class IncrementalLocator : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Incremental, Entry };
  static constexpr int kMaxSearch = 40;

  IncrementalLocator(QLineEdit* entry, QAbstractItemView* list, std::function<int(const QString&)> locate,
                     QObject* parent, Kind kind = Kind::Incremental);

  // With `on`, a text typed into the entry also moves the list as each key is
  // typed, not only on Enter, Tab or leaving the entry.
  void setMovesWhileTyping(bool on) { movesWhileTyping_ = on; }
  // Positions the list on the entry's text when it was typed into since the
  // list was last positioned on it or the entry last followed the list.
  void positionOnEntry();
  // The list now stands on a row whose located value is `value` (its row
  // changed by other means than this locator): the entry shows the value and
  // the next key typed in the list starts a new search. A text the user is
  // typing into the entry is left alone.
  void follow(const QString& value);
  // The list's rows have arrived (read in the background): the list is
  // positioned on the text the entry holds, typed or followed, if any.
  void listFilled();

 signals:
  // The list was positioned on `row` (a model row).
  void positioned(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveTo(const QString& text);
  bool typedInList(QEvent* event);

  QPointer<QLineEdit> entry_;
  QPointer<QAbstractItemView> list_;
  std::function<int(const QString&)> locate_;
  Kind kind_;
  QString search_;
  bool moving_ = false;
  bool movesWhileTyping_ = false;
};

}  // namespace orvek::platform
