/*
 * Appends one line per statement to the log file, opening and closing the file for each line.
 */
#include "data/sql_trace.h"

#include <QDateTime>
#include <QTextStream>

namespace orvek::data {

SqlTrace::SqlTrace(QString filePath, QStringList excluded)
    : path_(std::move(filePath)), excluded_(std::move(excluded)) {}

bool SqlTrace::traces(const QString& label) const { return !excluded_.contains(label, Qt::CaseInsensitive); }

void SqlTrace::write(const QString& label, const QString& statement, const std::vector<Bound>& values) {
  QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  line += QStringLiteral(" [Logging %1] ").arg(label);
  line += statement;
  for (size_t i = 0; i < values.size(); ++i) {
    const Bound& b = values[i];
    line += i == 0 ? QStringLiteral(" | ") : QStringLiteral(", ");
    // A value without a name is shown by its position, counted from 1: "2='x'".
    line += b.name.isEmpty() ? QString::number(i + 1) : b.name;
    line += QLatin1Char('=');
    if (b.secret)
      line += QStringLiteral("*****");
    else if (b.value.isNull())
      line += QStringLiteral("NULL");
    else
      line += QLatin1Char('\'') + b.value.toString() + QLatin1Char('\'');
  }
  line += QStringLiteral("\r\n");
  // The line is complete by now, so the lock covers only the append and keeps lines of different
  // threads apart. When the file cannot be opened, the line is dropped and the caller is not told.
  std::lock_guard g(mutex_);
  QFile f(path_);
  if (f.open(QIODevice::Append)) f.write(line.toUtf8());
}

}  // namespace orvek::data
