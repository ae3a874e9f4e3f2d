#include "shell/schema_name.h"

namespace orvek::shell {

namespace {

bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QString normalizedSchemaName(const QString& schemaName) {
  QString s = schemaName;
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

std::optional<QString> schemaNameProblem(const QString& schemaName) {
  const QString s = normalizedSchemaName(schemaName);
  if (s.isEmpty()) return std::nullopt;
  if (s.size() > kMaxSchemaNameLength)
    return QStringLiteral("El nombre del esquema (SchemaName) admite hasta %1 caracteres.")
        .arg(kMaxSchemaNameLength);
  bool ok = isAsciiLetter(s.front()) || s.front() == QLatin1Char('_');
  for (QChar c : s) ok = ok && (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_'));
  if (!ok)
    return QStringLiteral(
        "El nombre del esquema (SchemaName) solo admite letras, dígitos y '_', y no puede empezar con un "
        "dígito.");
  return std::nullopt;
}

}  // namespace orvek::shell
