#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "data/record.h"
#include "data/sys_id.h"
#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"
#include "output/rep_fraccion_texts.h"

namespace orvek::data {
class DataContext;
class Table;
}  // namespace orvek::data

namespace orvek::output {

// `RepFraccion`: everything known about one Mexican tariff line on one report:
// its place in the tariff, its rates, the import and export information, the
// treaty preferences with their grounds, PROSEC, regulations, estimated prices,
// the trading-company rates, prior requirements, general-rules annexes,
// countervailing duties, quotas, temporary imports, ALADI, IEPS (when it
// applies) and the observations, under a header with the user's company, its
// logo and a picture of the goods, and "Página:" n "/" total below every page.
// A PDF-writer report: the request of its run sends the pages to the previewer
// or to a PDF file. The line is the sFracciones row with SYSID `sysId`; the
// caller's record buffers of the tables it reads are left as they were.
// Every value reaches SQL bound. Belongs to the context's thread.
class RepFraccion : public report::Report {
 public:
  // `picture`: the full path of the goods' picture the caller shows (may be
  // empty); drawn only when it is an ordinary picture file of at most 64 MB.
  // `programFolder`: where a relative logo path of the configuration is found.
  RepFraccion(data::DataContext& context, data::SysId sysId, QString picture, QString programFolder);

  QString procedureName() const override { return QStringLiteral("RepFraccion"); }
  const report::ReportLayout& layout() override { return layout_; }
  bool writesPdf() const override { return true; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

 private:
  // What one band of a section prints: its one-line cells and the long texts
  // printed below them.
  struct PrintRow {
    QStringList cells;
    QStringList blocks;
  };

  void buildLayout();
  void buildHeader(const QImage& logo, const QImage& picture);
  void buildSections();

  // Reading, one step of the body each; false when the line is not there.
  bool readLine(report::ReportRun& run);
  QImage readLogo(report::ReportRun& run);
  void readPlace(report::ReportRun& run);
  QString readHeading(report::ReportRun& run, const QString& headingCode);
  std::vector<FraccionPlace::Subheading> readSubheadings(report::ReportRun& run,
                                                         const QString& subheadingCode);
  // The rows of one kind of operation; nothing when the read failed (shown).
  std::optional<std::vector<InformationRow>> readInformation(report::ReportRun& run, int operation);
  // The rows of the line in the order of `key` (its first component is the
  // line field `field`), read forward from the line's first row.
  std::vector<data::Record> lineRows(const QString& table, const QString& key, const QString& field);
  // PAIS:DESC_E of a country key (empty when there is none).
  QString countryName(const QString& clave);
  QString unitAbbreviation(const QString& claveUm);
  QString annexDescription(const QString& anexo);
  // Reads every section into rows_ and the shape; false when the run stopped.
  bool readSections(report::ReportRun& run, FraccionShape& shape);

  void printBand(report::ReportRun& run, const FraccionBand& band);
  // Prints a long text line by line (pieces of a long line break at blanks)
  // through `band`, whose value is piece_.
  void printText(report::ReportRun& run, const QString& text, const report::ReportBand& band);
  void printRow(report::ReportRun& run, const report::ReportBand& band, const PrintRow& row);

  data::DataContext& context_;
  data::SysId sysId_;
  QString picture_;
  QString programFolder_;
  QString callerProcedure_;
  bool named_ = false;

  std::optional<data::Record> line_;
  QString code_;  // SFRACC:FRACCION, trailing blanks cut
  QString empresa_;
  QString domicilio_;
  QString updateDate_;
  QString aplicaIeps_;
  bool arancelMixto_ = false;
  QString leyenda_;
  QString information_[2];
  QString observations_;
  std::map<FraccionSection, std::vector<PrintRow>> rows_;
  std::map<QString, QString> countries_;

  report::ReportLayout layout_;
  report::ReportBand ratesBand_;
  report::ReportBand informationHeading_;
  QString informationTitle_;
  report::ReportBand placeText_;
  report::ReportBand plainText_;
  report::ReportBand indentedText_;
  QString piece_;
  report::ReportBand observationsHeading_;
  report::ReportBand updateDateBand_;
  std::map<FraccionSection, report::ReportBand> bands_;  // section headings and row bands
  QStringList cells_;                                    // of the row being printed
};

}  // namespace orvek::output
