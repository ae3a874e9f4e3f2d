#pragma once

#include <QString>

#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"
#include "tariff/us_tariff_texts.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// `RepFraccionesUSA`: one US tariff line on a page headed by the user's
// company: its section and chapter, the descriptions of its heading,
// subheading and line, its rates and notes, the countries of the US
// abbreviation table and the date of the last data update. Previews; on an
// explicit PDF request it writes the named file with the title and subject
// "Fraccion" (a run without pages then shows the "nothing to print" notice).
// Reads through the context; belongs to the context's thread.
class RepFraccionesUSA : public report::Report {
 public:
  // `code`: the US code without dots (the first 19 characters are used).
  RepFraccionesUSA(data::DataContext& context, const QString& code);

  // The metadata of the PDF file.
  static report::PdfMetadata pdfMetadata();

  QString procedureName() const override { return QStringLiteral("RepFraccionesUSA"); }
  const report::ReportLayout& layout() override { return layout_; }
  bool writesPdf() const override { return true; }
  bool pdfNoticeIsNothingToPrint() const override { return true; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

 private:
  void buildLayout();
  // Reads the line into line_; false (message shown) when it is not there.
  bool readLine(report::ReportRun& run);

  data::DataContext& context_;
  QString code_;
  QString callerProcedure_;
  bool named_ = false;
  QString empresa_;
  QString domicilio_;
  QString lastUpdate_;
  UsLine line_;
  QString spais_;
  QString leyenda_;
  QString seccion_;
  QString nombreSeccion_;
  QString capitulo_;
  QString nombreCapitulo_;
  QString abreviatura_;
  QString texto_;
  report::ReportLayout layout_;
  report::ReportBand sectionBand_;
  report::ReportBand chapterBand_;
  report::ReportBand descriptionsBand_;
  report::ReportBand lineBand_;
  report::ReportBand countriesHeading_;
  report::ReportBand countryBand_;
  report::ReportBand lastUpdateBand_;
};

}  // namespace orvek::tariff
