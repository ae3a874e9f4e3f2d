/*
 * Turns the text an update server offers into lists of what this installation still lacks.
 * readUpdateLog parses release notes, while readIndexFile and readFtpListing reduce two kinds of
 * file list to the same name and size entries. pendingNotes and pendingPackages then compare those
 * results with the InstalledState, using updateVersionNumber to make dotted versions comparable as
 * integers. The remaining functions word the outcome for the user and build a proxy header value.
 * The functions keep no state between calls, and bad input is skipped or read as 0 instead of
 * being reported.
 */
#include "admin/update_check.h"

#include <algorithm>

#include <QDate>
#include <QList>

#include "platform/day_numbers.h"
#include "platform/windows1252.h"

namespace orvek::admin {

namespace {

constexpr qsizetype kMaxJoinedLine = 25000;
constexpr qsizetype kMaxValue = 10999;

// The markers are not a mirrored pair: the opening one has a backslash before the word, the
// closing one a slash after it.
const QString kRecordStart = QStringLiteral("<\\Actualizacion>");
const QString kRecordEnd = QStringLiteral("<Actualizacion/>");

QStringList textLines(const QByteArray& bytes) {
  QStringList lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines << platform::fromWindows1252(line);
  }
  // Text ending in a newline splits into one empty piece too many: "a\r\nb\r\n" gives "a", "b" and
  // "", and the last is dropped. Blank lines further up are kept, and callers deal with them.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString trimmedRight(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1).isSpace()) --n;
  return text.left(n);
}

// Reads the pairs of one record; false when the line holds no record.
bool readRecord(const QString& line, UpdateNote& note) {
  const qsizetype start = line.indexOf(kRecordStart);
  if (start < 0) return false;
  const qsizetype bodyStart = start + kRecordStart.size();
  const qsizetype end = line.indexOf(kRecordEnd, bodyStart);
  if (end < 0) return false;
  const QString body = line.mid(bodyStart, end - bodyStart);
  qsizetype pos = 0;
  // Returns the text of the next <...> and moves pos past it, so successive calls walk through the
  // body. A value therefore cannot contain '>'.
  auto item = [&](QString& out) {
    const qsizetype open = body.indexOf(QLatin1Char('<'), pos);
    if (open < 0) return false;
    const qsizetype close = body.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0) return false;
    out = body.mid(open + 1, close - open - 1);
    pos = close + 1;
    return true;
  };
  QString name;
  QString value;
  // Names and values alternate, each in its own brackets, as in <Tipo><Orvek><Version><2.5>. A
  // name without a value ends the loop, an unknown name is passed over together with its value,
  // and a repeated name overwrites the earlier value.
  while (item(name) && item(value)) {
    value.truncate(kMaxValue);
    if (name == QLatin1String("Fecha")) {
      note.fecha = value.trimmed().toInt();
    } else if (name == QLatin1String("Tipo")) {
      note.tipo = value;
    } else if (name == QLatin1String("Version")) {
      note.version = value;
    } else if (name == QLatin1String("Texto")) {
      note.texto = value;
    } else if (name == QLatin1String("Nivel")) {
      note.nivel = value.trimmed().toInt();
    }
  }
  return true;
}

// Text that is not a number, or a negative one, counts as size 0, so a bad size does not drop the
// file from the list.
qint64 sizeValue(QStringView text) {
  bool ok = false;
  const qint64 size = text.trimmed().toLongLong(&ok);
  return ok && size >= 0 ? size : 0;
}

// nivel is the sort key of the finished package list, lowest first, and also tells pendingPackages
// which installed version a .ver file is compared with.
struct Kind {
  const char* packageName;
  const char* tipo;
  int nivel;
};

const Kind kKinds[] = {
    {"orvek.ver", "ORVEK", 3},
    {"actualizador_orvek.ver", "ACTUALIZADOR", 2},
    {"brenvo_archivos.zip", "ARCHIVOS", 1},
    {"kavel_archivos.zip", "ARCHIVOS", 1},
    {"brenvo_log.zip", "INFORMACION", 4},
    {"kavel_log.zip", "INFORMACION", 4},
};

// The whole name must match, ignoring case; callers cut off the date or version prefix first.
const Kind* kindOf(const QString& packageName) {
  const QString lower = packageName.toLower();
  for (const Kind& k : kKinds)
    if (lower == QLatin1String(k.packageName)) return &k;
  return nullptr;
}

// Empty text is refused explicitly, because all_of is true for an empty range.
bool allDigits(QStringView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

qint64 updateVersionNumber(QStringView text) {
  const QList<QStringView> parts = text.trimmed().split(QLatin1Char('.'));
  qint64 groups[4] = {0, 0, 0, 0};
  auto value = [](QStringView part) -> qint64 {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok || n < 0) return 0;
    // The cap at 999 keeps a large group from carrying into the one above it, which would upset
    // the comparison of versions.
    return std::min(n, 999);
  };
  const qsizetype n = std::min<qsizetype>(parts.size(), 4);
  if (n == 4) {
    for (int i = 0; i < 4; ++i) groups[i] = value(parts[i]);
  } else {
    for (qsizetype i = 0; i + 1 < n; ++i) groups[i] = value(parts[i]);
    if (n > 0) groups[3] = value(parts[n - 1]);
  }
  return ((groups[0] * 1000 + groups[1]) * 1000 + groups[2]) * 1000 + groups[3];
}

// A record may be spread over several lines, so lines are joined until the closing "/>" shows up.
// Trailing blanks are cut from each line and nothing is put between them.
std::vector<UpdateNote> readUpdateLog(const QByteArray& bytes) {
  std::vector<UpdateNote> notes;
  QString joined;
  for (const QString& raw : textLines(bytes)) {
    joined += trimmedRight(raw);
    joined.truncate(kMaxJoinedLine);
    // Tests the joined text, not the new line, so a closing marker split across two lines is still
    // found.
    if (!joined.contains(QLatin1String("/>"))) continue;
    UpdateNote note;
    if (readRecord(joined, note)) notes.push_back(note);
    // Clears even when no record could be read, so a malformed one does not spill into the next.
    joined.clear();
  }
  return notes;
}

std::vector<UpdateNote> pendingNotes(const std::vector<UpdateNote>& notes, const InstalledState& installed) {
  std::vector<UpdateNote> out;
  for (const UpdateNote& note : notes) {
    const qint64 version = updateVersionNumber(note.version);
    // Information notes go by date and the other two types by version, each strictly newer than
    // what is installed. The type must match exactly, including case, and notes of other types are
    // left out.
    if ((note.tipo == QLatin1String("Informacion") && installed.fechaUltimaAct < note.fecha) ||
        (note.tipo == QLatin1String("Orvek") && installed.versionOrvek < version) ||
        (note.tipo == QLatin1String("Actualizador") && installed.versionActualizador < version))
      out.push_back(note);
  }
  return out;
}

std::vector<OfferedFile> readIndexFile(const QByteArray& bytes) {
  std::vector<OfferedFile> files;
  for (const QString& line : textLines(bytes)) {
    // Each line is a name, optionally followed by '|' and a size, such as "a.zip|1200". Further
    // fields are ignored.
    if (trimmedRight(line).isEmpty()) continue;
    const QStringList parts = line.split(QLatin1Char('|'));
    OfferedFile file;
    file.nombre = trimmedRight(parts.at(0));
    if (parts.size() > 1) file.medida = sizeValue(parts.at(1));
    files.push_back(file);
  }
  return files;
}

// Accepts DOS and Unix style listings, even mixed, since the layout is chosen for each line by its
// first character: a digit means DOS. Lines with too few fields are skipped.
std::vector<OfferedFile> readFtpListing(const QByteArray& bytes) {
  struct Entry {
    OfferedFile file;
    bool folder = false;
  };
  std::vector<Entry> entries;
  for (const QString& line : textLines(bytes)) {
    const QString text = trimmedRight(line);
    if (text.isEmpty() || text.startsWith(QLatin1String("total "))) continue;
    // Split off the leading fields, keeping the name whole (it may hold blanks).
    auto fields = [&](int count, QString& rest) {
      QStringList out;
      qsizetype pos = 0;
      while (out.size() < count) {
        while (pos < text.size() && text.at(pos) == QLatin1Char(' ')) ++pos;
        const qsizetype start = pos;
        while (pos < text.size() && text.at(pos) != QLatin1Char(' ')) ++pos;
        // The text ran out before count fields were found. The empty list tells the caller to skip
        // the line.
        if (start == pos) return QStringList();
        out << text.mid(start, pos - start);
      }
      while (pos < text.size() && text.at(pos) == QLatin1Char(' ')) ++pos;
      rest = text.mid(pos);
      return out;
    };
    Entry entry;
    QString name;
    if (text.at(0).isDigit()) {  // DOS: date, time, <DIR> or size, name
      const QStringList f = fields(3, name);
      if (f.isEmpty()) continue;
      entry.folder = f.at(2).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
      if (!entry.folder) entry.file.medida = sizeValue(f.at(2));
    } else {  // Unix: mode, links, owner, group, size, month, day, time or year, name
      const QStringList f = fields(8, name);
      if (f.isEmpty()) continue;
      entry.folder = f.at(0).startsWith(QLatin1Char('d'));
      entry.file.medida = entry.folder ? 0 : sizeValue(f.at(4));
      // A Unix symbolic link is listed as "name -> target"; only the part before the arrow is the
      // name.
      if (f.at(0).startsWith(QLatin1Char('l'))) {
        const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
        if (arrow >= 0) name.truncate(arrow);
      }
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) continue;
    entry.file.nombre = name;
    entries.push_back(entry);
  }
  std::vector<OfferedFile> files;
  bool head = true;
  for (const Entry& entry : entries) {
    // Drops only the folders listed ahead of the first file. A folder further down stays in the
    // result as an entry of size 0, and it is left to pendingPackages to discard names that do not
    // fit.
    if (head && entry.folder) continue;
    head = false;
    files.push_back(entry.file);
  }
  return files;
}

// Refuses anything that could point outside a folder once joined to its path: separators of both
// kinds, the drive colon, "." and "..", as well as control characters.
bool isPlainFileName(QStringView name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
        c.unicode() == 0x7f)
      return false;
  }
  return true;
}

PendingPackages pendingPackages(const std::vector<OfferedFile>& files, const InstalledState& installed) {
  PendingPackages out;
  int lastZipDate = 0;
  for (const OfferedFile& file : files) {
    const QString& name = file.nombre;
    const QString extension = name.right(3).toLower();
    // Set before the name checks, so a .ver file that is skipped further down still counts as
    // seen.
    if (extension == QLatin1String("ver")) out.versionSeen = true;
    if (!isPlainFileName(name)) continue;
    if (extension == QLatin1String("zip")) {
      // Expected form: eight date digits, one character that is not checked, three sequence
      // digits, then the package name. "20240115-002brenvo_log.zip" gives 15 January 2024,
      // sequence 2 and "brenvo_log.zip". The length test ensures at least one character of package
      // name.
      if (name.size() < 13) continue;
      const QStringView digits = QStringView(name).left(8);
      const QStringView sequence = QStringView(name).mid(9, 3);
      if (!allDigits(digits) || !allDigits(sequence)) continue;
      const int day = platform::dayNumberFromDate(
          QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt()));
      if (day == platform::kNoDate) continue;
      // Recorded before the kind and the installed state are looked at, so even a zip that is not
      // queued dates the .ver files after it. It stays 0 until a zip with a valid date appears.
      lastZipDate = day;
      const Kind* kind = kindOf(name.mid(12));
      if (kind == nullptr) continue;
      const int consecutivo = sequence.toInt();
      // The sequence number decides only within the same day: with sequence 2 of a day installed,
      // 003 of that day is pending and 002 is not.
      if (day > installed.fechaUltimaAct ||
          (day == installed.fechaUltimaAct && consecutivo > installed.consecutivoAct)) {
        PendingPackage p;
        p.tipo = QString::fromLatin1(kind->tipo);
        p.archivoRemoto = name;
        p.medida = file.medida;
        p.fecha = day;
        p.extension = extension;
        p.nivel = kind->nivel;
        p.consecutivoAct = consecutivo;
        out.packages.push_back(p);
      }
    } else if (extension == QLatin1String("ver")) {
      if (!name.startsWith(QLatin1Char('-'))) continue;
      // Searches from index 1 to pass the leading dash. In "-2.5-orvek.ver" the second dash is at
      // 4, which leaves "2.5" as the version and "orvek.ver" as the package name.
      const qsizetype dash = name.indexOf(QLatin1Char('-'), 1);
      if (dash < 0) continue;
      const QString versionText = name.mid(1, dash - 1);
      const Kind* kind = kindOf(name.mid(dash + 1));
      if (kind == nullptr || kind->nivel == 1 || kind->nivel == 4) continue;
      const qint64 version = updateVersionNumber(versionText);
      const qint64 installedVersion =
          kind->nivel == 3 ? installed.versionOrvek : installed.versionActualizador;
      if (version <= installedVersion) continue;
      PendingPackage p;
      p.tipo = QString::fromLatin1(kind->tipo);
      p.archivoRemoto = name;
      p.medida = file.medida;
      p.fecha = lastZipDate;
      p.extension = extension;
      p.version = version;
      p.nivel = kind->nivel;
      p.versionCompleta = versionText.left(35);
      // At most one .ver package per tipo is kept, the highest version; on a tie the first one
      // listed stays. newVersions also counts replacements, so it can exceed the number of such
      // packages, and pendingPackagesMessage only tests it for zero.
      auto same = std::find_if(out.packages.begin(), out.packages.end(),
                               [&](const PendingPackage& e) { return e.tipo == p.tipo; });
      if (same == out.packages.end()) {
        out.packages.push_back(p);
        ++out.newVersions;
      } else if (same->version < p.version) {
        *same = p;
        ++out.newVersions;
      }
    }
  }
  // Orders by nivel; the stable sort keeps packages of equal nivel in the order the server listed
  // them.
  std::stable_sort(out.packages.begin(), out.packages.end(),
                   [](const PendingPackage& a, const PendingPackage& b) { return a.nivel < b.nivel; });
  return out;
}

UpdateMessage pendingPackagesMessage(const PendingPackages& pending) {
  // No pending packages gives a default-constructed message. Otherwise a single new program
  // version is enough to choose the new-version text over the general one.
  if (pending.packages.empty()) return {};
  if (pending.newVersions == 0)
    return {QStringLiteral("Actualización"),
            QStringLiteral(
                "Existen actualizaciones pendientes por descargar. Se recomienda actualizar el "
                "sistema.|        Ejecute por favor \"Actualizar Sistema\" en el modulo Herramientas.")};
  return {QStringLiteral("Nueva Versión del Sistema Orvek"),
          QStringLiteral("              Existe una nueva versión del sistema Orvek disponible.|"
                         "                         Se recomienda actualizar el sistema.|        Ejecute por "
                         "favor \"Actualizar Sistema\" en el modulo Herramientas.")};
}

// Builds the HTTP Basic credential, the Base64 form of "user:password" in UTF-8. Only trailing
// blanks are cut from each part; leading ones are kept.
QByteArray proxyAuthorizationValue(const QString& user, const QString& password) {
  const QString joined = trimmedRight(user) + QLatin1Char(':') + trimmedRight(password);
  return QByteArrayLiteral("Basic ") + joined.toUtf8().toBase64();
}

QString pendingNotesText(const std::vector<UpdateNote>& notes) {
  // Sorts a copy, as the caller's list is const; notes of equal nivel keep their order.
  std::vector<UpdateNote> sorted = notes;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const UpdateNote& a, const UpdateNote& b) { return a.nivel < b.nivel; });
  QString text;
  for (const UpdateNote& n : sorted) {
    // Information notes are headed by their date, the others by their version text as it stood in
    // the log.
    if (n.tipo.compare(QLatin1String("Informacion"), Qt::CaseInsensitive) == 0)
      text += platform::formatDate(n.fecha, platform::DatePicture::DayMonthAbbrYear2);
    else
      text += n.version;
    text += QStringLiteral("    - ") + n.texto + QStringLiteral("\r\n\r\n");
  }
  return text;
}

}  // namespace orvek::admin
