/*
 * Applies the data files listed in sArchivosProcesados to the database, each in a transaction of
 * its own. InterpretarActualizaciones reads and sorts the list; InterpretarArchivo cuts a file
 * into records, and applyRecordText sends each to a row write, an SQL statement or a bulk load. A
 * failure goes to errors_ and sets fileFailed_, which stops further writes of that file. The
 * commit depends on errors_ being empty, and nothing here empties it, so an entry left by one file
 * also holds back the later ones. tables_ keeps prepared statements between records and is dropped
 * whenever they may no longer match the database.
 */
#include "admin/update_interpreter.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "admin/carga_masiva.h"
#include "admin/update_tables.h"
#include "data/data_context.h"
#include "data/decimal.h"
#include "data/record.h"
#include "data/rules/admin_rules.h"
#include "data/sql_exec.h"
#include "data/transaction.h"
#include "platform/day_numbers.h"
#include "platform/windows1252.h"

namespace orvek::admin {

namespace {

const QString kConfiguration = QStringLiteral("sConfiguracion");
const QString kProcessed = QStringLiteral("sArchivosProcesados");

QString driverText(const QSqlQuery& q) { return data::driverErrorText(q.lastError()); }

// "15 Jun 24-003": the date of a file and its sequence, as the messages show them.
QString dateAndSequence(int fecha, int consecutivo) {
  // A day number without a valid date is shown as the bare number, so the message still tells
  // which file it means. The sequence is padded to three digits but not cut.
  const QDate d = platform::dateFromDayNumber(fecha);
  const QString date = d.isValid() ? QStringLiteral("%1 %2 %3")
                                         .arg(d.day(), 2, 10, QLatin1Char('0'))
                                         .arg(platform::spanishMonthAbbreviation(d.month()))
                                         .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                                   : QString::number(fecha);
  return date + QLatin1Char('-') + QStringLiteral("%1").arg(consecutivo, 3, 10, QLatin1Char('0'));
}

// Reads a whole number from text: blank text is 0, and decimals are dropped toward zero, so "12.9"
// gives 12 and "-12.9" gives -12. Text that is no number, or one too large for the integer type,
// gives nullopt.
std::optional<long long> wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  const auto d = data::Decimal::fromString(t);
  if (!d) return std::nullopt;
  try {
    return d->toInt(data::Rounding::TowardZero);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

// The driver's own words of a failed transaction step, without the data
// layer's context (the messages of the run put their own in front).
QString driverWords(const Error& e) { return e.detail.isEmpty() ? e.message : e.detail; }

// Empty text binds as NULL when the string is null: an empty value is the empty text of its field.
QString nonNullText(QString s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// Used by resolve() to keep a data file directly inside dataFolder_: separators, a drive colon,
// "." and ".." are refused.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1Char(':'));
}

}  // namespace

// Entries are numbered from 1 in the order they arrive, and a long text is cut to
// kUpdateErrorWidth characters.
void UpdateErrorQueue::add(const QString& error) {
  entries_.push_back({static_cast<int>(entries_.size()) + 1, error.left(kUpdateErrorWidth)});
}

// Converts the text of a pair or key into the value bound for its field. nullopt means the field
// cannot hold the text, and the callers then fail the file; it is not the same as a null QVariant,
// which is a valid result for an empty date or time. Text too long for its field is cut, while
// numbers out of range are refused.
std::optional<QVariant> updateFieldValue(const data::FieldDef& field, const QString& text,
                                         int exactDecimalDigits) {
  using data::FieldType;
  switch (field.type) {
    case FieldType::Char: {
      // Cut first, then stripped: with size 3, "AB C" becomes "AB " and then "AB". In the other
      // order the blank would remain, and the value would differ from the same key written without
      // it.
      QString v = text.left(field.size);
      while (v.endsWith(QLatin1Char(' '))) v.chop(1);
      return QVariant(nonNullText(v));
    }
    case FieldType::Text:
      return QVariant(nonNullText(text.left(field.size)));
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32: {
      const auto n = wholeNumber(text);
      if (!n) return std::nullopt;
      // The range is checked on the wide number before it is narrowed, so "300" for a UInt8 field
      // is refused and does not wrap round to 44.
      long long lo = 0, hi = 0;
      switch (field.type) {
        case FieldType::UInt8:
          lo = 0;
          hi = 255;
          break;
        case FieldType::Int16:
          lo = -32768;
          hi = 32767;
          break;
        case FieldType::UInt16:
          lo = 0;
          hi = 65535;
          break;
        case FieldType::Int32:
          lo = -2147483648LL;
          hi = 2147483647LL;
          break;
        default:
          lo = 0;
          hi = 4294967295LL;
          break;
      }
      if (*n < lo || *n > hi) return std::nullopt;
      // Values up to 4294967295 do not fit an int, so UInt32 is bound as a 64-bit number.
      return field.type == FieldType::UInt32 ? QVariant(qlonglong(*n)) : QVariant(int(*n));
    }
    case FieldType::Float32:
    case FieldType::Float64: {
      const QString t = text.trimmed();
      if (t.isEmpty()) return QVariant(0.0);
      bool ok = false;
      const double v = t.toDouble(&ok);
      if (!ok) return std::nullopt;
      return QVariant(v);
    }
    case FieldType::Decimal: {
      const QString t = text.trimmed();
      const auto d =
          t.isEmpty() ? std::optional<data::Decimal>(data::Decimal()) : data::Decimal::fromString(t);
      if (!d) return std::nullopt;
      // The table layer's rule: the field's integer digits, and what the backend keeps exactly.
      const data::Decimal value = d->rounded(field.places);
      if (!data::Record::fits(field, QVariant::fromValue(value), exactDecimalDigits)) return std::nullopt;
      // Bound as text with the field's own number of places, so the digits do not pass through a
      // double.
      return QVariant(value.toString(field.places));
    }
    case FieldType::Date: {
      const auto n = wholeNumber(text);
      if (!n || *n < 0 || *n > platform::kMaxDayNumber) return std::nullopt;
      // 0, which blank text also gives, stands for no date: a null value that still carries the
      // date type, so that it binds as NULL.
      if (*n == 0) return QVariant(QMetaType::fromType<QDate>());
      const QDate d = platform::dateFromDayNumber(int(*n));
      if (!d.isValid()) return std::nullopt;
      return QVariant(d);
    }
    case FieldType::Time: {
      const auto n = wholeNumber(text);
      if (!n || *n < 0 || *n > platform::kMaxClock) return std::nullopt;
      // As with dates, 0 or blank text binds as a typed NULL, so a clock value of 0 is not written
      // as a time of day.
      if (*n == 0) return QVariant(QMetaType::fromType<QTime>());
      const QTime t = platform::timeFromClock(int(*n));
      if (!t.isValid()) return std::nullopt;
      return QVariant(t);
    }
  }
  return std::nullopt;
}

// Prepared statements and column lookup of one target table.
struct UpdateInterpreter::TableState {
  const data::TableDef* def = nullptr;
  QString sqlName;
  QStringList columns;         // quoted column names in declared order
  QHash<QString, int> byName;  // label without prefix, lower case -> field index
  int keyIndex = -1;
  // -1 for a table with a one-part key; the code tests this before it binds or reads a second
  // part.
  int otherIndex = -1;
  std::vector<QVariant> cleared;  // bound form of each field's cleared value
  // Columns of the insert statement whose bound value is not the cleared one.
  // Bound values stay with a prepared statement, so only these and the columns
  // of the next record need binding again.
  std::vector<char> insertDirty;
  // Work buffers of one record: the converted values and which were assigned.
  std::vector<QVariant> values;
  // Only meaningful together with values: an entry of values whose flag is 0 may be left over from
  // an earlier record.
  std::vector<char> assigned;
  std::unique_ptr<QSqlQuery> lookup;
  std::unique_ptr<QSqlQuery> insert;
  std::unique_ptr<QSqlQuery> remove;
  QHash<QString, std::shared_ptr<QSqlQuery>> updates;  // by the set of columns written
  std::vector<const data::FieldDef*> whereFields;      // the key field, then the other part of the key
  // Whole-number keys of one part are looked up in memory: the key values of
  // the table, read once per file and kept current by this file's writes.
  bool keysInMemory = false;
  bool keysLoaded = false;
  QSet<qlonglong> keys;
};

UpdateInterpreter::UpdateInterpreter(data::DataContext& context, UpdateErrorQueue& errors,
                                     UpdateCallbacks callbacks)
    : context_(context), errors_(errors), callbacks_(std::move(callbacks)) {}

UpdateInterpreter::~UpdateInterpreter() = default;

// Only "MANUAL", in any case and with blanks around it, reads from the Manual folder; any other
// text, an empty one included, gives the download folder.
QString UpdateInterpreter::dataFolderFor(const QString& programFolder, const QString& tipoActualizacion) {
  const bool manual = tipoActualizacion.trimmed().compare(QLatin1String("MANUAL"), Qt::CaseInsensitive) == 0;
  return QDir(programFolder).filePath(manual ? QStringLiteral("Manual") : QStringLiteral("Actualizaciones"));
}

QString UpdateInterpreter::workFolderFor(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Actualizaciones"));
}

// A resolver, when set, decides the path alone. Otherwise the name must be plain and is looked for
// in dataFolder_. An empty result makes InterpretarArchivo fail the file.
QString UpdateInterpreter::resolve(const QString& archivo) {
  if (resolver_) return resolver_(archivo);
  if (!isPlainFileName(archivo)) return {};
  return QDir(dataFolder_).filePath(archivo);
}

// Reports a failed row and marks the file. Both are needed: the flag makes the remaining records
// of this file be passed over, and the queue entry makes InterpretarActualizaciones roll back.
void UpdateInterpreter::writeFailed(const QString& table, const QString& key, const QString& detail) {
  errors_.add(QStringLiteral("Error al grabar en la tabla %1, clave \"%2\": %3").arg(table, key, detail));
  fileFailed_ = true;
}

// Gives the cached state of a table, or builds it: creates the table if needed, resolves the key
// fields and prepares the lookup, insert and delete statements. The state enters tables_ only
// after all of that worked, so a failure leaves no half-built entry. nullptr means the error is
// already queued and the file marked as failed.
UpdateInterpreter::TableState* UpdateInterpreter::tableState(const UpdateTarget& target,
                                                             const data::TableDef& def) {
  if (auto it = tables_.find(def.label); it != tables_.end()) return it->get();

  // A table not yet in the database is created, as the first record needs it.
  if (const auto made = context_.ensureTable(def); !made.ok()) {
    errors_.add(made.error().text());
    fileFailed_ = true;
    return nullptr;
  }
  const data::SqlDialect& dialect = context_.dialect();

  auto s = std::make_shared<TableState>();
  s->def = &def;
  s->sqlName = context_.sqlTableName(def.label);
  for (int i = 0; i < int(def.fields.size()); ++i) {
    const data::FieldDef& f = def.fields[size_t(i)];
    s->columns << dialect.column(f);
    s->byName.insert(f.label.toLower(), i);
    s->cleared.push_back(data::Record::toSql(f, data::Record::cleared(f)));
  }
  // All columns start as dirty because a new statement has nothing bound yet; the first insert
  // therefore binds every one of them.
  s->insertDirty.assign(def.fields.size(), 1);
  s->values.resize(def.fields.size());
  s->assigned.resize(def.fields.size());
  s->keyIndex = def.fieldIndex(target.keyColumn);
  s->otherIndex = target.otherKeyColumn.isEmpty() ? -1 : def.fieldIndex(target.otherKeyColumn);
  if (s->keyIndex < 0) {
    errors_.add(
        QStringLiteral("Error al abrir la tabla %1: no tiene el campo %2").arg(def.label, target.keyColumn));
    fileFailed_ = true;
    return nullptr;
  }
  // Only whole-number keys of one part are compared in memory, because they convert exactly to the
  // qlonglong held in keys. Text keys and two-part keys go through the lookup statement, where the
  // database decides what is equal.
  switch (def.fields[size_t(s->keyIndex)].type) {
    case data::FieldType::UInt8:
    case data::FieldType::Int16:
    case data::FieldType::UInt16:
    case data::FieldType::Int32:
    case data::FieldType::UInt32:
      s->keysInMemory = s->otherIndex < 0;
      break;
    default:
      break;
  }
  s->whereFields.push_back(&def.fields[size_t(s->keyIndex)]);
  if (s->otherIndex >= 0) s->whereFields.push_back(&def.fields[size_t(s->otherIndex)]);

  const QSqlDatabase db = context_.database();
  s->lookup = std::make_unique<QSqlQuery>(db);
  s->lookup->setForwardOnly(true);
  s->insert = std::make_unique<QSqlQuery>(db);
  s->remove = std::make_unique<QSqlQuery>(db);
  QStringList marks;
  // One mark per field in declared order, so the position used by insertRow in bindValue is the
  // field index itself.
  for (int i = 0; i < s->columns.size(); ++i) marks << QStringLiteral(":v%1").arg(i);
  // The chain stops at the first statement that cannot be prepared and keeps a pointer to it, so
  // the message carries that statement's own driver error.
  QSqlQuery* failed = nullptr;
  if (!s->lookup->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                              .arg(s->sqlName, data::keyEqualsWhere(context_, s->whereFields))))
    failed = s->lookup.get();
  else if (!s->insert->prepare(
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(s->sqlName, s->columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
    failed = s->insert.get();
  else if (!s->remove->prepare(data::rowDeleteStatement(context_, def, s->whereFields, data::RowMatch::Key)))
    failed = s->remove.get();
  if (failed) {
    errors_.add(QStringLiteral("Error al abrir la tabla %1: %2").arg(def.label, driverText(*failed)));
    fileFailed_ = true;
    return nullptr;
  }
  // Taken before the move, as tables_ holds the state from then on. The pointer is valid only
  // until tables_ is cleared, which statements, bulk loads and uncommitted files do, so it must
  // not be kept beyond one record.
  TableState* raw = s.get();
  tables_.insert(def.label, std::move(s));
  return raw;
}

// The key a record names, as bound: `text` as written (for messages), `value` of the key column,
// `other` of the other part of a two-part key (empty text when the record gives none).
struct UpdateInterpreter::RowKey {
  QString text;
  QVariant value;
  QVariant other;
};

// Finds the state of the table a record names. A table outside the known targets is no error: the
// record is counted as skipped and the file can still commit. A known target that the dictionary
// does not declare does fail the file. The order matters too: skipped records are counted even
// after the file has failed.
UpdateInterpreter::TableState* UpdateInterpreter::targetState(const UpdateRecord& record) {
  const UpdateTarget* target = findUpdateTarget(record.table);
  if (!target) {
    if (callbacks_.message) callbacks_.message(QStringLiteral("TABLA NO DEFINIDA ") + record.table);
    ++skipped_[record.table];
    return nullptr;
  }
  if (fileFailed_) return nullptr;  // the file rolls back: nothing more of it is written
  if (const auto it = tables_.constFind(target->table); it != tables_.constEnd()) return it->get();
  const data::TableDef* declared = context_.dictionary().table(target->table);
  if (!declared) {
    errors_.add(QStringLiteral("Error al abrir la tabla %1: no está declarada").arg(target->table));
    fileFailed_ = true;
    return nullptr;
  }
  return tableState(*target, *declared);
}

// Converts the key text into bound values; the caller has made sure that key.text is not empty.
// False means that a part did not fit its field and the failure is already reported.
bool UpdateInterpreter::readKey(TableState& s, const UpdateRecord& record, RowKey& key) {
  const data::TableDef* def = s.def;
  const data::FieldDef& keyField = def->fields[size_t(s.keyIndex)];
  const auto kv = updateFieldValue(keyField, key.text, exactDecimalDigits());
  if (!kv) {
    writeFailed(def->label, key.text, QStringLiteral("valor no válido para %1").arg(keyField.label));
    return false;
  }
  key.value = *kv;
  if (s.otherIndex < 0) return true;
  // Insert and edit take the other part of the key from their own pairs; a delete carries none,
  // so that part stays empty.
  const data::FieldDef& otherField = def->fields[size_t(s.otherIndex)];
  // A record that gives no pair for this part looks for the empty value of the field. If the pair
  // appears more than once, the last one counts, as it does in assignPairs, so the lookup and the
  // written row agree.
  QString otherText;
  if (record.operation != UpdateOperation::Delete) {
    const QString name = otherField.label.toLower();
    for (const auto& [n, v] : record.pairs)
      if (n == name) otherText = v;
  }
  const auto ov = updateFieldValue(otherField, otherText, exactDecimalDigits());
  if (!ov) {
    writeFailed(def->label, key.text, QStringLiteral("valor no válido para %1").arg(otherField.label));
    return false;
  }
  key.other = *ov;
  return true;
}

// Tells whether the row of the key is there. nullopt is a failed query, already reported, and must
// not be taken as "not found": the caller would go on to insert.
std::optional<bool> UpdateInterpreter::rowExists(TableState& s, const RowKey& key) {
  if (s.keysInMemory) {
    // One query reads all keys of the table at the first record that needs them, and later records
    // of the file cost no query. The set stays right only because deleteRow, insertRow and editRow
    // update it after each write that succeeds.
    if (!s.keysLoaded) {
      QSqlQuery all(context_.database());
      all.setForwardOnly(true);
      if (!all.exec(QStringLiteral("SELECT %1 FROM %2").arg(s.columns[s.keyIndex], s.sqlName))) {
        writeFailed(s.def->label, key.text, driverText(all));
        return std::nullopt;
      }
      s.keys.clear();
      while (all.next()) s.keys.insert(all.value(0).toLongLong());
      s.keysLoaded = true;
    }
    return s.keys.contains(key.value.toLongLong());
  }
  QSqlQuery& q = *s.lookup;
  q.bindValue(0, key.value);
  if (s.otherIndex >= 0) q.bindValue(1, key.other);
  if (!q.exec()) {
    writeFailed(s.def->label, key.text, driverText(q));
    return std::nullopt;
  }
  const bool found = q.next();
  // Ends the result set so that nothing stays open on the connection while the prepared statement
  // waits for its next use.
  q.finish();
  return found;
}

// Deletes by key. The key leaves the in-memory set only after the database accepted the delete, so
// a later record with the same key is inserted as a new row.
void UpdateInterpreter::deleteRow(TableState& s, const RowKey& key) {
  QSqlQuery& q = *s.remove;
  q.bindValue(0, key.value);
  if (s.otherIndex >= 0) q.bindValue(1, key.other);
  if (!q.exec())
    writeFailed(s.def->label, key.text, driverText(q));
  else if (s.keysInMemory)
    s.keys.remove(key.value.toLongLong());
}

// Converts the pairs of a record into s.values and marks the columns in s.assigned, which
// insertRow and editRow then read. Everything is converted before anything is written: the first
// value that does not fit fails the file and the row is not touched.
bool UpdateInterpreter::assignPairs(TableState& s, const UpdateRecord& record, const RowKey& key) {
  const data::TableDef* def = s.def;
  const bool configuration = def->label == kConfiguration;
  // Only the flags are reset. Old entries in values may stay, since they are not read while their
  // flag is 0.
  std::fill(s.assigned.begin(), s.assigned.end(), 0);
  for (const auto& [name, text] : record.pairs) {
    const int i = s.byName.value(name, -1);
    // A name that is no column of the table is passed over without an error. For sConfiguracion
    // the key column is passed over as well, so that a record cannot move its single row away from
    // SYSID 1.
    if (i < 0 || (configuration && i == s.keyIndex)) continue;
    const auto v = updateFieldValue(def->fields[size_t(i)], text, exactDecimalDigits());
    if (!v) {
      writeFailed(def->label, key.text,
                  QStringLiteral("valor no válido para %1: \"%2\"")
                      .arg(def->fields[size_t(i)].label, text.left(100)));
      return false;
    }
    s.values[size_t(i)] = *v;
    s.assigned[size_t(i)] = 1;
  }
  return true;
}

// Writes a full row. Each column takes its value from the record's pair, else from the key for a
// key column, else the cleared value; the pair wins when a record gives both. Without a key text
// even the key columns fall back to their cleared values.
void UpdateInterpreter::insertRow(TableState& s, const RowKey& key) {
  QSqlQuery& q = *s.insert;
  const int n = int(s.def->fields.size());
  for (int i = 0; i < n; ++i) {
    const QVariant* v = nullptr;
    if (s.assigned[size_t(i)])
      v = &s.values[size_t(i)];
    else if (i == s.keyIndex && !key.text.isEmpty())
      v = &key.value;
    else if (i == s.otherIndex && !key.text.isEmpty())
      v = &key.other;
    // Saves binding the cleared value again and again. If record 1 sets column 4 and record 2 does
    // not, record 2 finds the column dirty and binds the cleared value; record 3, also without it,
    // binds nothing there. Without the flag, record 2 would be written with the value of record 1.
    char& dirty = s.insertDirty[size_t(i)];
    if (v) {
      q.bindValue(i, *v);
      dirty = 1;
    } else if (dirty) {
      q.bindValue(i, s.cleared[size_t(i)]);
      dirty = 0;
    }
  }
  // After a successful insert the key is taken from what was bound, which covers all three
  // sources: the pair, the record's key or the cleared value.
  if (!q.exec())
    writeFailed(s.def->label, key.text, driverText(q));
  else if (s.keysInMemory)
    s.keys.insert(q.boundValue(s.keyIndex).toLongLong());
}

// Updates only the columns that the record names and leaves the others as they are. The statement
// depends on which columns these are, so one is prepared for each set and reused by later records
// with the same set.
void UpdateInterpreter::editRow(TableState& s, const RowKey& key) {
  const data::TableDef* def = s.def;
  const int n = int(def->fields.size());
  // Columns 2 and 5 give "2,5,". The comma after each number keeps columns 1 and 2 apart from
  // column 12.
  QString signature;
  for (int i = 0; i < n; ++i)
    if (s.assigned[size_t(i)]) signature += QString::number(i) + QLatin1Char(',');
  if (signature.isEmpty()) return;
  // A reference into the hash: a set not met before creates an empty entry, which is filled below.
  std::shared_ptr<QSqlQuery>& update = s.updates[signature];
  if (!update) {
    std::vector<const data::FieldDef*> set;
    for (int i = 0; i < n; ++i)
      if (s.assigned[size_t(i)]) set.push_back(&def->fields[size_t(i)]);
    update = std::make_shared<QSqlQuery>(context_.database());
    if (!update->prepare(data::rowUpdateStatement(context_, *def, set, s.whereFields, data::RowMatch::Key))) {
      writeFailed(def->label, key.text, driverText(*update));
      // Removed so that the cache does not keep a statement that was never prepared. The reference
      // is not valid after this line.
      s.updates.remove(signature);
      return;
    }
  }
  QSqlQuery& q = *update;
  // Binding is by position and has to follow the order of the statement: the assigned columns in
  // field order, then the fields of whereFields.
  int bound = 0;
  for (int i = 0; i < n; ++i)
    if (s.assigned[size_t(i)]) q.bindValue(bound++, s.values[size_t(i)]);
  // The row is found by the key the record names, even when a pair gives the key column a new
  // value.
  q.bindValue(bound++, key.value);
  if (s.otherIndex >= 0) q.bindValue(bound, key.other);
  if (!q.exec()) {
    writeFailed(def->label, key.text, driverText(q));
  } else if (s.keysInMemory && s.assigned[size_t(s.keyIndex)]) {
    // The key itself changed: every row of the old key now has the new one.
    s.keys.remove(key.value.toLongLong());
    s.keys.insert(s.values[size_t(s.keyIndex)].toLongLong());
  }
}

// Applies an insert, edit or delete to one row: find the table, read the key, see whether the row
// exists, settle the operation, convert the pairs, write. Because the operation follows what the
// table holds, a repeated record is accepted: an insert of key 7 inserts the first time, and the
// second time finds 7 and edits it. The steps that fail have already reported it, so this method
// just returns.
void UpdateInterpreter::AplicarRegistro(const UpdateRecord& record) {
  TableState* s = targetState(record);
  if (!s) return;

  // The configuration has one row, SYSID 1, whatever key the record names.
  RowKey key;
  key.text = s->def->label == kConfiguration ? QStringLiteral("1") : record.key;

  // A record with a key acts on the row of that key: an edit of a missing row inserts it, an
  // insert of an existing row edits it, a delete of a missing row does nothing. Without a key
  // only an insert (from a cleared row) is applied.
  UpdateOperation op = record.operation;
  if (!key.text.isEmpty()) {
    if (!readKey(*s, record, key)) return;
    const std::optional<bool> found = rowExists(*s, key);
    if (!found) return;
    if (!*found) {
      if (op == UpdateOperation::Delete) return;
      if (op == UpdateOperation::Edit) op = UpdateOperation::Insert;
    } else if (op == UpdateOperation::Insert) {
      op = UpdateOperation::Edit;
    }
  } else if (op != UpdateOperation::Insert) {
    return;
  }

  if (op == UpdateOperation::Delete) {
    deleteRow(*s, key);
    return;
  }
  if (!assignPairs(*s, record, key)) return;
  if (op == UpdateOperation::Insert)
    insertRow(*s, key);
  else
    editRow(*s, key);
}

// Runs the SQL of a statement record, and also the statements that a bulk load asks for. True
// means that all pieces ran and the file's transaction is still open. Pointers to a TableState are
// no longer valid after a call that ran anything, because tables_ is cleared on both sides of the
// work.
bool UpdateInterpreter::EjecutarSentencia(const QString& statement) {
  if (fileFailed_) return false;
  const data::SqlDialect& dialect = context_.dialect();
  const QStringList pieces = data::splitStatementBatch(dialect, statement);
  // The file's transaction belongs to the interpreter: a statement that would end it, open another
  // or change the connection is refused before any of the record runs.
  for (const QString& piece : pieces) {
    if (data::controlsSession(dialect, piece)) {
      errors_.add(QStringLiteral("Sentencia no permitida (controla la transacción o la conexión): ") +
                  statement);
      fileFailed_ = true;
      return false;
    }
  }
  // The pieces run one by one, each refused by the server should it still hold more than one
  // statement; the table statements go first, as nothing else may be pending on the connection.
  tables_.clear();
  QSqlDatabase db = context_.database();
  bool ok = true;
  bool transactionLeft = false;
  for (const QString& piece : pieces) {
    // The dialect answers with an error value, and a valid one means that the piece failed, hence
    // the negation. The remaining pieces are then not run.
    ok = !dialect.runSingleStatement(db, piece).isValid();
    if (!ok) break;
    // Whatever the statement did, the file's transaction must still be open.
    if (dialect.transactionOpen(db) != std::optional<bool>(true)) {
      // Reached also when the dialect cannot tell whether a transaction is open: only a definite
      // yes lets the next piece run, since it could otherwise be made permanent outside the file's
      // transaction.
      transactionLeft = true;
      ok = false;
      break;
    }
  }
  // The statement may have changed, dropped or created tables: prepare them
  // again and ask the catalogue again.
  tables_.clear();
  context_.forgetTables();
  // Tested before ok, which is false in this case too, so that the message names the lost
  // transaction and not a plain failure.
  if (transactionLeft) {
    errors_.add(QStringLiteral("La sentencia dejó la transacción del archivo: ") + statement);
    fileFailed_ = true;
  } else if (!ok) {
    errors_.add(QStringLiteral("Error al interpretar ") + statement);
    fileFailed_ = true;
  }
  return ok;
}

int UpdateInterpreter::exactDecimalDigits() const { return context_.dialect().exactDecimalDigits(); }

// Parses one record and passes it to the method for its kind. Results are not looked at here,
// because each of those methods records its failures in errors_ and fileFailed_.
void UpdateInterpreter::applyRecordText(const QString& text) {
  const UpdateRecord r = parseUpdateRecord(text);
  switch (r.operation) {
    case UpdateOperation::Insert:
    case UpdateOperation::Edit:
    case UpdateOperation::Delete:
      AplicarRegistro(r);
      break;
    case UpdateOperation::Statement:
      EjecutarSentencia(r.statement);
      break;
    case UpdateOperation::BulkInsert:
      cargaMasiva(r);
      break;
    // Ignored without an error; InterpretarArchivo has still counted it as a record.
    case UpdateOperation::Other:
      break;
  }
}

void UpdateInterpreter::cargaMasiva(const UpdateRecord& record) {
  if (fileFailed_) return;  // the file rolls back: nothing more of it is written
  // The load needs the connection to itself (PostgreSQL's COPY): every prepared statement goes
  // first; afterwards the table's rows and keys are read anew, as after a statement.
  tables_.clear();
  // Statements of the load go through EjecutarSentencia, so they meet the same refusal of
  // transaction control and the same check that the transaction is still open.
  CargaMasiva load(context_, errors_,
                   [this](const QString& statement) { return EjecutarSentencia(statement); });
  // The data and format files are looked for from the folder of the file being interpreted, which
  // also serves as work folder when none is set.
  if (!load.run(record.bulkTable, record.bulkDataFile, record.bulkFormatFile, currentFolder_,
                workFolder_.isEmpty() ? currentFolder_ : workFolder_))
    fileFailed_ = true;
  tables_.clear();
  context_.forgetTables();
}

// Reads one data file and applies its records in file order. The result counts the records read,
// ignored and unapplied ones included, so it says nothing about success; fileFailed_ and errors_
// do. Reading goes on after a failure, so progress still reaches the end and later damage in the
// file is reported as well, while the writing methods do nothing more.
qint64 UpdateInterpreter::InterpretarArchivo(const ProcessedFile& file) {
  currentFile_ = file.archivo;
  // Table states outlive a committed file, but other connections may have changed the tables
  // since, so each file reads the keys again.
  for (const auto& state : std::as_const(tables_)) state->keysLoaded = false;
  const QString path = resolve(file.archivo);
  if (path.isEmpty()) {
    errors_.add(QStringLiteral("Nombre de archivo de datos no válido: ") + file.archivo);
    fileFailed_ = true;
    return 0;
  }
  // Must be set before the first record is applied, as cargaMasiva takes it as the folder of its
  // files.
  currentFolder_ = QFileInfo(path).absolutePath();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    errors_.add(
        QStringLiteral("Error al abrir el archivo de datos %1: %2").arg(file.archivo, f.errorString()));
    fileFailed_ = true;
    return 0;
  }
  const qint64 size = f.size();
  if (callbacks_.fileSize) callbacks_.fileSize(size);
  if (callbacks_.status) callbacks_.status(QStringLiteral("INTERPRETANDO: ") + file.archivo);
  if (callbacks_.progress) callbacks_.progress(0, size, 0);

  UpdateRecordReader reader;
  qint64 bytesRead = 0;
  qint64 records = 0;
  int percent = 0;
  // Lines are read in pieces of at most kReadPiece bytes, so a line of any length holds no more
  // than the reader's limit in memory.
  constexpr qint64 kReadPiece = 64 * 1024;
  // QFile::readLine uses the last byte of the given size for a terminating zero, so one more byte
  // is needed to read kReadPiece bytes.
  QByteArray raw(kReadPiece + 1, Qt::Uninitialized);
  while (!f.atEnd()) {
    const qint64 got = f.readLine(raw.data(), kReadPiece + 1);
    if (got <= 0) break;
    bytesRead += got;
    QByteArrayView piece(raw.constData(), got);
    // A piece without LF before the end of the file is part of a longer line. A line of 100,000
    // bytes, LF included, comes as 65,536 bytes with lineEnds false and then 34,464 with lineEnds
    // true, and the reader joins the two.
    const bool lineEnds = piece.endsWith('\n') || f.atEnd();
    while (piece.endsWith('\n') || (lineEnds && piece.endsWith('\r'))) piece.chop(1);
    // A piece can complete no record, one or several; an unfinished one waits in the reader for
    // the next piece.
    for (const QString& text : reader.addText(platform::fromWindows1252(piece), lineEnds)) {
      ++records;
      applyRecordText(text);
    }
    // A record over the reader's limit has been thrown away, so the file would be applied with a
    // gap; it fails instead.
    if (const int dropped = reader.takeDroppedRecords(); dropped > 0) {
      errors_.add(QStringLiteral("Registro de más de %1 caracteres en %2 (%3 bytes leídos): no se aplicó")
                      .arg(kUpdatePendingLimit)
                      .arg(file.archivo)
                      .arg(bytesRead));
      fileFailed_ = true;
    }
    // Whole percent, rounded down: 1,500 of 4,000 bytes give 37. An empty size counts as 100,
    // which avoids a division by zero, and progress is called only when the number changes.
    const int now = size > 0 ? int(bytesRead * 100 / size) : 100;
    if (now != percent && callbacks_.progress) callbacks_.progress(bytesRead, size, now);
    percent = now;
  }
  // The loop ends in the same way at a read error as at the end of the file, so only this check
  // tells a partly read file from a complete one.
  if (f.error() != QFileDevice::NoError) {
    errors_.add(
        QStringLiteral("Error al leer el archivo de datos %1: %2").arg(file.archivo, f.errorString()));
    fileFailed_ = true;
  }
  // The usual sign of a file that was cut short: its last record never closed and so was never
  // applied.
  if (reader.hasOpenRecord()) {
    errors_.add(QStringLiteral("Registro sin cierre al final del archivo de datos ") + file.archivo);
    fileFailed_ = true;
  }
  if (callbacks_.status) callbacks_.status(QStringLiteral("INTERPRETO: ") + file.archivo);
  return records;
}

// Moves the stored date and sequence of the last update forward, never back. With 81000 and 5
// stored, a file of 81001 and 2 writes both values, one of 81000 and 7 writes only the sequence,
// and one of 81000 and 3 or of 80999 and 9 writes nothing and still succeeds. False means that an
// error was queued.
bool UpdateInterpreter::advanceCounters(const ProcessedFile& file) {
  const QString failed = QStringLiteral("Error al actualizar fecha del sistema ") +
                         dateAndSequence(file.fecha, file.consecutivo) + QLatin1Char('.');
  const auto counters = readUpdateCounters(context_);
  // A missing configuration row is a failure here: an UPDATE would match no row and still report
  // success, and the file would commit without being recorded.
  if (!counters.ok() || !counters->has_value()) {
    errors_.add(failed);
    return false;
  }
  const UpdateCounters c = **counters;
  const data::SqlDialect& d = context_.dialect();
  const QString table = context_.sqlTableName(kConfiguration);
  QSqlQuery q(context_.database());
  bool ok = true;
  if (c.fechaUltimaAct < file.fecha) {
    ok = q.prepare(QStringLiteral("UPDATE %1 SET %2 = :f, %3 = :c WHERE %4 = 1")
                       .arg(table, d.quoteIdentifier(QStringLiteral("FECHAULTIMAACT")),
                            d.quoteIdentifier(QStringLiteral("CONSECUTIVOACT")),
                            d.quoteIdentifier(QStringLiteral("SYSID"))));
    q.bindValue(QStringLiteral(":f"), file.fecha);
    q.bindValue(QStringLiteral(":c"), file.consecutivo);
    ok = ok && q.exec();
  } else if (c.fechaUltimaAct == file.fecha && c.consecutivoAct < file.consecutivo) {
    ok = q.prepare(QStringLiteral("UPDATE %1 SET %2 = :c WHERE %3 = 1")
                       .arg(table, d.quoteIdentifier(QStringLiteral("CONSECUTIVOACT")),
                            d.quoteIdentifier(QStringLiteral("SYSID"))));
    q.bindValue(QStringLiteral(":c"), file.consecutivo);
    ok = ok && q.exec();
  }
  if (!ok) errors_.add(failed);
  return ok;
}

// Goes through the waiting files and gives one outcome for each, also for those skipped or rolled
// back. The result is empty when there are no files or when the list cannot be read; in the second
// case errors_ says so.
std::vector<UpdateFileOutcome> UpdateInterpreter::InterpretarActualizaciones() {
  std::vector<UpdateFileOutcome> outcomes;
  const data::SqlDialect& d = context_.dialect();
  std::vector<ProcessedFile> files;
  {
    // The list is read to its end and this query closed before the first transaction starts,
    // because the loop below deletes rows from the same table.
    QSqlQuery q(context_.database());
    q.setForwardOnly(true);
    QStringList cols;
    // The order of these names fixes the indexes 0 to 8 used below.
    for (const char* c :
         {"ARCHIVO", "FECHA", "HORA", "EXTENSION", "MEDIDA", "NIVEL", "TIPO", "VERSION", "CONSECUTIVO"})
      cols << d.quoteIdentifier(QString::fromLatin1(c));
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2")
                    .arg(cols.join(QStringLiteral(", ")), context_.sqlTableName(kProcessed)))) {
      errors_.add(QStringLiteral("Error al leer los archivos por interpretar: ") + driverText(q));
      return outcomes;
    }
    while (q.next()) {
      ProcessedFile f;
      f.archivo = q.value(0).toString();
      f.fecha = q.value(1).toInt();
      f.hora = q.value(2).toInt();
      f.extension = q.value(3).toString().trimmed();
      f.medida = q.value(4).toInt();
      f.nivel = q.value(5).toInt();
      f.tipo = q.value(6).toString().trimmed();
      f.version = q.value(7).toString().trimmed();
      f.consecutivo = q.value(8).toInt();
      files.push_back(f);
    }
  }
  // Order of the key SARCPRO:PKARCHIVO, the same on every backend.
  std::sort(files.begin(), files.end(), [](const ProcessedFile& a, const ProcessedFile& b) {
    // Names are compared without regard to case first, and by exact text only on a tie: "A.zip"
    // goes before "a.zip". That gives distinct names one fixed order, which matters because later
    // files may build on rows of earlier ones.
    const int c = a.archivo.compare(b.archivo, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.archivo < b.archivo;
  });

  const int total = int(files.size());
  int interpreted = 0;
  if (callbacks_.counts) callbacks_.counts(0, total);
  for (int i = 0; i < total; ++i) {
    const ProcessedFile& file = files[size_t(i)];
    UpdateFileOutcome outcome;
    outcome.archivo = file.archivo;
    if (callbacks_.fileStarted) callbacks_.fileStarted(file, i + 1, total);
    // Reset for each file, so every file is read and its own errors are reported, even when an
    // earlier entry in errors_ will keep it from committing.
    fileFailed_ = false;
    // The file's transaction: rolled back when it leaves this scope uncommitted.
    data::Transaction transaction(context_);
    if (!transaction.active()) {
      // Without a transaction the file could be half applied: it is skipped.
      errors_.add(QStringLiteral("Error al iniciar transaccion: ") +
                  driverWords(transaction.beginStatus().error()));
      outcomes.push_back(outcome);
      continue;
    }
    skipped_.clear();
    outcome.records = InterpretarArchivo(file);
    outcome.skippedTables = skipped_;
    ++interpreted;
    if (callbacks_.counts) callbacks_.counts(interpreted, total);
    if (callbacks_.status)
      callbacks_.status(QStringLiteral("Favor de  esperar que el sistema se esta actualizando ..."));

    // While QE holds anything the file rolls back, so the counters and the
    // file's row are only written for a file that may commit.
    if (errors_.isEmpty() && advanceCounters(file)) {
      // Deleted in the same transaction as the data and the counters, so the three become
      // permanent together. A file that rolls back keeps its row and is taken up again by the next
      // run.
      QSqlQuery q(context_.database());
      q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :a")
                    .arg(context_.sqlTableName(kProcessed), d.quoteIdentifier(QStringLiteral("ARCHIVO"))));
      q.bindValue(QStringLiteral(":a"), file.archivo);
      if (!q.exec())
        errors_.add(QStringLiteral("Error al borrar archivo %1 de archivos procesados.").arg(file.archivo));
    }

    // Asked a second time because advanceCounters or the delete may have added an error since the
    // first test.
    if (!errors_.isEmpty()) {
      const Status rolled = transaction.rollback();
      if (!rolled.ok())
        errors_.add(QStringLiteral("Error al Devolver Transaccion: ") + driverWords(rolled.error()));
    } else {
      // A commit that fails leaves no transaction open (the context rolls it back).
      const Status done = transaction.commit();
      if (!done.ok()) {
        errors_.add(QStringLiteral("Error al terminar Transaccion Commit Tran: ") +
                    driverWords(done.error()));
      } else {
        outcome.committed = true;
        // Read back after the commit and not taken from the file: the counters stay as they were
        // for an older file, and the file's own records may have written to sConfiguracion.
        if (callbacks_.committed) {
          const auto counters = readUpdateCounters(context_);
          if (counters.ok() && counters->has_value())
            callbacks_.committed((*counters)->fechaUltimaAct, (*counters)->consecutivoAct);
        }
      }
    }
    // Statements prepared inside a rolled-back transaction may refer to tables it created.
    if (!outcome.committed) tables_.clear();
    outcomes.push_back(outcome);
  }
  return outcomes;
}

// Adds up the skipped records by table over all outcomes: 2 in one committed file and 3 in another
// give 5. Files that were not committed are left out, as they will be interpreted again and would
// count twice.
QMap<QString, int> skippedTablesOf(const std::vector<UpdateFileOutcome>& outcomes) {
  QMap<QString, int> out;
  for (const UpdateFileOutcome& o : outcomes) {
    if (!o.committed) continue;
    for (auto it = o.skippedTables.constBegin(); it != o.skippedTables.constEnd(); ++it)
      out[it.key()] += it.value();
  }
  return out;
}

// Removes every waiting file from the list, interpreted or not. An already empty table is a
// success.
Status clearProcessedFiles(data::DataContext& context) {
  QSqlQuery q(context.database());
  if (!q.exec(QStringLiteral("DELETE FROM %1").arg(context.sqlTableName(kProcessed))))
    return Error{QStringLiteral("Error al vaciar los archivos procesados: "), driverText(q)};
  return {};
}

// Adds a file to the list that InterpretarActualizaciones works through. It opens no transaction
// of its own, so the row belongs to the caller's if one is open.
Status registerProcessedFile(data::DataContext& context, const ProcessedFile& file) {
  const data::SqlDialect& d = context.dialect();
  QStringList cols;
  for (const char* c :
       {"ARCHIVO", "FECHA", "HORA", "EXTENSION", "MEDIDA", "NIVEL", "TIPO", "VERSION", "CONSECUTIVO"})
    cols << d.quoteIdentifier(QString::fromLatin1(c));
  QSqlQuery q(context.database());
  q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (:a, :f, :h, :e, :m, :n, :t, :v, :c)")
                .arg(context.sqlTableName(kProcessed), cols.join(QStringLiteral(", "))));
  q.bindValue(QStringLiteral(":a"), file.archivo);
  q.bindValue(QStringLiteral(":f"), file.fecha);
  q.bindValue(QStringLiteral(":h"), file.hora);
  // extension, tipo and version are cut to 3, 20 and 35 characters before binding; archivo goes in
  // whole, since the file is later opened and its row deleted by that name.
  q.bindValue(QStringLiteral(":e"), file.extension.left(3));
  q.bindValue(QStringLiteral(":m"), file.medida);
  q.bindValue(QStringLiteral(":n"), file.nivel);
  q.bindValue(QStringLiteral(":t"), file.tipo.left(20));
  q.bindValue(QStringLiteral(":v"), file.version.left(35));
  q.bindValue(QStringLiteral(":c"), file.consecutivo);
  if (!q.exec())
    return Error{QStringLiteral("Error al registrar el archivo %1: ").arg(file.archivo), driverText(q)};
  return {};
}

// Has three results that callers must tell apart: an error when the query fails, an empty optional
// when there is no row with SYSID 1, and the two counters otherwise. A NULL column reads as 0.
Result<std::optional<UpdateCounters>> readUpdateCounters(data::DataContext& context) {
  const data::SqlDialect& d = context.dialect();
  QSqlQuery q(context.database());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 1")
                .arg(d.quoteIdentifier(QStringLiteral("FECHAULTIMAACT")),
                     d.quoteIdentifier(QStringLiteral("CONSECUTIVOACT")),
                     context.sqlTableName(kConfiguration), d.quoteIdentifier(QStringLiteral("SYSID"))));
  if (!q.exec()) return Error{QStringLiteral("Error al leer la configuración: "), driverText(q)};
  if (!q.next()) return std::optional<UpdateCounters>();
  return std::optional<UpdateCounters>(UpdateCounters{q.value(0).toInt(), q.value(1).toInt()});
}

// Creates the configuration row if it is missing and leaves an existing one untouched, so it can
// be called repeatedly. advanceCounters needs this row to be there.
Status ensureConfigurationRow(data::DataContext& context) {
  const data::TableDef* def = context.dictionary().table(kConfiguration);
  if (!def) return Error{QStringLiteral("La tabla sConfiguracion no está declarada"), {}};
  const auto existing = readUpdateCounters(context);
  if (!existing.ok()) return existing.error();
  if (existing->has_value()) return {};
  QStringList cols, marks;
  for (size_t i = 0; i < def->fields.size(); ++i) {
    cols << context.dialect().column(def->fields[i]);
    marks << QStringLiteral(":v%1").arg(i);
  }
  QSqlQuery q(context.database());
  q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(context.sqlTableName(kConfiguration), cols.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", "))));
  for (size_t i = 0; i < def->fields.size(); ++i) {
    const data::FieldDef& f = def->fields[i];
    // Each column gets an explicit cleared value, so the row does not depend on column defaults in
    // the database. SYSID and EMPRESA are then replaced: the row is looked up by SYSID, so that
    // column needs its fixed value.
    QVariant v = data::Record::toSql(f, data::Record::cleared(f));
    if (f.label == QLatin1String("SYSID")) v = data::rules::kConfigurationSysId;
    if (f.label == QLatin1String("EMPRESA")) v = QString::fromUtf8(data::rules::kUndefinedCompany);
    q.bindValue(int(i), v);
  }
  if (!q.exec()) return Error{QStringLiteral("Error al crear la configuración: "), driverText(q)};
  return {};
}

}  // namespace orvek::admin
