#pragma once

#include <string_view>

#include <QString>

// The label of a field of the dictionary as a constant declared once, beside
// the table that declares the field (data/schema/*_fields.h), so that a
// misspelt name fails to compile instead of throwing when a record is read.
// It converts to the label text wherever the record and table layers take a
// label.
namespace orvek::data {

class FieldName {
 public:
  // `label` is UTF-8 with static storage duration.
  explicit constexpr FieldName(const char* label) : label_(label) {}

  constexpr const char* label() const { return label_; }
  QString text() const { return QString::fromUtf8(label_); }
  operator QString() const { return text(); }

  friend constexpr bool operator==(FieldName a, FieldName b) {
    return std::string_view(a.label_) == std::string_view(b.label_);
  }

 private:
  const char* label_;
};

}  // namespace orvek::data
