#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "data/sys_id.h"
#include "kits/report/mail_request.h"
#include "kits/report/report_run.h"
#include "tariff/line_reporter.h"

namespace orvek::tariff {

// The report actions of the two Mexican tariff browses: "Imprimir" (the line
// report to the previewer), its right click (the report into a PDF file the
// user chooses) and "Correo" (the report into "PDFs/<code>.pdf", then the mail
// window with that file). Each action makes one explicit report request and
// nothing stays set once it returns: another window's report previews even
// while a mail window of these actions is open.

enum class LineReportAction { Print, Mail };

// The check before "Imprimir" and "Correo": the message shown when the code
// (trailing blanks ignored) has not exactly 8 characters, nothing otherwise.
// "Imprimir" says "dígitos.", "Correo" "digitos.".
std::optional<QString> eightDigitRefusal(const QString& code, LineReportAction action);

// The subject of the mailed report: "Fraccion: " + the dotted code.
QString lineMailSubject(const QString& fraccionPunto);

// Where the save dialog starts: "PDFs/" + the code (no extension) below the
// program folder, the folder made when missing. When no path can be made from
// the code, the folder itself.
QString proposedPdfPath(const QString& programFolder, const QString& code);

// The file the user chose in the save dialog, with ".pdf" added when it has
// no extension.
QString withPdfExtension(const QString& chosen);

// An entry of the main list's popup that opens the chapter, section, note and
// rules viewer: its caption and the word handed to the viewer.
struct LineViewerEntry {
  QString caption;
  QString word;
};
// The five viewer entries, in the popup's order ("Capítulo", "Sección", "Nota
// Explicativa", "Reglas Complementarias", "Reglas Generales").
const std::vector<LineViewerEntry>& lineViewerEntries();
// The popup's sixth entry, which starts the printed tariff.
QString exportLineToExcelCaption();

// The line a report action works on: the browse's current row.
struct ReportLine {
  data::SysId sysId = 0;
  QString fraccion;       // code without dots
  QString fraccionPunto;  // dotted code
  QString picture;        // file of the picture the browse shows; empty: none
};

// What the report actions need of their window. All are called on the
// caller's thread and return when done.
struct LineReportCalls {
  QString programFolder;
  // A message box with a caption ("Sistema") and the information icon.
  std::function<void(const QString& title, const QString& text)> notice;
  // The line report (its window context owns it), read on `data` over
  // `parent`; none: no report is made.
  const LineReporter* reporter = nullptr;
  data::DataContext* data = nullptr;
  // The save dialog "Guardar Archivo" starting at `start`: the chosen path, or
  // an empty text when the user cancelled.
  std::function<QString(const QString& start)> chooseSaveFile;
  // The mail window with the request, returning when it closes; empty: mail
  // is not offered.
  report::MailCall mail;
  QWidget* parent = nullptr;
};

// "Imprimir": the 8-digit check, then the report to the previewer.
void printLine(const ReportLine& line, const LineReportCalls& calls);
// Right click on "Imprimir": the save dialog (no check), then the report into
// the chosen file. A cancelled dialog does nothing.
void saveLineAsPdf(const ReportLine& line, const LineReportCalls& calls);
// "Correo": the 8-digit check, the report into "PDFs/<code>.pdf" with the
// subject "Fraccion: " + dotted code, then, only when that file was written,
// the mail window with it attached ("Para:" keeps what it held). A cancelled
// or abandoned report opens nothing; a failed file shows "No se pudo generar
// el archivo PDF: " + the reason (caption "Sistema").
void mailLine(const ReportLine& line, const LineReportCalls& calls);

}  // namespace orvek::tariff
