#include <QApplication>

#include "shell/ui/program_main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return orvek::shell::ProgramMain();
}
