#pragma once

#include <functional>

#include <QDate>
#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::shell {

// The frame's work on the database and the working folder, apart from its
// window: work folders and temporary files, the one configuration row, the INI
// mirrors, the access log and the self-update work tables. Uses the frame's
// data context; belongs to the GUI thread.
class FrameSession {
 public:
  struct Hooks {
    // A message box without title (the driver's error texts) or with one ("Sistema").
    std::function<void(const QString& title, const QString& text)> inform;
    // The protected form of a secret written into an INI file.
    std::function<Result<QString>(const QString&)> protect;
    // Today's date and the time of day as a clock value; replaceable in tests.
    std::function<QDate()> today;
    std::function<int()> clock;
  };

  FrameSession(data::DataContext& context, QString workingFolder, Hooks hooks);
  ~FrameSession();

  // Creates the work folders (with missing parents) and empties "temp.txt" and
  // "temp.csv", pointing the context's text-file tables at them.
  void prepareWorkFolders();
  // Opens the frame's tables; false after the data layer's message.
  bool openTables();
  void closeTables();
  // Adds the configuration row when the table is empty; reads it.
  Status ensureConfigurationRow();
  int lastUpdateDay() const { return lastUpdateDay_; }
  int lastConsecutive() const { return lastConsecutive_; }
  // The update window closed: the configuration row's last update as it now
  // stands. A moved date is written to "Orvek.ini" [ACTUALIZACION]
  // fecha_actualizacion at once, where "Acerca de" reads it; an error says why
  // that write failed (the date is kept in any case).
  Status setLastUpdate(int dayNumber, int consecutive);
  // "Orvek.ini" [VERSION] and "Actualizar.ini" [Orvek].
  Status writeVersionIni(const QString& fileVersion);
  // "VivuZaz.ini" [Orvek] and "Orvek.ini" [ACTUALIZACION], from the configuration row.
  Status writeUpdateIni();
  // The access row "ABIERTO": max+1, retried when another computer took the
  // number meanwhile. A failure is shown and returned: the program must end.
  Result<int> openAccessRow(const QString& hostName, const QString& ipAddress);
  int accessNumber() const { return accessNumber_; }
  // Empties the two self-update work tables when either holds a row.
  void emptyUpdateWorkTables();
  // The old unique constraint of the synonyms; its failure is expected and ignored.
  void dropOldSynonymConstraint();
  // Window-open handling: a blank connection type becomes "Local". Returns the type.
  QString settleConnectionType();
  // True when no update files are pending, so the start-up update check runs.
  bool updateCheckDue();
  // Closes the access row: end date, end time and "CERRADO". Messages on failure.
  void closeAccessRow();

 private:
  QString path(const QString& name) const;
  void say(const QString& title, const QString& text) const;
  // The rows of an open table; a failure is shown and counts as none.
  qint64 rowsOf(const QString& label);

  data::DataContext& ctx_;
  QString folder_;
  Hooks hooks_;
  int lastUpdateDay_ = 0;
  int lastConsecutive_ = 0;
  int accessNumber_ = 0;
  bool tablesOpen_ = false;
};

// The frame's tables, opened with their related tables at start and closed at the end.
const QStringList& frameTables();

}  // namespace orvek::shell
