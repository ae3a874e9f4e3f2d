#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

// GoogleTest prints a failed comparison of Qt texts as the text itself (UTF-8,
// quoted) instead of as a list of characters or object bytes. Declared in the
// namespace of QString so that the printer's argument-dependent look-up finds
// them; every GoogleTest target includes this header first.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& texts, std::ostream* os);
