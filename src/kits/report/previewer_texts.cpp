/*
 * Assembles the texts of a report run from three layers: the built-in defaults, the report's own
 * texts over them, and the values of the INI file over both. load() opens the file and hands
 * fromLookup() a function that reads its section; fromLookup() walks one table of keys, so it
 * works with other sources too. The two free functions take apart the "|" marks that the stored
 * texts keep.
 */
#include "kits/report/previewer_texts.h"

#include "platform/ini_file.h"

namespace orvek::report {

namespace {

// Ties a key to the field it fills. The pointer to member lets one constant table serve whichever
// PreviewerTexts object is being filled.
struct Entry {
  const char* key;
  QString PreviewerTexts::*text;
  int maxLength;
};

// A field without a row here is neither looked up nor cut, so a new text needs its row as well as
// its default.
const Entry kEntries[] = {
    {"ProgWinTitlePrvw", &PreviewerTexts::progWinTitlePrvw, 63},
    {"ProgWinTitlePrnt", &PreviewerTexts::progWinTitlePrnt, 63},
    {"ProgWinPctText", &PreviewerTexts::progWinPctText, 63},
    {"ProgWinRecText", &PreviewerTexts::progWinRecText, 63},
    {"ProgWinUsrText", &PreviewerTexts::progWinUsrText, 63},
    {"PrinterDlgTitle", &PreviewerTexts::printerDlgTitle, 63},
    {"AskPrvwDialogTitle", &PreviewerTexts::askPrvwDialogTitle, 63},
    {"AskPrvwDialogText", &PreviewerTexts::askPrvwDialogText, 63},
    {"CancelAreYouSureTitle", &PreviewerTexts::cancelAreYouSureTitle, 63},
    {"CancelAreYouSureText", &PreviewerTexts::cancelAreYouSureText, 63},
    {"CancelPrvwPartialTitle", &PreviewerTexts::cancelPrvwPartialTitle, 63},
    {"CancelPrvwPartialText", &PreviewerTexts::cancelPrvwPartialText, 127},
    {"NothingToPrvwTitle", &PreviewerTexts::nothingToPrvwTitle, 63},
    {"NothingToPrvwText", &PreviewerTexts::nothingToPrvwText, 63},
    {"NothingToPrntTitle", &PreviewerTexts::nothingToPrntTitle, 63},
    {"NothingToPrntText", &PreviewerTexts::nothingToPrntText, 63},
    {"NoDfltPrtrTitle", &PreviewerTexts::noDfltPrtrTitle, 63},
    {"NoDfltPrtrText", &PreviewerTexts::noDfltPrtrText, 254},
    {"AsciiOutTitle", &PreviewerTexts::asciiOutTitle, 63},
    {"AsciiOutMasks", &PreviewerTexts::asciiOutMasks, 63},
    {"DynLblErrTitle", &PreviewerTexts::dynLblErrTitle, 63},
    {"DynLblErrText1", &PreviewerTexts::dynLblErrText1, 63},
    {"DynLblErrText2", &PreviewerTexts::dynLblErrText2, 63},
    {"ButtonYesNo", &PreviewerTexts::buttonYesNo, 63},
    {"ButtonYesNoIgnore", &PreviewerTexts::buttonYesNoIgnore, 63},
    {"ButtonYesNoCancel", &PreviewerTexts::buttonYesNoCancel, 63},
    {"ButtonYes", &PreviewerTexts::buttonYes, 63},
    {"ButtonOk", &PreviewerTexts::buttonOk, 63},
};

}  // namespace

PreviewerTexts PreviewerTexts::fromLookup(
    const std::function<std::optional<QString>(const QString& key)>& lookup, const ReportOwnTexts& report) {
  PreviewerTexts texts;
  // Set before the lookups, so that a value found there wins over the report's own text.
  texts.askPrvwDialogText = report.askPreviewText;
  texts.askPrvwDialogTitle = report.askPreviewTitle;
  texts.progWinUsrText = report.userText;
  for (const Entry& entry : kEntries) {
    QString& text = texts.*(entry.text);
    // A key present with an empty value blanks the text; only a missing key keeps the default.
    if (std::optional<QString> value = lookup(QString::fromLatin1(entry.key))) text = *value;
    // Cuts defaults and the report's own texts as well: a user line of 70 characters keeps its
    // first 63.
    text.truncate(entry.maxLength);
  }
  return texts;
}

PreviewerTexts PreviewerTexts::load(const QString& iniPath, const ReportOwnTexts& report) {
  Result<platform::IniFile> ini = platform::IniFile::open(iniPath);
  // A lookup that finds nothing still goes through fromLookup(), so the report's own texts and the
  // length limits apply without a file.
  if (!ini.ok()) return fromLookup([](const QString&) { return std::optional<QString>(); }, report);
  const QString section = sectionName();
  return fromLookup([&](const QString& key) { return ini->value(section, key); }, report);
}

// Two marks in a row leave an empty line: "A||B" shows A, a blank line and B.
QString messageText(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('|'), QLatin1Char('\n'));
  return result;
}

// "&Yes|&No" gives two labels; an empty list gives one empty label, not none.
QStringList buttonLabels(const QString& list) { return list.split(QLatin1Char('|')); }

}  // namespace orvek::report
