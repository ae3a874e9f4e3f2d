#pragma once

#include <functional>

#include <QChar>
#include <QString>

#include "output/interfaces/interface_layouts.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The run of one interface layout: the count, the main statement streamed row
// by row, the child rows of the range read once, each row's lines handed to the
// sink. Range bounds travel as bound values. Runs on the thread of `context`
// (a worker's own context); the callbacks are called on that thread.
namespace orvek::output::interfaces {

enum class InterfaceLayout { Interfaz1, Interfaz2, Interfaz3, Innova, Interfaz5, UsGeneral, UsInnova };

struct InterfaceRequest {
  InterfaceLayout layout = InterfaceLayout::Interfaz1;
  QChar separator = u'|';
  // The range of the layout's side (Mexican or US); `all` ignores it.
  bool all = true;
  QString from, to;
  Interfaz13Options interfaz13;
  Interfaz2Options interfaz2;
  InnovaOptions innova;
  Interfaz5Options interfaz5;
};

struct InterfaceCallbacks {
  // The count of the layout (sizes the progress only; 0 when refused).
  std::function<void(qint64 total)> started;
  // Main rows done so far.
  std::function<void(qint64 position)> progress;
  // Polled once per main row; true stops the run.
  std::function<bool()> cancelled;
};

using LineSink = std::function<Status(const QString& line)>;

struct InterfaceOutcome {
  bool cancelled = false;
  qint64 rows = 0;   // main rows read
  qint64 lines = 0;  // lines handed to the sink
};

// An Error carries the driver's text of a refused statement or the sink's
// failure; the run stops at the first one.
Result<InterfaceOutcome> runInterface(data::DataContext& context, const InterfaceRequest& request,
                                      const LineSink& sink, const InterfaceCallbacks& callbacks = {});

}  // namespace orvek::output::interfaces
