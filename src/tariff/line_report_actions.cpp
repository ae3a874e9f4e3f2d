/*
 * Carries out the browse's three report actions: preview, save as PDF and mail. Each builds its
 * own ReportRequest and passes it through reportLine(), so nothing is carried from one action to
 * the next. Refusals and failed files end in a notice to the user. The window's calls are
 * optional, and an action lacking one it needs ends quietly.
 */
#include "tariff/line_report_actions.h"

#include <QDir>
#include <QFileInfo>

#include "kits/report/report_pdf_file.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

const QString kSistema = QStringLiteral("Sistema");

void say(const LineReportCalls& calls, const QString& text) {
  // A window without a notice call gets no message; calling an empty std::function would throw.
  if (calls.notice) calls.notice(kSistema, text);
}

// The line report of `line` to the request's destination.
report::ReportOutcome reportLine(const ReportLine& line, const report::ReportRequest& request,
                                 const LineReportCalls& calls) {
  // Dereferences reporter and data. The actions test reporter before coming here but not data, so
  // a window that sets a reporter must set data too.
  return calls.reporter->showLineReport(*calls.data, line.sysId, line.picture, request, calls.parent);
}

}  // namespace

std::optional<QString> eightDigitRefusal(const QString& code, LineReportAction action) {
  // Counts characters only: "01012101" with trailing blanks passes, while the dotted "0101.21.01"
  // has ten and is refused.
  if (rtrim(code).size() == 8) return std::nullopt;
  return action == LineReportAction::Print
             ? QStringLiteral("Fracción invalida, favor de seleccionar fracciones de 8 dígitos.")
             : QStringLiteral("Fracción invalida, favor de seleccionar fracciones de 8 digitos.");
}

QString lineMailSubject(const QString& fraccionPunto) {
  return QStringLiteral("Fraccion: ") + rtrim(fraccionPunto);
}

QString proposedPdfPath(const QString& programFolder, const QString& code) {
  const Result<QString> path = report::reportPdfPath(programFolder, rtrim(code), QString());
  if (path) return path.value();
  return QDir(programFolder).filePath(QStringLiteral("PDFs"));
}

QString withPdfExtension(const QString& chosen) {
  // "01012101" becomes "01012101.pdf", while "linea.txt" keeps the extension the user typed. Empty
  // text stays empty, so a cancelled choice does not turn into a file name.
  if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  return chosen + QStringLiteral(".pdf");
}

const std::vector<LineViewerEntry>& lineViewerEntries() {
  // Built once and kept for the program's life, so the returned reference stays valid. The words
  // are not always the captions: "Capítulo" hands over "Capitulo", without the accent.
  static const std::vector<LineViewerEntry> entries = {
      {QStringLiteral("Capítulo"), QStringLiteral("Capitulo")},
      {QStringLiteral("Sección"), QStringLiteral("Seccion")},
      {QStringLiteral("Nota Explicativa"), QStringLiteral("Nota")},
      {QStringLiteral("Reglas Complementarias"), QStringLiteral("Reglas Complementarias")},
      {QStringLiteral("Reglas Generales"), QStringLiteral("Reglas Generales")},
  };
  return entries;
}

QString exportLineToExcelCaption() { return QStringLiteral("Exportar Fracción a Excel"); }

void printLine(const ReportLine& line, const LineReportCalls& calls) {
  if (const auto refusal = eightDigitRefusal(line.fraccion, LineReportAction::Print)) {
    say(calls, *refusal);
    return;
  }
  if (calls.reporter) reportLine(line, report::ReportRequest::preview(), calls);
}

void saveLineAsPdf(const ReportLine& line, const LineReportCalls& calls) {
  if (!calls.chooseSaveFile || !calls.reporter) return;
  const QString chosen = calls.chooseSaveFile(proposedPdfPath(calls.programFolder, line.fraccion));
  // Trimmed just for this test; the chosen path itself is used as it was given.
  if (chosen.trimmed().isEmpty()) return;
  const report::ReportOutcome outcome =
      reportLine(line, report::ReportRequest::pdf(withPdfExtension(chosen)), calls);
  // A report that ended with neither a file nor an error, such as a cancelled one, gets no
  // message.
  if (!outcome.pdfWritten && outcome.outputError) say(calls, report::pdfNotWrittenText(*outcome.outputError));
}

void mailLine(const ReportLine& line, const LineReportCalls& calls) {
  if (const auto refusal = eightDigitRefusal(line.fraccion, LineReportAction::Mail)) {
    say(calls, *refusal);
    return;
  }
  // Checked before the report is made, so that no PDF is written when there is no mail window to
  // attach it to.
  if (!calls.reporter || !calls.mail) return;
  const Result<QString> path = report::reportPdfPath(calls.programFolder, rtrim(line.fraccion));
  if (!path) {
    say(calls, report::pdfNotWrittenText(path.error()));
    return;
  }
  // The same request drives the report and then the mail, which keeps the attached file and the
  // subject in step with what was written.
  const report::ReportRequest request =
      report::ReportRequest::pdf(path.value(), lineMailSubject(line.fraccionPunto));
  const report::ReportOutcome outcome = reportLine(line, request, calls);
  if (outcome.pdfWritten) {
    calls.mail(calls.parent, report::MailRequest::forReport(request, false));
  } else if (outcome.outputError) {
    say(calls, report::pdfNotWrittenText(*outcome.outputError));
  }
}

}  // namespace orvek::tariff
