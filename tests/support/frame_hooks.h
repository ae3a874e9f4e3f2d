#pragma once

#include <memory>

#include <QList>
#include <QSqlDatabase>

#include "shell/ui/main_frame.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::test {

class TestDatabase;

// Hooks of a frame under test, as the program gives out data contexts: a
// window the frame calls works on `frameContext` (read when it is called); a
// window it starts gets a data context of its own over a new connection to
// `database`, which is appended to `started` (its size tells how many were
// started). The three must outlive the frame. GUI thread.
shell::MainFrame::Hooks frameHooks(const std::shared_ptr<data::DataContext>& frameContext,
                                   TestDatabase& database, QList<QSqlDatabase>& started);

}  // namespace orvek::test
