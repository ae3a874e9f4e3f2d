#include "kits/forms/ui/key_entry.h"

#include <QLineEdit>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/clip.h"

namespace orvek::forms {

KeyEntry::KeyEntry(std::unique_ptr<KeySource> source, QLineEdit* entry, QWidget* window, Blanks blanks)
    : source_(std::move(source)), entry_(entry), window_(window), blanks_(blanks) {}

QString KeyEntry::typed() const {
  return blanks_ == Blanks::Around ? entry_->text().trimmed() : platform::clipped(entry_->text());
}

KeyEntry::Left KeyEntry::left() const {
  entry_->setModified(false);
  const QString key = typed();
  if (key.isEmpty()) return Left::Blank;
  switch (source_->holds(key)) {
    case KeySource::Holds::Yes:
      return Left::Known;
    case KeySource::Holds::Unread:
      return Left::Unread;
    case KeySource::Holds::No:
      break;
  }
  if (pick(key)) return Left::Chosen;
  entry_->setFocus();
  return Left::Refused;
}

bool KeyEntry::accepted() const {
  const Left l = left();
  return l == Left::Blank || l == Left::Known || l == Left::Chosen;
}

bool KeyEntry::lookup() const { return pick(typed()); }

bool KeyEntry::pick(const QString& typed) const {
  const std::optional<QString> chosen = source_->pick(typed, window_);
  if (!chosen) return false;
  entry_->setText(*chosen);
  return true;
}

TableKeySource::TableKeySource(data::DataContext& data, QString table, QString field, QString keyLabel,
                               BufferPicker picker, Holds whenUnread)
    : data_(data),
      table_(std::move(table)),
      field_(std::move(field)),
      keyLabel_(std::move(keyLabel)),
      picker_(std::move(picker)),
      whenUnread_(whenUnread) {}

KeySource::Holds TableKeySource::holds(const QString& key) const {
  data::Table& table = data_.table(table_);
  if (!table.open()) return whenUnread_;
  table.clear();
  table.setValue(field_, key);
  const bool found = table.tryFetch(keyLabel_).ok();
  table.close();
  return found ? Holds::Yes : Holds::No;
}

std::optional<QString> TableKeySource::pick(const QString& typed, QWidget* window) const {
  if (!picker_) return std::nullopt;
  data::Table& table = data_.table(table_);
  table.clear();
  table.setValue(field_, typed);
  if (picker_(window) != ResponseCompleted) return std::nullopt;
  return table.clipped(field_);
}

CalledKeySource::CalledKeySource(Check check, Picker picker)
    : check_(std::move(check)), picker_(std::move(picker)) {}

KeySource::Holds CalledKeySource::holds(const QString& key) const {
  return check_(key) ? Holds::Yes : Holds::No;
}

std::optional<QString> CalledKeySource::pick(const QString& typed, QWidget* window) const {
  if (!picker_) return std::nullopt;
  return picker_(window, typed);
}

}  // namespace orvek::forms
