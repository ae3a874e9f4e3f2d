#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace orvek::platform {

// An INI file with the semantics of the Windows profile functions, so that the
// outside programs that read and write the same files (updater, replicator,
// table-upgrade kit) see what they expect.
//
// - Bytes are Windows-1252 (see windows1252.h); new and changed lines end in CR LF.
// - "[Name]" opens a section; "key=value" is an entry. Section and key names are
//   matched without regard to letter case and without surrounding blanks or tabs.
//   When a section or key appears twice, the first one counts (for reading and
//   writing alike).
// - A value is the text after the first "=", without surrounding blanks or tabs; a
//   value enclosed in a matching pair of double or single quotes is returned
//   without them. Values are always text; callers convert numbers themselves.
// - Lines before the first section, lines whose first non-blank character is ";"
//   (comments), unknown sections and keys, blank lines and the original line
//   endings are kept byte for byte: only the lines that a change touches differ.
// - A changed key keeps its place and its spelling in the file; a new key goes
//   after the last non-blank line of its section; a new section goes at the end of
//   the file as "[Name]" CR LF followed by its keys.
// - save() writes only when something changed, so a file that is only read is
//   never rewritten (its time stamp and bytes stay as they are).
//
// One instance belongs to one thread; it holds the whole file in memory. Two
// writers of the same file are not coordinated (last save wins), as on Windows.
class IniFile {
 public:
  // An empty file not bound to a path (use fromBytes/toBytes, or setPath).
  IniFile() = default;
  // Binds to the path without reading it; call load() to read.
  explicit IniFile(QString path);

  // Reads the bound file. A missing file is not an error: it gives an empty file
  // that save() creates when a value is set. Fails when the file exists but cannot
  // be read (folder in its place, no permission); the content is then empty.
  Status load();

  // Binds a new instance to the path and reads it.
  static Result<IniFile> open(const QString& path);

  // An instance holding these bytes, not bound to any path.
  static IniFile fromBytes(const QByteArray& bytes);

  // Writes the content to the bound path when it has changed since load (or the
  // last save), replacing the file as a whole. Does nothing and succeeds when
  // nothing changed. Fails when no path is bound or the file cannot be written.
  Status save();

  QString path() const { return path_; }
  void setPath(const QString& path) { path_ = path; }

  // True after a change that save() has not yet written.
  bool isDirty() const { return dirty_; }

  // The whole file as it would be written.
  QByteArray toBytes() const;

  // Value of the key in the section, or nullopt when either is missing.
  std::optional<QString> value(const QString& section, const QString& key) const;
  // Value of the key in the section, or the default when either is missing.
  QString value(const QString& section, const QString& key, const QString& defaultValue) const;
  bool contains(const QString& section, const QString& key) const { return value(section, key).has_value(); }
  bool hasSection(const QString& section) const;

  // Section names in file order, as spelt in the file (duplicates once).
  QStringList sections() const;
  // Key names of the section in file order, as spelt in the file.
  QStringList keys(const QString& section) const;

  // Sets the key's value, creating the section and the key as needed. Fails,
  // changing nothing, when the section name is empty or holds "]", when the key is
  // empty, begins with "[" or ";" or holds "=", or when any of the three holds a
  // line break or NUL. Setting the value a key already has changes nothing.
  Status setValue(const QString& section, const QString& key, const QString& value);

  // Removes the key (every copy of it in the section); nothing when missing.
  void removeKey(const QString& section, const QString& key);
  // Removes the section's header and all its lines; nothing when missing.
  void removeSection(const QString& section);

 private:
  struct Line {
    QByteArray text;  // without its line ending
    QByteArray eol;   // "\r\n", "\n" or empty (last line without ending)
  };
  struct Range {
    int header = -1;  // index of the "[Name]" line
    int end = 0;      // one past the section's last line
  };

  void parse(const QByteArray& bytes);
  std::optional<Range> findSection(const QString& section) const;
  int findKey(const Range& range, const QString& key) const;

  QString path_;
  std::vector<Line> lines_;
  bool dirty_ = false;
};

// Like the Windows profile call: the value of the key in the file's section, or
// the default when the file, section or key is missing or the file cannot be read.
QString readIniValue(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue = {});

// Like the Windows profile call: sets the key in the file, creating the file,
// section and key as needed, and writes the file when the value changed.
Status writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value);

}  // namespace orvek::platform
