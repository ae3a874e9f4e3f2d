#pragma once

#include <optional>

#include <QString>

namespace orvek::shell {

// Longest schema name: the schema prefix holds 50 characters with its final ".".
inline constexpr int kMaxSchemaNameLength = 49;

// SchemaName without trailing blanks.
QString normalizedSchemaName(const QString& schemaName);

// Why the schema name cannot be used, or nullopt when it can. A usable name is
// blank (the backend's default schema) or an identifier: a letter or "_"
// followed by letters, digits or "_", at most kMaxSchemaNameLength characters.
// The name is always quoted when it reaches SQL; this check keeps names that
// would need quoting rules of their own out of the settings.
std::optional<QString> schemaNameProblem(const QString& schemaName);

}  // namespace orvek::shell
