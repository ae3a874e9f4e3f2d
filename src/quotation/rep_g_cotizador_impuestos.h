#pragma once

#include <vector>

#include <QDate>
#include <QImage>
#include <QString>

#include "data/field_name.h"
#include "data/record.h"
#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"
#include "quotation/quotation_report_rules.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::quotation {

// `RepGCotizadorImpuestos`: one quotation for the client: its header, every
// line with its rates, the totals, the note, the foreign-account observations,
// the last completed follow-up step and, per tariff line, the import and
// export legends of the general information. A PDF-writer report: the request
// of its run sends the pages to the previewer or to a PDF file. `header` is the
// quotation's sCotizaciones row as the caller read it. Reads the context's
// tables (their record buffers are left as they were) and gSQLFile; belongs to
// the context's thread.
class RepGCotizadorImpuestos : public output::Report {
 public:
  RepGCotizadorImpuestos(data::DataContext& context, data::Record header, QString programFolder,
                         QDate today = QDate::currentDate());

  QString procedureName() const override { return QStringLiteral("RepGCotizadorImpuestos"); }
  const output::ReportLayout& layout() override { return layout_; }
  bool writesPdf() const override { return true; }
  void prepare(output::ReportRun& run) override;
  void layoutOpened(output::ReportRun& run, const output::DrivingRow& row) override;
  void body(output::ReportRun& run, const output::DrivingRow& row) override;
  void closed() override;

  // The logo file that RUTAIMAGEN names: an absolute path as it stands, a
  // relative one below the program folder (found without regard to letter
  // case); empty when it names no ordinary picture file of at most 64 MB.
  static QString logoFile(const QString& rutaImagen, const QString& programFolder);

 private:
  struct Line {
    data::Record row;
    QString descripcion;
    QString impo;  // LOC:IMPO while its legends print
    QString expo;  // LOC:EXPO
  };

  void readCompany(output::ReportRun& run);
  QImage readLogo();
  void readLines(output::ReportRun& run);
  QString readNote();
  FollowUpDecision readFollowUp(output::ReportRun& run);
  // Counts and reads the legends of a tariff line for one operation; false when
  // the count failed or found none (the section is not printed).
  bool readLegends(output::ReportRun& run, const QString& fraccion, int operation, QString& into);
  void buildBands();
  void buildHeader(const QImage& logo);
  void printLegends(output::ReportRun& run, const QString& caption, const QString& text);

  QString money(data::FieldName field) const;
  QString rate(data::FieldName field) const;

  data::DataContext& context_;
  data::Record header_;
  QString programFolder_;
  QDate today_;
  QString callerProcedure_;
  bool named_ = false;

  QString number_;       // SCTS:NUMCOTIZACION without trailing blanks
  QString companyName_;  // CATEMP:NOMBRE
  QString printDate_;    // LOC:FECHA as shown
  bool commercialShown_ = false;
  QString totalPesos_;  // LOC:TOTAICAPESOS as shown
  QString note_;
  QString followUp_;  // LOC:SEGUIMIENTO
  std::vector<Line> lines_;
  int current_ = -1;  // the line being printed
  QString legendPiece_;

  output::ReportLayout layout_;
  output::ReportBand separator_;
  output::ReportBand lineBand_;
  output::ReportBand lineDetail_;
  output::ReportBand lineObservations_;
  output::ReportBand lineSeparator_;
  output::ReportBand totals_;
  output::ReportBand noteBand_;
  output::ReportBand foreignObservations_;
  output::ReportBand followUpBand_;
  output::ReportBand generalHeading_;
  output::ReportBand legendCaption_;
  output::ReportBand legendPieceBand_;
  output::ReportBand emptyLine_;
  QString legendCaptionText_;
};

}  // namespace orvek::quotation
