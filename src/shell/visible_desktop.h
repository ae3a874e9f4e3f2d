#pragma once

#include <QList>
#include <QRect>

namespace orvek::shell {

// Where a window restored at `window` (frame geometry, in global pixels) must
// go so that it lies wholly on the visible desktop made of `screens` (each
// screen's available geometry, without task bars). The window keeps its size
// and is moved onto the screen it overlaps most (the nearest screen when it
// overlaps none); a window larger than that screen is cut to the screen's size
// at its top-left corner. With no screens the rectangle is returned unchanged.
QRect clampToVisibleDesktop(const QRect& window, const QList<QRect>& screens);

// Where a window opened for the first time goes in a window area `area` (frame
// geometry, in the area's coordinates) that holds the side launcher at
// `launcher` (an empty rectangle: no launcher): at the top of the free band
// beside the launcher on the side with more room, as large as `wanted` (the
// window's own size with its frame) and no larger than that band. A band
// narrower than `minimum` is widened over the launcher as little as needed,
// never beyond the area.
QRect firstPlacement(const QSize& wanted, const QSize& minimum, const QRect& area, const QRect& launcher);

}  // namespace orvek::shell
