/*
 * Reads the labels from the configuration map when the block is built; absent ones leave their
 * separators standing, so an empty map still yields three commas and two line breaks.
 */
#include "kits/report/company_address.h"

namespace orvek::report {

QString companyAddressBlock(const QVariantMap& configuration) {
  auto field = [&](const char* label) { return configuration.value(QString::fromLatin1(label)).toString(); };
  const QString crlf = QStringLiteral("\r\n");
  return field("CALLE") + QStringLiteral(", ") + field("CIUDAD") + QStringLiteral(", ") + field("ESTADO") +
         QStringLiteral(", ") + field("PAIS") + QLatin1Char(' ') + field("CODIGOPOSTAL") + crlf +
         field("TELEFONOS") + crlf + field("CORREOELECTRONICO");
}

}  // namespace orvek::report
