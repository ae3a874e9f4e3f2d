#pragma once

#include <QString>
#include <QStringView>

namespace orvek::platform {

// The text without its trailing blanks (spaces only; tabs and other white
// space are kept), as fixed-width char(n) values are compared and shown.
inline QStringView withoutTrailingBlanks(QStringView text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == u' ') --n;
  return text.left(n);
}

inline QString clipped(const QString& text) { return withoutTrailingBlanks(text).toString(); }

}  // namespace orvek::platform
