#pragma once

#include <QString>

class QWidget;

namespace orvek::measures {

struct MeasureFormContext;

// Shows `window` as a started window: a top-level window of its own that
// stays usable while the form that started it is open (the form is modal
// only over its caller), outlives that form, and closes itself when it is
// closed or the program ends. Its position is kept under `procedure`.
// Takes ownership of `window`. GUI thread.
void startWindow(QWidget* window, const MeasureFormContext& context, const QString& procedure);

}  // namespace orvek::measures
