#pragma once
// Waiting on the program's windows: their messages are handled while the test waits for what
// they, a player's thread or the window manager do some time later. Inline, so that only the
// window test programs, which link the window layer, take it.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/Application.h"

namespace testsupport {

// Handles the windows' messages until `done` holds or `timeout` has passed; returns `done()`, so
// that what comes true at the last moment still counts. The default is a guard against a hang, a
// minute, so that a loaded machine of two cores passes too.
inline bool ProcessUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    ui::Application::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace testsupport
