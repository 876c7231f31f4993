#pragma once
#include <initializer_list>
#include <string>

// The self-uniting batch file of the usual example, as the batch tests and the window tests
// both expect it byte for byte.

// The lines, each ended by CR LF as the Windows command processor wants them.
std::string CrLfLines(std::initializer_list<std::string> lines);

// The English lines before the first series, written at dateTime.
std::string EnglishSelfUnitHeader(const std::string& dateTime);

// The whole English file for movie.avi of 3000000 bytes in three pieces ending in
// .Slivved_, written as SelfUnit.bat at dateTime, that deletes nothing.
std::string MovieSelfUnitExample(const std::string& dateTime);
