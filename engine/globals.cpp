#include "engine/convert.h"

int64_t SplitOffset = 0;
int64_t SplitLength = 0;
int64_t SplitLimit = 0;
bool ExtractOn = false;
bool AppendOn = false;
bool StopRequested = false;
int32_t DiskCount = 0;
