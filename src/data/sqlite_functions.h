#pragma once

#include <QSqlDatabase>
#include <QString>

namespace orvek::data {

// Replaces lower(), upper(), LIKE and the collation NOCASE on an open SQLite
// connection with forms that fold the case of every letter (á/Á, ñ/Ñ), not
// only of ASCII ones, as SQL Server's case-insensitive collation does; accents
// stay significant (E and É differ). Text columns are declared NOCASE, so
// their keys, unique indexes, comparisons and order ignore letter case on these
// connections. Indexes made under SQLite's own NOCASE are ordered alike for
// ASCII texts; the schema kit rebuilds them once. Call on the connection's
// thread, before any statement runs on it. False when the connection is not SQLite or the functions could not
// be installed (the built-in ASCII forms stay).
bool installSqliteFunctions(QSqlDatabase db);

// The LIKE of those functions: `%` any run, `_` one character, `escape` (when
// not null) makes the next character literal; letter case is ignored.
bool likeMatches(const QString& pattern, const QString& value, QChar escape = QChar());

}  // namespace orvek::data
