#pragma once

#include <QString>
#include <QVariantMap>

namespace orvek::report {

// The company's address block of the report headers (LOC:DOMICILIO), from the
// fields of the configuration row by their labels: CALLE, CIUDAD, ESTADO and PAIS
// joined by ", ", a blank and CODIGOPOSTAL, then TELEFONOS and CORREOELECTRONICO
// on lines of their own (CR LF between the three lines). Values are taken as
// stored; a missing field counts as empty.
QString companyAddressBlock(const QVariantMap& configuration);

}  // namespace orvek::report
