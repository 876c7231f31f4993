/*
 * Defines the process exit code, which starts at zero.
 */
#include "common/globals.h"

int8_t RunResult = 0;
