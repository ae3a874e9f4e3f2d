/*
 * Creates three tables in the database it is given and fills them with a small, fixed tariff that
 * tests can compare their output with. The tables come first, then the tariff rows, one row for
 * each of the three chapters, and the configuration row. The work stops at the first failure and
 * returns its text, so an empty string means that everything was stored.
 */
#pragma once

// A small tariff for the printed tariff's tests: chapters 01 and 02 with
// headings and lines (two of them with descriptions that a spreadsheet would
// take as a formula), a section row and the configuration row.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "tariff/tariff_fixture.h"

namespace orvek::output::test {

using tariff::fixture::fraccion;
using tariff::fixture::insert;

inline QString buildPrintedTariff(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  for (const char* t : {"sFracciones", "sCapituloSeccion", "sConfiguracion"})
    if (QString e = tariff::fixture::createTable(context, QString::fromLatin1(t)); !e.isEmpty()) return e;
  // The leading "-" and "=" and the trailing blanks of "Los demás." are part of the test input;
  // tidying them would take those cases away.
  const tariff::fixture::Values rows[] = {
      fraccion(1, "I", "I", "", "ANIMALES VIVOS Y PRODUCTOS DEL REINO ANIMAL", 1),
      fraccion(2, "01", "01", "", "Animales vivos.", 2),
      fraccion(3, "0101", "01.01", "", "Caballos, asnos, mulos y burdéganos, vivos.", 3),
      fraccion(4, "01012101", "0101.21.01", "", "- Caballos", 5),
      fraccion(5, "01012102", "0101.21.02", "", "=1+1", 5),
      fraccion(6, "01012999", "0101.29.99", "", "Los demás.   ", 5),
      fraccion(7, "02", "02", "", "Carne y despojos comestibles.", 2),
      fraccion(8, "02011001", "0201.10.01", "", "En canales o medias canales.", 5),
      fraccion(9, "03", "03", "", "Pescados.", 2),
      fraccion(10, "03011101", "0301.11.01", "", "Peces ornamentales.", 5),
  };
  for (const auto& r : rows)
    if (QString e = insert(db, QStringLiteral("sFracciones"), r); !e.isEmpty()) return e;
  // Chapters are integers here but the texts "01" to "03" in the rows above; a chapter added there
  // needs its number here too.
  for (int chapter : {1, 2, 3}) {
    const QString e = insert(db, QStringLiteral("sCapituloSeccion"),
                             {{"CAPITULO", chapter},
                              {"CAPITULONOMBRE", QStringLiteral("Capítulo %1").arg(chapter)},
                              {"SECCION", QStringLiteral("I")},
                              {"SECCIONNOMBRE", QStringLiteral("Sección I")}});
    if (!e.isEmpty()) return e;
  }
  return insert(db, QStringLiteral("sConfiguracion"),
                {{"SYSID", 1}, {"FECHAULTIMAACT", platform::dayNumberFromDate(QDate(2014, 12, 31))}});
}

}  // namespace orvek::output::test
