#pragma once
// Reads the system's font configuration on a thread of its own while the toolkit starts. The
// first text the window measures needs it, and reading it (dozens of configuration files and
// the font caches) takes about as long as the toolkit's own start, so the two overlap instead
// of following each other. Should the window ask before the reading is done, fontconfig reads
// the configuration for it as it would have anyway.
#include <thread>

namespace ui::detail {

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

 private:
  std::thread reader_;
};

}  // namespace ui::detail
