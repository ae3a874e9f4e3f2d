#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// Declarations of the data dictionary: what a table holds, how it is keyed and
// how it relates to others. Fixed at build time and shared read-only by every
// window context and worker thread. DDL, the standard statements and the
// upgrade plan are generated from these values; nothing else names columns.
namespace orvek::data {

// Field types of records. Decimal carries digits and places; Char is blank
// padded to `size`; Text holds at most `size` characters; Date and Time are
// stored as SQL DATE and TIME (day numbers and clock values are conversions).
enum class FieldType {
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Float32,
  Float64,
  Decimal,
  Char,
  Text,
  Date,
  Time
};

// The values a field of an integer type holds, both ends included.
struct IntegerRange {
  long long low = 0;
  long long high = 0;
};
// The range of an integer type; nullopt for the other types.
std::optional<IntegerRange> integerRange(FieldType type);

struct FieldDef {
  QString label;  // field label as the program names it: FRACCION, PREVALIDACIÓN
  FieldType type = FieldType::Int32;
  int size = 0;         // Char/Text: characters; Decimal: total digits
  int places = 0;       // Decimal: digits after the point
  QString column;       // SQL column name when the label is not a portable identifier; empty = label
  bool secret = false;  // a password or similar: traces and logs show it masked

  QString sqlName() const { return column.isEmpty() ? label : column; }
};

struct KeyComponent {
  QString field;  // field label
  bool descending = false;
};

struct KeyDef {
  QString label;      // PREFIX:KEYNAME, e.g. SFRACC:AKFRACCIONSYSID
  QString indexName;  // index name in the database; empty for keys that have none
  std::vector<KeyComponent> components;
  bool unique = false;
  bool primary = false;
  QString description;  // "Por Fraccion/SysID", shown by the duplicate-key message
  bool autoNumber = false;
};

// Must-be-in-list rule on a single field. Comparison is exact: char(n) values
// without their trailing blanks, text(n) as they stand, numbers as decimal text.
struct FieldRuleDef {
  QString field;
  QStringList allowed;
  QString description;  // the field's description, %Field of message 17
  QString displayList;  // %Message of message 17, e.g. "'SI','NO'"
};

enum class Storage {
  Sql,            // a table of the database
  PassThrough,    // a database table used only to run statements (gSQLFile...)
  LineFile,       // a local text file, one line per record
  DelimitedFile,  // a local comma-separated file
};

struct TableDef {
  QString label;   // sFracciones
  QString prefix;  // SFRACC
  Storage storage = Storage::Sql;
  std::vector<FieldDef> fields;  // in declared order
  std::vector<KeyDef> keys;      // in declared order
  std::vector<FieldRuleDef> rules;
  bool createWhenMissing = true;
  QString fileName;  // LineFile/DelimitedFile: the file name a window's table starts with ("temp.txt")

  const FieldDef* field(const QString& fieldLabel) const;
  int fieldIndex(const QString& fieldLabel) const;  // -1 when absent; case-insensitive
  // Index of a field of this table (a pointer into `fields`).
  int indexOf(const FieldDef& field) const { return static_cast<int>(&field - fields.data()); }
  const KeyDef* key(const QString& keyLabel) const;
  const KeyDef* primaryKey() const;
};

// Referential modes of a relation; any other value (5 and 6 occur) means the
// layer takes no action.
enum RelationMode { RelationClear = 1, RelationRestrict = 2, RelationCascade = 3 };

struct RelationDef {
  QString parent;                                  // parent table label
  QString child;                                   // child table label
  QString childKey;                                // key label of the child through which it is linked
  std::vector<std::pair<QString, QString>> links;  // (parent field, child field) in key order
  int updateMode = RelationRestrict;
  int deleteMode = RelationRestrict;
};

// The whole dictionary: tables in registration order and relations in the order
// in which they are applied.
class Dictionary {
 public:
  TableDef& addTable(TableDef table);
  void addRelation(RelationDef relation);

  const std::vector<TableDef>& tables() const { return tables_; }
  const std::vector<RelationDef>& relations() const { return relations_; }
  // Case-insensitive lookup by label; nullptr when absent.
  const TableDef* table(const QString& label) const;
  // Relations in which the table is the parent, in application order.
  std::vector<const RelationDef*> childrenOf(const QString& label) const;
  // Relations in which the table is the child.
  std::vector<const RelationDef*> parentsOf(const QString& label) const;
  // The table and every table connected to it through relations, each once,
  // in the order they are reached (the table first).
  QStringList relatedClosure(const QString& label) const;

 private:
  std::vector<TableDef> tables_;
  std::vector<RelationDef> relations_;
};

}  // namespace orvek::data
