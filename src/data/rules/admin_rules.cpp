/*
 * Small stateless rules over plain values for start-up defaults, network paths, the contact text
 * and the access log; callers pass in the rows and the present time.
 */
#include "data/rules/admin_rules.h"

#include "platform/clip.h"

namespace orvek::data::rules {

using platform::withoutTrailingBlanks;

QString connectionTypeOrLocal(const QString& connectionType) {
  // Only the test ignores trailing blanks: a value that is not blank comes back with its own
  // blanks.
  return withoutTrailingBlanks(connectionType).isEmpty() ? QStringLiteral("Local") : connectionType;
}

bool isNetworkPath(QStringView path) { return path.startsWith(u"\\\\"); }

int updateRightForNewComputer(bool tableIsEmpty) { return tableIsEmpty ? 1 : 0; }

QString contactText(const VendorContact& c) {
  const QString crlf = QStringLiteral("\r\n");
  return c.claveEmpresa + crlf + c.nombreEmpresa + crlf + c.direccion + QStringLiteral(" Col. ") +
         c.coloniaEmpresa + crlf + QStringLiteral("CD. ") + c.ciudadEmpresa + QStringLiteral(" ,") +
         c.estadoEmpresa + u' ' + c.paisEmpresa + crlf + QStringLiteral("Teléfonos:") + crlf + c.telefono1 +
         QStringLiteral(" y ") + c.telefono2 + crlf + QStringLiteral("Horario de atención:") + crlf +
         c.horario + crlf + QStringLiteral("Soporte y Ventas :") + crlf + c.correoAtencion;
}

bool isOtherOpenRun(const AccessRun& run, int ownConsecutivo, int todayDayNumber, int nowClock) {
  if (run.consecutivo == ownConsecutivo) return false;
  // Any state other than kRunClosed counts as open, a blank one included.
  if (withoutTrailingBlanks(run.estado) == QLatin1String(kRunClosed)) return false;
  // The clock matters only within one day: with today 100 and now 500, a run of day 99 at 900
  // counts, one of day 100 at 900 does not.
  if (run.fechaInicial != todayDayNumber) return run.fechaInicial < todayDayNumber;
  return run.horaInicial <= nowClock;
}

}  // namespace orvek::data::rules
