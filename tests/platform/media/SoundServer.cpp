/*
 * Forks a pulseaudio child with its own home and runtime folder, points PULSE_SERVER at its socket
 * and polls that socket until a connection succeeds. The destructor ends the child and puts the
 * earlier PULSE_SERVER back. Both sides derive the socket path from the same folder string, before
 * the fork.
 */
#include "tests/platform/media/SoundServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace mediatest {
namespace {

bool Answers(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed struct and the one byte held back keep the path terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

}  // namespace

SoundServer::SoundServer(const std::string& folder, int rate) {
  const std::string socketPath = folder + "native";
  pid_ = fork();
  if (pid_ == 0) {
    // The server ends with the test, even when the test is killed and cannot stop it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("HOME", folder.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", folder.c_str(), 1);
    const std::string null = "module-null-sink sink_name=bench rate=" + std::to_string(rate);
    const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath;
    execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
           "--log-level=error", "-L", null.c_str(), "-L", native.c_str(), static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  if (const char* old = std::getenv("PULSE_SERVER")) {
    oldServer_ = old;
    hadServer_ = true;
  }
  setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  for (int tries = 0; !Answers(socketPath); ++tries) {
    // Gives up after 500 pauses of 10 ms, about 5 seconds, or at once when the child has already
    // exited.
    if (tries == 500 || waitpid(pid_, nullptr, WNOHANG) == pid_) throw std::runtime_error("no sound server");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void SoundServer::Freeze() { kill(pid_, SIGSTOP); }
void SoundServer::Thaw() { kill(pid_, SIGCONT); }

SoundServer::~SoundServer() {
  // A stopped process does not act on SIGTERM until it is continued, so without this the waitpid
  // below could block forever.
  Thaw();
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  // The flag tells an unset variable from one that was set but empty.
  if (hadServer_)
    setenv("PULSE_SERVER", oldServer_.c_str(), 1);
  else
    unsetenv("PULSE_SERVER");
}

}  // namespace mediatest
