/*
 * Turns a widget into an independent top-level window that frees itself on closing, and places it
 * before it is first shown.
 */
#include "measures/ui/started_window.h"

#include <QCoreApplication>
#include <QWidget>

#include "measures/ui/measure_form_context.h"

namespace orvek::measures {

void startWindow(QWidget* window, const MeasureFormContext& context, const QString& procedure) {
  // Reparenting resets the window flags, so Qt::Window is set after it.
  window->setParent(nullptr);
  window->setWindowFlag(Qt::Window, true);
  window->setObjectName(procedure);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The frame's closing ends the program, whatever started windows are open.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  // Closing at quit also goes through WA_DeleteOnClose.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, &QWidget::close);
  context.placeWindow(window, procedure);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace orvek::measures
