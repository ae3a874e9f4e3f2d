/*
 * Checks small administration rules that work only on the values passed in, with no database or
 * window: the vendor's contact text, which access log runs count as open elsewhere, network paths,
 * the update right and configuration defaults. Each test calls the rule directly and compares its
 * result, and the current date and time are passed as arguments, so the outcome does not depend on
 * the clock.
 */
#include <gtest/gtest.h>

#include "data/rules/admin_rules.h"

using namespace orvek::data::rules;

namespace {

TEST(AdminRules, ContactTextJoinsTheVendorFields) {
  VendorContact c;
  c.claveEmpresa = "K-001";
  c.nombreEmpresa = "Kavel";
  c.direccion = "Av. Uno 1";
  c.coloniaEmpresa = "Centro";
  c.ciudadEmpresa = "Monterrey";
  c.estadoEmpresa = "NL";
  c.paisEmpresa = "Mexico";
  c.telefono1 = "81 1";
  c.telefono2 = "81 2";
  c.horario = "9 a 18";
  c.correoAtencion = "soporte@example.com";
  EXPECT_EQ(
      contactText(c),
      QStringLiteral("K-001\r\nKavel\r\nAv. Uno 1 Col. Centro\r\nCD. Monterrey ,NL Mexico\r\nTeléfonos:\r\n"
                     "81 1 y 81 2\r\nHorario de atención:\r\n9 a 18\r\nSoporte y Ventas :\r\n"
                     "soporte@example.com"));
  // Labels, separators and line breaks stay even when every field is empty; only the values drop
  // out.
  EXPECT_EQ(contactText(VendorContact{}),
            QStringLiteral("\r\n\r\n Col. \r\nCD.  , \r\nTeléfonos:\r\n y \r\nHorario de atención:\r\n\r\n"
                           "Soporte y Ventas :\r\n"));
}

TEST(AdminRules, OpenRunsOfTheAccessLog) {
  const int today = 82000;
  // Times count hundredths of a second starting at 1: 12 hours are 4320000 hundredths, plus 1.
  const int now = 4320001;  // noon
  // The date decides before the time: yesterday's run at 8000000 is open although that time is
  // later than now. Only on the same day are times compared, with an equal time still counting as
  // open. The state closes a run only when it is exactly CERRADO, trailing blanks aside, so lower
  // case or blank counts as open.
  struct Case {
    const char* name;
    AccessRun run;
    bool open;
  } cases[] = {
      {"other open run, yesterday", {7, today - 1, 8000000, "ABIERTO"}, true},
      {"other open run, earlier today", {7, today, 100, "ABIERTO"}, true},
      {"started this very moment", {7, today, now, "ABIERTO"}, true},
      {"started later today", {7, today, now + 1, "ABIERTO"}, false},
      {"started tomorrow", {7, today + 1, 1, "ABIERTO"}, false},
      {"own run", {5, today - 1, 1, "ABIERTO"}, false},
      {"closed", {7, today - 1, 1, "CERRADO"}, false},
      {"closed, padded", {7, today - 1, 1, "CERRADO             "}, false},
      {"other state", {7, today - 1, 1, "cerrado"}, true},
      {"blank state", {7, today - 1, 1, ""}, true},
  };
  // The 5 is the caller's own run number, which is never reported as another run.
  for (const Case& c : cases) EXPECT_EQ(isOtherOpenRun(c.run, 5, today, now), c.open) << c.name;
}

TEST(AdminRules, NetworkFoldersAndUpdateRight) {
  // Two leading backslashes are needed, each written double in the literal; one alone is not
  // enough.
  EXPECT_TRUE(isNetworkPath(u"\\\\SERVIDOR\\Orvek"));
  EXPECT_FALSE(isNetworkPath(u"C:\\Orvek"));
  EXPECT_FALSE(isNetworkPath(u"\\Orvek"));
  EXPECT_FALSE(isNetworkPath(u""));
  EXPECT_EQ(updateRightForNewComputer(true), 1);
  EXPECT_EQ(updateRightForNewComputer(false), 0);
}

TEST(AdminRules, ConfigurationDefaults) {
  EXPECT_EQ(QString::fromUtf8(kUndefinedCompany), "***** NO DEFINIDA *****");
  EXPECT_EQ(connectionTypeOrLocal(""), "Local");
  // Blanks alone count as no setting, while other text comes back unchanged.
  EXPECT_EQ(connectionTypeOrLocal("   "), "Local");
  EXPECT_EQ(connectionTypeOrLocal("Network"), "Network");
}

}  // namespace
