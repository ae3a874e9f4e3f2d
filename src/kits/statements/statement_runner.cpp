/*
 * Turns the first cell of a result into a number.
 */
#include "kits/statements/statement_runner.h"

namespace orvek::statements {

long long firstNumber(const TextRows& rows) {
  if (rows.empty() || rows.front().isEmpty()) return 0;
  bool ok = false;
  const long long n = rows.front().front().trimmed().toLongLong(&ok);
  if (ok) return n;
  // A text such as "12.7" fails as an integer and is cut to 12 here.
  const double d = rows.front().front().trimmed().toDouble(&ok);
  return ok ? static_cast<long long>(d) : 0;
}

}  // namespace orvek::statements
