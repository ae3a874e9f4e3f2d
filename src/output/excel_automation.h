#pragma once

#include <memory>

#include <QString>

#include "platform/result.h"

namespace orvek::platform {
class XlsxWorkbook;
}

namespace orvek::output {

// The workbook operations of the printed tariff's Excel export, over an .xlsx
// file written by platform::XlsxWorkbook (no spreadsheet program is driven).
// Every value is written as a string cell, never as a formula. Rows and
// columns are 1-based as in the spreadsheet; rows are written top to bottom.
// Every operation returns whether it worked, the error carrying the reason.
// Belongs to the thread that uses it.
class ExcelAutomation {
 public:
  ExcelAutomation();
  ~ExcelAutomation();  // an unsaved workbook is discarded
  ExcelAutomation(const ExcelAutomation&) = delete;
  ExcelAutomation& operator=(const ExcelAutomation&) = delete;

  // A new workbook, to be saved in `folder`: its data waits in a temporary
  // file of that folder, so that saving ends with a rename on the same disk.
  // A workbook still open is discarded first.
  Status WorkbooksAdd(const QString& folder);
  // The text of a cell by its reference ("A1").
  Status SetCellText(const QString& cell, const QString& text);
  // The text of a cell by its row and column.
  Status SetCellText(int row, int column, const QString& text);
  // Writes the workbook and gives it the name `file` in the folder of
  // WorkbooksAdd, replacing a file of that name. Nothing is left behind when
  // it fails: neither the temporary file nor a part of `file`.
  Status SaveAs(const QString& file);
  // Closes the workbook; one not saved is discarded with its temporary file.
  // Cannot fail. `flag` is kept for the callers' form of the call and has no
  // other effect.
  void CloseActiveWindow(int flag);

  bool hasWorkbook() const { return book_ != nullptr; }

 private:
  void dropTemporary();

  std::unique_ptr<platform::XlsxWorkbook> book_;
  QString temporary_;
};

}  // namespace orvek::output
