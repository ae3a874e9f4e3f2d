#pragma once

class QWidget;

namespace orvek::shell {

// Temporary start window: a frame with no menu until the application frame lands.
QWidget* createEmptyFrame();

}  // namespace orvek::shell
