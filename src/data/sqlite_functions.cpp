#include "data/sqlite_functions.h"

#include <cstring>
#include <optional>

#include <QSqlDriver>
#include <QVariant>

#ifdef ORVEK_HAVE_SQLITE3
#include <sqlite3.h>
#endif

namespace orvek::data {

namespace {

// LIKE's matching of % and _: `patternAt(i)` and `valueAt(i)` give the folded
// character at i, `escape` the folded escape character when there is one.
template <typename Char, typename PatternAt, typename ValueAt>
bool wildcardsMatch(qsizetype patternSize, PatternAt patternAt, qsizetype valueSize, ValueAt valueAt,
                    std::optional<Char> escape) {
  qsizetype p = 0;
  qsizetype v = 0;
  qsizetype starP = -1;  // position after the last % in the pattern
  qsizetype starV = 0;   // value position that % is matched up to
  while (v < valueSize) {
    if (p < patternSize) {
      Char pc = patternAt(p);
      if (pc == Char('%')) {
        starP = ++p;
        starV = v;
        continue;
      }
      bool literal = false;
      if (escape && pc == *escape && p + 1 < patternSize) {
        pc = patternAt(p + 1);
        literal = true;
      }
      if ((!literal && pc == Char('_')) || pc == valueAt(v)) {
        p += literal ? 2 : 1;
        ++v;
        continue;
      }
    }
    if (starP < 0) return false;
    p = starP;
    v = ++starV;
  }
  while (p < patternSize && patternAt(p) == Char('%')) ++p;
  return p == patternSize;
}

}  // namespace

bool likeMatches(const QString& patternIn, const QString& valueIn, QChar escape) {
  const QString pattern = patternIn.toCaseFolded();
  const QString value = valueIn.toCaseFolded();
  std::optional<char16_t> folded;
  if (!escape.isNull()) folded = escape.toCaseFolded().unicode();
  return wildcardsMatch<char16_t>(
      pattern.size(), [&pattern](qsizetype i) { return pattern.at(i).unicode(); }, value.size(),
      [&value](qsizetype i) { return value.at(i).unicode(); }, folded);
}

#ifdef ORVEK_HAVE_SQLITE3

namespace {

QString argText(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, argText(argv[0]).toLower());
}

void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, argText(argv[0]).toUpper());
}

// NOCASE over UTF-8 texts: the texts' lower-case forms compared character by
// character (code points), so that Á = á and Ñ = ñ while E and É stay apart.
// ASCII runs are compared byte by byte, as SQLite's own NOCASE does, and agree
// with it; only a text holding other letters is decoded.
int nocaseCompare(void*, int size1, const void* data1, int size2, const void* data2) {
  const auto* a = static_cast<const unsigned char*>(data1);
  const auto* b = static_cast<const unsigned char*>(data2);
  const int common = size1 < size2 ? size1 : size2;
  int i = 0;
  for (; i < common; ++i) {
    const unsigned char x = a[i];
    const unsigned char y = b[i];
    if (x >= 0x80 || y >= 0x80) break;
    const int fx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
    const int fy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (fx != fy) return fx - fy;
  }
  if (i == common) return size1 - size2;
  const QList<uint> x = QString::fromUtf8(reinterpret_cast<const char*>(a + i), size1 - i).toLower().toUcs4();
  const QList<uint> y = QString::fromUtf8(reinterpret_cast<const char*>(b + i), size2 - i).toLower().toUcs4();
  const qsizetype n = qMin(x.size(), y.size());
  for (qsizetype k = 0; k < n; ++k)
    if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool isAscii(const unsigned char* text, int size) {
  for (int i = 0; i < size; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

unsigned char foldAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// likeMatches for a pattern, value and escape that are all ASCII, where case
// folding is the letters' lower case: the same matching without making texts.
bool asciiLikeMatches(const unsigned char* pattern, int patternSize, const unsigned char* value,
                      int valueSize, int escape) {
  std::optional<unsigned char> folded;
  if (escape >= 0) folded = foldAscii(static_cast<unsigned char>(escape));
  return wildcardsMatch<unsigned char>(
      patternSize, [pattern](qsizetype i) { return foldAscii(pattern[i]); }, valueSize,
      [value](qsizetype i) { return foldAscii(value[i]); }, folded);
}

// like(pattern, value) and like(pattern, value, escape), as SQLite calls them.
// Texts that are all ASCII (most descriptions) are matched byte by byte.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  QChar escape;
  int asciiEscape = -1;
  if (argc == 3) {
    const QString e = argText(argv[2]);
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e.at(0);
    asciiEscape = escape.unicode() < 0x80 ? escape.unicode() : -2;
  }
  const auto* pattern = sqlite3_value_text(argv[0]);
  const int patternSize = sqlite3_value_bytes(argv[0]);
  const auto* value = sqlite3_value_text(argv[1]);
  const int valueSize = sqlite3_value_bytes(argv[1]);
  if (pattern && value && asciiEscape != -2 && isAscii(pattern, patternSize) && isAscii(value, valueSize)) {
    sqlite3_result_int(ctx, asciiLikeMatches(pattern, patternSize, value, valueSize, asciiEscape) ? 1 : 0);
    return;
  }
  sqlite3_result_int(ctx, likeMatches(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

}  // namespace

bool installSqliteFunctions(QSqlDatabase db) {
  if (!db.isOpen() || !db.driver()) return false;
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return false;
  sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
  if (!h) return false;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  bool ok = sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
  ok = sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr) ==
           SQLITE_OK &&
       ok;
  ok = sqlite3_create_function_v2(h, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) ==
           SQLITE_OK &&
       ok;
  ok = sqlite3_create_function_v2(h, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) ==
           SQLITE_OK &&
       ok;
  ok = sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, nullptr, nocaseCompare, nullptr) == SQLITE_OK &&
       ok;
  return ok;
}

#else

bool installSqliteFunctions(QSqlDatabase) { return false; }

#endif

}  // namespace orvek::data
