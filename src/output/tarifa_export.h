#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QThread>

#include "output/tarifa_statements.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// How an export of the printed tariff ended.
struct TarifaExportOutcome {
  enum class End {
    Written,          // the workbook was saved under its name
    Cancelled,        // stopped by the user: no file
    StatementFailed,  // the rows could not be read: no file
    WriteFailed,      // the workbook could not be written: no file
  };
  End end = End::Cancelled;
  QString detail;  // the driver's text or the reason the file could not be written
  int rows = 0;    // tariff lines written

  // The message for the user and its title; empty text when none is shown (Cancelled).
  QString title() const;
  QString message() const;
};

// Writes the 8-digit lines of `range` to the workbook `file` (an absolute
// path; the name as tarifaWorkbookName gives it): the headings in row 1, a
// line per row from row 2, every value a string cell. The workbook is written
// under a temporary name in the file's folder and renamed only when complete,
// so a failure or a cancel leaves nothing behind. Reads through the context's
// gSQLFile. `progress(written, total)` is called after each line; false
// cancels. Runs on the context's thread.
TarifaExportOutcome writeTarifaWorkbook(data::DataContext& context, const TarifaRange& range,
                                        const QString& file,
                                        const std::function<bool(int written, int total)>& progress = {});

// Runs writeTarifaWorkbook on a thread of its own with its own connection to
// the source context's database. Created and used on the GUI thread, where its
// signals arrive; destroying it cancels a running export and waits for it.
class TarifaExportJob : public QObject {
  Q_OBJECT

 public:
  // `source` must outlive the job.
  TarifaExportJob(const data::DataContext& source, TarifaRange range, QString file,
                  QObject* parent = nullptr);
  ~TarifaExportJob() override;

  void start();
  // Asks the export to stop at the next line.
  void cancel() { cancelled_ = true; }
  bool running() const { return thread_ && thread_->isRunning(); }

 signals:
  void progressed(int written, int total);
  void finished(const orvek::output::TarifaExportOutcome& outcome);

 private:
  const data::DataContext& source_;
  TarifaRange range_;
  QString file_;
  std::atomic<bool> cancelled_{false};
  QThread* thread_ = nullptr;
  static std::atomic<int> serial_;
};

}  // namespace orvek::output
