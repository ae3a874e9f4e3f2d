/*
 * Counts live tokens in one atomic shared by the process; a browse is open while it exceeds zero.
 */
#include "tariff/open_tariff_browses.h"

#include <atomic>

namespace orvek::tariff {

namespace {
std::atomic<int> openCount{0};
}

OpenTariffBrowse::OpenTariffBrowse() { openCount.fetch_add(1); }
OpenTariffBrowse::~OpenTariffBrowse() { openCount.fetch_sub(1); }

bool mexicanTariffBrowseOpen() { return openCount.load() > 0; }

}  // namespace orvek::tariff
