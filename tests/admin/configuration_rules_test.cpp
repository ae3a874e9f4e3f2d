#include "admin/configuration_rules.h"

#include <gtest/gtest.h>

#include "admin/settings_mirror.h"
#include "admin/support_mail.h"

namespace orvek::admin {
namespace {

TEST(ConfigurationRules, UpdateTypeEnablesItsOwnEntriesOnly) {
  const struct {
    const char* type;
    bool ftp, http, manual;
  } cases[] = {{"FTP", true, false, false},
               {"HTTP", false, true, false},
               {"MANUAL", false, false, true},
               {"MANUAL              ", false, false, true},
               {"", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const UpdateTypeEnabling e = updateTypeEnabling(QString::fromLatin1(c.type));
    EXPECT_EQ(e.ftp, c.ftp);
    EXPECT_EQ(e.http, c.http);
    EXPECT_EQ(e.manual, c.manual);
  }
}

TEST(ConfigurationRules, ProxyEntriesFollowBothFlags) {
  EXPECT_FALSE(proxyEnabling(0, 1).serverPortAuth);
  EXPECT_FALSE(proxyEnabling(0, 1).userPassword);
  EXPECT_TRUE(proxyEnabling(1, 0).serverPortAuth);
  EXPECT_FALSE(proxyEnabling(1, 0).userPassword);
  EXPECT_TRUE(proxyEnabling(1, 1).userPassword);
  EXPECT_STREQ(kDisabledEntryColour, "#C0C0C0");
  EXPECT_STREQ(kEnabledEntryColour, "#FFFFFF");
}

TEST(ConfigurationRules, NetworkFoldersByPrefixOrFileSystem) {
  const auto typeOf = [](const QString& path) -> QByteArray {
    if (path.startsWith(QStringLiteral("/mnt/nfs"))) return "nfs4";
    if (path.startsWith(QStringLiteral("/mnt/smb"))) return "cifs";
    if (path.startsWith(QStringLiteral("/mnt/ssh"))) return "fuse.sshfs";
    return "ext4";
  };
  EXPECT_TRUE(isNetworkFolder(QStringLiteral("\\\\srv\\orvek"), typeOf));
  EXPECT_TRUE(isNetworkFolder(QStringLiteral("/mnt/nfs/orvek"), typeOf));
  EXPECT_TRUE(isNetworkFolder(QStringLiteral("/mnt/smb/orvek"), typeOf));
  EXPECT_TRUE(isNetworkFolder(QStringLiteral("/mnt/ssh/orvek"), typeOf));
  EXPECT_FALSE(isNetworkFolder(QStringLiteral("/home/agente/orvek"), typeOf));
  EXPECT_FALSE(isNetworkFolder(QStringLiteral("C:\\Orvek"), typeOf));
  EXPECT_FALSE(isNetworkFolder(QString(), typeOf));
  EXPECT_TRUE(
      networkFolderExample().startsWith(QStringLiteral("Debe ser una direccion de red, Ejemplo \\\\")));
}

TEST(ConfigurationRules, ManualDownloadAddressCarriesTheLastUpdateDate) {
  EXPECT_EQ(manualDownloadAddress(QStringLiteral("https://www.orvek.com.mx"), 81619),
            QStringLiteral("https://www.orvek.com.mx/Actualizacion_KavelII/zip.php?ini=20240615"));
}

TEST(ConfigurationRules, EntitledNameAndServerFolderCheck) {
  EXPECT_EQ(entitledComputerName(QStringLiteral("caja-01   ")), QStringLiteral("caja-01"));
  EXPECT_EQ(entitledComputerName(QString(40, QLatin1Char('x'))).size(), 34);
  EXPECT_TRUE(serverFolderMissing(u"Network", u"  "));
  EXPECT_FALSE(serverFolderMissing(u"Network", u"\\\\srv\\o"));
  EXPECT_FALSE(serverFolderMissing(u"Local", u""));
  EXPECT_FALSE(documentServerEnabled(u"Local   "));
  EXPECT_TRUE(documentServerEnabled(u"Network"));
  EXPECT_EQ(computerNameText(QStringLiteral("caja"), QStringLiteral("10.0.0.5")),
            QStringLiteral("Nombre de la computadora: caja\nIP: 10.0.0.5"));
}

TEST(SupportMail, SubjectsAndBodiesByteForByte) {
  SupportRequest s{QStringLiteral("Agencia Pérez  "), QStringLiteral("123 456 789"), QStringLiteral("x9y8"),
                   QStringLiteral("No abre la tarifa.\nSale un error.  ")};
  EXPECT_EQ(supportSubject(s), QStringLiteral("Soporte Remoto ORVEK - Agencia Pérez"));
  EXPECT_EQ(supportBody(s), QStringLiteral("Teamviewer ID :123 456 789\r\nTeamviewer Password :x9y8\r\n"
                                           "Descripción de Soporte:\r\nNo abre la tarifa.\nSale un error."));
  ContactRequest c{QStringLiteral("Ana Ruiz"), QStringLiteral("ana@agencia.mx"),
                   QStringLiteral("Quiero una demo")};
  EXPECT_EQ(contactSubject(c), QStringLiteral("Ana Ruiz - Nos contacto "));
  EXPECT_EQ(contactBody(c),
            QStringLiteral("Nombre de nuestro contacto :Ana Ruiz\r\nCorreo de contacto :ana@agencia.mx"
                           "\r\nDescripción de su comentario:\r\nQuiero una demo"));
}

TEST(SupportMail, ChecksComeInOrder) {
  SupportRequest s;
  const char* expected[] = {"Favor de capturar la empresa para poder dar servicio.",
                            "Favor de capturar el ID del programa de acceso remoto Teamviewer",
                            "Favor de capturar la contraseña del programa de acceso remoto Teamviewer",
                            "Favor de capturar una breve descripción por la cual requiere soporte"};
  QString* fields[] = {&s.company, &s.teamviewerId, &s.password, &s.description};
  for (int i = 0; i < 4; ++i) {
    const auto blank = checkSupportRequest(s);
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(blank->field, i);
    EXPECT_EQ(blank->message, QString::fromUtf8(expected[i]));
    *fields[i] = QStringLiteral("x");
  }
  EXPECT_FALSE(checkSupportRequest(s).has_value());

  ContactRequest c{QStringLiteral("  "), {}, {}};
  const char* contact[] = {"Favor de capturar el nombre para contactarlo.", "Favor de capturar su correo ",
                           "Favor de capturar una breve descripción por la cual requiere nuestro servicio"};
  QString* cf[] = {&c.name, &c.address, &c.comment};
  for (int i = 0; i < 3; ++i) {
    const auto blank = checkContactRequest(c);
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(blank->field, i);
    EXPECT_EQ(blank->message, QString::fromUtf8(contact[i]));
    *cf[i] = QStringLiteral("x");
  }
  EXPECT_FALSE(checkContactRequest(c).has_value());
}

TEST(SupportMail, AboutLinesWithAndWithoutTheUpdateDate) {
  EXPECT_EQ(
      aboutLines(QStringLiteral("2.1.0.7"), QStringLiteral("81619"), QStringLiteral("soporte@orvek.mx")),
      (QStringList{"Version del Sistema : 2.1.0.7", "Ultima actualizacion de información : 15 Jun 24",
                   "Contactenos : soporte@orvek.mx"}));
  EXPECT_EQ(aboutLines(QStringLiteral("2.1.0.7"), QString(), QStringLiteral("soporte@orvek.mx")),
            (QStringList{"Version del Sistema : 2.1.0.7",
                         "Ultima actualizacion de información : ", "Contactenos : soporte@orvek.mx"}));
}

TEST(SupportMail, TheRelayMailGoesFromAndToTheSupportAddressAlone) {
  SupportRelay relay;
  relay.server.host = QStringLiteral("relay.example");
  relay.address = QStringLiteral("soporte@orvek.mx");
  EXPECT_TRUE(relayProblem(relay).isEmpty());
  const OutgoingMail m = relayMail(relay, QStringLiteral("S"), QStringLiteral("cuerpo   "));
  EXPECT_EQ(m.from, relay.address);
  EXPECT_EQ(m.to, relay.address);
  EXPECT_TRUE(m.cc.isEmpty());
  EXPECT_TRUE(m.bcc.isEmpty());
  EXPECT_TRUE(m.attachments.isEmpty());
  EXPECT_EQ(m.body, QStringLiteral("cuerpo"));
  relay.address.clear();
  EXPECT_FALSE(relayProblem(relay).isEmpty());
}

Result<QString> fakeProtect(const QString& s) { return QStringLiteral("P:") + s; }

TEST(SettingsMirror, WritesTheKeysInOrderWithProtectedPasswords) {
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

  const auto e = emailWrites(
      {true, QStringLiteral("agente"), QStringLiteral("clave"), QStringLiteral("a@x.mx"), {}}, fakeProtect);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].value, QStringLiteral("1"));
  EXPECT_EQ(e[2].value, QStringLiteral("P:clave"));
  EXPECT_EQ(e[3].key, QStringLiteral("From"));
}

TEST(SettingsMirror, APasswordThatCannotBeProtectedOrOpenedIsNotWritten) {
  const ProtectSecret failing = [](const QString&) -> Result<QString> {
    return Error{QStringLiteral("sin llave"), {}};
  };
  const auto e = emailWrites({false, QStringLiteral("u"), QStringLiteral("clave"), {}, {}}, failing);
  EXPECT_EQ(e[2].failure, QStringLiteral("sin llave"));
  EXPECT_TRUE(e[2].value.isEmpty());
  MirroredSettings s;
  s.passwordFtpFailure = QStringLiteral("dañada");
  const auto w = updateSettingsWrites(s, QStringLiteral("/opt"), fakeProtect);
  EXPECT_EQ(w[7].failure, QStringLiteral("dañada"));
  EXPECT_TRUE(iniWriteFailures(w).contains(QStringLiteral("password_ftp")));
}

}  // namespace
}  // namespace orvek::admin
