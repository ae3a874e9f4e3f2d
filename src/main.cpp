#include <QApplication>

#include "shell/ui/frame_main.h"
#include "shell/ui/program_main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  orvek::shell::ProgramOptions options;
  options.createFrame = orvek::shell::createMainFrame;
  return orvek::shell::ProgramMain(options);
}
