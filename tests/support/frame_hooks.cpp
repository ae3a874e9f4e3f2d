#include "support/frame_hooks.h"

#include "data/data_context.h"
#include "data/dictionary.h"
#include "support/test_database.h"

namespace orvek::test {

shell::MainFrame::Hooks frameHooks(const std::shared_ptr<data::DataContext>& frameContext,
                                   TestDatabase& database, QList<QSqlDatabase>& started) {
  shell::MainFrame::Hooks hooks;
  hooks.contextFor = [&frameContext, &database,
                      &started](bool isStarted) -> std::shared_ptr<data::DataContext> {
    if (!isStarted) return frameContext;
    started << database.open(QStringLiteral("window"));
    return std::make_shared<data::DataContext>(data::orvekDictionary(), started.last());
  };
  return hooks;
}

}  // namespace orvek::test
