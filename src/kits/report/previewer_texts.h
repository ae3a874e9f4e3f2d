#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace orvek::report {

// The texts that a report gives itself: the preview question, its title and the
// progress window's user line. They stand where the file has no value.
struct ReportOwnTexts {
  QString askPreviewText = QStringLiteral("Do you wish to PREVIEW this Report?");
  QString askPreviewTitle = QStringLiteral("Preview");
  QString userText;
};

// The texts that a report run and its previewer show, from section
// "DISPLAY STRINGS 2.0" of "CPCSRPTS.INI"; every key that the file lacks keeps
// its default. A text is cut to the length the run keeps (127 characters for
// CancelPrvwPartialText, 254 for NoDfltPrtrText, 63 for the others). In a message
// text a "|" starts a new line; in a button list it separates the buttons and "&"
// marks the access key of the next letter.
struct PreviewerTexts {
  QString progWinTitlePrvw = QStringLiteral("Generating Report");
  QString progWinTitlePrnt = QStringLiteral("Printing Report");
  QString progWinPctText = QStringLiteral("% Completed");
  QString progWinRecText = QStringLiteral("Records Read");
  QString progWinUsrText;
  QString printerDlgTitle = QStringLiteral("Report Destination");
  QString askPrvwDialogTitle;
  QString askPrvwDialogText;
  QString cancelAreYouSureTitle = QStringLiteral("Question");
  QString cancelAreYouSureText = QStringLiteral("Are you sure you want to CANCEL this Report?");
  QString cancelPrvwPartialTitle = QStringLiteral("Question");
  QString cancelPrvwPartialText =
      QStringLiteral("Report Cancellation Requested!||Preview Report generated so far?");
  QString nothingToPrvwTitle = QStringLiteral("NOTE...");
  QString nothingToPrvwText = QStringLiteral("Nothing to Preview.");
  QString nothingToPrntTitle = QStringLiteral("NOTE...");
  QString nothingToPrntText = QStringLiteral("Nothing to Print.");
  QString noDfltPrtrTitle = QStringLiteral("WARNING!");
  QString noDfltPrtrText = QStringLiteral(
      "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a "
      "Default "
      "printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|printer as your Default.||Continue with "
      "report "
      "anyway?");
  QString asciiOutTitle = QStringLiteral("Save to what Filename?");
  QString asciiOutMasks = QStringLiteral("Text|*.TXT|All Files|*.*");
  QString dynLblErrTitle = QStringLiteral("Problem!");
  QString dynLblErrText1 = QStringLiteral("Sorry!||");
  QString dynLblErrText2 = QStringLiteral("||Does not support paper type:");
  QString buttonYesNo = QStringLiteral("&Yes|&No");
  QString buttonYesNoIgnore = QStringLiteral("&Yes|&No|&Ignore");
  QString buttonYesNoCancel = QStringLiteral("&Yes|&No|&Cancel");
  QString buttonYes = QStringLiteral("&Yes");
  QString buttonOk = QStringLiteral("&Ok");

  // Looks every key up through `lookup` (nullopt = key missing).
  static PreviewerTexts fromLookup(const std::function<std::optional<QString>(const QString& key)>& lookup,
                                   const ReportOwnTexts& report = {});
  // Reads the section from the INI file; a missing or unreadable file gives the defaults.
  static PreviewerTexts load(const QString& iniPath, const ReportOwnTexts& report = {});

  static QString iniFileName() { return QStringLiteral("CPCSRPTS.INI"); }
  static QString sectionName() { return QStringLiteral("DISPLAY STRINGS 2.0"); }
};

// A message text with its "|" turned into line breaks.
QString messageText(const QString& text);
// The buttons of a button list, access-key marks kept.
QStringList buttonLabels(const QString& list);

}  // namespace orvek::report
