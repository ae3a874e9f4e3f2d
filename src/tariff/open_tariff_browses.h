#pragma once

namespace orvek::tariff {

// Which Mexican tariff browses are open. Each browse holds a token while its
// window is open, so that closing one browse never hides another that is
// still open. Safe to use from any thread.
class OpenTariffBrowse {
 public:
  OpenTariffBrowse();
  ~OpenTariffBrowse();
  OpenTariffBrowse(const OpenTariffBrowse&) = delete;
  OpenTariffBrowse& operator=(const OpenTariffBrowse&) = delete;
};

// True while at least one Mexican tariff browse (the current or the older one) is open.
bool mexicanTariffBrowseOpen();

}  // namespace orvek::tariff
