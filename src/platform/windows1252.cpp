#include "platform/windows1252.h"

#include <array>

namespace orvek::platform {
namespace {

// Code points of bytes 0x80-0x9F. Undefined bytes keep their C1 value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Byte of one UTF-16 unit, or -1 when Windows-1252 has none.
int byteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kHigh[static_cast<size_t>(i)] == c) return 0x80 + i;
  }
  return -1;
}

}  // namespace

QString fromWindows1252(QByteArrayView bytes) {
  QString out;
  out.resize(bytes.size());
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return out;
}

void appendWindows1252(QByteArray& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char* d = out.data() + start;
  const char16_t* s = text.utf16();
  const qsizetype n = text.size();
  // Most texts are Latin-1 without C1 controls (Spanish letters included),
  // whose units are their bytes: checked and copied in two loops the compiler
  // widens.
  char16_t any = 0;
  bool control = false;
  for (qsizetype i = 0; i < n; ++i) {
    any |= s[i];
    control |= static_cast<char16_t>(s[i] - 0x80) < 0x20;
  }
  if (any < 0x100 && !control) {
    for (qsizetype i = 0; i < n; ++i) d[i] = static_cast<char>(s[i]);
    return;
  }
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      *d++ = static_cast<char>(c);
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) ++i;  // one character
    const int b = byteOf(c);
    *d++ = b < 0 ? '?' : static_cast<char>(b);
  }
  out.resize(d - out.constData());
}

QByteArray toWindows1252(QStringView text) {
  QByteArray out;
  appendWindows1252(out, text);
  return out;
}

bool isWindows1252(QStringView text) {
  for (QChar c : text) {
    if (byteOf(c.unicode()) < 0) return false;
  }
  return true;
}

}  // namespace orvek::platform
