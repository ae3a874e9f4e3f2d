/*
 * Keeps an INI file as a list of raw lines, each with its own line ending, and interprets a line
 * only when a call needs it. Lookups go from findSection, which gives a range of line indexes, to
 * findKey within that range, and parseLine decides what each line means. Changes edit, insert or
 * erase entries of the same list and set the dirty flag that save() tests. Because no parsed copy
 * is stored, nothing has to be kept in step after a change, but a range or index is valid only
 * until the list changes.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/windows1252.h"

namespace orvek::platform {
namespace {

// Other is a line with no "=" or with nothing before it, such as "=x". Lookups skip it, yet it is
// kept and counts as non-blank when a new key is placed.
enum class Kind { Other, Blank, Comment, Section, Entry };

struct Parsed {
  Kind kind = Kind::Other;
  QString name;   // section or key name, trimmed
  QString value;  // entry value, trimmed, quotes removed
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(QByteArray b) {
  qsizetype s = 0;
  qsizetype e = b.size();
  while (s < e && isBlank(b[s])) ++s;
  while (e > s && isBlank(b[e - 1])) --e;
  return b.mid(s, e - s);
}

// The order of the tests matters: ";a=1" is a comment and "[a=b]" a section, although both hold
// "=". The byte mark is removed only from this copy, so the stored line still has it when written
// back; left in place, it would hide a "[" at the start of the file.
Parsed parseLine(QByteArray text, bool first) {
  if (first && text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);  // UTF-8 mark left by an editor
  Parsed p;
  const QByteArray t = trimmed(text);
  if (t.isEmpty()) {
    p.kind = Kind::Blank;
  } else if (t.startsWith(';')) {
    p.kind = Kind::Comment;
  } else if (t.startsWith('[')) {
    // Text after "]" is ignored, and a header without "]" takes the rest of the line: "[Datos"
    // names the section Datos.
    const qsizetype close = t.indexOf(']');
    p.kind = Kind::Section;
    p.name = fromWindows1252(trimmed(t.mid(1, close < 0 ? -1 : close - 1)));
  } else if (const qsizetype eq = t.indexOf('='); eq > 0) {
    p.kind = Kind::Entry;
    p.name = fromWindows1252(trimmed(t.left(eq)));
    // Blanks go first, then one pair of quotes, so blanks inside the quotes survive. The size test
    // keeps a lone quote from counting as both ends of a pair.
    QByteArray v = trimmed(t.mid(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    p.value = fromWindows1252(v);
  }
  return p;
}

bool sameName(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasBreak(const QString& s) {
  return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

Error fileError(const QString& what, const QString& path, const QString& detail) {
  return Error{what + path + QStringLiteral(": "), detail};
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

// "a\r\nb" gives the line "a" with CR LF and the line "b" with no ending. Bytes ending in a line
// feed add no empty line at the end.
void IniFile::parse(const QByteArray& bytes) {
  lines_.clear();
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    const qsizetype nl = bytes.indexOf('\n', pos);
    if (nl < 0) {
      lines_.push_back({bytes.mid(pos), {}});
      break;
    }
    // Without nl > pos, an empty line would test a byte before its own start, which for the first
    // line is outside the array.
    const bool cr = nl > pos && bytes[nl - 1] == '\r';
    lines_.push_back({bytes.mid(pos, nl - pos - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
    pos = nl + 1;
  }
  dirty_ = false;
}

Status IniFile::load() {
  lines_.clear();
  dirty_ = false;
  QFileInfo info(path_);
  // A link whose target is missing does not "exist" either; the second test sends it on to open(),
  // so it is reported as an error and not taken for a new file.
  if (!info.exists() && !info.isSymLink()) return {};
  QFile f(path_);
  if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
    return fileError(QStringLiteral("No se pudo leer el archivo "), path_,
                     info.isDir() ? QStringLiteral("es una carpeta") : f.errorString());
  }
  parse(f.readAll());
  return {};
}

Result<IniFile> IniFile::open(const QString& path) {
  IniFile ini(path);
  if (Status s = ini.load(); !s) return s.error();
  return ini;
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
  IniFile ini;
  ini.parse(bytes);
  return ini;
}

QByteArray IniFile::toBytes() const {
  QByteArray out;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

Status IniFile::save() {
  if (!dirty_) return {};
  if (path_.isEmpty()) return Error{QStringLiteral("No se indicó el archivo INI a guardar."), {}};
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
  // leaves the old file in place. The fallback gives that up and writes directly where no
  // temporary file can be created.
  QSaveFile f(path_);
  f.setDirectWriteFallback(true);
  const QByteArray bytes = toBytes();
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    return fileError(QStringLiteral("No se pudo escribir el archivo "), path_, f.errorString());
  }
  // Reached only after a successful commit, so after a failure the change is still pending and
  // save() can be called again.
  dirty_ = false;
  return {};
}

std::optional<IniFile::Range> IniFile::findSection(const QString& section) const {
  std::optional<Range> found;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const Parsed p = parseLine(lines_[static_cast<size_t>(i)].text, i == 0);
    if (p.kind != Kind::Section) continue;
    // Any next header ends the range, even one with the same name. For "[A]", "x=1", "[B]" the
    // range of A is header 0, end 2; with no later header, end stays at the line count.
    if (found) {
      found->end = i;
      return found;
    }
    if (sameName(p.name, section)) found = Range{i, static_cast<int>(lines_.size())};
  }
  return found;
}

// Returns an index into the whole list, not an offset in the section. It is at least 1, since a
// header comes before it, so callers parse that line with first = false.
int IniFile::findKey(const Range& range, const QString& key) const {
  for (int i = range.header + 1; i < range.end; ++i) {
    const Parsed p = parseLine(lines_[static_cast<size_t>(i)].text, false);
    if (p.kind == Kind::Entry && sameName(p.name, key)) return i;
  }
  return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  const auto range = findSection(section);
  if (!range) return std::nullopt;
  const int i = findKey(*range, key);
  if (i < 0) return std::nullopt;
  return parseLine(lines_[static_cast<size_t>(i)].text, false).value;
}

// The default replaces only a missing section or key; a line "k=" is present and gives its own
// empty value.
QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  return value(section, key).value_or(defaultValue);
}

bool IniFile::hasSection(const QString& section) const { return findSection(section).has_value(); }

QStringList IniFile::sections() const {
  QStringList out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = parseLine(lines_[i].text, i == 0);
    if (p.kind != Kind::Section) continue;
    if (!out.contains(p.name, Qt::CaseInsensitive)) out << p.name;
  }
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  const auto range = findSection(section);
  if (!range) return out;
  for (int i = range->header + 1; i < range->end; ++i) {
    const Parsed p = parseLine(lines_[static_cast<size_t>(i)].text, false);
    if (p.kind == Kind::Entry && !out.contains(p.name, Qt::CaseInsensitive)) out << p.name;
  }
  return out;
}

// Refuses names that would read back differently: key "a=b" would become key "a", and ";k" a
// comment. Breaks are looked for in the untrimmed arguments, so a name with a trailing line feed
// is refused, not quietly trimmed.
Status IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString s = section.trimmed();
  const QString k = key.trimmed();
  if (s.isEmpty() || s.contains(QLatin1Char(']')) || k.isEmpty() || k.contains(QLatin1Char('=')) ||
      k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) || hasBreak(section) ||
      hasBreak(key) || hasBreak(value)) {
    return Error{QStringLiteral("Sección o clave no válida para el archivo INI: "), s + QLatin1Char('/') + k};
  }
  const QByteArray crlf("\r\n");
  auto range = findSection(s);
  if (!range) {
    // Without an ending on the last line, the new header would be joined to it, as in "x=1[B]",
    // and would not be seen as a section.
    if (!lines_.empty() && lines_.back().eol.isEmpty()) lines_.back().eol = crlf;
    lines_.push_back({"[" + toWindows1252(s) + "]", crlf});
    lines_.push_back({toWindows1252(k) + "=" + toWindows1252(value), crlf});
    dirty_ = true;
    return {};
  }
  const int i = findKey(*range, k);
  if (i >= 0) {
    Line& line = lines_[static_cast<size_t>(i)];
    const QByteArray& t = line.text;
    const qsizetype eq = t.indexOf('=');
    // Keep the key as spelt in the file, with its blanks before "=".
    // A line that already reads as the value stays as it is.
    if (parseLine(t, false).value == value) return {};
    // Blanks after "=" are not kept: setting "Ruta = a" to b gives "Ruta =b". The line's ending is
    // left alone.
    line.text = t.left(eq + 1) + toWindows1252(value);
    dirty_ = true;
    return {};
  }
  // Starts at the header so that an empty section gets its key directly below it. With "[A]",
  // "x=1", "", "[B]" the new line goes in at index 2, ahead of the blank line that separates the
  // sections.
  int after = range->header;
  for (int j = range->header + 1; j < range->end; ++j) {
    if (parseLine(lines_[static_cast<size_t>(j)].text, false).kind != Kind::Blank) after = j;
  }
  if (lines_[static_cast<size_t>(after)].eol.isEmpty()) lines_[static_cast<size_t>(after)].eol = crlf;
  lines_.insert(lines_.begin() + after + 1, Line{toWindows1252(k) + "=" + toWindows1252(value), crlf});
  dirty_ = true;
  return {};
}

void IniFile::removeKey(const QString& section, const QString& key) {
  auto range = findSection(section);
  if (!range) return;
  // Runs backwards so that an erase shifts only lines already visited. Every copy must go, or a
  // later duplicate would become the key's value.
  for (int i = range->end - 1; i > range->header; --i) {
    const Parsed p = parseLine(lines_[static_cast<size_t>(i)].text, false);
    if (p.kind == Kind::Entry && sameName(p.name, key)) {
      lines_.erase(lines_.begin() + i);
      dirty_ = true;
    }
  }
}

// Only the first section of that name is erased; a later one stays and is found from then on.
void IniFile::removeSection(const QString& section) {
  auto range = findSection(section);
  if (!range) return;
  lines_.erase(lines_.begin() + range->header, lines_.begin() + range->end);
  dirty_ = true;
}

QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue) {
  auto ini = IniFile::open(path);
  if (!ini) return defaultValue;
  return ini->value(section, key, defaultValue);
}

// An unreadable file returns its error before anything is set, so its content is never replaced by
// a nearly empty file.
Status writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value) {
  auto ini = IniFile::open(path);
  if (!ini) return ini.error();
  if (Status s = ini->setValue(section, key, value); !s) return s;
  return ini->save();
}

}  // namespace orvek::platform
