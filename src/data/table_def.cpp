#include "data/table_def.h"

#include <deque>

namespace orvek::data {

std::optional<IntegerRange> integerRange(FieldType type) {
  switch (type) {
    case FieldType::UInt8:
      return IntegerRange{0, 255};
    case FieldType::Int16:
      return IntegerRange{-32768, 32767};
    case FieldType::UInt16:
      return IntegerRange{0, 65535};
    case FieldType::Int32:
      return IntegerRange{-2147483648LL, 2147483647LL};
    case FieldType::UInt32:
      return IntegerRange{0, 4294967295LL};
    default:
      return std::nullopt;
  }
}

const FieldDef* TableDef::field(const QString& fieldLabel) const {
  const int i = fieldIndex(fieldLabel);
  return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

int TableDef::fieldIndex(const QString& fieldLabel) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].label.compare(fieldLabel, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

const KeyDef* TableDef::key(const QString& keyLabel) const {
  for (const KeyDef& k : keys)
    if (k.label.compare(keyLabel, Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

const KeyDef* TableDef::primaryKey() const {
  for (const KeyDef& k : keys)
    if (k.primary) return &k;
  return nullptr;
}

TableDef& Dictionary::addTable(TableDef table) {
  tables_.push_back(std::move(table));
  return tables_.back();
}

void Dictionary::addRelation(RelationDef relation) { relations_.push_back(std::move(relation)); }

const TableDef* Dictionary::table(const QString& label) const {
  for (const TableDef& t : tables_)
    if (t.label.compare(label, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

std::vector<const RelationDef*> Dictionary::childrenOf(const QString& label) const {
  std::vector<const RelationDef*> out;
  for (const RelationDef& r : relations_)
    if (r.parent.compare(label, Qt::CaseInsensitive) == 0) out.push_back(&r);
  return out;
}

std::vector<const RelationDef*> Dictionary::parentsOf(const QString& label) const {
  std::vector<const RelationDef*> out;
  for (const RelationDef& r : relations_)
    if (r.child.compare(label, Qt::CaseInsensitive) == 0) out.push_back(&r);
  return out;
}

QStringList Dictionary::relatedClosure(const QString& label) const {
  QStringList seen;
  const TableDef* start = table(label);
  if (!start) return seen;
  std::deque<QString> pending{start->label};
  seen << start->label;
  while (!pending.empty()) {
    const QString current = pending.front();
    pending.pop_front();
    for (const RelationDef& r : relations_) {
      QString other;
      if (r.parent.compare(current, Qt::CaseInsensitive) == 0)
        other = r.child;
      else if (r.child.compare(current, Qt::CaseInsensitive) == 0)
        other = r.parent;
      else
        continue;
      const TableDef* t = table(other);
      const QString name = t ? t->label : other;
      if (!seen.contains(name, Qt::CaseInsensitive)) {
        seen << name;
        pending.push_back(name);
      }
    }
  }
  return seen;
}

}  // namespace orvek::data
