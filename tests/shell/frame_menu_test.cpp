/*
 * Checks the menu and launcher tables as plain data, without building a window. Texts are compared
 * exactly, so order, accents, ampersands and doubled spaces all count. The table sizes are fixed
 * as well, which makes an added or removed entry fail here until its number is changed too.
 */
#include "shell/frame_menu.h"

#include <gtest/gtest.h>

namespace orvek::shell {
namespace {

TEST(FrameMenu, MenuBarTitlesInOrder) {
  const QStringList expected = {QStringLiteral("Archivo"),
                                QString::fromUtf8("Configuración"),
                                QStringLiteral("Tarifa Arancelaria Mexicana"),
                                QStringLiteral("Herramientas"),
                                QString::fromUtf8("Bitácora"),
                                QStringLiteral("&NOTAS NACIONALES"),
                                QStringLiteral("Tarifa Arancelaria USA"),
                                QStringLiteral("Manuales"),
                                QString::fromUtf8("Documentos en Línea"),
                                QStringLiteral("Versiones"),
                                QStringLiteral("Acerca de")};
  EXPECT_EQ(frameMenuTitles(), expected);
}

TEST(FrameMenu, ItemsAndTargets) {
  struct Case {
    const char* text;
    MenuAction action;
    const char* target;
  };
  // Covers the different kinds of action, with an empty target where the entry opens nothing. The
  // two spaces in "Consultar dos  Legislaciones" are needed, since the lookup below compares the
  // whole text.
  const Case cases[] = {
      {"Lista de Correos", MenuAction::Start, "BrowseEmails"},
      {"Consulta de Fracciones Arancelarias Mexicanas", MenuAction::Start, "BrowseFraccionesMexicanasNew"},
      {"Sinónimos de Fracciones F5", MenuAction::Call, "BrowseSinonimos"},
      {"Consultar dos  Legislaciones", MenuAction::Start, "VentCorLeyes"},
      {"Consultar Manuales", MenuAction::None, ""},
      {"Acerca de", MenuAction::Start, "VentAcercaDeKavel"},
      {"Salir", MenuAction::CloseFrame, ""},
      {"Tx Register", MenuAction::ShellOpen, "TxRegister.exe"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    auto it = std::find_if(frameMenu().begin(), frameMenu().end(),
                           [&](const MenuEntry& e) { return e.text == text; });
    // Must stop the test when the text is missing, because the next lines read through the
    // iterator and end() cannot be read.
    ASSERT_NE(it, frameMenu().end()) << c.text;
    EXPECT_EQ(it->action, c.action) << c.text;
    EXPECT_EQ(it->target, QString::fromUtf8(c.target)) << c.text;
  }
  EXPECT_EQ(frameMenu().size(), 32u);
}

TEST(FrameMenu, LauncherButtonsInControlOrder) {
  const auto& b = launcherButtons();
  // Stops the test on a wrong size, so that the indexes below stay in range. Counting starts at 0:
  // b[13] is the fourteenth button, with two more after it.
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(b.front().text, QStringLiteral("CFDI 3.3"));
  EXPECT_EQ(b[13].text, QStringLiteral("SALIR"));
  EXPECT_EQ(b[1].target, QStringLiteral("BrowseFraccionesMexicanasNew"));
  EXPECT_EQ(launcherCataloguePopup().size(), 3u);
}

}  // namespace
}  // namespace orvek::shell
