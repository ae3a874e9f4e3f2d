#include "tariff/rep_sinonimos.h"

#include "data/data_context.h"
#include "data/sql_file.h"
#include "kits/report/supplier_identity.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::tariff {

using report::PrintContext;
using report::ReportBand;
using report::textStyle;

RepSinonimos::RepSinonimos(data::DataContext& context, QDate today) : context_(context), today_(today) {
  // Letter paper; the frame of the page form lies 250 in from every edge and the
  // bands 500 in.
  const report::SupplierIdentity& supplier = report::supplierIdentity();
  layout_.form = ReportBand(0)
                     .imageBehind(QRectF(500, 420, 900, 900), supplier.logo)
                     .box(QRectF(250, 250, 8000, 10500), 15);
  ReportBand& header = layout_.header;
  header = ReportBand(1900);
  header.text(QRectF(1000, 0, 3200, 300), supplier.product, textStyle(16, true))
      .text(QRectF(1000, 300, 3200, 200), supplier.brand, textStyle(10, true));
  double y = 520;
  for (const QString& line : supplier.contactLines()) {
    header.text(QRectF(1000, y, 3200, 170), line, textStyle(7));
    y += 170;
  }
  header
      .text(QRectF(4200, 0, 3300, 350), QStringLiteral("Mis Fracciones"),
            textStyle(16, true, Qt::AlignRight | Qt::AlignTop))
      .field(
          QRectF(4200, 420, 3300, 200), [this](const PrintContext&) { return actualDate_; },
          textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
      .text(QRectF(4200, 700, 3300, 200), QStringLiteral("Fecha de última actualización:"),
            textStyle(8, true, Qt::AlignRight | Qt::AlignTop))
      .field(
          QRectF(4200, 900, 3300, 200), [this](const PrintContext&) { return lastActDate_; },
          textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
      .line(QLineF(0, 1400, 7500, 1400), 20)
      .text(QRectF(0, 1500, 1200, 220), QStringLiteral("Fracción"), textStyle(9, true))
      .text(QRectF(1300, 1500, 4300, 220), QStringLiteral("Sinonimo"), textStyle(9, true))
      .text(QRectF(5700, 1500, 1800, 220), QStringLiteral("Parte"), textStyle(9, true))
      .line(QLineF(0, 1760, 7500, 1760), 10);
  layout_.footer = ReportBand(250)
                       .text(QRectF(6000, 0, 800, 200), QStringLiteral("Página"),
                             textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
                       .pageNumber(QRectF(6850, 0, 650, 200), textStyle(8));
  detail_ =
      ReportBand(230)
          .field(
              QRectF(0, 20, 1200, 200), [this](const PrintContext&) { return fraccion_; }, textStyle(8))
          .wrappedField(
              QRectF(1300, 20, 4300, 200), [this](const PrintContext&) { return sinonimo_; }, textStyle(8))
          .wrappedField(
              QRectF(5700, 20, 1800, 200), [this](const PrintContext&) { return parte_; }, textStyle(8));
}

void RepSinonimos::prepare(report::ReportRun& run) {
  // The data layer's messages name this report while it runs.
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
  run.setCaption(QStringLiteral("Procesando Información"));
  data::SqlFile& sql = context_.sqlFile();
  if (!sql.isOpen()) sql.open();
  qint64 total = 0;
  if (!sql.exec(QStringLiteral("SELECT count(*) FROM ") +
                context_.sqlTableName(QStringLiteral("sSinonimosFraccion")))) {
    run.showMessage(QStringLiteral("Error al tomar valores de los sinonimos ") + sql.errorText());
  } else if (sql.tryNext()) {
    total = sql.column(1).trimmed().toLongLong();
  }
  run.setRecordsToProcess(total);
}

void RepSinonimos::layoutOpened(report::ReportRun&, const report::DrivingRow& row) {
  actualDate_ = report::longDate(today_);
  int lastUpdate = row.fields.value(QStringLiteral("FECHAULTIMAACT")).toInt();
  lastActDate_ = lastUpdate > 0 ? report::longDate(platform::dateFromDayNumber(lastUpdate)) : QString();
}

void RepSinonimos::body(report::ReportRun& run, const report::DrivingRow&) {
  data::SqlFile& sql = context_.sqlFile();
  if (!sql.isOpen()) sql.open();
  if (!sql.exec(QStringLiteral("SELECT Fraccion,Sinonimo,Parte FROM ") +
                context_.sqlTableName(QStringLiteral("sSinonimosFraccion")) +
                QStringLiteral(" order by SYSID"))) {
    run.showMessage(QStringLiteral("Error al tomar fracción: ") + sql.errorText());
    return;
  }
  while (sql.tryNext()) {
    fraccion_ = platform::clipped(sql.column(1)).left(8);
    sinonimo_ = platform::clipped(sql.column(2)).left(100);
    parte_ = platform::clipped(sql.column(3)).left(34);
    run.print(detail_);
    if (!run.step()) return;
  }
}

void RepSinonimos::closed() {
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::tariff
