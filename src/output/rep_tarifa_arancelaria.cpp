/*
 * Prints the tariff as a paged list whose rows come from a statement that body runs itself, not
 * from the driving row. The constructor lays out the page once with callbacks that read members at
 * drawing time, so those members are filled later: the dates in layoutOpened, the row values in
 * body before each print. prepare and body use the context's one shared SqlFile in turn, first for
 * the count and then for the rows. closed gives back the procedure name that prepare replaced.
 */
#include "output/rep_tarifa_arancelaria.h"

#include "data/data_context.h"
#include "data/sql_file.h"
#include "kits/report/supplier_identity.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::output {

namespace {

const QString kStatementError = QString::fromUtf8("Error al tomar fracción: ");

// Left edge and width of the six columns (layout units, band coordinates).
struct Column {
  double left;
  double width;
  const char* title;
};
// The order must match the column order of the report statement, because one index picks both the
// column here and the value in fields_. The last column ends at 6850 + 650 = 7500, the right end
// of the header's rules.
constexpr Column kColumns[] = {{0, 1000, "FRACCION"}, {1050, 3900, "DESCRIPCION"}, {5000, 500, "UM"},
                               {5550, 700, "IMPO"},   {6300, 500, "EXPO"},         {6850, 650, "DOF"}};

}  // namespace

// The callbacks set up here capture this, so the report must stay at the same address for as long
// as its layout is in use.
RepTarifaArancelaria::RepTarifaArancelaria(data::DataContext& context, TarifaRange range, QDate today)
    : context_(context), range_(std::move(range)), today_(today) {
  const report::SupplierIdentity& supplier = report::supplierIdentity();
  // Letter paper: the logo behind the page, the frame 250 in from every edge.
  layout_.form = report::ReportBand(0)
                     .imageBehind(QRectF(2250, 3500, 4000, 4000), supplier.logo)
                     .box(QRectF(250, 250, 8000, 10500), 15);
  report::ReportBand& header = layout_.header;
  header = report::ReportBand(2000);
  header.text(QRectF(0, 0, 3000, 300), supplier.product, report::textStyle(16, true))
      .text(QRectF(0, 300, 3000, 200), supplier.brand, report::textStyle(10, true));
  double y = 520;
  // At most three address and three telephone lines are taken: six lines of 150 starting at 520
  // end at 1420, just above the rule at 1500.
  for (const QString& line : supplier.addressLines.mid(0, 3) + supplier.telephoneLines.mid(0, 3)) {
    header.text(QRectF(0, y, 3200, 150), line, report::textStyle(7));
    y += 150;
  }
  header
      .text(QRectF(3300, 0, 4200, 350), QStringLiteral("Tarifa Arancelaria Mexicana"),
            report::textStyle(16, true, Qt::AlignRight | Qt::AlignTop))
      .field(
          QRectF(3300, 420, 4200, 200), [this](const report::PrintContext&) { return actualDate_; },
          report::textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
      .text(QRectF(3300, 700, 4200, 200), QString::fromUtf8("Fecha de última actualización:"),
            report::textStyle(8, true, Qt::AlignRight | Qt::AlignTop))
      .field(
          QRectF(3300, 900, 4200, 200), [this](const report::PrintContext&) { return lastActDate_; },
          report::textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
      .line(QLineF(0, 1500, 7500, 1500), 20);
  for (const Column& c : kColumns)
    header.text(QRectF(c.left, 1600, c.width, 220), QString::fromLatin1(c.title), report::textStyle(8, true));
  header.line(QLineF(0, 1860, 7500, 1860), 10);
  layout_.footer = report::ReportBand(250)
                       .text(QRectF(6000, 0, 800, 200), QString::fromUtf8("Página"),
                             report::textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
                       .pageNumber(QRectF(6850, 0, 650, 200), report::textStyle(8));
  detail_ = report::ReportBand(190);
  for (int i = 0; i < 6; ++i) {
    const Column& c = kColumns[i];
    // The index is captured by value and fields_ is read only when the callback runs, so a single
    // detail_ band serves every row.
    auto value = [this, i](const report::PrintContext&) { return fields_[i]; };
    if (i == 1)
      detail_.wrappedField(QRectF(c.left, 10, c.width, 170), value, report::textStyle(7));
    else
      detail_.field(QRectF(c.left, 10, c.width, 170), value, report::textStyle(7));
  }
}

void RepTarifaArancelaria::prepare(report::ReportRun& run) {
  // The data layer's messages name this report while it runs.
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
  data::SqlFile& sql = context_.sqlFile();
  if (!sql.isOpen()) sql.open();
  // Uses the same range as the rows in body, so that the steps add up to this total. If the count
  // fails, the message is shown and the total stays 0.
  const data::Statement count = tarifaCountStatement(data::SqlForms::forContext(context_), range_);
  qint64 total = 0;
  if (!sql.exec(count.text, count.binds)) {
    run.showMessage(kStatementError + sql.errorText());
  } else if (sql.tryNext()) {
    total = sql.column(1).trimmed().toLongLong();
  }
  run.setRecordsToProcess(total);
}

void RepTarifaArancelaria::layoutOpened(report::ReportRun&, const report::DrivingRow& row) {
  actualDate_ = report::longDate(today_);
  // A day number of zero or less means no date, and the field is left blank.
  const int lastUpdate = row.fields.value(QStringLiteral("FECHAULTIMAACT")).toInt();
  lastActDate_ = lastUpdate > 0 ? report::longDate(platform::dateFromDayNumber(lastUpdate)) : QString();
}

void RepTarifaArancelaria::body(report::ReportRun& run, const report::DrivingRow&) {
  data::SqlFile& sql = context_.sqlFile();
  if (!sql.isOpen()) sql.open();
  const data::Statement rows = tarifaReportStatement(data::SqlForms::forContext(context_), range_);
  if (!sql.exec(rows.text, rows.binds)) {
    run.showMessage(kStatementError + sql.errorText());
    return;
  }
  while (sql.tryNext()) {
    // SqlFile columns count from 1 and fields_ from 0. The values must be in place before print,
    // which reads them through the callbacks.
    for (int i = 0; i < 6; ++i) fields_[i] = platform::clipped(sql.column(i + 1));
    run.print(detail_);
    if (!run.step()) return;
  }
}

void RepTarifaArancelaria::closed() {
  // The flag keeps a call without a preceding prepare, or a second call, from overwriting the
  // context's name with a stale one.
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::output
