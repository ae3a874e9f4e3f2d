#include <QApplication>
#include <QWidget>

#include "shell/ui/empty_frame.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget* frame = orvek::shell::createEmptyFrame();
  frame->show();
  const int rc = QApplication::exec();
  delete frame;
  return rc;
}
