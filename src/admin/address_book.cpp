/*
 * Reads and extends the contact table gEmails, opening it for each call and closing it when the
 * call returns. Listing walks it in number or address order; registering looks up each address and
 * adds the unknown ones under a free number. Read loops end on a status that is either the end of
 * the table or an error, so it is examined after each loop.
 */
#include "admin/address_book.h"

#include <optional>
#include <vector>

#include "data/data_context.h"
#include "data/rules/numbering.h"
#include "data/sql_file.h"
#include "data/table.h"

namespace orvek::admin {

namespace {

const QString kEmails = QStringLiteral("gEmails");

// The table, opened for the life of one call.
class OpenTable {
 public:
  // table_ is the context's own table, not a copy, so its order and current record are shared by
  // whoever uses it. It has to be declared before ok_, whose initialiser opens it.
  explicit OpenTable(data::DataContext& context) : table_(context.table(kEmails)), ok_(table_.open()) {}
  ~OpenTable() {
    // A table that did not open is not closed.
    if (ok_) table_.close();
  }
  bool ok() const { return ok_; }
  data::Table& operator*() { return table_; }

 private:
  data::Table& table_;
  bool ok_;
};

// Collects the numbers in use. It changes the order and current record of the caller's table, so
// values set before the call must be set again.
Result<std::vector<int>> takenNumbers(data::Table& emails) {
  std::vector<int> taken;
  if (Status s = emails.setOrder(QStringLiteral("EMAIL:PKSYSID")); !s) return s.error();
  Status read;
  while ((read = emails.tryNext()))
    taken.push_back(static_cast<int>(emails.record().toInt(QStringLiteral("SYSID"))));
  if (data::readFailed(read))
    return Error{QStringLiteral("Error al leer los correos: "), read.error().detail};
  return taken;
}

}  // namespace

Result<std::vector<Contact>> listContacts(data::DataContext& context) {
  OpenTable emails(context);
  if (!emails.ok()) return Error{QStringLiteral("No se pudo abrir la lista de correos."), {}};
  data::Table& t = *emails;
  if (Status s = t.setOrder(QStringLiteral("EMAIL:PKSYSID")); !s) return s.error();
  std::vector<Contact> out;
  Status read;
  while ((read = t.tryNext())) {
    out.push_back(Contact{static_cast<int>(t.record().toInt(QStringLiteral("SYSID"))),
                          t.clipped(QStringLiteral("EMAIL")), t.clipped(QStringLiteral("NOMBRE")),
                          t.clipped(QStringLiteral("EMPRESA")), t.clipped(QStringLiteral("TELEFONOS")),
                          t.clipped(QStringLiteral("CATEGORIA"))});
  }
  if (data::readFailed(read))
    return Error{QStringLiteral("Error al leer los correos: "), read.error().detail};
  return out;
}

// Same walk as listContacts(), but ordered by the address key and returning only the addresses.
Result<QStringList> contactAddresses(data::DataContext& context) {
  OpenTable emails(context);
  if (!emails.ok()) return Error{QStringLiteral("No se pudo abrir la lista de correos."), {}};
  if (Status s = (*emails).setOrder(QStringLiteral("EMAIL:AKEMAIL")); !s) return s.error();
  QStringList out;
  Status read;
  while ((read = (*emails).tryNext())) out << (*emails).clipped(QStringLiteral("EMAIL"));
  if (data::readFailed(read))
    return Error{QStringLiteral("Error al leer los correos: "), read.error().detail};
  return out;
}

// Returns how many were added; empty items, known addresses and failed reads or inserts are
// skipped without a report.
int registerContacts(data::DataContext& context, const QStringList& items) {
  OpenTable emails(context);
  if (!emails.ok()) return 0;
  int added = 0;
  for (const QString& item : items) {
    if (item.isEmpty()) continue;
    data::Table& t = *emails;
    t.clear();
    t.setValue(QStringLiteral("EMAIL"), item);
    // An address repeated within `items` is found here the second time, because the first one has
    // already been added.
    if (t.tryFetch(QStringLiteral("EMAIL:AKEMAIL"))) continue;
    // Read again for each new address, so the number just given out counts as taken.
    const Result<std::vector<int>> taken = takenNumbers(t);
    if (!taken) continue;
    // The walk in takenNumbers() used this record, so it is emptied before the new row is filled.
    t.clear();
    t.setValue(QStringLiteral("SYSID"), data::rules::smallestFreeNumber(taken.value()));
    t.setValue(QStringLiteral("EMAIL"), item);
    if (t.add()) ++added;
  }
  return added;
}

// Works from the highest number only, so gaps do not matter: with 1, 2 and 5 stored, nextNumber()
// receives 5. registerContacts() instead passes on the full list.
Result<int> nextContactNumber(data::DataContext& context) {
  const Error failed{QStringLiteral("Error al autonumerar."), {}};
  OpenTable emails(context);  // the table exists before it is asked
  data::SqlFile& sql = context.sqlFile();
  if (!emails.ok() || !sql.open()) return failed;
  const bool ran = sql.exec(QStringLiteral("SELECT max(sysId) FROM %1 ").arg(context.sqlTableName(kEmails)));
  std::optional<int> max;
  // max() over an empty table yields NULL, read here as empty text, so `max` stays unset instead
  // of becoming 0.
  if (ran && sql.tryNext() && !sql.column(1).trimmed().isEmpty()) max = sql.column(1).trimmed().toInt();
  // Closed before `ran` is tested, so a failed query also releases it.
  sql.close();
  if (!ran) return failed;
  return data::rules::nextNumber(max);
}

}  // namespace orvek::admin
