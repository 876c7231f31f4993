/*
 * Keeps the fault settings that tests choose in file-scope globals and answers the platform
 * layer's questions about them through the hooks namespace. The setters store a countdown, a byte
 * budget or a callback, and Reset returns each one to its off value (0, -1 or empty). Countdowns
 * fire once, when they reach zero. The space budget shrinks as written bytes are taken from it.
 * Every callback hook answers nullopt or false while nothing is set, so the caller goes on with
 * the real OS call.
 */
#include "platform/fault_seam.h"

#include <unistd.h>

#include <utility>

#include "platform/seam_hooks.h"

namespace platform::seam {
namespace {

// Plain globals: the program has one thread.
int readCountdown = 0;
int writeCountdown = 0;
// -1 means no space fault; otherwise these are the bytes that writes and copies may still move
// before SpaceError is reported.
int64_t spaceLeft = -1;
int spaceError = 0;
std::function<std::optional<int64_t>(const std::string&)> maxFileSize;
int64_t bufferLimit = -1;
std::function<bool(const std::string&)> refuseDeletion;
std::function<int64_t(const std::string&)> freeSpace;
std::function<std::optional<int64_t>(const std::string&)> fileSize;
std::function<std::optional<bool>(const std::string&)> removable;
std::function<void(const std::string&)> beforeOpen;
std::vector<std::string>* eventLog = nullptr;
std::function<bool(const std::string&)> endAfter;

// Fires only on the call that brings a positive countdown to zero: set to 3, the third call
// returns true, and every later call finds 0 and returns false.
bool CountDown(int& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace

// A negative n is stored as 0, which switches the fault off just as 0 does.
void FailReadAt(int n) {
  readCountdown = n > 0 ? n : 0;
}
void FailWriteAt(int n) {
  writeCountdown = n > 0 ? n : 0;
}
void FailWritesAfter(int64_t bytes, int error) {
  spaceLeft = bytes;
  spaceError = error;
}
void OverrideMaxFileSize(std::function<std::optional<int64_t>(const std::string& path)> size) {
  maxFileSize = std::move(size);
}
void RefuseBuffersAbove(int64_t bytes) {
  bufferLimit = bytes;
}
void RefuseDeletion(std::function<bool(const std::string& path)> predicate) {
  refuseDeletion = std::move(predicate);
}
void SetFreeSpace(std::function<int64_t(const std::string& path)> space) {
  freeSpace = std::move(space);
}
void OverrideFileSize(std::function<std::optional<int64_t>(const std::string& path)> size) {
  fileSize = std::move(size);
}
void OverrideRemovable(std::function<std::optional<bool>(const std::string& path)> answer) {
  removable = std::move(answer);
}
void BeforeOpen(std::function<void(const std::string& path)> action) {
  beforeOpen = std::move(action);
}
void RecordFlushesAndDeletions(std::vector<std::string>* log) {
  eventLog = log;
}

void EndProcessAfter(std::function<bool(const std::string& event)> when) {
  endAfter = std::move(when);
}

void Reset() {
  readCountdown = 0;
  writeCountdown = 0;
  spaceLeft = -1;
  spaceError = 0;
  maxFileSize = nullptr;
  bufferLimit = -1;
  refuseDeletion = nullptr;
  freeSpace = nullptr;
  fileSize = nullptr;
  removable = nullptr;
  beforeOpen = nullptr;
  eventLog = nullptr;
  endAfter = nullptr;
}

namespace hooks {

bool TakeReadFault() {
  return CountDown(readCountdown);
}
bool TakeWriteFault() {
  return CountDown(writeCountdown);
}
bool ReadOrWriteFaultArmed() {
  return readCountdown > 0 || writeCountdown > 0;
}
// Caps a request at the bytes left: with 100 left, a 4096-byte write is allowed 100; with the
// fault off, the count passes unchanged.
int64_t SpaceFor(int64_t count) {
  if (spaceLeft < 0) return count;
  return count < spaceLeft ? count : spaceLeft;
}
// Subtracts at most what is left, so spaceLeft stops at 0 and never turns negative, which would
// read as switched off.
void TakeSpace(int64_t bytes) {
  if (spaceLeft >= 0) spaceLeft -= bytes < spaceLeft ? bytes : spaceLeft;
}
int SpaceError() {
  return spaceError;
}
std::optional<int64_t> MaxFileSize(const std::string& path) {
  if (!maxFileSize) return std::nullopt;
  return maxFileSize(path);
}
// A limit of -1 refuses nothing; a limit of 0 refuses every buffer larger than 0 bytes.
bool RefusesBuffer(int64_t size) {
  return bufferLimit >= 0 && size > bufferLimit;
}
bool RefusesDeletion(const std::string& path) {
  return refuseDeletion && refuseDeletion(path);
}
std::optional<int64_t> FreeSpace(const std::string& path) {
  if (!freeSpace) return std::nullopt;
  return freeSpace(path);
}
std::optional<int64_t> FileSize(const std::string& path) {
  if (!fileSize) return std::nullopt;
  return fileSize(path);
}
std::optional<bool> Removable(const std::string& path) {
  if (!removable) return std::nullopt;
  return removable(path);
}

void BeforeOpen(const std::string& path) {
  // A copy, so the action may switch itself off.
  if (const auto action = beforeOpen) action(path);
}
bool EndArmed() {
  return static_cast<bool>(endAfter);
}
// _exit skips destructors and atexit handlers, so the process ends with its buffered state lost,
// as in a crash.
void Done(const std::string& event) {
  if (endAfter && endAfter(event)) _exit(kEndedBySeam);
}
void Record(const std::string& event) {
  if (eventLog) eventLog->push_back(event);
}

}  // namespace hooks
}  // namespace platform::seam
