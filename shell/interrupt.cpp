#include "shell/interrupt.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

void Catch(int signal) {
  caught = signal;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = Catch;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that waits on a pipe returns, so the stop is taken at once.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int InterruptSignal() {
  return caught;
}

int InterruptExitCode() {
  return 128 + (caught == 0 ? SIGINT : static_cast<int>(caught));
}
