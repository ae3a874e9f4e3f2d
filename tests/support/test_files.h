#pragma once

#include <QByteArray>
#include <QString>

namespace orvek::test {

// Whole content of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString& path);
// Writes bytes to a file, creating folders as needed; true on success.
bool writeAll(const QString& path, const QByteArray& bytes);
// Folder of the source tree (ORVEK_SOURCE_DIR), for fixtures checked in beside the tests.
QString sourceDir();

}  // namespace orvek::test
