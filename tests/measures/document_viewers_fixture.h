/*
 * Two independent halves prepare a viewer test. build() creates the tables named in tables() and
 * then lets populate() insert the rows, while writeProgramFolder() writes the files and needs no
 * database. They are tied only by names: the file names in RUTA and ARCHIVO, the annex
 * descriptions and the years must match the files on disk, so a change on one side needs the same
 * change on the other. The database half returns an error text, empty on success; the folder half
 * returns a bool.
 */
#pragma once

// A small database and program folder for the document viewers, PROSEC and the
// publications log: rows in every table these windows read (each list has a row
// that a dropped filter or order would let through), and small RTF, TXT and PDF
// documents below "Documentos" whose text names the file.

#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "support/test_files.h"
#include "tariff/tariff_fixture.h"

namespace orvek::measures::fixture {

using tariff::fixture::Values;

// FECHA columns hold whole day numbers, made by the same conversion that the month ranges are
// tested against, so a date filter compares integers.
inline int day(int year, int month, int dayOfMonth) {
  return platform::dayNumberFromDate(QDate(year, month, dayOfMonth));
}

// build() creates these tables and no others, so a table that populate() fills has to be listed
// here or its first insert fails. The list is built once, on the first call, and shared from then
// on.
inline const QStringList& tables() {
  static const QStringList t = {
      QStringLiteral("sCapituloSeccion"),
      QStringLiteral("sFracciones"),
      QStringLiteral("sLeyes"),
      QStringLiteral("sAnosReglasCE"),
      QStringLiteral("sApendices"),
      QStringLiteral("sAnexo1"),
      QStringLiteral("sConfiguracion"),
      QStringLiteral("sDocumentos"),
      QStringLiteral("sProsec"),
      QStringLiteral("wSectores"),
      QStringLiteral("sDocProsec"),
      QStringLiteral("sBitacora"),
      QStringLiteral("sAnosBitacoraPublicacion"),
  };
  return t;
}

// The article is given as stored, "4to" or "5to", which is the form the statements bind, not the
// "4" or "5" a window passes. The DOF date is text in day/month/year order, unlike the day numbers
// in FECHA.
inline Values prosec(int sysId, const char* fraccion, const char* articulo, const char* sector,
                     const char* tasa, const char* dof) {
  return {{"SYSID", sysId},
          {"FRACCION", QString::fromUtf8(fraccion)},
          {"ARTICULO", QString::fromUtf8(articulo)},
          {"SECTOR", QString::fromUtf8(sector)},
          {"TASATXT", QString::fromUtf8(tasa)},
          {"DOF", QString::fromUtf8(dof)}};
}

// The date is a day number, so pass the result of day(), not a year or a date text.
inline Values bitacora(int sysId, int fecha, const char* secretaria, const char* publicacion) {
  return {{"SYSID", sysId},
          {"FECHA", fecha},
          {"SECRETARIA", QString::fromUtf8(secretaria)},
          {"PUBLICACION", QString::fromUtf8(publicacion)}};
}

// Inserts the rows in the order listed and stops at the first error, whose text it returns. No
// transaction is opened here, so the rows before the error stay in. The handle is passed by value,
// but a copied QSqlDatabase refers to the same connection.
inline QString populate(QSqlDatabase db) {
  // Insert order differs from the expected order wherever a list is sorted, so a lost ORDER BY
  // shows. By text the lines of article 4, sector XIX run 8471, 84713001, 847141, 8471410199,
  // 84714901, but 84714901 goes in first. 85171201 differs in article and 85444299 in sector, to
  // catch a lost filter, and sector II has no lines at all. REGLASCEANO is 2000, before any server
  // year, so rulesOpeningYear picks the server's. "Decreto PROSEC.   " keeps its trailing blanks
  // on purpose for the trimming.
  const std::vector<std::pair<const char*, Values>> rows = {
      // Chapters out of key order.
      {"sCapituloSeccion",
       {{"CAPITULO", 85},
        {"CAPITULONOMBRE", QStringLiteral("Máquinas, aparatos y material eléctrico")},
        {"SECCION", QStringLiteral("XVI")}}},
      {"sCapituloSeccion",
       {{"CAPITULO", 1},
        {"CAPITULONOMBRE", QStringLiteral("Animales vivos")},
        {"SECCION", QStringLiteral("I")}}},
      {"sCapituloSeccion",
       {{"CAPITULO", 84},
        {"CAPITULONOMBRE", QStringLiteral("Reactores nucleares, calderas, máquinas y artefactos mecánicos")},
        {"SECCION", QStringLiteral("XVI")}}},
      {"sFracciones", tariff::fixture::fraccion(1, "84", "84", "", "Capítulo 84.", 2)},
      {"sFracciones",
       tariff::fixture::fraccion(2, "8471", "84.71", "", "Máquinas para tratamiento de datos.", 3)},
      {"sFracciones", tariff::fixture::fraccion(3, "84713001", "8471.30.01", "00", "Portátiles.", 5)},
      {"sFracciones", tariff::fixture::fraccion(4, "84714901", "8471.49.01", "00", "Las demás.", 5)},
      // Laws out of name order; one path padded with blanks.
      {"sLeyes",
       {{"SYSID", 1},
        {"LEY", QStringLiteral("Ley de Comercio Exterior")},
        {"RUTA", QStringLiteral("Ley de Comercio Exterior.rtf   ")}}},
      {"sLeyes",
       {{"SYSID", 2}, {"LEY", QStringLiteral("Ley Aduanera")}, {"RUTA", QStringLiteral("Ley Aduanera.rtf")}}},
      {"sLeyes",
       {{"SYSID", 3},
        {"LEY", QStringLiteral("Código Fiscal de la Federación")},
        {"RUTA", QStringLiteral("Codigo Fiscal.rtf")}}},
      {"sAnosReglasCE", {{"SYSID", 1}, {"ANO", 2024}}},
      {"sAnosReglasCE", {{"SYSID", 2}, {"ANO", 2023}}},
      {"sApendices",
       {{"SYSID", 3},
        {"CLAVE", QStringLiteral("RM2-2024")},
        {"DESCRIPCION", QStringLiteral("Segunda resolución de modificaciones 2024")},
        {"ARCHIVO", QStringLiteral("2a RM 2024.rtf")},
        {"ANO", 2024}}},
      {"sApendices",
       {{"SYSID", 1},
        {"CLAVE", QStringLiteral("RGCE2024")},
        {"DESCRIPCION", QStringLiteral("Reglas Generales de Comercio Exterior 2024")},
        {"ARCHIVO", QStringLiteral("RGCE 2024.rtf")},
        {"ANO", 2024}}},
      {"sApendices",
       {{"SYSID", 2},
        {"CLAVE", QStringLiteral("RGCE2023")},
        {"DESCRIPCION", QStringLiteral("Reglas Generales de Comercio Exterior 2023")},
        {"ARCHIVO", QStringLiteral("RGCE 2023.rtf")},
        {"ANO", 2023}}},
      {"sAnexo1", {{"CONSECUTIVO", 3}, {"ANO", 2024}, {"DESCRIPCION", QStringLiteral("Anexo 22")}}},
      {"sAnexo1", {{"CONSECUTIVO", 1}, {"ANO", 2024}, {"DESCRIPCION", QStringLiteral("Anexo 1")}}},
      {"sAnexo1", {{"CONSECUTIVO", 2}, {"ANO", 2023}, {"DESCRIPCION", QStringLiteral("Anexo 1")}}},
      {"sConfiguracion",
       {{"SYSID", 1},
        {"EMPRESA", QStringLiteral("Agencia Aduanal Ejemplo, S.C.")},
        {"CALLE", QStringLiteral("Av. Reforma 100")},
        {"CIUDAD", QStringLiteral("Nuevo Laredo")},
        {"ESTADO", QStringLiteral("Tamaulipas")},
        {"PAIS", QStringLiteral("México")},
        {"CODIGOPOSTAL", QStringLiteral("88000")},
        {"TELEFONOS", QStringLiteral("867 712 0000")},
        {"CORREOELECTRONICO", QStringLiteral("contacto@ejemplo.mx")},
        {"REGLASCEANO", 2000}}},
      // Extra documents: the row "KavelVista" is never listed.
      {"sDocumentos",
       {{"CONSECUTIVO", 1},
        {"DOCUMENTO", QStringLiteral("Tabla de tasas")},
        {"RUTA", QStringLiteral("Tabla.PDF")}}},
      {"sDocumentos",
       {{"CONSECUTIVO", 2},
        {"DOCUMENTO", QStringLiteral("Guía de importación")},
        {"RUTA", QStringLiteral("guia.txt")}}},
      {"sDocumentos",
       {{"CONSECUTIVO", 3},
        {"DOCUMENTO", QStringLiteral("Circular aduanera")},
        {"RUTA", QStringLiteral("Circular.rtf")}}},
      {"sDocumentos",
       {{"CONSECUTIVO", 4},
        {"DOCUMENTO", QStringLiteral("KavelVista")},
        {"RUTA", QStringLiteral("vista.rtf")}}},
      {"sDocumentos",
       {{"CONSECUTIVO", 5},
        {"DOCUMENTO", QStringLiteral("Manual en Word")},
        {"RUTA", QStringLiteral("manual.doc")}}},
      // Sectors: the first by description is not the first by key.
      {"wSectores",
       {{"CLAVE", QStringLiteral("XIX")}, {"DESCRIPCION", QStringLiteral("Diversas industrias")}}},
      {"wSectores", {{"CLAVE", QStringLiteral("I")}, {"DESCRIPCION", QStringLiteral("Industria Eléctrica")}}},
      {"wSectores",
       {{"CLAVE", QStringLiteral("II")}, {"DESCRIPCION", QStringLiteral("Industria Electrónica")}}},
      // Article 4, sector XIX: lines of 8, 6, 4 and 10 characters, a long rate.
      {"sProsec", prosec(1, "84714901", "4to", "XIX", "12345678", "03/03/23")},
      {"sProsec", prosec(2, "847141", "4to", "XIX", "0", "01/01/21")},
      {"sProsec", prosec(3, "8471410199", "4to", "XIX", "3", "05/05/21")},
      {"sProsec", prosec(4, "8471", "4to", "XIX", "5", "02/02/22")},
      {"sProsec", prosec(5, "84713001", "4to", "XIX", "Ex.", "24/12/20")},
      {"sProsec", prosec(6, "85171201", "5to", "XIX", "Ex.", "24/12/20")},
      {"sProsec", prosec(7, "85444299", "4to", "I", "0", "24/12/20")},
      {"sDocProsec",
       {{"SYSID", 2},
        {"FECHA", day(2021, 3, 15)},
        {"NOTA", QStringLiteral("Decreto PROSEC 2021")},
        {"ARCHIVO", QStringLiteral("Decreto2021.rtf")}}},
      {"sDocProsec",
       {{"SYSID", 1},
        {"FECHA", day(2020, 12, 24)},
        {"NOTA", QStringLiteral("Decreto PROSEC 2020")},
        {"ARCHIVO", QStringLiteral("Decreto2020.rtf")}}},
      // March 2024 with two entries on one day, February of a leap year, and the
      // days just outside both months.
      {"sBitacora", bitacora(1, day(2024, 3, 5), "Secretaría de Hacienda y Crédito Público",
                             "Resolución Miscelánea Fiscal para 2024.")},
      {"sBitacora", bitacora(2, day(2024, 3, 5), "Secretaría de Economía",
                             "Acuerdo que modifica el diverso por el que se establecen reglas.")},
      {"sBitacora", bitacora(3, day(2024, 3, 31), "Secretaría de Economía", "Decreto PROSEC.   ")},
      {"sBitacora", bitacora(4, day(2024, 3, 1), "Banco de México", "Tipo de cambio.")},
      {"sBitacora", bitacora(5, day(2024, 4, 1), "Secretaría de Economía", "Aviso de abril.")},
      {"sBitacora", bitacora(6, day(2024, 2, 29), "Secretaría de Economía", "Aviso del 29 de febrero.")},
      {"sBitacora", bitacora(7, day(2024, 2, 1), "Secretaría de Economía", "Aviso del 1 de febrero.")},
      {"sBitacora", bitacora(8, day(2024, 1, 31), "Secretaría de Economía", "Aviso de enero.")},
      {"sAnosBitacoraPublicacion", {{"SYSID", 1}, {"ANO", 2024}}},
      {"sAnosBitacoraPublicacion", {{"SYSID", 2}, {"ANO", 2023}}},
  };
  // The table name is kept beside each row, so rows of different tables can share one loop; adding
  // a row needs no other change.
  for (const auto& [table, values] : rows) {
    const QString e = tariff::fixture::insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Creates the tables and their rows; returns the first error or an empty text.
inline QString build(QSqlDatabase db) {
  // Needed only to create the tables from the dictionary; the rows go in through db directly.
  data::DataContext context(data::orvekDictionary(), db);
  // All tables come first, because populate() moves from one to the next without checking that
  // they exist.
  for (const QString& t : tables()) {
    const QString e = tariff::fixture::createTable(context, t);
    if (!e.isEmpty()) return e;
  }
  // An empty text from here means that both the tables and the rows are in place.
  return populate(db);
}

// A one-paragraph RTF document holding `text`.
inline QByteArray rtf(const QString& text) {
  // The text goes in as it is, so it must not hold braces or a backslash, which RTF would read as
  // markup. Accented letters become single Latin-1 bytes; characters outside Latin-1 are lost.
  return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + text.toLatin1() + "\\par}";
}

// The documents below <folder>/Documentos, each holding its own name as text.
// False when a file could not be written.
inline bool writeProgramFolder(const QString& folder) {
  // Chapter 85 has a row but no file here, so choosing it leads to a document that is not on disk.
  // The rule and annex files sit in a folder for their year, and "Anexo 1.rtf" exists for both
  // 2023 and 2024, so a wrong year shows in the text and not as a missing file.
  const QStringList rtfFiles = {
      QStringLiteral("Capitulos/CAPITULO 01.rtf"),
      QStringLiteral("Capitulos/CAPITULO 84.rtf"),
      QStringLiteral("Secciones/SECCION I.rtf"),
      QStringLiteral("Secciones/SECCION XVI.rtf"),
      QStringLiteral("Secciones/Reglas Complementarias.rtf"),
      QStringLiteral("Secciones/Reglas Generales.rtf"),
      QStringLiteral("Notas Explicativas/8471.rtf"),
      QStringLiteral("Notas Explicativas/84.rtf"),
      QStringLiteral("Leyes/Ley Aduanera.rtf"),
      QStringLiteral("Leyes/Ley de Comercio Exterior.rtf"),
      QStringLiteral("Leyes/Codigo Fiscal.rtf"),
      QStringLiteral("Varios/Indice.rtf"),
      QStringLiteral("Varios/Circular.rtf"),
      QStringLiteral("Varios/vista.rtf"),
      QStringLiteral("Reglas SHCP/Economia/Acuerdo Reglas Economia.rtf"),
      QStringLiteral("IMMEX/DECRETO Immex.rtf"),
      QStringLiteral("Reglas SHCP/Reglas/2024/RGCE 2024.rtf"),
      QStringLiteral("Reglas SHCP/Reglas/2024/2a RM 2024.rtf"),
      QStringLiteral("Reglas SHCP/Reglas/2023/RGCE 2023.rtf"),
      QStringLiteral("Reglas SHCP/Anexos/2024/Anexo 1.rtf"),
      QStringLiteral("Reglas SHCP/Anexos/2024/Anexo 22.rtf"),
      QStringLiteral("Reglas SHCP/Anexos/2023/Anexo 1.rtf"),
      QStringLiteral("Prosec/Decreto2020.rtf"),
      QStringLiteral("Prosec/Decreto2021.rtf"),
  };
  // Ends in a slash because the names are appended directly.
  const QString base = folder + QStringLiteral("/Documentos/");
  for (const QString& file : rtfFiles) {
    // The text is the word "Documento" and the path below "Documentos", as in "Documento Leyes/Ley
    // Aduanera.rtf". documentText() builds the same text for the tests to compare with, so the two
    // must change together. The first failed write ends the function and leaves the earlier files
    // in place.
    if (!test::writeAll(base + file, rtf(QStringLiteral("Documento ") + file))) return false;
  }
  // One file for each other way a viewer treats a document. guia.txt holds the documentText()
  // wording plus a line end. Tabla.PDF is just a header line and manual.doc is plain text, so
  // documentText() does not describe those two. The upper-case extension also checks that the kind
  // ignores case.
  return test::writeAll(base + QStringLiteral("Varios/guia.txt"), "Documento Varios/guia.txt\r\n") &&
         test::writeAll(base + QStringLiteral("Varios/Tabla.PDF"), "%PDF-1.4\n") &&
         test::writeAll(base + QStringLiteral("Varios/manual.doc"), "no es un documento de Word");
}

// The text a fixture document shows.
inline QString documentText(const QString& file) { return QStringLiteral("Documento ") + file; }

}  // namespace orvek::measures::fixture
