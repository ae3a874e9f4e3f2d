/*
 * Builds a bare main window with the version in its title and an empty MDI area; the caller owns
 * it.
 */
#include "shell/ui/empty_frame.h"

#include <QMainWindow>
#include <QMdiArea>

#include "platform/orvek_version.h"

namespace orvek::shell {

QWidget* createEmptyFrame() {
  auto* w = new QMainWindow;
  w->setWindowTitle(
      QStringLiteral("ORVEK              VERSION [ %1]").arg(QStringLiteral(ORVEK_FILE_VERSION)));
  w->setCentralWidget(new QMdiArea(w));
  w->resize(1024, 700);
  return w;
}

}  // namespace orvek::shell
