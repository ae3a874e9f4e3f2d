#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QString>
#include <QStringView>

#include "platform/result.h"

struct lxw_workbook;
struct lxw_worksheet;

namespace orvek::platform {

// An .xlsx workbook with one worksheet, written by libxlsxwriter in its
// constant-memory mode: only the row being written is held in memory, so rows
// go top to bottom (a cell of a row above the last one written is refused).
// Every value is a string cell: nothing written here is ever taken as a
// formula or a number. Belongs to the thread that uses it.
class XlsxWorkbook {
 public:
  // A workbook that close() writes to `path` (nothing is written before).
  // Error: the library's reason.
  static Result<std::unique_ptr<XlsxWorkbook>> create(const QString& path);
  // A workbook not closed is discarded: no file is written.
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Writes `text` as a string cell at the 0-based row and column. An empty
  // text leaves the cell empty.
  Status writeString(int row, int column, const QString& text);
  // Writes the file; afterwards the workbook takes no more cells. Error: the
  // library's reason (for example the folder cannot be written).
  Status close();
  // Drops the workbook without writing anything.
  void discard();
  bool isOpen() const { return book_ != nullptr; }

 private:
  XlsxWorkbook(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  int lastRow_ = -1;
};

// The 0-based row and column of a cell reference such as "A1" or "ab12";
// nullopt when the text is not one.
std::optional<std::pair<int, int>> cellPosition(QStringView reference);

}  // namespace orvek::platform
