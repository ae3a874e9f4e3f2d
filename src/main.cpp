/*
 * Starts the Qt application, gives the shell its main-frame factory and returns ProgramMain's exit
 * code.
 */
#include <QApplication>

#include "shell/ui/main_frame_setup.h"
#include "shell/ui/program_main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  orvek::shell::ProgramOptions options;
  options.createFrame = orvek::shell::createMainFrame;
  return orvek::shell::ProgramMain(options);
}
