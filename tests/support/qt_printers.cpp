#include "support/qt_printers.h"

#include <cstdio>

// Quoted UTF-8, with quotes, backslashes and control characters escaped as in
// C++ source, so that "\r\n" and trailing blanks stay visible.
void PrintTo(const QString& text, std::ostream* os) {
  *os << '"';
  for (const char c : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *os << '\\' << c;
    } else if (c == '\r') {
      *os << "\\r";
    } else if (c == '\n') {
      *os << "\\n";
    } else if (c == '\t') {
      *os << "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      *os << escaped;
    } else {
      *os << c;
    }
  }
  *os << '"';
}

void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0) *os << ", ";
    PrintTo(texts[i], os);
  }
  *os << '}';
}
