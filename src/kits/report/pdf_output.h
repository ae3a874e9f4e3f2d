#pragma once

#include <QString>

#include "kits/report/report_layout.h"
#include "kits/report/report_page.h"
#include "platform/result.h"

namespace orvek::report {

// Document information written into a report's PDF file. Empty fields are written
// empty (the report writers of this program leave them so unless a report names
// its own).
struct PdfMetadata {
  QString title;
  QString author;
  QString subject;
  QString creator;
  QString keywords;
};

// Writes the pages to a PDF file at `path`, one PDF page per page, on the paper of
// `setup`, texts kept as text. A file already at `path` is removed first, so a
// caller never finds the file of an earlier run after a failure; the new file
// appears complete or not at all. Fails with the reason when the old file cannot
// be removed, the folder is missing or the file cannot be written (locked, disk
// full). Runs on the caller's thread.
Status writePdf(const PageList& pages, const PageSetup& setup, const QString& path,
                const PdfMetadata& metadata);

}  // namespace orvek::report
