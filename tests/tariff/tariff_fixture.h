#pragma once

// The shared test fixture: small tariff databases made from the data
// dictionary's declarations, and a program folder with small legal documents.
//  - build(): the tables the tariff windows and measure forms read, with rows
//    for one chapter whose line 01012101 has rows in every measure table (the
//    tariff browse's tests count on exactly these rows);
//  - buildAll(): the same and populateMeasures(): realistic rows for the
//    measure forms (a beer line with IEPS entries and rate history, a car line
//    with an estimated price, vehicle brands and countervailing duties, a
//    menthol line with an ALADI preference), each beside a second row that a
//    dropped filter would let through;
//  - buildDocuments(): build() and populateDocuments(): the tables of the
//    document viewers, PROSEC and the publications log (laws, yearly rules and
//    annexes, chapters 84 and 85, extra documents, sectors and PROSEC lines,
//    publications, the configuration row), each list with a row that a dropped
//    filter or order would show;
//  - copyProgramFolder(): the documents that those rows name, one small RTF or
//    TXT per area folder (tests/support/program_folder).

#include <functional>
#include <utility>
#include <vector>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "support/test_files.h"

namespace orvek::tariff::fixture {

using Values = std::vector<std::pair<const char*, QVariant>>;

// Creates the declared table through the data layer (DDL of the context's
// dialect); returns the driver's error text or an empty text.
QString createTable(data::DataContext& context, const QString& label);

// Inserts one row; fields must be declared. Returns the driver's error text or empty.
QString insert(QSqlDatabase db, const QString& label, const Values& values);

const QStringList& tables();

QString createTables(data::DataContext& context);

Values fraccion(int sysId, const char* code, const char* punto, const char* nico, const char* desc,
                int nivel);

// The line with rows in every measure table.
inline const char* kLine = "01012101";

// Builds the standard fixture; returns the first error or an empty text.
//  sFracciones: section I (level 1), chapter 01 (2), heading 0101 (3),
//  subheading 010121 (4), line 01012101 without NICO and with NICO 00 and 01
//  (5), line 01012999 (5, no measures), heading 0102 (3) and a level-0 row 9999.
//  NICO-filtered measures exist for NICO 01 only, except one regulation and
//  one NOM for NICO 00 beside those of NICO 01; the others for the line.
QString populate(QSqlDatabase db);

// Runs `step` in one transaction (a test database written row by row waits
// for the disk at every commit otherwise); returns its error or an empty text.
QString inTransaction(QSqlDatabase db, const std::function<QString()>& step);

QString build(QSqlDatabase db);

// ---- Rows of the measure forms

// The beer line (IEPS, rate history, quota, annex, IMMEX, rules of origin,
// trading company, regulations, NOM, ALADI), the car line (estimated price
// with vehicle annex, prior requirement, countervailing duties) and the
// menthol line (an ALADI preference on a 2.35 rate).
inline const char* kBeerLine = "22030001";
inline const char* kCarLine = "87032301";
inline const char* kMentholLine = "29061101";

// sFracciones SYSIDs of populateMeasures().
enum MeasureLineSysId {
  kBeerChapterSysId = 11,
  kBeerHeadingSysId = 12,
  kBeerSubheadingSysId = 13,  // "220300": 6 characters, no rate history
  kBeerSysId = 14,
  kCarChapterSysId = 15,
  kCarHeadingSysId = 16,
  kCarSysId = 17,
  kMentholSysId = 18,
};

// Rows of tables that populate() fills too have SYSIDs from 21 on.

// A vehicle model with prices A20 .. A1 = base + 20 x (21 - age).
Values vehicleModel(int sysId, const char* line, const char* brand, const char* model, const char* tipo,
                    const char* claveUm, int base);

QString populateMeasures(QSqlDatabase db);

// ---- Rows of the document viewers, PROSEC and the publications log

// The tables that only these windows read (build() makes the others).
const QStringList& documentTables();

int dayNumber(int year, int month, int day);

Values prosecLine(int sysId, const char* fraccion, const char* articulo, const char* sector, const char* tasa,
                  const char* dof);

Values publication(int sysId, int fecha, const char* secretaria, const char* text);

// The rows (the tables must exist; build() makes the tariff ones). Beside build()'s
// sector "I" (De la Industria Eléctrica), sector XIX comes first by description
// and last by key; its article-4 lines have 8, 6, 4 and 10 characters.
QString populateDocuments(QSqlDatabase db);

QString createDocumentTables(QSqlDatabase db);

// build() and the rows of the document viewers.
QString buildDocuments(QSqlDatabase db);

// build() and the rows of every other part of the shared fixture.
QString buildAll(QSqlDatabase db);

// ---- Program folder with documents

// The checked-in program folder whose "Documentos" holds the files the rows name.
QString programFolderSource();

// Copies the program folder into `target` (created as needed); returns the
// first error or an empty text. Tests work on the copy.
QString copyProgramFolder(const QString& target);

// ---- The US tariff

Values usLine(int consecutivo, const char* sinPunto, const char* conPunto, const char* mostrar,
              const char* especifico, int nivel, const char* desc, const char* tarifa1 = "",
              const char* tarifa2 = "");

// The US tariff beside the standard fixture (build() first): a section and a
// group heading without code (they sort first, as in the published tariff),
// heading 0101, line 01012100 with and without suffix and line 01012900; heading 8401 and line
// 84011000. The Mexican tariff gets 03028401, whose code holds 8401 inside,
// and the heading 8401. Chapters 01 and 84 (84 with a two-line note); the
// abbreviations: two countries, one of each measure kind and one of another
// kind; gPaises: Cuba and North Korea with the column-2 rate.
QString populateUsTariff(QSqlDatabase db);

}  // namespace orvek::tariff::fixture
