#include "platform/xlsx_workbook.h"

#include <xlsxwriter.h>

namespace orvek::platform {

namespace {

Error libraryError(lxw_error error) { return Error{QString(), QString::fromUtf8(lxw_strerror(error))}; }

}  // namespace

Result<std::unique_ptr<XlsxWorkbook>> XlsxWorkbook::create(const QString& path) {
  const QByteArray name = path.toUtf8();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(name.constData(), &options);
  if (!book) return Error{QString(), QStringLiteral("no se pudo crear el libro")};
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  if (!sheet) {
    lxw_workbook_free(book);
    return Error{QString(), QStringLiteral("no se pudo crear la hoja")};
  }
  return std::unique_ptr<XlsxWorkbook>(new XlsxWorkbook(book, sheet));
}

XlsxWorkbook::~XlsxWorkbook() { discard(); }

Status XlsxWorkbook::writeString(int row, int column, const QString& text) {
  if (!book_) return Error{QString(), QStringLiteral("el libro ya está cerrado")};
  if (row < lastRow_) return Error{QString(), QStringLiteral("los renglones se escriben en orden")};
  if (text.isEmpty()) return {};
  lastRow_ = row;
  const QByteArray utf8 = text.toUtf8();
  const lxw_error e = worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                             static_cast<lxw_col_t>(column), utf8.constData(), nullptr);
  if (e != LXW_NO_ERROR) return libraryError(e);
  return {};
}

Status XlsxWorkbook::close() {
  if (!book_) return Error{QString(), QStringLiteral("el libro ya está cerrado")};
  lxw_workbook* book = std::exchange(book_, nullptr);
  sheet_ = nullptr;
  // workbook_close frees the workbook whatever its result.
  const lxw_error e = workbook_close(book);
  if (e != LXW_NO_ERROR) return libraryError(e);
  return {};
}

void XlsxWorkbook::discard() {
  if (!book_) return;
  lxw_workbook_free(std::exchange(book_, nullptr));
  sheet_ = nullptr;
}

std::optional<std::pair<int, int>> cellPosition(QStringView reference) {
  qsizetype i = 0;
  long long column = 0;
  while (i < reference.size() && reference[i].isLetter() && reference[i].toLatin1() != 0) {
    const char c = static_cast<char>(reference[i].toUpper().toLatin1());
    if (c < 'A' || c > 'Z') return std::nullopt;
    column = column * 26 + (c - 'A' + 1);
    if (column > LXW_COL_MAX) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == reference.size()) return std::nullopt;
  bool ok = false;
  const long long row = reference.mid(i).toString().toLongLong(&ok);
  if (!ok || row < 1 || row > LXW_ROW_MAX || !reference[i].isDigit()) return std::nullopt;
  return std::make_pair(static_cast<int>(row - 1), static_cast<int>(column - 1));
}

}  // namespace orvek::platform
