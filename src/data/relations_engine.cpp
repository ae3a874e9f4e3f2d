/*
 * Carries a change or deletion of a parent row over to the rows linked to it, as the dictionary's
 * relations prescribe. applyUpdate() and applyDelete() find the children by the parent's old link
 * values, then refuse, cascade or clear, calling themselves for each child before that child is
 * written. The row handed in by the caller is not written here, only its descendants. No
 * transaction is opened either: an error can come after some children have been changed, so
 * undoing them is up to the caller.
 */
#include "data/relations_engine.h"

#include "data/data_context.h"
#include "data/sql_exec.h"

namespace orvek::data {

namespace {

// Ends the recursion when relations form a cycle that never runs out of changed rows; exceeding it
// is reported as an error.
constexpr int kMaxDepth = 32;

Status driverFailure(const QSqlQuery& q) { return driverError(q.lastError()); }

// A relation whose mode is none of these three is skipped by the callers, leaving its children
// untouched.
bool validMode(int mode) {
  return mode == RelationClear || mode == RelationRestrict || mode == RelationCascade;
}

// Two parallel lists: entry i of one is linked to entry i of the other. The pointers lead into the
// table definitions, which must outlive them.
struct LinkFields {
  std::vector<const FieldDef*> parent;
  std::vector<const FieldDef*> child;
};

LinkFields linkFields(const TableDef& parent, const TableDef& child, const RelationDef& rel) {
  LinkFields out;
  for (const auto& [pf, cf] : rel.links) {
    const FieldDef* p = parent.field(pf);
    const FieldDef* c = child.field(cf);
    // A pair with an unknown field is dropped on both sides, which keeps the two lists in step.
    if (!p || !c) continue;
    out.parent.push_back(p);
    out.child.push_back(c);
  }
  return out;
}

}  // namespace

// Fields that pick out one row in a WHERE clause: the primary key, else the first unique key that
// has components.
std::vector<const FieldDef*> RelationsEngine::identityFields(const TableDef& table) {
  std::vector<const FieldDef*> out;
  const KeyDef* key = table.primaryKey();
  if (!key) {
    for (const KeyDef& k : table.keys)
      if (k.unique && !k.components.empty()) {
        key = &k;
        break;
      }
  }
  if (key) {
    for (const KeyComponent& c : key->components)
      if (const FieldDef* f = table.field(c.field)) out.push_back(f);
  }
  // Without a usable key the whole row identifies itself; rows that are identical in all fields
  // are then updated or deleted together.
  if (out.empty())
    for (const FieldDef& f : table.fields) out.push_back(&f);
  return out;
}

// Reads all matches into memory before returning, so callers can change the same table while
// walking through the result.
Result<std::vector<Record>> RelationsEngine::rowsWhere(const TableDef& table,
                                                       const std::vector<const FieldDef*>& fields,
                                                       const std::vector<QVariant>& values) {
  QSqlQuery q = newQuery(context_);
  q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                .arg(columnList(context_, table), context_.sqlTableName(table.label),
                     keyEqualsWhere(context_, fields)));
  std::vector<QVariant> binds;
  // One bind per field, in the order in which keyEqualsWhere() was given them; values must run
  // parallel to fields.
  for (size_t i = 0; i < fields.size(); ++i) binds.push_back(Record::toSql(*fields[i], values[i]));
  if (!execBound(context_, table.label, q, binds, fields)) return driverFailure(q).error();
  std::vector<Record> rows;
  Record row(table);
  while (q.next()) {
    // Relies on columnList() naming the columns in the order of table.fields, as results are taken
    // by position. fromSql() already yields the held form, so no second normalisation is needed.
    for (int i = 0; i < row.size(); ++i)
      row.setAtNormalized(i, Record::fromSql(table.fields[static_cast<size_t>(i)], q.value(i)));
    rows.push_back(row);
  }
  q.finish();
  return rows;
}

// Answers the restrict check with at most one row instead of loading the children.
Result<bool> RelationsEngine::existsWhere(const TableDef& table, const std::vector<const FieldDef*>& fields,
                                          const std::vector<QVariant>& values) {
  QSqlQuery q = newQuery(context_);
  q.prepare(context_.dialect().selectTop(
      1, QStringLiteral("1 FROM %1 WHERE %2")
             .arg(context_.sqlTableName(table.label), keyEqualsWhere(context_, fields))));
  std::vector<QVariant> binds;
  for (size_t i = 0; i < fields.size(); ++i) binds.push_back(Record::toSql(*fields[i], values[i]));
  if (!execBound(context_, table.label, q, binds, fields)) return driverFailure(q).error();
  const bool found = q.next();
  q.finish();
  return found;
}

Status RelationsEngine::updateRow(const TableDef& table, const Record& before, const Record& after) {
  const auto id = identityFields(table);
  const auto all = allFields(table);
  std::vector<QVariant> binds;
  std::vector<const FieldDef*> fields = all;
  // New values for the SET part come first, then the old identity values for the WHERE part. The
  // old ones are needed because a cascade may change the key itself. The fields list grows in the
  // same order, so that each bind keeps its field.
  for (const FieldDef* f : all) binds.push_back(Record::toSql(*f, after.at(table.indexOf(*f))));
  for (const FieldDef* f : id) {
    binds.push_back(Record::toSql(*f, before.at(table.indexOf(*f))));
    fields.push_back(f);
  }
  QSqlQuery q = newQuery(context_);
  q.prepare(rowUpdateStatement(context_, table, all, id));
  if (!execBound(context_, table.label, q, binds, fields)) return driverFailure(q);
  return {};
}

Status RelationsEngine::deleteRow(const TableDef& table, const Record& row) {
  const auto id = identityFields(table);
  std::vector<QVariant> binds;
  for (const FieldDef* f : id) binds.push_back(Record::toSql(*f, row.at(table.indexOf(*f))));
  QSqlQuery q = newQuery(context_);
  q.prepare(rowDeleteStatement(context_, table, id));
  if (!execBound(context_, table.label, q, binds, id)) return driverFailure(q);
  return {};
}

Status RelationsEngine::applyUpdate(const TableDef& table, const Record& before, const Record& after,
                                    int depth) {
  if (depth > kMaxDepth) return Error{QString(), QStringLiteral("Relaciones demasiado profundas")};
  const Dictionary& dict = context_.dictionary();
  for (const RelationDef* rel : dict.childrenOf(table.label)) {
    if (!validMode(rel->updateMode) || rel->links.empty()) continue;
    const TableDef* child = dict.table(rel->child);
    if (!child) continue;
    const LinkFields links = linkFields(table, *child, *rel);
    if (links.parent.empty()) continue;
    // One differing link field is enough to act, but the old values of all of them are collected,
    // because a child matches only on the full set.
    bool changed = false;
    std::vector<QVariant> oldValues;
    for (size_t i = 0; i < links.parent.size(); ++i) {
      const int pi = table.indexOf(*links.parent[i]);
      if (!Record::sameValue(*links.parent[i], before.at(pi), after.at(pi))) changed = true;
      // Brought to the child field's form, since the two sides may differ in type or size: a
      // parent's integer 7 becomes "7" plus two blanks for a Char(3) child.
      oldValues.push_back(Record::normalize(*links.child[i], before.at(pi)));
    }
    // The children still point to this parent, so even a restricting relation does not object.
    if (!changed) continue;
    if (rel->updateMode == RelationRestrict) {
      auto found = existsWhere(*child, links.child, oldValues);
      if (!found) return found.error();
      if (*found) return Error{.kind = ErrorKind::Restricted, .subject = child->label};
      continue;
    }
    auto rows = rowsWhere(*child, links.child, oldValues);
    if (!rows) return rows.error();
    for (const Record& row : *rows) {
      Record changedRow = row;
      for (size_t i = 0; i < links.child.size(); ++i) {
        const int ci = child->indexOf(*links.child[i]);
        // If a parent key goes from 5 to 8, cascade writes 8 into the children that held 5. Clear
        // empties all link fields of the child, including those whose parent value stayed the
        // same.
        if (rel->updateMode == RelationCascade)
          changedRow.setAt(ci, after.at(table.indexOf(*links.parent[i])));
        else
          changedRow.clearField(ci);
      }
      // Goes down first, so that a restriction among the grandchildren is met before this child is
      // written.
      if (Status s = applyUpdate(*child, row, changedRow, depth + 1); !s) return s;
      if (Status s = updateRow(*child, row, changedRow); !s) return s;
    }
  }
  return {};
}

// Unlike applyUpdate() there is no test for a change: the parent disappears, so each relation with
// a valid delete mode is followed.
Status RelationsEngine::applyDelete(const TableDef& table, const Record& row, int depth) {
  if (depth > kMaxDepth) return Error{QString(), QStringLiteral("Relaciones demasiado profundas")};
  const Dictionary& dict = context_.dictionary();
  for (const RelationDef* rel : dict.childrenOf(table.label)) {
    if (!validMode(rel->deleteMode) || rel->links.empty()) continue;
    const TableDef* child = dict.table(rel->child);
    if (!child) continue;
    const LinkFields links = linkFields(table, *child, *rel);
    if (links.parent.empty()) continue;
    std::vector<QVariant> values;
    for (size_t i = 0; i < links.parent.size(); ++i)
      values.push_back(Record::normalize(*links.child[i], row.at(table.indexOf(*links.parent[i]))));
    if (rel->deleteMode == RelationRestrict) {
      auto found = existsWhere(*child, links.child, values);
      if (!found) return found.error();
      if (*found) return Error{.kind = ErrorKind::Restricted, .subject = child->label};
      continue;
    }
    auto rows = rowsWhere(*child, links.child, values);
    if (!rows) return rows.error();
    for (const Record& childRow : *rows) {
      if (rel->deleteMode == RelationCascade) {
        // Descendants go before the row they hang on, and a restriction further down stops the
        // deletion before this child is touched.
        if (Status s = applyDelete(*child, childRow, depth + 1); !s) return s;
        if (Status s = deleteRow(*child, childRow); !s) return s;
      } else {
        Record cleared = childRow;
        for (const FieldDef* cf : links.child) cleared.clearField(child->indexOf(*cf));
        // The child survives with empty links, which for its own children is an update; their
        // relations therefore follow updateMode, not deleteMode.
        if (Status s = applyUpdate(*child, childRow, cleared, depth + 1); !s) return s;
        if (Status s = updateRow(*child, childRow, cleared); !s) return s;
      }
    }
  }
  return {};
}

}  // namespace orvek::data
