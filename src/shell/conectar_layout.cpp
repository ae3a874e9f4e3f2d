/*
 * Derives the dialog's geometry from the struct's default values, adjusted for each flag in turn.
 */
#include "shell/conectar_layout.h"

namespace orvek::shell {

namespace {
constexpr int kOptionsAreaHeight = 122;
constexpr int kConnectingBoxFold = 35;
constexpr int kConnectingWindowFold = 58;
}  // namespace

ConectarGeometry conectarGeometry(bool optionsShown, bool connecting) {
  ConectarGeometry g;
  if (optionsShown) {
    g.windowHeight += kOptionsAreaHeight;
    g.buttonsTop += kOptionsAreaHeight;
  }
  g.optionsAreaVisible = optionsShown && !connecting;
  if (connecting) {
    g.connectionBoxHeight -= kConnectingBoxFold;
    // Takes back the height added above, so the connecting window is 100 - 58 = 42 units high with
    // or without the options.
    if (optionsShown) g.windowHeight -= kOptionsAreaHeight;
    g.windowHeight -= kConnectingWindowFold;
    g.editControlsVisible = false;
    g.waitTextsVisible = true;
  }
  return g;
}

}  // namespace orvek::shell
