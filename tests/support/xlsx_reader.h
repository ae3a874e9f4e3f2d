#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace orvek::test {

// The first worksheet of an .xlsx file as the tests look at it.
struct XlsxSheet {
  QString error;                       // why the file could not be read; empty when it was
  std::vector<QStringList> rows;       // cell texts by row and column (missing cells empty)
  std::vector<QStringList> cellTypes;  // the `t` attribute of each cell ("inlineStr", "s", "" ...)
  int formulas = 0;                    // <f> elements in the sheet
};

// Reads xl/worksheets/sheet1.xml of the workbook (with xl/sharedStrings.xml
// when the cells refer to it); inline strings and shared strings both read.
XlsxSheet readXlsx(const QString& path);

}  // namespace orvek::test
