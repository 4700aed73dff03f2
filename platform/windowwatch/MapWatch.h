#pragma once
// Watches the X display that DISPLAY names for the first window of a process to be mapped, as
// the start-up benchmark times it: a poll every millisecond, since a tool that forks for each
// look is too slow for figures of tens of milliseconds.

namespace windowwatch {

class MapWatch {
 public:
  // Raises std::runtime_error when the display cannot be opened.
  MapWatch();
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // True once a top-level window of process `pid` (its _NET_WM_PID), or a window that a window
  // manager's frame holds, is viewable; false after `timeoutSeconds`.
  bool WaitMapped(int pid, double timeoutSeconds);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace windowwatch
