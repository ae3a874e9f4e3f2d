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

}  // namespace orvek::shell
