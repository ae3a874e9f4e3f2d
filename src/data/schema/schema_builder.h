#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "data/field_name.h"
#include "data/table_def.h"

// Small vocabulary in which the table groups declare their records, keys,
// rules and relations, so that each declaration reads like the table it
// describes. Internal to src/data/schema.
namespace orvek::data::schema {

inline QString str(const char* utf8) { return QString::fromUtf8(utf8); }

inline FieldDef field(const char* label, FieldType type, int size = 0, int places = 0) {
  FieldDef f;
  f.label = str(label);
  f.type = type;
  f.size = size;
  f.places = places;
  return f;
}

inline FieldDef u8(const char* label) { return field(label, FieldType::UInt8); }
inline FieldDef i16(const char* label) { return field(label, FieldType::Int16); }
inline FieldDef u16(const char* label) { return field(label, FieldType::UInt16); }
inline FieldDef i32(const char* label) { return field(label, FieldType::Int32); }
inline FieldDef u32(const char* label) { return field(label, FieldType::UInt32); }
inline FieldDef dec(const char* label, int digits, int places) {
  return field(label, FieldType::Decimal, digits, places);
}
inline FieldDef chr(const char* label, int size) { return field(label, FieldType::Char, size); }
inline FieldDef txt(const char* label, int size) { return field(label, FieldType::Text, size); }
inline FieldDef date(const char* label) { return field(label, FieldType::Date); }
inline FieldDef time(const char* label) { return field(label, FieldType::Time); }
// The same, by the constant that names the field in code (data/field_name.h).
inline FieldDef u8(FieldName f) { return u8(f.label()); }
inline FieldDef i16(FieldName f) { return i16(f.label()); }
inline FieldDef u16(FieldName f) { return u16(f.label()); }
inline FieldDef i32(FieldName f) { return i32(f.label()); }
inline FieldDef u32(FieldName f) { return u32(f.label()); }
inline FieldDef dec(FieldName f, int digits, int places) { return dec(f.label(), digits, places); }
inline FieldDef chr(FieldName f, int size) { return chr(f.label(), size); }
inline FieldDef txt(FieldName f, int size) { return txt(f.label(), size); }
inline FieldDef date(FieldName f) { return date(f.label()); }
inline FieldDef time(FieldName f) { return time(f.label()); }
// A field whose label is not a portable SQL identifier keeps its label in the
// program and is stored under `column`.
inline FieldDef withColumn(FieldDef f, const char* column) {
  f.column = str(column);
  return f;
}

// A password or similar: traces and logs show it masked.
inline FieldDef secret(FieldDef f) {
  f.secret = true;
  return f;
}

// Key kinds; combine with |.
enum KeyKind : unsigned {
  Dup = 0,  // duplicates allowed
  Unique = 1,
  Primary = 2 | Unique,
  AutoNumber = 4,
};

// Builds one table in place inside the dictionary.
class TableBuilder {
 public:
  explicit TableBuilder(TableDef& table) : table_(table) {}

  // Components are field labels, in key order; a leading '-' marks a
  // descending component. An empty index name means the key has no index.
  TableBuilder& key(const char* label, const char* indexName, const char* description,
                    std::initializer_list<const char*> components, unsigned kind) {
    KeyDef k;
    k.label = str(label);
    k.indexName = str(indexName);
    k.description = str(description);
    k.unique = (kind & Unique) != 0;
    k.primary = (kind & Primary) == Primary;
    k.autoNumber = (kind & AutoNumber) != 0;
    for (const char* c : components) {
      KeyComponent comp;
      comp.descending = c[0] == '-';
      comp.field = str(comp.descending ? c + 1 : c);
      k.components.push_back(comp);
    }
    table_.keys.push_back(std::move(k));
    return *this;
  }

  // Must-be-in-list rule; `description` becomes %Field and `displayList`
  // %Message of the "Error en Valor" message.
  TableBuilder& rule(const char* fieldLabel, std::initializer_list<const char*> allowed,
                     const char* description, const char* displayList) {
    FieldRuleDef r;
    r.field = str(fieldLabel);
    for (const char* a : allowed) r.allowed << str(a);
    r.description = str(description);
    r.displayList = str(displayList);
    table_.rules.push_back(std::move(r));
    return *this;
  }

  // Text-file tables: the file name the table starts with.
  TableBuilder& fileName(const char* name) {
    table_.fileName = str(name);
    return *this;
  }

  TableBuilder& createWhenMissing(bool on) {
    table_.createWhenMissing = on;
    return *this;
  }

 private:
  TableDef& table_;
};

inline TableBuilder table(Dictionary& d, const char* label, const char* prefix, std::vector<FieldDef> fields,
                          Storage storage = Storage::Sql) {
  TableDef t;
  t.label = str(label);
  t.prefix = str(prefix);
  t.storage = storage;
  t.fields = std::move(fields);
  return TableBuilder(d.addTable(std::move(t)));
}

// Numbered text columns C<first>..C<last> of one size, for the pass-through
// and delimited-file records.
inline void appendColumns(std::vector<FieldDef>& fields, int first, int last, int size) {
  for (int i = first; i <= last; ++i) {
    const QByteArray name = "C" + QByteArray::number(i);
    fields.push_back(txt(name.constData(), size));
  }
}

using Links = std::initializer_list<std::pair<const char*, const char*>>;

// Registers one relation; the order of the calls is the order of application.
inline void relation(Dictionary& d, const char* parent, const char* child, const char* childKey, Links links,
                     int updateMode = RelationRestrict, int deleteMode = RelationRestrict) {
  RelationDef r;
  r.parent = str(parent);
  r.child = str(child);
  r.childKey = str(childKey);
  for (const auto& [p, c] : links) r.links.emplace_back(str(p), str(c));
  r.updateMode = updateMode;
  r.deleteMode = deleteMode;
  d.addRelation(std::move(r));
}

}  // namespace orvek::data::schema
