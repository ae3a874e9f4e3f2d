#pragma once

namespace orvek::tariff {
class FraccionSeleccionada;
}

namespace orvek::shell {

class WindowPositions;

// Registers the factory of every window the program has so far with the
// window registry. `selected` is the program's selected-line hand-over, owned
// by the frame and shared by every window that hands a line over. The windows
// that keep their position use `positions` (may be null: none is kept).
void registerProgramWindows(tariff::FraccionSeleccionada& selected, WindowPositions* positions);

}  // namespace orvek::shell
