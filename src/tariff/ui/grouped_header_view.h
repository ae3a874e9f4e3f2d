#pragma once

#include <QHeaderView>

#include "kits/statements/text_rows_model.h"

namespace orvek::tariff {

// A horizontal list heading with a second row above it: neighbouring columns
// that carry the same group heading (the model's header data in GroupRole)
// share one cell holding that heading, and their own headings stand below it.
// A column without a group uses both rows. Without any group the heading has
// one row. Belongs to the GUI thread.
class GroupedHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  // The model's horizontal header data role that gives a column's group heading.
  static constexpr int GroupRole = statements::kGroupHeadingRole;

  explicit GroupedHeaderView(QWidget* parent = nullptr);

  QString groupOf(int logicalIndex) const;
  bool hasGroups() const;
  // The cell of a column's group in viewport coordinates: from the first to
  // the last neighbouring shown column of the same group, upper row. Empty for
  // a column without a group.
  QRect groupRect(int logicalIndex) const;

  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace orvek::tariff
