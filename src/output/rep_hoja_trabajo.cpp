/*
 * Prints one worksheet, chosen by its folio: a page header with logo and company, then for each
 * line its code, description, the legends of the categories switched on in the sheet, and its
 * observations. The bands are laid out once and fetch their values from members through callbacks,
 * so the body stores a value first and prints its band afterwards. prepare() must run before
 * body(), which takes the folio and the category flags from the header read there. Tables opened
 * here are closed again before the reading method returns. Most failed reads show a message and
 * leave a gap in the report instead of ending it.
 */
#include "output/rep_hoja_trabajo.h"

#include "data/data_context.h"
#include "data/rules/catalogue_rules.h"
#include "data/table.h"
#include "kits/report/report_image.h"
#include "output/worksheet_checks.h"
#include "output/worksheet_store.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::output {

namespace {

const QString kSistema = QStringLiteral("Sistema");

}  // namespace

// The callbacks capture this, so the object must stay at the same address while its bands are in
// use. The header is first built without a logo, which keeps the layout complete until body() has
// read the picture.
RepHojaTrabajo::RepHojaTrabajo(data::DataContext& context, QString folio, QString programFolder)
    : context_(context), folio_(std::move(folio)), programFolder_(std::move(programFolder)) {
  // Letter paper, bands 500 in from the left edge (thousandths of an inch).
  buildHeader(QImage());
  // Letter paper is 8500 wide in these units: 500 at the left plus a rule of 7500 ends at 8000,
  // leaving 500 at the right. The wrapped fields below end at the same edge, for example 1350 +
  // 6150 = 7500.
  separator_ = report::ReportBand(120).line(QLineF(0, 60, 7500, 60), 10);
  line_ = report::ReportBand(260)
              .text(QRectF(0, 30, 800, 200), QStringLiteral("Detalle:"), report::textStyle(9, true))
              .field(
                  QRectF(850, 30, 900, 200), [this](const report::PrintContext&) { return linea_; },
                  report::textStyle(9))
              .text(QRectF(2000, 30, 1000, 200), QStringLiteral("Fracción:"), report::textStyle(9, true))
              .field(
                  QRectF(3050, 30, 1500, 200), [this](const report::PrintContext&) { return fraccion_; },
                  report::textStyle(9));
  description_ =
      report::ReportBand(260)
          .text(QRectF(0, 30, 1300, 200), QStringLiteral("Descripción:"), report::textStyle(9, true))
          .wrappedField(
              QRectF(1350, 30, 6150, 200), [this](const report::PrintContext&) { return descripcion_; },
              report::textStyle(9));
  restrictions_ = report::ReportBand(260).text(
      QRectF(0, 30, 3500, 200), QStringLiteral("Restricciones y Regulaciones:"), report::textStyle(9, true));
  legendBand_ = report::ReportBand(230).wrappedField(
      QRectF(300, 15, 7200, 200), [this](const report::PrintContext&) { return legend_; },
      report::textStyle(8));
  observationsBand_ =
      report::ReportBand(260)
          .text(QRectF(0, 30, 1500, 200), QStringLiteral("Observaciones:"), report::textStyle(9, true))
          .wrappedField(
              QRectF(1550, 30, 5950, 200), [this](const report::PrintContext&) { return observaciones_; },
              report::textStyle(9));
}

// Builds a fresh band and replaces the old header, so the second call, from body(), does not print
// the texts twice. The texts start at 1400 with or without a logo, clear of the 1200 it may take.
void RepHojaTrabajo::buildHeader(const QImage& logo) {
  report::ReportBand header(1500);
  if (!logo.isNull()) header.image(QRectF(0, 0, 1200, 900), logo);
  header.text(QRectF(1400, 0, 6100, 300), kProductTitleLine, report::textStyle(11, true))
      .text(QRectF(1400, 450, 2000, 220), QStringLiteral("HOJA DE TRABAJO:"), report::textStyle(9, true))
      .field(
          QRectF(3450, 450, 4050, 220), [this](const report::PrintContext&) { return sheet_.folio; },
          report::textStyle(9))
      .text(QRectF(1400, 700, 2000, 220), QStringLiteral("NOMBRE EMPRESA:"), report::textStyle(9, true))
      .field(
          QRectF(3450, 700, 4050, 220), [this](const report::PrintContext&) { return companyName_; },
          report::textStyle(9))
      .text(QRectF(1400, 950, 2000, 220), QStringLiteral("Fecha:"), report::textStyle(9, true))
      .field(
          QRectF(3450, 950, 4050, 220), [this](const report::PrintContext&) { return fecha_; },
          report::textStyle(9))
      .line(QLineF(0, 1350, 7500, 1350), 15);
  layout_.header = header;
}

void RepHojaTrabajo::prepare(report::ReportRun& run) {
  // The data layer's messages name this report while it runs.
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
  // Emptied first, so a worksheet that cannot be read does not show the values of an earlier run.
  sheet_ = WorksheetHeader{};
  companyName_.clear();
  // There are three outcomes: the read failed, it succeeded with a row, or it succeeded without
  // one. Without a row the message names the folio asked for, and sheet_ stays empty.
  auto header = worksheetHeader(context_, folio_);
  if (!header)
    run.showMessage(QStringLiteral("Error en hoja de trabajo ") + header.error().detail);
  else if (header->has_value())
    sheet_ = **header;
  else
    run.showMessage(QStringLiteral("Error en hoja de trabajo ") + folio_);
  fecha_ = platform::formatDate(sheet_.fecha, platform::DatePicture::DayMonthAbbrYear2);
  // Needs sheet_.empresa, so it has to follow the header read.
  if (const Status company = worksheetCompany(context_, sheet_.empresa, &companyName_); !company)
    run.showMessage(QStringLiteral("Error en empresa ") + company.error().detail);
}

// Takes the picture path from the first configuration row in SCOT:PKID order. A table that does
// not open or has no row gives a null image without a message, and buildHeader() then leaves the
// picture out.
QImage RepHojaTrabajo::readLogo() {
  data::Table& t = context_.table(QStringLiteral("sConfiguracionCotizador"));
  if (!t.open()) return {};
  QImage logo;
  if (t.setOrder(QStringLiteral("SCOT:PKID")) && t.tryNext())
    logo = report::loadReportPicture(
        report::pictureFileFromData(t.record().text(QStringLiteral("RUTAIMAGEN")), programFolder_));
  t.close();
  return logo;
}

QString RepHojaTrabajo::readDescription(report::ReportRun& run, const QString& fraccion) {
  data::Table& t = context_.table(QStringLiteral("sFracciones"));
  if (!t.open()) {
    run.showMessage(QStringLiteral("Error en fraccion "));  // the data layer has said why
    return {};
  }
  // Cleared before the key field is set, so no value of a previously read row remains in the
  // record.
  t.clear();
  t.setValue(QStringLiteral("FRACCION"), fraccion);
  QString description;
  if (const Status found = t.tryFetch(QStringLiteral("SFRACC:AKFRACCION")); found)
    description = t.clipped(QStringLiteral("DESCRIPCION"));
  else
    run.showMessage(QStringLiteral("Error en fraccion ") + found.error().detail);
  t.close();
  return description;
}

// Both key parts, folio and line number, are set before the fetch. A row that is not found gives
// an empty text without a message, and body() then omits the observations band.
QString RepHojaTrabajo::readObservations(int linea) {
  data::Table& t = context_.table(QStringLiteral("sHTDetalles"));
  if (!t.open()) return {};
  t.clear();
  t.setValue(QStringLiteral("FOLIO"), sheet_.folio);
  t.setValue(QStringLiteral("LINEA"), linea);
  QString observations;
  if (t.tryFetch(QStringLiteral("HTD:PKFOLIOLINEA")))
    observations = t.record().text(QStringLiteral("OBSERVACIONES"));
  t.close();
  return observations;
}

void RepHojaTrabajo::body(report::ReportRun& run, const report::DrivingRow&) {
  // Comes before the first print so that the pages carry the logo.
  buildHeader(readLogo());
  auto lines = worksheetLines(context_, sheet_.folio);
  if (!lines) {
    run.showMessage(lines.error().message, kSistema);
    return;
  }
  run.setRecordsToProcess(static_cast<qint64>(lines->size()));
  const auto& categories = data::rules::worksheetCategoryTable();
  run.print(separator_);
  for (const WorksheetLine& line : *lines) {
    linea_ = QString::number(line.linea);
    fraccion_ = line.fraccion;
    run.print(line_);
    descripcion_ = readDescription(run, line.fraccion);
    run.print(separator_);
    run.print(description_);
    run.print(restrictions_);
    for (size_t i = 0; i < categories.size(); ++i) {
      // flags and the category table are matched by position, so their order and length must
      // agree; a change to one needs the same change in the other.
      if (sheet_.flags[i] != 1) continue;
      auto legends = worksheetLegends(context_, line.fraccion, categories[i].orden);
      if (!legends) {
        run.showMessage(categories[i].errorText, kSistema);
        // Gives up this category alone; the remaining ones are still read and printed.
        continue;
      }
      for (const QString& legend : *legends) {
        const QString text = platform::clipped(legend);
        // Tested after the clipping, so a legend made up of blanks takes no band.
        if (text.isEmpty()) continue;
        legend_ = text.left(kLegendLength);
        run.print(legendBand_);
      }
    }
    observaciones_ = readObservations(line.linea);
    // Trimmed for the test alone; the text is printed with its own leading blanks.
    if (!observaciones_.trimmed().isEmpty()) run.print(observationsBand_);
    run.print(separator_);
    // Called once per line, matching the count given to setRecordsToProcess. A stop takes effect
    // here, after the closing rule, so the current line is printed whole.
    if (!run.step()) return;
  }
}

void RepHojaTrabajo::closed() {
  // The flag makes a second call, or one without prepare(), leave the context's name alone.
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::output
