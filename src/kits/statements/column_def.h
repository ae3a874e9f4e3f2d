#pragma once

#include <utility>

#include <QString>

namespace orvek::statements {

// One column of a list: its heading, the select-list expression, whether it
// is hidden, the decimal places it is shown with (-1: as read) and the group
// heading it stands under (empty: none).
struct ColumnDef {
  ColumnDef(QString columnHeading, QString selectExpression, bool isHidden = false, int decimalPlaces = -1,
            QString groupHeading = {})
      : heading(std::move(columnHeading)),
        expression(std::move(selectExpression)),
        hidden(isHidden),
        places(decimalPlaces),
        group(std::move(groupHeading)) {}
  QString heading;
  QString expression;
  bool hidden = false;
  int places = -1;
  QString group;
};

// A column of a list filled by statements that refers to the result columns
// by position.
struct StatementColumn {
  QString heading;
  int source;  // 0-based position in the statement's row
  QString group;
};

}  // namespace orvek::statements
