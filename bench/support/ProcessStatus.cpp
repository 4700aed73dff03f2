/*
 * Reads and resets memory figures through Linux's /proc.
 */
#include "bench/support/ProcessStatus.h"

#include <fstream>

namespace benchsupport {

double StatusBytes(const std::string& field, const std::string& process) {
  std::ifstream status("/proc/" + process + "/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      double kb = 0;
      status >> kb;
      // The kernel gives memory fields in kB, so 2048 becomes 2097152 bytes.
      return kb * 1024;
    }
  }
  return 0;
}

// Writing 5 resets the peak alone.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace benchsupport
