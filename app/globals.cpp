/*
 * Holds the single definitions of the program-wide objects.
 */
#include "app/globals.h"

Convert TheConvert;
Help TheHelp;
UpdReg TheUpdReg;
