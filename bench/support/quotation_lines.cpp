/*
 * Prepares one quotation of a chosen length for benchmarks: its lines go into the database, on top
 * of the tables and catalogues the quotation fixture builds, while its header is only a record in
 * memory. Both sides take the quotation number from the same function, so header and lines match.
 */
#include "quotation_lines.h"

#include "data/dictionary.h"
#include "quotation/quotation_fixture.h"

namespace orvek::bench {

QString benchQuotationNumber() { return QStringLiteral("20240305-001-ACME"); }

// Stops at the first error and returns its text. No transaction is opened here. With lines at 0
// only the fixture's own data is built.
QString buildQuotation(QSqlDatabase db, int lines) {
  if (const QString e = quotation::fixture::build(db); !e.isEmpty()) return e;
  const char* rates[] = {"8 al millar", "1.76 al millar", "Cuota Fija"};
  for (int p = 1; p <= lines; ++p) {
    const QString e = quotation::fixture::insert(db, QStringLiteral("sCotizacionPartida"),
                                                 {{"IDCOTIZACION", benchQuotationNumber()},
                                                  {"PARTIDA", p},
                                                  {"FRACCION", QStringLiteral("01012101")},
                                                  {"VALORMERCANCIA", QStringLiteral("%1.25").arg(100 + p)},
                                                  {"TASAIMPO", QStringLiteral("%1").arg(p % 20)},
                                                  {"ESPECIFICO", QStringLiteral("1.5")},
                                                  {"TASAIEPS", QStringLiteral("8")},
                                                  {"TASADTA", QString::fromLatin1(rates[p % 3])}});
    if (!e.isEmpty()) return e;
  }
  return {};
}

data::Record benchQuotationHeader() {
  data::Record header(*data::orvekDictionary().table(QStringLiteral("sCotizaciones")));
  header.setValue(QStringLiteral("NUMCOTIZACION"), benchQuotationNumber());
  header.setValue(QStringLiteral("MONEDA"), QStringLiteral("Dolares"));
  header.setValue(QStringLiteral("TIPOCAMBIO"), QStringLiteral("17.1234"));
  header.setValue(QStringLiteral("FLETES"), QStringLiteral("100"));
  header.setValue(QStringLiteral("HONORARIOS"), QStringLiteral("MEDIO"));
  header.setValue(QStringLiteral("TASAIVA"), 16);
  return header;
}

}  // namespace orvek::bench
