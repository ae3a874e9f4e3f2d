#pragma once

#include <vector>

#include <QImage>
#include <QString>

#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"
#include "output/worksheet_export.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// The title line of the work-sheet report's page header: the product's name in
// capitals, blanks, a hyphen, the product's spelled-out name and a hyphen.
inline const QString kProductTitleLine =
    QStringLiteral("ORVEK     - Organizador de Reglas, Valores y Estudios de Comercio Exterior -");

// `RepHojaTrabajo`: one work sheet (its folio is the argument) with, per line,
// the tariff line and its description, the legends of the ticked kinds (each
// cut to 300 characters) and the observations. Page header: logo (RUTAIMAGEN
// of the first sConfiguracionCotizador row), title line, folio, company name
// and the sheet's date. Always previews. Reads through the context's gSQLFile
// and tables; belongs to the context's thread.
class RepHojaTrabajo : public report::Report {
 public:
  static constexpr int kLegendLength = 300;

  RepHojaTrabajo(data::DataContext& context, QString folio, QString programFolder);

  QString procedureName() const override { return QStringLiteral("RepHojaTrabajo"); }
  const report::ReportLayout& layout() override { return layout_; }
  void prepare(report::ReportRun& run) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

 private:
  void buildHeader(const QImage& logo);
  QImage readLogo();
  QString readDescription(report::ReportRun& run, const QString& fraccion);
  QString readObservations(int linea);

  data::DataContext& context_;
  QString folio_;
  QString programFolder_;
  QString callerProcedure_;
  bool named_ = false;
  WorksheetHeader sheet_;
  QString companyName_;
  QString fecha_;
  // The values the bands print.
  QString linea_;
  QString fraccion_;
  QString descripcion_;
  QString legend_;
  QString observaciones_;
  report::ReportLayout layout_;
  report::ReportBand separator_;
  report::ReportBand line_;
  report::ReportBand description_;
  report::ReportBand restrictions_;
  report::ReportBand legendBand_;
  report::ReportBand observationsBand_;
};

}  // namespace orvek::output
