#include "shell/frame_menu.h"

#include <gtest/gtest.h>

#include "shell/frame_ini_mirror.h"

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
    ASSERT_NE(it, frameMenu().end()) << c.text;
    EXPECT_EQ(it->action, c.action) << c.text;
    EXPECT_EQ(it->target, QString::fromUtf8(c.target)) << c.text;
  }
  EXPECT_EQ(frameMenu().size(), 32u);
}

TEST(FrameMenu, LauncherButtonsInControlOrder) {
  const auto& b = launcherButtons();
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(b.front().text, QStringLiteral("CFDI 3.3"));
  EXPECT_EQ(b[13].text, QStringLiteral("SALIR"));
  EXPECT_EQ(b[1].target, QStringLiteral("BrowseFraccionesMexicanasNew"));
  EXPECT_EQ(launcherCataloguePopup().size(), 3u);
}

QString fakeProtect(const QString& s) { return QStringLiteral("P:") + s; }

TEST(FrameIniMirror, WritesTheKeysInOrderWithProtectedPassword) {
  MirroredSettings s;
  s.rutaFile = QStringLiteral("\\\\srv\\docs   ");
  s.rutaServidor = QStringLiteral("\\\\srv\\orvek ");
  s.passwordFtp = QStringLiteral("secreto");
  s.tipoActualizacion = QStringLiteral("HTTP");
  s.transferenciaBinaria = 1;
  s.fechaUltimaAct = 81453;
  const auto w = updateSettingsWrites(s, QStringLiteral("/opt/orvek"), fakeProtect);
  ASSERT_EQ(w.size(), 13u);
  EXPECT_EQ(w[0].key, QStringLiteral("LocalPath"));
  EXPECT_EQ(w[1].value, QStringLiteral("\\\\srv\\docs\\Ultima Version"));
  EXPECT_EQ(w[2].value, QStringLiteral("\\\\srv\\orvek"));
  EXPECT_EQ(w[7].key, QStringLiteral("password_ftp"));
  EXPECT_EQ(w[7].value, QStringLiteral("P:secreto"));
  EXPECT_EQ(w[10].value, QStringLiteral("HTTP                "));
  EXPECT_EQ(w[12].value, QStringLiteral("81453"));
  const auto v = versionWrites(QStringLiteral("1.0.0.0"));
  EXPECT_EQ(v[0].file, QStringLiteral("Orvek.ini"));
  EXPECT_EQ(v[1].key, QStringLiteral("VersionOrvek"));
}

}  // namespace
}  // namespace orvek::shell
