#pragma once
// Ctrl+C and SIGTERM end a subcommand through the same stop the window's Stop button gives,
// so every run cleans up after itself the way a stopped transfer does.

// Catches SIGINT and SIGTERM (without restarting interrupted reads) and ignores SIGPIPE, so a
// reader that closes the pipe shows as a failed write.
void CatchInterrupts();
// The signal that asked to stop, 0 when none did.
int InterruptSignal();
// The exit code for the signal that stopped the run: 130 for SIGINT, 128 + its number else.
int InterruptExitCode();
