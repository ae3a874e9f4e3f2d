/*
 * Builds one workbook at a time in a temporary file and moves it to its final name on saving.
 * WorkbooksAdd must come first: it sets book_ and temporary_, and both cell writers and SaveAs
 * return an error while book_ is null. Once SaveAs has closed the book, both members are empty
 * again whatever the outcome, so further writing needs a new WorkbooksAdd.
 */
#include "output/excel_automation.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/xlsx_workbook.h"

namespace orvek::output {

ExcelAutomation::ExcelAutomation() = default;

ExcelAutomation::~ExcelAutomation() { CloseActiveWindow(0); }

void ExcelAutomation::dropTemporary() {
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  temporary_.clear();
}

Status ExcelAutomation::WorkbooksAdd(const QString& folder) {
  CloseActiveWindow(0);
  QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".orvek-XXXXXX.xlsx")));
  // With auto-removal on, the destructor of `file` could delete by name the workbook created there
  // in the meantime.
  file.setAutoRemove(false);
  if (!file.open()) return Error{QString(), file.errorString()};
  temporary_ = file.fileName();
  // The name is taken; the library makes the file itself, with the folder's
  // usual permissions rather than a temporary file's private ones.
  file.remove();
  auto book = platform::XlsxWorkbook::create(temporary_);
  if (!book) {
    dropTemporary();
    return book.error();
  }
  book_ = std::move(book.value());
  return {};
}

Status ExcelAutomation::SetCellText(const QString& cell, const QString& text) {
  const auto at = platform::cellPosition(cell);
  if (!at) return Error{QString(), QStringLiteral("celda inválida: ") + cell};
  // cellPosition counts from 0 and the overload from 1: "A1" goes in as 1, 1 and reaches
  // writeString as 0, 0.
  return SetCellText(at->first + 1, at->second + 1, text);
}

Status ExcelAutomation::SetCellText(int row, int column, const QString& text) {
  if (!book_) return Error{QString(), QStringLiteral("no hay libro abierto")};
  if (row < 1 || column < 1) return Error{QString(), QStringLiteral("celda fuera del libro")};
  return book_->writeString(row - 1, column - 1, text);
}

Status ExcelAutomation::SaveAs(const QString& file) {
  if (!book_) return Error{QString(), QStringLiteral("no hay libro abierto")};
  const Status written = book_->close();
  // Released on failure too, before the temporary file is removed or renamed.
  book_.reset();
  if (!written) {
    dropTemporary();
    return written;
  }
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(temporary_).toStdString(), QFile::encodeName(file).toStdString(),
                          error);
  if (error) {
    dropTemporary();
    return Error{QString(), QString::fromLocal8Bit(error.message().c_str())};
  }
  // The rename has used up the temporary name, so it is forgotten without a removal.
  temporary_.clear();
  return {};
}

void ExcelAutomation::CloseActiveWindow(int flag) {
  Q_UNUSED(flag);
  if (book_) {
    book_->discard();
    book_.reset();
  }
  dropTemporary();
}

}  // namespace orvek::output
