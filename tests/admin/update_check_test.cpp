#include "admin/update_check.h"

#include <QDate>

#include <gtest/gtest.h>

#include "platform/day_numbers.h"

namespace orvek::admin {
namespace {

int day(int y, int m, int d) { return platform::dayNumberFromDate(QDate(y, m, d)); }

TEST(UpdateVersionNumber, GroupsJoinAsThreeDigitsEach) {
  const struct {
    const char* text;
    qint64 number;
  } cases[] = {
      {"24.6.0.1", 24006000001LL},
      {"24.10.0.0", 24010000000LL},
      {"3.1", 3000000001LL},
      {"1.2.3.4.5", 1002003004LL},
      {"", 0},
      {"7", 7},
      {"1000.0.0.0", 999000000000LL},
  };
  for (const auto& c : cases) EXPECT_EQ(updateVersionNumber(QString::fromLatin1(c.text)), c.number) << c.text;
  EXPECT_GT(updateVersionNumber(u"24.10.0.0"), updateVersionNumber(u"24.6.0.1"));
}

TEST(UpdateLog, RecordsAcrossLinesFirstPerLineAndUnclosed) {
  const QByteArray log =
      "<\\Actualizacion><Fecha><80000><Tipo><Informacion><Texto><Tarifa de "
      "junio><Otro><x><Actualizacion/>\r\n"
      "<\\Actualizacion><Tipo><Orvek><Version>   \r\n"
      "<24.7.0.0><Texto><Nueva versi\xf3n>\n"
      "<Nivel><2><Actualizacion/>\n"
      "<\\Actualizacion><Tipo><Actualizador><Version><1.0.0.2><Actualizacion/><\\Actualizacion><Tipo><Orvek>"
      "<Version><99.0.0.0><Actualizacion/>\n"
      "<\\Actualizacion><tipo><Orvek><Actualizacion/>\n"
      "<\\Actualizacion><Tipo><Orvek><Version><30.0.0.0><Texto><sin cerrar\n";
  const std::vector<UpdateNote> notes = readUpdateLog(log);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], (UpdateNote{"Informacion", 80000, "", "Tarifa de junio", 0}));
  EXPECT_EQ(notes[1], (UpdateNote{"Orvek", 0, "24.7.0.0", QStringLiteral("Nueva versión"), 2}));
  EXPECT_EQ(notes[2], (UpdateNote{"Actualizador", 0, "1.0.0.2", "", 0}));
  // Names compare exactly ("tipo" is not "Tipo"); the record that never closes is not read.
  EXPECT_EQ(notes[3], UpdateNote{});
}

TEST(UpdateLog, PendingNotesByKind) {
  const std::vector<UpdateNote> notes = {
      {"Informacion", 100, "", "a", 0},  {"Informacion", 101, "", "b", 0},   {"Orvek", 0, "24.6.0.1", "c", 0},
      {"Orvek", 0, "24.10.0.0", "d", 0}, {"Actualizador", 0, "2.0", "e", 0}, {"Otro", 999, "99", "f", 0},
  };
  InstalledState installed;
  installed.fechaUltimaAct = 100;
  installed.versionOrvek = updateVersionNumber(u"24.6.0.1");
  installed.versionActualizador = updateVersionNumber(u"2.0");
  QStringList texts;
  for (const UpdateNote& n : pendingNotes(notes, installed)) texts << n.texto;
  EXPECT_EQ(texts, QStringList({"b", "d"}));
}

TEST(UpdateIndex, LinesAndSizes) {
  const std::vector<OfferedFile> files =
      readIndexFile("-24.6.0.1-orvek.ver|512\r\nsolo\n\nb.zip|12|extra\nc|x\n");
  const std::vector<OfferedFile> expected = {
      {"-24.6.0.1-orvek.ver", 512}, {"solo", 0}, {"b.zip", 12}, {"c", 0}};
  EXPECT_EQ(files, expected);
}

TEST(UpdateFtpListing, UnixAndDosLinesLeadingFoldersDropped) {
  const QByteArray unix =
      "total 12\r\n"
      "drwxr-xr-x   2 owner group     4096 Jun 15 12:00 viejos\r\n"
      "drwxr-xr-x   2 owner group     4096 Jun 15 12:00 otros\r\n"
      "-rw-r--r--   1 owner group      512 Jun 15  2024 -24.6.0.1-orvek.ver\r\n"
      "drwxr-xr-x   2 owner group     4096 Jun 15 12:00 medio\r\n"
      "-rw-r--r--   1 owner group       77 Jun 15 12:00 con espacio.zip  \r\n";
  const std::vector<OfferedFile> expected = {
      {"-24.6.0.1-orvek.ver", 512}, {"medio", 0}, {"con espacio.zip", 77}};
  EXPECT_EQ(readFtpListing(unix), expected);
  const QByteArray dos =
      "06-15-24  12:00PM       <DIR>          viejos\r\n"
      "06-15-24  12:00PM                  512 -24.6.0.1-orvek.ver\r\n"
      "06-15-24  01:00AM                   77 20240615-002kavel_log.zip\r\n";
  const std::vector<OfferedFile> expectedDos = {{"-24.6.0.1-orvek.ver", 512},
                                                {"20240615-002kavel_log.zip", 77}};
  EXPECT_EQ(readFtpListing(dos), expectedDos);
}

TEST(UpdatePackages, NamesKindsAndPending) {
  InstalledState installed;
  installed.versionOrvek = updateVersionNumber(u"24.6.0.1");
  installed.versionActualizador = updateVersionNumber(u"1.0.0.0");
  installed.fechaUltimaAct = day(2024, 6, 15);
  installed.consecutivoAct = 2;
  const struct {
    const char* name;
    const char* tipo;  // nullptr: not pending or not a package
  } cases[] = {
      {"-24.10.0.0-orvek.ver", "ORVEK"},
      {"-24.6.0.1-orvek.ver", nullptr},
      {"-24.7.0.0-ORVEK.VER", "ORVEK"},
      {"24.7.0.0-orvek.ver", nullptr},
      {"-1.0.0.1-actualizador_orvek.ver", "ACTUALIZADOR"},
      {"20240615-002kavel_log.zip", nullptr},
      {"20240615-003kavel_log.zip", "INFORMACION"},
      {"20240616-000brenvo_archivos.zip", "ARCHIVOS"},
      {"20240614-009kavel_archivos.zip", nullptr},
      {"kavel.zip", nullptr},
      {"20240616-001otro.zip", nullptr},
      {"20240616-001kavel_log.zip.sig", nullptr},
      {"-24.9.0.0-orvek.ver.sig", nullptr},
      {"../-24.9.0.0-orvek.ver", nullptr},
      {"a/20240616-001kavel_log.zip", nullptr},
      {"20241316-001kavel_log.zip", nullptr},
  };
  for (const auto& c : cases) {
    const PendingPackages p = pendingPackages({{QString::fromLatin1(c.name), 10}}, installed);
    if (c.tipo == nullptr) {
      EXPECT_TRUE(p.packages.empty()) << c.name;
    } else {
      ASSERT_EQ(p.packages.size(), 1u) << c.name;
      EXPECT_EQ(p.packages[0].tipo, QString::fromLatin1(c.tipo)) << c.name;
    }
  }
  installed.consecutivoAct = 1;
  EXPECT_EQ(pendingPackages({{"20240615-002kavel_log.zip", 1}}, installed).packages.size(), 1u);
}

TEST(UpdatePackages, NewestVersionOnceSortedByLevelAndMessages) {
  InstalledState installed;
  installed.versionOrvek = updateVersionNumber(u"24.6.0.1");
  installed.fechaUltimaAct = day(2024, 6, 1);
  for (bool reversed : {false, true}) {
    std::vector<OfferedFile> files = {{"20240615-001kavel_log.zip", 5},
                                      {"-24.7.0.0-orvek.ver", 7},
                                      {"-24.8.0.0-orvek.ver", 8},
                                      {"20240616-001kavel_archivos.zip", 6}};
    if (reversed) std::swap(files[1], files[2]);
    const PendingPackages p = pendingPackages(files, installed);
    ASSERT_EQ(p.packages.size(), 3u);
    EXPECT_EQ(p.packages[0].tipo, "ARCHIVOS");
    EXPECT_EQ(p.packages[1].tipo, "ORVEK");
    EXPECT_EQ(p.packages[1].versionCompleta, "24.8.0.0");
    EXPECT_EQ(p.packages[1].medida, 8);
    EXPECT_EQ(p.packages[1].fecha, day(2024, 6, 15));
    EXPECT_EQ(p.packages[1].extension, "ver");
    EXPECT_EQ(p.packages[2].tipo, "INFORMACION");
    EXPECT_EQ(p.packages[2].consecutivoAct, 1);
    EXPECT_TRUE(p.versionSeen);
    EXPECT_EQ(pendingPackagesMessage(p).title, QStringLiteral("Nueva Versión del Sistema Orvek"));
  }
  const PendingPackages dataOnly = pendingPackages({{"20240615-001kavel_log.zip", 5}}, installed);
  EXPECT_FALSE(dataOnly.versionSeen);
  EXPECT_EQ(pendingPackagesMessage(dataOnly).title, QStringLiteral("Actualización"));
  EXPECT_EQ(
      pendingPackagesMessage(dataOnly).text,
      QStringLiteral("Existen actualizaciones pendientes por descargar. Se recomienda actualizar el sistema.|"
                     "        Ejecute por favor \"Actualizar Sistema\" en el modulo Herramientas."));
  const PendingPackages nothing = pendingPackages({{"-24.6.0.1-orvek.ver", 1}, {"x.txt", 1}}, installed);
  EXPECT_TRUE(nothing.packages.empty());
  EXPECT_TRUE(nothing.versionSeen);
  EXPECT_TRUE(pendingPackagesMessage(nothing).text.isEmpty());
}

TEST(UpdateNames, PlainFileNamesOnly) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "C:x", "a\tb", "../x"})
    EXPECT_FALSE(isPlainFileName(QString::fromLatin1(bad))) << bad;
  for (const char* good : {"a.zip", "-24.6.0.1-orvek.ver", "con espacio", "..a"})
    EXPECT_TRUE(isPlainFileName(QString::fromLatin1(good))) << good;
}

TEST(UpdateProxy, BasicValueNeverCut) {
  EXPECT_EQ(proxyAuthorizationValue("juan", "secreto"), "Basic anVhbjpzZWNyZXRv");
  EXPECT_EQ(proxyAuthorizationValue("juan  ", "secreto "), "Basic anVhbjpzZWNyZXRv");
  const QString user = QStringLiteral("usuario-con-nombre-largo");  // 24
  const QString password = QStringLiteral("clave-de-quince");       // 15: 40 joined
  EXPECT_EQ(QByteArray::fromBase64(proxyAuthorizationValue(user, password).mid(6)),
            (user + ":" + password).toUtf8());
}

}  // namespace
}  // namespace orvek::admin

namespace orvek::admin {
namespace {

TEST(PendingNotesText, ParagraphsByNivelDatesAndVersions) {
  const std::vector<UpdateNote> notes = {
      {QStringLiteral("Informacion"), 81619, QString(), QStringLiteral("Nuevas fracciones"), 3},
      {QStringLiteral("Orvek"), 0, QStringLiteral("24.7.0.0"), QString::fromUtf8("Nueva versión"), 1},
      {QStringLiteral("Informacion"), 81620, QString(), QStringLiteral("Cupos"), 3},
      {QStringLiteral("Actualizador"), 0, QStringLiteral("2.1"), QStringLiteral("Actualizador"), 2},
  };
  EXPECT_EQ(pendingNotesText(notes), QString::fromUtf8("24.7.0.0    - Nueva versión\r\n\r\n"
                                                       "2.1    - Actualizador\r\n\r\n"
                                                       "15 Jun 24    - Nuevas fracciones\r\n\r\n"
                                                       "16 Jun 24    - Cupos\r\n\r\n"));
  EXPECT_EQ(pendingNotesText({}), QString());
}

}  // namespace
}  // namespace orvek::admin
