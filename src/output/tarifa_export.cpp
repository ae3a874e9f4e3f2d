#include "output/tarifa_export.h"

#include <QFileInfo>

#include "data/data_context.h"
#include "data/sql_exec.h"
#include "data/sql_file.h"
#include "output/excel_automation.h"

namespace orvek::output {

using End = TarifaExportOutcome::End;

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
  const auto withSub = data::hasColumn(context, QStringLiteral("sFracciones"), QStringLiteral("SUB"));
  if (!withSub) return fail(End::StatementFailed, withSub.error().detail);

  data::SqlFile& sql = context.sqlFile();
  if (!sql.isOpen() && !sql.open()) return fail(End::StatementFailed, QStringLiteral("File Not Open (37)"));
  const data::Statement statement =
      tarifaExportStatement(data::SqlForms::forContext(context), range, *withSub);
  if (!sql.exec(statement.text, statement.binds)) return fail(End::StatementFailed, sql.errorText());
  // The pass-through table has read the whole result; the lines are counted
  // for the progress before the first is written.
  std::vector<QStringList> rows;
  while (sql.tryNext()) {
    QStringList row;
    for (int c = 1; c <= 7; ++c) row << sql.column(c);
    rows.push_back(std::move(row));
  }

  ExcelAutomation excel;
  if (Status s = excel.WorkbooksAdd(QFileInfo(file).absolutePath()); !s)
    return fail(End::WriteFailed, s.error().text());
  const QStringList headings = tarifaExportHeadings();
  for (int c = 0; c < headings.size(); ++c) {
    const QString cell = QChar(u'A' + c) + QStringLiteral("1");
    if (Status s = excel.SetCellText(cell, headings[c]); !s) return fail(End::WriteFailed, s.error().text());
  }
  const int total = static_cast<int>(rows.size());
  for (int r = 0; r < total; ++r) {
    const auto cells = tarifaExportCells(rows[static_cast<size_t>(r)], *withSub);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      if (Status s = excel.SetCellText(r + 2, c + 1, cells[static_cast<size_t>(c)]); !s)
        return fail(End::WriteFailed, s.error().text());
    }
    if (progress && !progress(r + 1, total)) return fail(End::Cancelled, {});
  }
  if (Status s = excel.SaveAs(file); !s) return fail(End::WriteFailed, s.error().text());
  excel.CloseActiveWindow(1);
  outcome.end = End::Written;
  outcome.rows = total;
  return outcome;
}

TarifaExportJob::TarifaExportJob(const data::DataContext& source, TarifaRange range, QString file,
                                 QObject* parent)
    : QObject(parent), source_(source), range_(std::move(range)), file_(std::move(file)) {}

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
  delete thread_;
  thread_ = QThread::create([this, name] {
    TarifaExportOutcome outcome;
    {
      auto context = source_.forThread(name);
      if (!context) {
        outcome.end = End::StatementFailed;
        outcome.detail = context.error().text();
      } else {
        int shown = -1;
        outcome = writeTarifaWorkbook(**context, range_, file_, [this, &shown](int written, int total) {
          // Some hundred redraws at most, and the last line.
          const int step = qMax(1, total / 200);
          if (written == total || written - shown >= step) {
            shown = written;
            emit progressed(written, total);
          }
          return !cancelled_.load();
        });
      }
    }
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
  });
  thread_->start();
}

}  // namespace orvek::output
