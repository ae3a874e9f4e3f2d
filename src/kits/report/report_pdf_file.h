#pragma once

#include <QString>
#include <QStringView>

#include "platform/result.h"

namespace orvek::report {

// The file name a report's PDF takes from a record's key (a quotation number,
// a tariff line): every character outside [A-Za-z0-9._-] becomes "_", so a
// key from data can never name a folder or leave the folder it is put in.
// "20240305-001-ACME" stays as it is; "../X" gives ".._X".
QString safeFileName(QStringView key);

// The path of the PDF file for `key` in the folder "PDFs" of `programFolder`:
// that folder (found without regard to letter case, made when missing) + "/" +
// safeFileName(key) + `suffix`. Fails with the reason when the folder cannot
// be made or the path would not lie directly inside it. The same key always
// gives the same path, so a second run overwrites the first file.
Result<QString> reportPdfPath(const QString& programFolder, QStringView key,
                              const QString& suffix = QStringLiteral(".pdf"));

// The message a window shows when a report's PDF could not be written, with
// the reason (the report run's output error or reportPdfPath's).
QString pdfNotWrittenText(const Error& reason);

}  // namespace orvek::report
