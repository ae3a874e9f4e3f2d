/*
 * Turns the text rows of a rate query into dated entries and gives each one its end. The ends can
 * be set only after the sort, since they come from the entry that follows.
 */
#include "measures/rate_history.h"

#include <algorithm>

#include "data/rules/publication_dates.h"

namespace orvek::measures {

namespace {

int twoDigits(QStringView text, bool& ok) {
  if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit()) {
    ok = false;
    return 0;
  }
  return text.toInt();
}

QString column(const QStringList& row, int index) { return index < row.size() ? row.at(index) : QString(); }

}  // namespace

QDate dofDate(QStringView dof) {
  bool ok = true;
  const int day = twoDigits(dof.mid(0, 2), ok);
  const int month = twoDigits(dof.mid(3, 2), ok);
  // The year is only checked for two digits here; its value, with the century, comes from dofYear.
  twoDigits(dof.mid(6, 2), ok);
  if (!ok) return {};
  return QDate(data::rules::dofYear(dof), month, day);
}

QString dofText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString();
}

std::vector<RateHistoryEntry> rateHistory(const std::vector<QStringList>& rows) {
  std::vector<RateHistoryEntry> entries;
  entries.reserve(rows.size());
  for (const QStringList& row : rows) {
    RateHistoryEntry e;
    e.sysId = column(row, 0).trimmed().toInt();
    e.fraccion = column(row, 1).left(10);
    e.advImpo = column(row, 2).left(10);
    e.dof = dofDate(column(row, 3));
    e.accion = column(row, 4).left(20);
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const RateHistoryEntry& a, const RateHistoryEntry& b) {
    // An invalid QDate compares less than a valid one, so entries without a date come first.
    if (a.dof != b.dof) return a.dof < b.dof;
    return a.sysId < b.sysId;
  });
  // When the next entry starts on 01/03/24, this one ends on 29/02/24.
  for (size_t i = 1; i < entries.size(); ++i)
    entries[i - 1].termino = entries[i].dof.isValid() ? dofText(entries[i].dof.addDays(-1)) : QString();
  if (!entries.empty()) entries.back().termino = QStringLiteral("ACTUAL");
  return entries;
}

}  // namespace orvek::measures
