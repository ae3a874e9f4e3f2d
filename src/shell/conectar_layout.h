#pragma once

namespace orvek::shell {

// Geometry of the connection dialog in dialog units (Tahoma 8 points), as it
// follows from the options-area flag and the connecting flag. The options area
// adds 122 units below the connection box; the connecting view folds the
// connection box to its two waiting texts.
struct ConectarGeometry {
  int windowWidth = 327;
  int windowHeight = 100;
  int buttonsTop = 74;
  int connectionBoxHeight = 68;
  bool optionsAreaVisible = false;  // hidden also while connecting (it lies below the folded window)
  bool editControlsVisible = true;  // entries, check boxes and "Opciones >>"
  bool waitTextsVisible = false;    // "Conectando..." and "Favor de esperar..."
};

ConectarGeometry conectarGeometry(bool optionsShown, bool connecting);

// Caption keys of the options button: "Ol1" while the area is hidden, "Ol2" while shown.
inline constexpr char kOptionsHiddenKey[] = "Ol1";
inline constexpr char kOptionsShownKey[] = "Ol2";

}  // namespace orvek::shell
