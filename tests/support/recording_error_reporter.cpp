/*
 * Records the messages a test provokes and answers questions from a script, with one mutex
 * guarding both lists. The scoped object swaps this reporter and a counting hook in on
 * construction and hands the saved pair back on destruction.
 */
#include "support/recording_error_reporter.h"

#include <atomic>

namespace orvek::data {

bool RecordingErrorReporter::show(const ShownMessage& message) {
  std::lock_guard g(mutex_);
  shown_.append(message);
  // Only an Asks message uses up an answer. After scriptAnswers({true}), the first Asks returns
  // true and the second false.
  if (message.level != MessageLevel::Asks || answers_.empty()) return false;
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingErrorReporter::scriptAnswers(std::initializer_list<bool> answers) {
  std::lock_guard g(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

QList<ShownMessage> RecordingErrorReporter::messages() const {
  std::lock_guard g(mutex_);
  return shown_;
}

QList<int> RecordingErrorReporter::numbers() const {
  std::lock_guard g(mutex_);
  QList<int> out;
  for (const ShownMessage& m : shown_) out.append(m.number);
  return out;
}

void RecordingErrorReporter::clear() {
  std::lock_guard g(mutex_);
  shown_.clear();
  answers_.clear();
}

ScopedRecordingReporter::ScopedRecordingReporter()
    : reporter_(std::make_shared<RecordingErrorReporter>()), ends_(std::make_shared<std::atomic<int>>(0)) {
  previous_ = setErrorReporter(reporter_);
  // The hook holds its own share of the counter instead of this object, so a copy that outlives
  // the scope still counts into valid memory.
  auto ends = ends_;
  previousHook_ = setProgramEndHook([ends](const ShownMessage&) { ends->fetch_add(1); });
}

ScopedRecordingReporter::~ScopedRecordingReporter() {
  setErrorReporter(previous_);
  setProgramEndHook(previousHook_);
}

int ScopedRecordingReporter::programEnds() const { return ends_->load(); }

}  // namespace orvek::data
