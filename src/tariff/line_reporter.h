#pragma once

#include <QString>

#include "data/sys_id.h"
#include "kits/report/report_run.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// The tariff-line report (RepFraccion) the frame hands to the tariff browses
// through their TariffWindowContext. GUI thread.
class LineReporter {
 public:
  virtual ~LineReporter() = default;

  // The report of the sFracciones row `sysId`, read on `data`, with `picture`
  // (the picture file the browse shows; empty: none) to the request's
  // destination, over `parent`; returns when the output is done.
  virtual report::ReportOutcome showLineReport(data::DataContext& data, data::SysId sysId,
                                               const QString& picture, const report::ReportRequest& request,
                                               QWidget* parent) const = 0;
};

}  // namespace orvek::tariff
