/*
 * Carries out the host's operations on the maps and sets of MemoryPlatform. File operations find
 * their handle in open, add a log entry and then ask Fails whether the fault plan strikes, so a
 * refused write or read is still logged but moves no data. A replacement is written under a side
 * name until Commit moves it over its target or Close drops it. Attribute and date queries bypass
 * the fault plan and take no operation number.
 */
#include "memory_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace zorbelin::testing {

// Sets e only when it returns true, so callers read e only then. With failAt 3, the third check
// fails and the fourth passes unless failAfterToo is set; with failAt 0 nothing fails, yet
// operations still counts.
bool MemoryPlatform::Fails(DosError& e) {
  ++operations;
  if (failAt > 0 && (operations == failAt || (failAfterToo && operations > failAt))) {
    e = failCode;
    failed = true;
    log.push_back("fail " + std::to_string(failCode));
    return true;
  }
  return false;
}

// Looks up only the part before the last slash: "a/b/C" needs "a/b" in directories, and "a" is not
// checked. A name without a slash passes.
DosError MemoryPlatform::CheckName(const std::string& name) const {
  const auto slash = name.rfind('/');
  if (slash != std::string::npos && !directories.count(name.substr(0, slash))) return kPathNotFound;
  return kNoError;
}

DosError MemoryPlatform::ConsoleClear() {
  DosError e;
  if (Fails(e)) return e;
  ++consoleClears;
  return kNoError;
}

DosError MemoryPlatform::ConsoleWrite(const unsigned char* bytes, std::size_t count) {
  DosError e;
  if (Fails(e)) return e;
  console.append(reinterpret_cast<const char*>(bytes), count);
  // Counted only on success, so breakAfterConsoleWrites measures writes that got through.
  ++consoleWrites;
  return kNoError;
}

DosError MemoryPlatform::OpenRead(const char* name, uint8_t mode, FileHandle& handle) {
  log.push_back(std::string("open ") + name + " " + std::to_string(mode));
  DosError e;
  if (Fails(e)) return e;
  if (DosError bad = CheckName(name)) return bad;
  if (directories.count(name)) return kAccessDenied;
  if (!files.count(name)) return kFileNotFound;
  handle = next++;
  open[handle] = {name, false, "", false};
  // Close does not take the name out again, so CreateReplacement keeps refusing it after the
  // handle is gone.
  read.insert(name);
  return kNoError;
}

DosError MemoryPlatform::OpenForWriting(const std::string& name, FileHandle& handle) {
  log.push_back("create " + name);
  DosError e;
  if (Fails(e)) return e;
  if (DosError bad = CheckName(name)) return bad;
  if (directories.count(name)) return kAccessDenied;
  files[name].clear();
  handle = next++;
  open[handle] = {name, true, "", false};
  return kNoError;
}

DosError MemoryPlatform::CreateReplacement(const char* name, FileHandle& handle) {
  const std::string target = name;
  if (devices.count(target) || inPlace.count(target)) {
    if (DosError e = OpenForWriting(target, handle)) return e;
    open[handle].inPlace = true;
    return kNoError;
  }
  bool sideFile = false;
  for (const std::string& database : databases) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) sideFile |= target == database + suffix;
  }
  // The refusal is logged and takes an operation number, so a planned fault here returns failCode
  // instead of kAccessDenied.
  if (read.count(target) || directories.count(target) || sideFile) {
    log.push_back("create " + target + ".new");
    DosError e;
    if (Fails(e)) return e;
    return kAccessDenied;
  }
  if (DosError e = OpenForWriting(target + ".new", handle)) return e;
  // A non-empty target marks the handle as a replacement: until Commit the old file keeps its
  // bytes, and Close knows to remove the new one.
  open[handle].target = target;
  return kNoError;
}

DosError MemoryPlatform::Reserve(FileHandle handle, uint64_t size) {
  auto it = open.find(handle);
  if (it == open.end()) return kInvalidHandle;
  // A replacement returns before the log and the fault plan, so reserving for it shifts no
  // operation numbers.
  if (!it->second.inPlace) return kNoError;
  log.push_back("reserve " + std::to_string(size));
  DosError e;
  if (Fails(e)) return e;
  return kNoError;
}

// Uses up the handle whether or not it succeeds. failedStep names the last step tried, so it means
// something only beside an error.
DosError MemoryPlatform::Commit(FileHandle handle, CommitStep& failedStep) {
  auto it = open.find(handle);
  failedStep = CommitStep::kClose;
  if (it == open.end()) return kInvalidHandle;
  const OpenFile f = it->second;
  open.erase(it);
  DosError e;
  // Returns true on failure, so the || chains below stop at the first step that fails, with its
  // code in e.
  const auto step = [&](CommitStep s, const std::string& entry) {
    log.push_back(entry);
    failedStep = s;
    if (!Fails(e)) return false;
    if (!f.target.empty()) {
      log.push_back("remove " + f.name);
      files.erase(f.name);
    }
    return true;
  };
  if (f.inPlace) {
    // A device is neither cut nor synced, only closed.
    if (!devices.count(f.name) &&
        (step(CommitStep::kCut, "cut " + f.name) || step(CommitStep::kSync, "sync")))
      return e;
    return step(CommitStep::kClose, "close " + f.name) ? e : kNoError;
  }
  if (step(CommitStep::kSync, "sync") || step(CommitStep::kClose, "close " + f.name) ||
      step(CommitStep::kName, "rename " + f.name + " " + f.target))
    return e;
  // From here the new file is in place. The directory sync therefore does not go through step,
  // whose failure path would log a removal; an error now leaves the new contents under the target
  // name.
  files[f.target] = files[f.name];
  files.erase(f.name);
  log.push_back("sync directory");
  failedStep = CommitStep::kSyncDirectory;
  return Fails(e) ? e : kNoError;
}

void MemoryPlatform::NeverReplaceSideFiles(const char* name) {
  log.push_back(std::string("side files of ") + name);
  databases.insert(name);
}

DosError MemoryPlatform::Write(FileHandle handle, const unsigned char* bytes, std::size_t count) {
  auto it = open.find(handle);
  if (it == open.end() || !it->second.writing) return kInvalidHandle;
  log.push_back("write " + std::to_string(count));
  DosError e;
  if (Fails(e)) return e;
  // Writes append; a handle has no position.
  Bytes& data = files[it->second.name];
  data.insert(data.end(), bytes, bytes + count);
  return kNoError;
}

DosError MemoryPlatform::Close(FileHandle handle) {
  auto it = open.find(handle);
  if (it == open.end()) return kInvalidHandle;
  const OpenFile f = it->second;
  log.push_back("close " + f.name);
  open.erase(it);           // released even when the close reports a failure, as on a real host
  if (!f.target.empty()) {  // a replacement never committed: the old file stays
    log.push_back("remove " + f.name);
    files.erase(f.name);
  }
  DosError e;
  if (Fails(e)) return e;
  return kNoError;
}

DosError MemoryPlatform::ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                                std::size_t count, std::size_t& got) {
  auto it = open.find(handle);
  if (it == open.end()) return kInvalidHandle;
  // Runs before the data is looked up, so a change the hook makes to the file shows in this very
  // read.
  if (beforeRead) beforeRead(it->second.name);
  log.push_back("read " + std::to_string(count) + " at " + std::to_string(offset));
  DosError e;
  if (Fails(e)) return e;
  const Bytes& data = files[it->second.name];
  // Testing offset first keeps the unsigned subtraction from wrapping. For a 10-byte file, 4 bytes
  // asked at offset 8 give 2, and at offset 10 give 0 with kNoError.
  got = offset >= data.size() ? 0 : std::min<std::size_t>(count, data.size() - offset);
  if (maxReadChunk > 0) got = std::min(got, maxReadChunk);
  if (got > 0) std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), got, bytes);
  return kNoError;
}

DosError MemoryPlatform::LockShared(FileHandle handle) {
  auto it = open.find(handle);
  if (it == open.end()) return kInvalidHandle;
  log.push_back("lock " + it->second.name);
  DosError e;
  if (Fails(e)) return e;
  auto held = exclusiveLocks.find(it->second.name);
  if (held != exclusiveLocks.end()) {
    // A count of 2 refuses two attempts (2 to 1, 1 to 0); the third finds 0, drops the entry and
    // gets the lock. A negative count is never lowered, so it refuses for good.
    if (held->second == 0) {
      exclusiveLocks.erase(held);
    } else {
      if (held->second > 0) --held->second;
      return kLockViolation;
    }
  }
  sharedLocks.insert(handle);
  return kNoError;
}

DosError MemoryPlatform::Unlock(FileHandle handle) {
  auto it = open.find(handle);
  if (it == open.end()) return kInvalidHandle;
  log.push_back("unlock " + it->second.name);
  DosError e;
  // A failed unlock leaves the handle in sharedLocks.
  if (Fails(e)) return e;
  sharedLocks.erase(handle);
  return kNoError;
}

bool MemoryPlatform::QueryFileAttributes(const char* name, uint16_t& attributes) {
  log.push_back(std::string("attributes ") + name);
  if (const auto word = attributeWords.find(name); word != attributeWords.end()) {
    attributes = word->second;
  } else if (directories.count(name)) {
    attributes = kAttrDirectory;
  } else if (devices.count(name)) {
    attributes = kAttrDevice;
  } else if (files.count(name)) {
    attributes = kAttrArchive;
  } else {
    return false;
  }
  return true;
}

bool MemoryPlatform::LocalDateOfInstant(int64_t secondsSince1970, SystemDate& local) {
  using namespace std::chrono;
  // The offset is added before the cut to days: 84600 seconds (23:30) with 60 minutes east becomes
  // 88200, which is 2 January 1970. floor rounds down, so -1 second falls on 31 December 1969,
  // where truncation would give 1 January.
  const sys_seconds instant{seconds{secondsSince1970 + int64_t{utcOffsetMinutes} * 60}};
  const year_month_day d{floor<days>(instant)};
  if (int{d.year()} < INT16_MIN || int{d.year()} > INT16_MAX) return false;
  local = {static_cast<int16_t>(int{d.year()}), static_cast<int16_t>(unsigned{d.month()}),
           static_cast<int16_t>(unsigned{d.day()})};
  return true;
}

}  // namespace zorbelin::testing
