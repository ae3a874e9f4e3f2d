// Tables without data of their own: the pass-through tables through which
// statements run, and the local text files whose names are set at run time.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

void declareWorkTables(Dictionary& d) {
  std::vector<FieldDef> sql;
  appendColumns(sql, 1, 10, 99999);
  appendColumns(sql, 11, 24, 9999);
  appendColumns(sql, 25, 25, 999);
  table(d, "gSQLFile", "SQL", std::move(sql), Storage::PassThrough);

  std::vector<FieldDef> sql2;
  appendColumns(sql2, 1, 10, 1999);
  table(d, "gSQLFile2", "GSQLF2", std::move(sql2), Storage::PassThrough);

  std::vector<FieldDef> sql3;
  appendColumns(sql3, 1, 8, 1999);
  table(d, "gSQLFile3", "GSQLF3", std::move(sql3), Storage::PassThrough);

  // File name: GLO:ARCHIVOTXT, which the frame points at "temp.txt".
  table(d, "gArchivoTXT", "TXT", {chr("LINEA", 10500)}, Storage::LineFile).fileName("temp.txt");

  // File name: GLO:ARCHIVOTXT (shared with gArchivoTXT).
  std::vector<FieldDef> csv;
  appendColumns(csv, 1, 9, 99999);
  appendColumns(csv, 10, 40, 49999);
  table(d, "gArchivoCSV", "CSV", std::move(csv), Storage::DelimitedFile).fileName("temp.txt");

  // File name: GLO:ARCHIVOCSV2, which the frame points at "temp.csv".
  std::vector<FieldDef> csv2;
  appendColumns(csv2, 1, 11, 99999);
  appendColumns(csv2, 12, 12, 19);
  appendColumns(csv2, 13, 20, 99999);
  table(d, "gArchivosCSV2", "GAR", std::move(csv2), Storage::DelimitedFile).fileName("temp.csv");
}

}  // namespace orvek::data
