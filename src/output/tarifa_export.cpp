/*
 * Exports the tariff's lines to a workbook, either directly or on a worker thread.
 * writeTarifaWorkbook looks for the SUB column, counts the rows through the shared SqlFile, then
 * reads them with a query of its own and writes each one as it arrives; the file gets its name
 * only at the end. TarifaExportJob runs this on a separate context, with the atomic cancelled_ as
 * the one signal going into the worker and progress and outcome coming back as Qt signals.
 */
#include "output/tarifa_export.h"

#include <algorithm>

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/sql_exec.h"
#include "data/sql_file.h"
#include "output/excel_automation.h"

namespace orvek::output {

using End = TarifaExportOutcome::End;

// Shared by all jobs, so that no two exports in the process use the same connection name.
std::atomic<int> TarifaExportJob::serial_{0};

QString TarifaExportOutcome::title() const {
  return end == End::Written ? QStringLiteral("ORVEK ") : QStringLiteral("Sistema");
}

QString TarifaExportOutcome::message() const {
  switch (end) {
    case End::Written:
      return QStringLiteral("Documento realizado existosamente. ");
    case End::StatementFailed:
      return QString::fromUtf8("Error al tomar fracción: ") + detail;
    case End::WriteFailed:
      return QStringLiteral("No se pudo generar el archivo de Excel: ") + detail;
    case End::Cancelled:
      break;
  }
  return {};
}

TarifaExportOutcome writeTarifaWorkbook(data::DataContext& context, const TarifaRange& range,
                                        const QString& file,
                                        const std::function<bool(int written, int total)>& progress) {
  TarifaExportOutcome outcome;
  auto fail = [&outcome](End end, const QString& detail) {
    outcome.end = end;
    outcome.detail = detail;
    return outcome;
  };
  // The result has two layers: !withSub means that the lookup itself failed, while *withSub tells
  // whether the column exists.
  const auto withSub = data::hasColumn(context, QStringLiteral("sFracciones"), QStringLiteral("SUB"));
  if (!withSub) return fail(End::StatementFailed, withSub.error().detail);

  data::SqlFile& sql = context.sqlFile();
  if (!sql.isOpen() && !sql.open()) return fail(End::StatementFailed, QStringLiteral("File Not Open (37)"));
  const data::SqlForms forms = data::SqlForms::forContext(context);
  // The count sizes the progress; the rows are then read one at a time and
  // written as they come, so that neither the reading nor the workbook (in
  // constant-memory mode) holds more than a row.
  const data::Statement count = tarifaExportCountStatement(forms, range);
  if (!sql.exec(count.text, count.binds)) return fail(End::StatementFailed, sql.errorText());
  int total = sql.tryNext() ? sql.column(1).trimmed().toInt() : 0;
  const data::Statement statement = tarifaExportStatement(forms, range, *withSub);
  QSqlQuery query = data::newQuery(context);
  // Reads the query's error at the time of the call, so it serves prepare, exec and the end of the
  // reading alike. The context's own text stands in when the driver gives none.
  auto refused = [&]() {
    const QSqlError e = query.lastError();
    const QString text = data::driverMessage(e);
    return fail(End::StatementFailed, text.isEmpty() ? context.failureText(e) : text);
  };
  if (!query.prepare(statement.text)) return refused();
  for (const auto& [name, value] : statement.binds) query.bindValue(name, value);
  if (!query.exec()) return refused();

  ExcelAutomation excel;
  if (Status s = excel.WorkbooksAdd(QFileInfo(file).absolutePath()); !s)
    return fail(End::WriteFailed, s.error().text());
  const QStringList headings = tarifaExportHeadings();
  for (int c = 0; c < headings.size(); ++c) {
    const QString cell = QChar(u'A' + c) + QStringLiteral("1");
    if (Status s = excel.SetCellText(cell, headings[c]); !s) return fail(End::WriteFailed, s.error().text());
  }
  // The columns as the pass-through table holds them: each cut to its width.
  const data::TableDef& columns = sql.def();
  // Seven is the six report columns plus SUB at index 6. Without SUB the query has no such column,
  // and tarifaExportCells leaves that entry unused.
  const int width = std::min(7, static_cast<int>(columns.fields.size()));
  int written = 0;
  QStringList row;
  while (query.next()) {
    row.clear();
    for (int c = 0; c < width; ++c) {
      QString text = data::passThroughText(query.value(c));
      const int size = columns.fields[static_cast<size_t>(c)].size;
      if (size > 0 && text.size() > size) text.truncate(size);
      row << std::move(text);
    }
    const auto cells = tarifaExportCells(row, *withSub);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      // Row 1 holds the headings, so the first line (written = 0) goes to row 2; columns count
      // from 1.
      if (Status s = excel.SetCellText(written + 2, c + 1, cells[static_cast<size_t>(c)]); !s)
        return fail(End::WriteFailed, s.error().text());
    }
    ++written;
    // Lines added since the count lengthen the run.
    total = std::max(total, written);
    if (progress && !progress(written, total)) return fail(End::Cancelled, {});
  }
  // next() returns false both after the last row and on a read error. Without this check a broken
  // read would be saved as a complete workbook.
  if (query.lastError().isValid()) return refused();
  if (Status s = excel.SaveAs(file); !s) return fail(End::WriteFailed, s.error().text());
  excel.CloseActiveWindow(1);
  outcome.end = End::Written;
  outcome.rows = written;
  return outcome;
}

TarifaExportJob::TarifaExportJob(const data::DataContext& source, TarifaRange range, QString file,
                                 QObject* parent)
    : QObject(parent), source_(source), range_(std::move(range)), file_(std::move(file)) {}

// The worker uses this object's members, so it has to finish before they are destroyed. The wait
// lasts until the export next checks the flag or ends.
TarifaExportJob::~TarifaExportJob() {
  if (thread_) {
    cancelled_ = true;
    thread_->wait();
    delete thread_;
  }
}

void TarifaExportJob::start() {
  if (running()) return;
  cancelled_ = false;
  const QString name =
      QStringLiteral("%1_tarifa_excel_%2").arg(source_.connectionName()).arg(serial_.fetch_add(1));
  // The previous run's thread has finished by now, as running() was false; on the first run the
  // pointer is null.
  delete thread_;
  thread_ = QThread::create([this, name] {
    TarifaExportOutcome outcome;
    {
      // The inner block lets the worker's context go before the outcome is posted.
      auto context = source_.forThread(name);
      if (!context) {
        outcome.end = End::StatementFailed;
        outcome.detail = context.error().text();
      } else {
        int shown = -1;
        outcome = writeTarifaWorkbook(**context, range_, file_, [this, &shown](int written, int total) {
          // Some hundred redraws at most, and the last line.
          const int step = qMax(1, total / 200);
          // With 10000 lines the step is 50, and because shown starts at -1 the signals come at
          // 49, 99, 149 and so on. Below 400 lines the step is 1 and every line is signalled.
          if (written == total || written - shown >= step) {
            shown = written;
            emit progressed(written, total);
          }
          return !cancelled_.load();
        });
      }
    }
    // Queued to the job's own thread, so that finished is emitted there and not in the worker; the
    // outcome travels as a copy.
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
  });
  thread_->start();
}

}  // namespace orvek::output
