/*
 * Draws a horizontal heading in one row, or in two when some shown column belongs to a group. The
 * group text is read from the model each time, so nothing here can go stale when columns are moved
 * or hidden. sizeHint makes room for the second row, and paintSection then splits each section at
 * half its height and uses groupRect to place the shared cell.
 */
#include "tariff/ui/grouped_header_view.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace orvek::tariff {

GroupedHeaderView::GroupedHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
}

QString GroupedHeaderView::groupOf(int logicalIndex) const {
  if (!model()) return {};
  return model()->headerData(logicalIndex, Qt::Horizontal, GroupRole).toString();
}

bool GroupedHeaderView::hasGroups() const {
  // Hidden columns do not count: once the last grouped column is hidden, the heading goes back to
  // one row.
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i) && !groupOf(i).isEmpty()) return true;
  return false;
}

QRect GroupedHeaderView::groupRect(int logicalIndex) const {
  const QString group = groupOf(logicalIndex);
  if (group.isEmpty() || isSectionHidden(logicalIndex)) return {};
  // Neighbours in visual order, hidden columns skipped.
  auto sameGroup = [&](int visual) {
    const int logical = this->logicalIndex(visual);
    return logical >= 0 && groupOf(logical) == group;
  };
  // The search runs over visual positions, since the user sees neighbours in that order. With A, A
  // (hidden), A, B on screen, starting from the third column gives first 0 and last 2: the hidden
  // one is stepped over and B ends the run.
  int first = visualIndex(logicalIndex);
  int last = first;
  for (int v = first - 1; v >= 0; --v) {
    if (isSectionHidden(this->logicalIndex(v))) continue;
    if (!sameGroup(v)) break;
    first = v;
  }
  for (int v = last + 1; v < count(); ++v) {
    if (isSectionHidden(this->logicalIndex(v))) continue;
    if (!sameGroup(v)) break;
    last = v;
  }
  const int left = sectionViewportPosition(this->logicalIndex(first));
  const int lastLogical = this->logicalIndex(last);
  const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
  return QRect(left, 0, right - left, height() / 2);
}

QSize GroupedHeaderView::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // A plain heading of 24 pixels becomes 48, which leaves each row its full 24.
  if (hasGroups()) size.setHeight(size.height() * 2);
  return size;
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QString group = groupOf(logicalIndex);
  if (!hasGroups()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const int half = rect.height() / 2;
  if (group.isEmpty()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // The heading in the lower row; the group's shared cell above it, each
  // column painting the part of that cell that lies over it.
  QHeaderView::paintSection(painter, rect.adjusted(0, half, 0, 0), logicalIndex);
  // The option describes the whole group cell, not this column's part, so that the centred text
  // falls in the middle of the group. With two columns of 80 pixels the cell is 160 wide, and each
  // column paints its half of the text through the clip below.
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = groupRect(logicalIndex);
  option.rect.moveTop(rect.top());
  option.rect.setHeight(half);
  option.section = logicalIndex;
  option.text = group;
  option.textAlignment = Qt::AlignCenter;
  option.position = QStyleOptionHeader::Middle;
  option.sortIndicator = QStyleOptionHeader::None;
  // Saved and restored so that the clip does not cut off the sections painted next.
  painter->save();
  painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
}

}  // namespace orvek::tariff
