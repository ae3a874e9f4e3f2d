#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvek::data {

// The SQL trace log (DriverTraceLog): each statement that a traced table runs
// is appended to the log file as "[Logging <label>] <statement>" with its bound
// values; the values of secret fields are written as "*****". Safe to share
// between threads.
class SqlTrace {
 public:
  // `excluded`: labels that are never traced (case-insensitive).
  explicit SqlTrace(QString filePath, QStringList excluded = {});

  bool traces(const QString& label) const;
  // `values`: (placeholder, value, secret) in binding order.
  struct Bound {
    QString name;
    QVariant value;
    bool secret = false;
  };
  void write(const QString& label, const QString& statement, const std::vector<Bound>& values);
  const QString& filePath() const { return path_; }

 private:
  QString path_;
  QStringList excluded_;
  std::mutex mutex_;
};

}  // namespace orvek::data
