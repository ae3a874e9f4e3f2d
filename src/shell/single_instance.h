#pragma once

#include <memory>

#include <QString>

class QLockFile;

namespace orvek::shell {

// Makes sure that only one copy of the program runs for the current user. The
// lock is a file in the user's runtime folder (temporary folder where the
// platform has none) named after `name` followed by "_UEvent"; the lock records
// the owning process, so a copy that crashed or was killed never blocks the next
// start. Held from a successful acquire() until the object goes away.
// Belongs to the start-up thread.
class SingleInstance {
 public:
  // folder: where the lock lives; empty = the user's runtime or temporary folder.
  explicit SingleInstance(const QString& name, const QString& folder = QString());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process now holds the lock; false when another live copy
  // holds it or the lock cannot be created.
  bool acquire();
  bool held() const { return held_; }
  const QString& lockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

// The name the program locks: "Kave@ II.exe".
inline constexpr char kSingleInstanceName[] = "Kave@ II.exe";

}  // namespace orvek::shell
