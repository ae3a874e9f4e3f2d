#pragma once

#include <QSqlDatabase>
#include <QString>

#include "data/record.h"

namespace orvek::bench {

// The number of the quotation that buildQuotation writes.
QString benchQuotationNumber();

// Builds the quotation tables and catalogues in the empty database `db` and
// writes `lines` lines of quotation benchQuotationNumber() (goods values,
// rates and the three DTA rate kinds in turn). The error text; empty on success.
QString buildQuotation(QSqlDatabase db, int lines);

// The quotation's header as the form holds it (dollars, freight, fee "MEDIO").
data::Record benchQuotationHeader();

}  // namespace orvek::bench
