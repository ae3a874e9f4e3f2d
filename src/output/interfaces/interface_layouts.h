#pragma once

#include <optional>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

// The lines of the interface files, one builder per layout: a main row, its
// child rows and the options in, the file's lines out (without line ends). No
// SQL, no files. Every text arrives as the database returned it (decimals with
// the field's places, "15.00"); the builders clip trailing blanks where the
// layouts do. Mexican layouts never quote a field, whatever the separator.
namespace orvek::output::interfaces {

// '|' for ".txt", ',' for ".csv".
QChar separatorFor(const QString& extension);

// ---- Interfaz 1 and Interfaz 3
enum class Interfaz13 { Interfaz1, Interfaz3 };

struct Interfaz13Options {
  QChar separator = u'|';
  bool tarifaGeneral = true;
  bool tlc = true;
  bool prosec = true;
  bool aladi = true;
  bool bandSub = false;
  bool incluirTlcMex = false;  // Interfaz 3 only
};

// C1..C7 of the main statement: fraccion, dof, umclave, advImpoNum (as
// returned), advExpoNum (an integer), Descripcion, NICO.
struct MexLineRow {
  QString fraccion, dof, umclave, advImpoNum, advExpoNum, descripcion, nico;
};
struct TreatyRow {
  QString pais, tasaTxt, dof;
  QString tasa1Num;  // as returned ("-1.00"); Interfaz 2
};
struct ProsecRow {
  QString sector, dof;
  QString tipoTasa;           // Interfaz 1/3
  QString tasaNum;            // Interfaz 2, Innova
  QString sectorDescription;  // Interfaz 2: DESCRIPCION of wSectores, empty when none
};
struct AladiRow {
  QString pais, tasaTxt, tasaNum, dof;
};

QStringList interfaz13Lines(Interfaz13 layout, const Interfaz13Options& options, const MexLineRow& row,
                            const std::vector<TreatyRow>& treaties, const std::vector<ProsecRow>& prosec,
                            const std::vector<AladiRow>& aladi);

// ---- Interfaz 2
struct Interfaz2Options {
  QChar separator = u'|';
  bool tarifaGeneral = true;
  bool prosec = true;
  bool preferencia = true;
  bool historico = true;
  bool cuotas = true;
  bool bandSub = false;
};
// C1..C7: fraccionpunto, descripcion (first 60), umclave, advImpoNum,
// advExpoNum (integer), fraccion, NICO.
struct Interfaz2Row {
  QString fraccionPunto, descripcion, umclave, advImpoNum, advExpoNum, fraccion, nico;
};
struct HistoryRow {
  QString dof, advImpo;
};
struct DutyRow {
  QString producto, pais, empresa, porcentaje, dof, dolares;
};
QStringList interfaz2Lines(const Interfaz2Options& options, const Interfaz2Row& row,
                           const std::vector<ProsecRow>& prosec, const std::vector<AladiRow>& aladi,
                           const std::vector<TreatyRow>& treaties, const std::vector<HistoryRow>& history,
                           const std::vector<DutyRow>& duties);

// ---- Innova (records 100 and 110)
struct InnovaOptions {
  QChar separator = u'|';
  bool registro100 = false;
  bool registro110 = false;
  bool bandSub = false;
};
// C1..C8: fraccion, dof, UMABREVIACION, advImpoNum, advExpoNum (integer),
// Descripcion, derogada, NICO.
struct InnovaRow {
  QString fraccion, dof, umAbreviacion, advImpoNum, advExpoNum, descripcion, derogada, nico;
};
// `usaTasaTxt`: TASATXT of the line's treaty row for "USA", nullopt without one.
QStringList innovaLines(const InnovaOptions& options, const InnovaRow& row,
                        const std::optional<QString>& usaTasaTxt, const std::vector<ProsecRow>& prosec);

// ---- Interfaz 5 (Prisma)
// C1..C7: FRACCION, DESCRIPCION, DOF, ADVIMPONUM, ADVEXPONUM, UMCLAVE, NICO.
struct Interfaz5Row {
  QString fraccion, descripcion, dof, advImpoNum, advExpoNum, umclave, nico;
};
struct Interfaz5Treaty {
  QString fraccion, pais, dof, tasa1Num;
};
struct Interfaz5Aladi {
  QString fraccion, pais, dof, tasaNum;
};
struct Interfaz5Prosec {
  QString sector, dof, tasaTxt;
};
struct Interfaz5Duty {
  QString producto, pais, empresa, dolares, porcentaje, dof;
};
struct Interfaz5Quota {
  QString pais, dof, condicion;
};
struct Interfaz5Border {
  QString articulo, inciso, dof, vigencia, tasa;
};
struct Interfaz5Regulation {
  QString complemento, permiso, acuerdo, condicion, dof;
};
struct Interfaz5Price {
  QString descripcion, dof, precio;
};
struct Interfaz5UsLine {
  QString fraccionMostrar, especifico, descripcion, tarifa1, unidadCantidad;
};
// The per-line sections in file order; a section whose statement was refused
// is left empty.
struct Interfaz5Sections {
  std::vector<Interfaz5Treaty> treaties;
  std::vector<Interfaz5Aladi> aladi;
  std::vector<Interfaz5Prosec> prosec;
  std::vector<QString> reglas;
  std::vector<Interfaz5Duty> duties;
  std::vector<Interfaz5Quota> quotas;
  std::vector<Interfaz5Border> border;
  std::vector<Interfaz5Regulation> regulations;
  std::vector<Interfaz5Price> prices;
  std::vector<QString> anexos;
  std::vector<Interfaz5UsLine> usLines;
};
struct Interfaz5Options {
  QChar separator = u'|';
  bool bandSub = false;
};
// True when the main row produces records (its description is not exactly
// "SUPRIMIDA", trailing blanks aside); the run reads no sections otherwise.
bool interfaz5Writes(const Interfaz5Row& row);
QStringList interfaz5Lines(const Interfaz5Options& options, const Interfaz5Row& row,
                           const Interfaz5Sections& sections);

// ---- US tariff
// The header of the General layout, written before its first line in ".csv".
QString usGeneralHeader();
struct UsGeneralRow {
  QString fraccionConPunto, especifico, descripcion, unidadCantidad, tarifa1, tlc, tarifa2;
};
QString usGeneralLine(QChar separator, const UsGeneralRow& row);
struct UsInnovaRow {
  QString fraccionConPunto, digitos, descripcion, unidadCantidad, fraccMex;
};
QString usInnovaLine(QChar separator, const UsInnovaRow& row);

}  // namespace orvek::output::interfaces
