#pragma once

namespace orvek::platform {

// What a form, picker or report window leaves for the window that called it.
enum class WindowResponse { Completed = 1, Cancelled = 2 };

}  // namespace orvek::platform
