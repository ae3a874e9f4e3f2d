#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace orvek::admin {

// What the update source offers and what of it is pending on this computer.
// Pure functions over texts and values: no files, no network, no database.

// Version number of a version text: up to four dot-separated groups, each 0 to
// 999, joined as three digits each, major first (24.6.0.1 -> 24006000001). A
// text with fewer than four groups puts its last group in the fourth place and 0
// in the missing ones (3.1 counts as 3.0.0.1); a fifth group and later are not
// used. A group that is not a number counts as 0; one above 999 as 999.
qint64 updateVersionNumber(QStringView text);

// One note of the log "Actualizaciones.log" (queue QA).
struct UpdateNote {
  QString tipo;   // "Informacion", "Orvek" or "Actualizador"
  int fecha = 0;  // day number
  QString version;
  QString texto;
  int nivel = 0;
  bool operator==(const UpdateNote&) const = default;
};

// Every record of the log, in file order (ANSI bytes, CR LF or LF). A record
// runs from "<\Actualizacion>" to "<Actualizacion/>"; lines (trailing blanks
// removed) are joined without a separator until the text holds "/>"; one record
// per joined line, the rest of that line ignored. A joined line keeps at most
// 25,000 characters and a value at most 10,999. A pair without its closing ">"
// ends the record's reading. A record that never closes is not read.
std::vector<UpdateNote> readUpdateLog(const QByteArray& bytes);

// Installed versions and the last data update applied to the database.
struct InstalledState {
  qint64 versionOrvek = 0;         // "Actualizar.ini" [Orvek] VersionOrvek
  qint64 versionActualizador = 0;  // "Actualizar.ini" [Orvek] VersionActualizador
  int fechaUltimaAct = 0;          // FECHAULTIMAACT, day number
  int consecutivoAct = 0;          // CONSECUTIVOACT, 0 to 999
};

// The notes still pending: "Informacion" dated after the last data update,
// "Orvek" and "Actualizador" above the installed version.
std::vector<UpdateNote> pendingNotes(const std::vector<UpdateNote>& notes, const InstalledState& installed);

// The pending-notes text of the update window: the notes sorted by nivel
// (their order kept within one nivel), one paragraph each: the date as
// "dd mmm yy" for "Informacion" notes or the version text for "Orvek" and
// "Actualizador" notes, then "    - " and the note's text, then CR LF CR LF.
QString pendingNotesText(const std::vector<UpdateNote>& notes);

// One file the source offers (queue QAR).
struct OfferedFile {
  QString nombre;
  qint64 medida = 0;
  bool operator==(const OfferedFile&) const = default;
};

// Lines of "indice.log": name "|" size; no "|" gives size 0; text after a
// second "|" is ignored. Empty lines are skipped.
std::vector<OfferedFile> readIndexFile(const QByteArray& bytes);

// An FTP LIST answer in Unix ("-rw-r--r-- 1 o g 512 Jun 15 12:00 name") or DOS
// ("06-15-24  12:00PM  512 name", "<DIR>" for folders) lines. Folders at the
// head are dropped, as are "total" lines, "." and ".."; names keep inner blanks
// and lose trailing ones.
std::vector<OfferedFile> readFtpListing(const QByteArray& bytes);

// True when a listed name may be used as a plain file name: not empty, not "."
// or "..", no "/", "\", ":" or control character.
bool isPlainFileName(QStringView name);

// One pending package (queue QAD).
struct PendingPackage {
  QString tipo;  // "ORVEK", "ACTUALIZADOR", "ARCHIVOS" or "INFORMACION"
  int icono = 1;
  QString archivoRemoto;
  qint64 medida = 0;
  int fecha = 0;
  QString extension;  // "zip" or "ver"
  qint64 version = 0;
  int nivel = 0;  // 1 ARCHIVOS, 2 ACTUALIZADOR, 3 ORVEK, 4 INFORMACION
  QString versionCompleta;
  int consecutivoAct = 0;
  bool operator==(const PendingPackage&) const = default;
};

struct PendingPackages {
  std::vector<PendingPackage> packages;  // sorted by nivel, listing order kept within
  int newVersions = 0;                   // program or updater packages counted as new
  bool versionSeen = false;              // a ".ver" name was listed
};

// The packages of `files` that are pending. Names that are not plain file
// names, and names outside the package grammar (".sig" files among them), are
// ignored.
PendingPackages pendingPackages(const std::vector<OfferedFile>& files, const InstalledState& installed);

// The one message shown after the list is built, empty when nothing is pending.
struct UpdateMessage {
  QString title;
  QString text;  // "|" separates lines
};
UpdateMessage pendingPackagesMessage(const PendingPackages& pending);

// Value of the proxy authorisation header: "Basic " and Base64 of user ":"
// password with trailing blanks removed (never cut).
QByteArray proxyAuthorizationValue(const QString& user, const QString& password);

// The check's results for the program's lifetime (QA, QAD and the version-seen
// flag). Owned by the frame, handed to the update window; GUI thread only.
struct UpdateQueues {
  std::vector<UpdateNote> notes;
  std::vector<PendingPackage> packages;
  bool versionSeen = false;
};

}  // namespace orvek::admin
