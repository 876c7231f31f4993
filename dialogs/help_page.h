#pragma once
#include <string>

// The work of the Help menu's "How To Use It": opens index.htm from the start folder when it
// can be read there, else the copy installed with the program, else the page on the maker's
// web site. The start folder is given a trailing '/' once, and keeps it.
void OpenHelpPage(std::string& startFolder);

// The folder the help page is installed in, next to the program's own folder
// (<prefix>/bin/slivver -> <prefix>/share/slivver/), ending with '/'.
std::string InstalledHelpFolder();
