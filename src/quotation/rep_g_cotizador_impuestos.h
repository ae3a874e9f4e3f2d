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
class RepGCotizadorImpuestos : public report::Report {
 public:
  RepGCotizadorImpuestos(data::DataContext& context, data::Record header, QString programFolder,
                         QDate today = QDate::currentDate());

  QString procedureName() const override { return QStringLiteral("RepGCotizadorImpuestos"); }
  const report::ReportLayout& layout() override { return layout_; }
  bool writesPdf() const override { return true; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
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

  void readCompany(report::ReportRun& run);
  QImage readLogo();
  void readLines(report::ReportRun& run);
  QString readNote();
  FollowUpDecision readFollowUp(report::ReportRun& run);
  // Counts and reads the legends of a tariff line for one operation; false when
  // the count failed or found none (the section is not printed).
  bool readLegends(report::ReportRun& run, const QString& fraccion, int operation, QString& into);
  void buildBands();
  void buildHeader(const QImage& logo);
  void printLegends(report::ReportRun& run, const QString& caption, const QString& text);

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

  report::ReportLayout layout_;
  report::ReportBand separator_;
  report::ReportBand lineBand_;
  report::ReportBand lineDetail_;
  report::ReportBand lineObservations_;
  report::ReportBand lineSeparator_;
  report::ReportBand totals_;
  report::ReportBand noteBand_;
  report::ReportBand foreignObservations_;
  report::ReportBand followUpBand_;
  report::ReportBand generalHeading_;
  report::ReportBand legendCaption_;
  report::ReportBand legendPieceBand_;
  report::ReportBand emptyLine_;
  QString legendCaptionText_;
};

}  // namespace orvek::quotation
