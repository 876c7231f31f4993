/*
 * Holds the engine's stop-request flag, false at start.
 */
#include "engine/convert.h"

bool StopRequested = false;
