/*
 * Computes window rectangles from plain geometry and keeps no state between calls.
 * clampToVisibleDesktop picks one screen by overlap, then by centre distance, and fits the two
 * axes separately through clampAxis. firstPlacement works inside a single area: it cuts a free
 * band beside the launcher, widens it if needed and fits the size into it.
 */
#include "shell/visible_desktop.h"

#include <algorithm>
#include <limits>

namespace orvek::shell {

namespace {

qint64 overlapArea(const QRect& a, const QRect& b) {
  const QRect i = a.intersected(b);
  return i.isValid() ? qint64(i.width()) * i.height() : 0;
}

// Squared distance between the centres: ties and no-overlap cases pick the nearest screen.
qint64 centreDistance(const QRect& a, const QRect& b) {
  const qint64 dx = qint64(a.center().x()) - b.center().x();
  const qint64 dy = qint64(a.center().y()) - b.center().y();
  return dx * dx + dy * dy;
}

int clampAxis(int pos, int size, int lo, int extent) {
  // This case must come first, because std::clamp needs a lower bound no greater than its upper
  // one. Otherwise pos 1800, size 400, lo 0 and extent 1920 give 1520.
  if (size >= extent) return lo;
  return std::clamp(pos, lo, lo + extent - size);
}

}  // namespace

QRect clampToVisibleDesktop(const QRect& window, const QList<QRect>& screens) {
  const QRect* best = nullptr;
  // Starting below zero lets a valid screen with no overlap still be chosen.
  qint64 bestArea = -1;
  qint64 bestDistance = std::numeric_limits<qint64>::max();
  for (const QRect& s : screens) {
    if (!s.isValid()) continue;
    const qint64 area = overlapArea(window, s);
    const qint64 distance = centreDistance(window, s);
    if (area > bestArea || (area == bestArea && distance < bestDistance)) {
      best = &s;
      bestArea = area;
      bestDistance = distance;
    }
  }
  if (!best) return window;
  const int width = std::min(window.width(), best->width());
  const int height = std::min(window.height(), best->height());
  const int x = clampAxis(window.x(), window.width(), best->x(), best->width());
  const int y = clampAxis(window.y(), window.height(), best->y(), best->height());
  return QRect(x, y, width, height);
}

QRect firstPlacement(const QSize& wanted, const QSize& minimum, const QRect& area, const QRect& launcher) {
  if (area.isEmpty()) return QRect(area.topLeft(), wanted);
  QRect band = area;
  const QRect beside = launcher.intersected(area);
  if (!beside.isEmpty()) {
    const int leftRoom = beside.left() - area.left();
    const int rightRoom = area.right() - beside.right();
    if (rightRoom >= leftRoom) {
      band.setLeft(beside.right() + 1);
    } else {
      band.setRight(beside.left() - 1);
    }
    // Too narrow beside the launcher: the window reaches over it only as far as it must.
    const int shortOf = std::min(minimum.width(), area.width()) - band.width();
    // With an area from 0 to 999, a launcher from 0 to 199 and a minimum of 900, the band is 800
    // wide, so its left edge moves back by 100, from 200 to 100.
    if (shortOf > 0) {
      if (rightRoom >= leftRoom) {
        band.setLeft(band.left() - shortOf);
      } else {
        band.setRight(band.right() + shortOf);
      }
    }
  }
  // The band bound is applied last, so it wins over the minimum when the area is too low.
  const QSize size = wanted.expandedTo(minimum).boundedTo(band.size());
  return QRect(band.topLeft(), size);
}

}  // namespace orvek::shell
