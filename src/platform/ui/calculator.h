#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;

// The desktop's calculator, started beside a form's exchange-rate entry.
// GUI thread.
namespace orvek::platform {

// The calculators looked for, in order of preference.
QStringList calculatorPrograms();

// The absolute path of the first of those found on the PATH; empty when none is.
QString calculatorPath();

// Starts the calculator by its absolute path, without a shell; false when
// there is none or it could not be started.
bool startCalculator();

// Wires `button` to start the calculator; the button is disabled when there is none.
void connectCalculatorButton(QAbstractButton* button);

}  // namespace orvek::platform
