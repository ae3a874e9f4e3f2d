#pragma once

namespace orvek::tariff {
class FraccionSeleccionada;
}

namespace orvek::shell {

// Registers the factory of every window the program has so far with the
// window registry. `selected` is the program's selected-line hand-over, owned
// by the frame and shared by every window that hands a line over.
void registerProgramWindows(tariff::FraccionSeleccionada& selected);

}  // namespace orvek::shell
