/*
 * Quotes values for a CSV row and completes export file names.
 */
#include "platform/csv_text.h"

namespace orvek::platform {

QString csvField(const QString& value) {
  const bool quoted =
      value.contains(u',') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
  if (!quoted) return value;
  QString v = value;
  // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
  v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + v + u'"';
}

QString csvFileName(const QString& chosen) {
  if (chosen.right(4).toLower() == QLatin1String(".csv")) return chosen;
  return chosen + QStringLiteral(".csv");
}

}  // namespace orvek::platform
