#include "platform/ui/calculator.h"

#include <QAbstractButton>
#include <QProcess>
#include <QStandardPaths>

namespace orvek::platform {

QStringList calculatorPrograms() {
  return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
          QStringLiteral("mate-calc")};
}

QString calculatorPath() {
  for (const QString& name : calculatorPrograms()) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return {};
}

bool startCalculator() {
  const QString path = calculatorPath();
  return !path.isEmpty() && QProcess::startDetached(path, {});
}

void connectCalculatorButton(QAbstractButton* button) {
  button->setEnabled(!calculatorPath().isEmpty());
  QObject::connect(button, &QAbstractButton::clicked, button, [] { startCalculator(); });
}

}  // namespace orvek::platform
