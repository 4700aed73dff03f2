#pragma once
// Bounds a call that must not wait: after `seconds` an alarm interrupts whatever system call
// the thread is blocked in (the handler is installed without restarting calls), so that a
// regression shows as a failed test rather than a hung one.
#include <signal.h>
#include <unistd.h>

namespace hostile {

class Deadline {
 public:
  explicit Deadline(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previous_);
    alarm(seconds);
  }
  ~Deadline() {
    alarm(0);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace hostile
