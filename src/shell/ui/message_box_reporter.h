#pragma once

#include "data/messages.h"

namespace orvek::shell {

// The program's error reporter: shows the data layer's numbered messages in
// message boxes titled with the message's title (Asks as a Yes/No question).
// Any thread may call it; a message from a worker thread is shown by the GUI
// thread while the worker waits for the answer.
class MessageBoxReporter : public data::ErrorReporter {
 public:
  bool show(const data::ShownMessage& message) override;
};

}  // namespace orvek::shell
