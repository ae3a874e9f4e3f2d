#include <QGuiApplication>

#include <gtest/gtest.h>

// Logic tests run inside a GUI application on the offscreen platform, so that
// text documents, fonts and pictures work without a display.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
