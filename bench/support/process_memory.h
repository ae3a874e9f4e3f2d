#pragma once

#include <fstream>
#include <string>

namespace orvek::bench {

// Resident memory of the process in kB ("VmRSS") or its peak since the last
// resetPeak() ("VmHWM").
inline long memoryKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size() + 1));
  return 0;
}

// Starts a new peak: "VmHWM" reads the resident memory from here on.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace orvek::bench
