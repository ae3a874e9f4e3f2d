/*
 * Prints the sector's rates as small bands set side by side under a ruled header. The constructor
 * fixes the layout once; its fields read the members only when they are printed. During a run
 * prepare() puts the report's name in the context, layoutOpened() fills the company, address and
 * title, body() runs the query and prints one band per row, and closed() gives the context its
 * former name back.
 */
#include "measures/rep_prosec.h"

#include "data/data_context.h"
#include "kits/report/company_address.h"
#include "kits/report/report_image.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/prosec.h"

namespace orvek::measures {

using report::PrintContext;
using report::ReportBand;
using report::textStyle;

namespace {

// Page positions: the header and the form lie where the detail area begins
// horizontally; the form's column boxes start under the header's heading row.
constexpr double kLeft = 125;
constexpr double kHeaderTop = 240;
constexpr double kHeaderHeight = 1417;
// 240 + 1406 = 1646, the height at which the header's own box ends, so the column rules continue
// it without a gap.
constexpr double kColumnsTop = kHeaderTop + 1406;
constexpr double kColumnsLength = 8802;
constexpr double kFrameLeft = 156;
constexpr double kFrameRight = 8125;
constexpr double kPen = 10;

// The x of the rules between the seven column pairs, inside the frame.
constexpr double kColumnRules[] = {1250, 2344, 3490, 4583, 5729, 6823};
constexpr double kFraccionHeadings[] = {219, 1333, 2427, 3531, 4635, 5771, 6896};
constexpr double kRateHeadings[] = {708, 1802, 2906, 4063, 5146, 6271, 7417};

}  // namespace

RepProsec::RepProsec(data::DataContext& context, RepProsecParameters parameters)
    : context_(context), forms_(data::SqlForms::forContext(context)), parameters_(std::move(parameters)) {
  layout_.page = report::PageSetup::letter();
  layout_.page.margins = QMarginsF(kLeft, kHeaderTop, 0, 0);
  // The area is 8302 wide and a band 1115, so seven bands (7805) fit across and an eighth does
  // not.
  layout_.detailArea =
      report::DetailArea{QRectF(125, 1688, 8302, 8740), report::DetailArea::Placement::Across};

  ReportBand& header = layout_.header;
  header = ReportBand(kHeaderHeight);
  header.image(QRectF(260, 313, 1615, 625), report::workingFolderImage(QStringLiteral("LogoCorvane.jpg")))
      .field(
          QRectF(1781, 104, 4740, 208), [this](const PrintContext&) { return company_; }, textStyle(10, true))
      .wrappedField(
          QRectF(1979, 313, 4375, 625),
          [this](const PrintContext&) {
            return QString(address_).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
          },
          textStyle(8))
      .image(QRectF(6823, 313, 950, 700), report::workingFolderImage(QStringLiteral("LogoOrvek.jpg")))
      .text(QRectF(1979, 938, 4000, 156), QStringLiteral("FRACCIONES PROSEC"), textStyle(8, true))
      .text(QRectF(219, 1094, 450, 156), QStringLiteral("Rango:"), textStyle(8))
      .field(
          QRectF(729, 1094, 7292, 156), [this](const PrintContext&) { return title_; }, textStyle(8, true))
      .box(QRectF(QPointF(kFrameLeft, 52), QPointF(kFrameRight, 1406)), kPen)
      .line(QLineF(kFrameLeft, 1094, kFrameRight, 1094), kPen)
      .line(QLineF(kFrameLeft, 1250, kFrameRight, 1250), kPen)
      .line(QLineF(677, 1094, 677, 1250), kPen);
  for (double x : kColumnRules) header.line(QLineF(x, 1250, x, 1406), kPen);
  for (double x : kFraccionHeadings)
    header.text(QRectF(x, 1281, 480, 125), QStringLiteral("Fracción"), textStyle(7, true));
  for (double x : kRateHeadings)
    header.text(QRectF(x, 1281, 600, 125), QStringLiteral("Advalorem"), textStyle(7, true));

  ReportBand& form = layout_.form;
  form = ReportBand(0);
  // 1646 + 8802 = 10448, just below the end of the detail area at 1688 + 8740 = 10428, so the
  // closing rule stays clear of the last row.
  const double bottom = kColumnsTop + kColumnsLength;
  // The form is placed from the page edge, hence the added kLeft; the header uses the same x
  // values as they are. The rule at 1250 is drawn here at 1375 and meets the header's.
  for (double x : {kFrameLeft, 1250.0, 2344.0, 3490.0, 4583.0, 5729.0, 6823.0, kFrameRight})
    form.line(QLineF(kLeft + x, kColumnsTop, kLeft + x, bottom), kPen);
  form.line(QLineF(kLeft + kFrameLeft, bottom, kLeft + kFrameRight, bottom), kPen);

  // One band serves for every row: body() changes fraccion_ and tasa_ before it prints. The fields
  // capture this, so a copy of the report would still print the values of the object it was copied
  // from.
  detail_ =
      ReportBand(kBandHeight)
          .setWidth(kBandWidth)
          .field(
              QRectF(188, 10, 560, 170), [this](const PrintContext&) { return fraccion_; }, textStyle(8))
          .field(
              QRectF(750, 10, 360, 170), [this](const PrintContext&) { return tasa_; }, textStyle(8));
}

void RepProsec::prepare(report::ReportRun&) {
  // The data layer's messages name this report while it runs.
  callerProcedure_ = context_.procedureName();
  // The former name has to be saved before this call overwrites it; named_ tells closed() that
  // there is one to give back.
  context_.setProcedureName(procedureName());
  named_ = true;
}

void RepProsec::layoutOpened(report::ReportRun& run, const report::DrivingRow& row) {
  run.setCaption(QStringLiteral("Imprimiendo"));
  run.setCancelShown(false);
  company_ = row.fields.value(QStringLiteral("EMPRESA")).toString();
  address_ = report::companyAddressBlock(row.fields);
  statements::SqlFileStatementRunner runner(context_);
  QString description;
  // A failed or empty query leaves the description blank, and the report goes on with a title that
  // lacks it.
  if (auto rows = runner.run(sectorDescriptionStatement(forms_, parameters_.sector)); rows && !rows->empty())
    description = rows->front().value(0);
  title_ = repProsecTitle(parameters_.article, parameters_.sector, description, parameters_.allLines,
                          parameters_.lower, parameters_.upper);
}

void RepProsec::body(report::ReportRun& run, const report::DrivingRow&) {
  statements::SqlFileStatementRunner runner(context_);
  auto rows = runner.run(repProsecStatement(forms_, parameters_.article, parameters_.sector,
                                            parameters_.allLines, parameters_.lower, parameters_.upper));
  if (!rows) {
    run.showMessage(QStringLiteral("Error al tomar fracciones prosec: ") + rows.error().text());
    return;
  }
  run.restartProgress(static_cast<qint64>(rows->size()));
  for (const QStringList& entry : *rows) {
    // The C key asks whether to cancel. Button 0 is "Si"; the default is 1, "No", so accepting the
    // default goes on printing.
    if (const std::optional<int> key = run.takeKey(); key && *key == Qt::Key_C) {
      report::MessageBoxText question;
      question.icon = report::MessageBoxText::Icon::Question;
      question.title = QStringLiteral("ORVEK");
      question.text = QStringLiteral("Esta seguro que quiere cancelar las impresión?");
      question.buttons = QStringList{QStringLiteral("&Si"), QStringLiteral("&No")};
      question.defaultButton = 1;
      if (run.ask(question).button == 0) {
        run.abandon();
        return;
      }
    }
    if (!run.step()) return;
    // The statement's columns are SECTOR, DESCRIPCION, FRACCION and TASATXT, so 2 and 3 are the
    // pair printed.
    fraccion_ = entry.value(2).left(8);
    tasa_ = entry.value(3);
    run.print(detail_);
  }
}

void RepProsec::closed() {
  // Without a prepare() before it, or on a second call, this leaves the context's name alone.
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::measures
