#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QLineEdit;

namespace orvek::tariff {

// The locator of a list: characters typed while the list has the focus build
// a search text of at most 40 characters (Backspace removes the last one),
// shown in the entry, and the list moves as each key is typed; a text typed
// into the entry itself positions the list when Enter or Tab is pressed.
// `locate` maps a search text to the row to make current (-1: stay). Belongs
// to the GUI thread; the entry and list own nothing of it. Create it after
// any other key handler of the entry (Enter-as-Tab), so that it sees Enter first.
class IncrementalLocator : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxSearch = 40;

  IncrementalLocator(QLineEdit* entry, QAbstractItemView* list, std::function<int(const QString&)> locate,
                     QObject* parent);

  // Positions the list on the entry's text.
  void positionOnEntry();

 signals:
  // The list was positioned on `row` (a model row).
  void positioned(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveTo(const QString& text);

  QPointer<QLineEdit> entry_;
  QPointer<QAbstractItemView> list_;
  std::function<int(const QString&)> locate_;
};

}  // namespace orvek::tariff
