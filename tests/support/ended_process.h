#pragma once
// A process id that is free: its process has ended and been reaped.
#include <sys/types.h>

pid_t EndedProcess();
