/*
 * Returns the id of a child that has already exited and been reaped.
 */
#include "support/ended_process.h"

#include <sys/wait.h>
#include <unistd.h>

pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}
