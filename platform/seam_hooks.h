#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the platform layer itself asks the fault seam. Only platform/*.cpp include this;
// tests arm the faults through fault_seam.h.
namespace platform::seam::hooks {

// Counts one File::Read / File::Write call; true when that call is the one to fail.
bool TakeReadFault();
bool TakeWriteFault();
// True while a read or write fault waits for its call (counts nothing).
bool ReadOrWriteFaultArmed();
// How many of count bytes a write may still move before the armed "no space" fault fails it;
// count itself when none is armed. TakeSpace uses them up; SpaceError is the errno to give.
int64_t SpaceFor(int64_t count);
void TakeSpace(int64_t bytes);
int SpaceError();
std::optional<int64_t> MaxFileSize(const std::string& path);
bool RefusesBuffer(int64_t size);
bool RefusesDeletion(const std::string& path);
std::optional<int64_t> FreeSpace(const std::string& path);
std::optional<int64_t> FileSize(const std::string& path);
std::optional<bool> Removable(const std::string& path);
// Called with the path just before a file is opened.
void BeforeOpen(const std::string& path);
// Whether a test ends the process after some operation; Done then ends it when the event is
// the one it waits for.
bool EndArmed();
void Done(const std::string& event);
// Notes a flush or a deletion, when a test records them.
void Record(const std::string& event);

}  // namespace platform::seam::hooks
