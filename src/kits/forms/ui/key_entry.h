#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

class QLineEdit;
class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::forms {

// Where the keys of a KeyEntry come from: whether a key is there, and the
// picker that offers the others. GUI thread.
class KeySource {
 public:
  virtual ~KeySource() = default;

  enum class Holds {
    Yes,
    No,
    Unread,  // could not be read (the data layer has said why): nothing is asked
  };
  virtual Holds holds(const QString& key) const = 0;
  // The picker over `window`, positioned on `typed`: the chosen key, or
  // nothing when it was left without a choice or there is no picker.
  virtual std::optional<QString> pick(const QString& typed, QWidget* window) const = 0;
};

// An entry of a form holding a key of a KeySource: a key the source lacks
// opens the source's picker when the entry is left, and the entry's "..."
// button opens the picker at once. The key is the entry's text without
// trailing blanks, or without blanks on either side (`Blanks::Around`). GUI
// thread; `entry` and `window` must outlive it.
class KeyEntry {
 public:
  enum class Blanks { Trailing, Around };

  KeyEntry(std::unique_ptr<KeySource> source, QLineEdit* entry, QWidget* window,
           Blanks blanks = Blanks::Trailing);

  enum class Left {
    Blank,    // nothing typed
    Unread,   // the source could not be read: nothing is asked
    Known,    // the typed key is there
    Chosen,   // the picker chose a key, now in the entry
    Refused,  // the picker was left without a choice: the entry has the focus
  };
  // The entry was left: it is marked unmodified (leaving it again does not
  // ask twice), the typed key is looked up, and the picker asked for one when
  // it is not there.
  Left left() const;
  // left(), true when the entry may stay as it is: blank, known or chosen.
  bool accepted() const;
  // "...": the picker, positioned on the typed key. True when a key was
  // chosen (it is in the entry).
  bool lookup() const;

 private:
  QString typed() const;
  bool pick(const QString& typed) const;

  std::unique_ptr<KeySource> source_;
  QLineEdit* entry_;
  QWidget* window_;
  Blanks blanks_;
};

// Keys read in a table of a data context by one of its keys (`field` holding
// the key, `keyLabel` the key read by); the picker works on the table's
// record buffer: it is primed with the typed key and leaves the chosen row
// there. A table that cannot be opened answers `whenUnread`. Same thread as
// the data context, which must outlive it.
class TableKeySource : public KeySource {
 public:
  // A window code (forms::ResponseCompleted: a row was chosen).
  using BufferPicker = std::function<int(QWidget* window)>;

  TableKeySource(data::DataContext& data, QString table, QString field, QString keyLabel, BufferPicker picker,
                 Holds whenUnread = Holds::No);

  Holds holds(const QString& key) const override;
  std::optional<QString> pick(const QString& typed, QWidget* window) const override;

 private:
  data::DataContext& data_;
  QString table_;
  QString field_;
  QString keyLabel_;
  BufferPicker picker_;
  Holds whenUnread_;
};

// Keys checked and picked by calls: `check` says whether a key is there, and
// `picker` (may be empty: no picker) is handed the typed key and answers the
// chosen one. On the caller's thread.
class CalledKeySource : public KeySource {
 public:
  using Check = std::function<bool(const QString& key)>;
  using Picker = std::function<std::optional<QString>(QWidget* window, const QString& typed)>;

  CalledKeySource(Check check, Picker picker);

  Holds holds(const QString& key) const override;
  std::optional<QString> pick(const QString& typed, QWidget* window) const override;

 private:
  Check check_;
  Picker picker_;
};

}  // namespace orvek::forms
