#pragma once
#include "engine/convert.h"
#include "settings/updreg.h"
#include "texts/help.h"

// The program's global objects. They are defined in one file, so they are built in this
// order (the engine, the text table's owner, the settings store) and destroyed in reverse.
extern Convert TheConvert;
extern Help TheHelp;
extern UpdReg TheUpdReg;
