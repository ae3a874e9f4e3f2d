#pragma once

#include <QString>

namespace orvek::platform {

// The version texts of a program file. The program's own values are compiled in
// (ORVEK_FILE_VERSION of orvek_version.h, set from the CMake project version:
// four numbers separated by points); this build carries no version resources of
// other files, so every other file counts as a file without version information.
//
// Value names: "Comments", "CompanyName", "FileDescription", "FileVersion",
// "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
// "ProductName", "ProductVersion", "PrivateBuild", "SpecialBuild". Names match
// without regard to case or trailing blanks. The program's own values:
// FileVersion and ProductVersion = ORVEK_FILE_VERSION, ProductName and
// FileDescription "ORVEK", CompanyName "QuintaVela", InternalName and
// OriginalFilename the executable's name; the others are empty.
//
// Results follow the program's failure rules: a blank name gives empty text; a
// file without version information gives "1" (so a caption shows version 1); a
// name the file lacks gives empty text; values are cut to 127 characters.
// One instance belongs to one window and its thread.
class VersionInfo {
 public:
  // Loads the program's own values. Returns true when it FAILED (never, here).
  bool Init();
  // Loads the named file's values; true when it failed: blank name, or a file
  // that has no version information (any file but the running program).
  bool Init(const QString& file);

  // The named value of the loaded file, loading the program's own first when
  // nothing is loaded.
  QString GetValue(const QString& name);
  // The named value of the named file, loading that file on every call.
  QString GetValue(const QString& name, const QString& file);

  // FileVersion with every "," replaced by "." and trailing blanks removed.
  QString FileVersion();
  // The same for the named file; empty text when the name is blank.
  QString FileVersion(const QString& file);
  // The loaded file's path (empty until loaded).
  QString FileName() const { return fileName_; }

  QString Comments() { return GetValue(QStringLiteral("Comments")); }
  QString CompanyName() { return GetValue(QStringLiteral("CompanyName")); }
  QString FileDescription() { return GetValue(QStringLiteral("FileDescription")); }
  QString InternalName() { return GetValue(QStringLiteral("InternalName")); }
  QString LegalCopyright() { return GetValue(QStringLiteral("LegalCopyright")); }
  QString LegalTrademarks() { return GetValue(QStringLiteral("LegalTrademarks")); }
  QString OriginalFilename() { return GetValue(QStringLiteral("OriginalFilename")); }
  QString ProductName() { return GetValue(QStringLiteral("ProductName")); }
  QString ProductVersion() { return GetValue(QStringLiteral("ProductVersion")); }
  QString PrivateBuild() { return GetValue(QStringLiteral("PrivateBuild")); }
  QString SpecialBuild() { return GetValue(QStringLiteral("SpecialBuild")); }

  // The program's file version as compiled in ("1.0.0.0").
  static QString programFileVersion();

 private:
  bool loadOwn(const QString& path);
  QString lookup(const QString& name) const;

  QString fileName_;
  bool inited_ = false;
};

}  // namespace orvek::platform
