#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include <QList>

#include "data/messages.h"

namespace orvek::data {

// An ErrorReporter for tests: keeps every message shown and answers Asks
// messages from a script of Yes/No answers (No once the script is used up).
// Safe to share between threads.
class RecordingErrorReporter : public ErrorReporter {
 public:
  bool show(const ShownMessage& message) override;

  void scriptAnswers(std::initializer_list<bool> answers);
  QList<ShownMessage> messages() const;
  QList<int> numbers() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  QList<ShownMessage> shown_;
  std::deque<bool> answers_;
};

// Installs a RecordingErrorReporter and a program-end hook that only counts,
// and restores the previous ones when it goes out of scope.
class ScopedRecordingReporter {
 public:
  ScopedRecordingReporter();
  ~ScopedRecordingReporter();
  ScopedRecordingReporter(const ScopedRecordingReporter&) = delete;
  ScopedRecordingReporter& operator=(const ScopedRecordingReporter&) = delete;

  RecordingErrorReporter& reporter() { return *reporter_; }
  int programEnds() const;

 private:
  std::shared_ptr<RecordingErrorReporter> reporter_;
  std::shared_ptr<ErrorReporter> previous_;
  ProgramEndHook previousHook_;
  std::shared_ptr<std::atomic<int>> ends_;
};

}  // namespace orvek::data
