#include "memory_platform.h"

#include <algorithm>
#include <cstdio>

namespace zorbelin::testing {

bool MemoryPlatform::Fails(DosError& e) {
  ++operations;
  if (failAt > 0 && (operations == failAt || (failAfterToo && operations > failAt))) {
    e = failCode;
    log.push_back("fail " + std::to_string(failCode));
    return true;
  }
  return false;
}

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
  ++consoleWrites_;
  return kNoError;
}

DosError MemoryPlatform::OpenRead(const char* name, uint8_t mode, FileHandle& handle) {
  log.push_back(std::string("open ") + name + " " + std::to_string(mode));
  DosError e;
  if (Fails(e)) return e;
  if (DosError bad = CheckName(name)) return bad;
  if (directories.count(name)) return kAccessDenied;
  if (!files.count(name)) return kFileNotFound;
  handle = next_++;
  open_[handle] = {name, 0, false};
  return kNoError;
}

DosError MemoryPlatform::Create(const char* name, FileHandle& handle) {
  log.push_back(std::string("create ") + name);
  DosError e;
  if (Fails(e)) return e;
  if (DosError bad = CheckName(name)) return bad;
  if (directories.count(name)) return kAccessDenied;
  files[name].clear();
  handle = next_++;
  open_[handle] = {name, 0, true};
  return kNoError;
}

// The new file is NAME.new until it is committed.
DosError MemoryPlatform::CreateReplacement(const char* name, Replacement& r, FileHandle& handle) {
  r = Replacement{};
  std::snprintf(r.target, sizeof r.target, "%s", name);
  if (devices.count(name)) return Create(name, handle);
  std::snprintf(r.temporary, sizeof r.temporary, "%s.new", name);
  if (directories.count(name)) {
    log.push_back(std::string("create ") + r.temporary);
    DosError e;
    if (Fails(e)) return e;
    return kAccessDenied;
  }
  if (DosError e = Create(r.temporary, handle)) return e;
  r.pending = true;
  return kNoError;
}

DosError MemoryPlatform::CommitReplacement(Replacement& r) {
  log.push_back(std::string("rename ") + r.temporary + " " + r.target);
  DosError e;
  if (Fails(e)) return e;  // the caller discards the new file
  r.pending = false;
  files[r.target] = files[r.temporary];
  files.erase(r.temporary);
  return kNoError;
}

void MemoryPlatform::DiscardReplacement(Replacement& r) {
  if (!r.pending) return;
  log.push_back(std::string("remove ") + r.temporary);
  files.erase(r.temporary);
  r.pending = false;
}

DosError MemoryPlatform::Sync(FileHandle handle) {
  if (!open_.count(handle)) return kInvalidHandle;
  log.push_back("sync");
  DosError e;
  if (Fails(e)) return e;
  return kNoError;
}

DosError MemoryPlatform::Read(FileHandle handle, unsigned char* bytes, std::size_t count,
                              std::size_t& got) {
  auto it = open_.find(handle);
  if (it == open_.end()) return kInvalidHandle;
  if (beforeRead) beforeRead(it->second.name);
  log.push_back("read " + std::to_string(count));
  DosError e;
  if (Fails(e)) return e;
  const Bytes& data = files[it->second.name];
  const std::size_t pos = it->second.position;
  got = pos >= data.size() ? 0 : std::min(count, data.size() - pos);
  if (maxReadChunk > 0) got = std::min(got, maxReadChunk);
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(pos, data.size())), got, bytes);
  it->second.position += got;
  return kNoError;
}

DosError MemoryPlatform::Write(FileHandle handle, const unsigned char* bytes, std::size_t count) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writing) return kInvalidHandle;
  log.push_back("write " + std::to_string(count));
  DosError e;
  if (Fails(e)) return e;
  Bytes& data = files[it->second.name];
  data.insert(data.end(), bytes, bytes + count);
  return kNoError;
}

DosError MemoryPlatform::Close(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return kInvalidHandle;
  log.push_back("close " + it->second.name);
  open_.erase(it);  // released even when the close reports a failure, as on a real host
  DosError e;
  if (Fails(e)) return e;
  return kNoError;
}

DosError MemoryPlatform::ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                                std::size_t count, std::size_t& got) {
  auto it = open_.find(handle);
  if (it == open_.end()) return kInvalidHandle;
  if (beforeRead) beforeRead(it->second.name);
  log.push_back("read " + std::to_string(count) + " at " + std::to_string(offset));
  DosError e;
  if (Fails(e)) return e;
  const Bytes& data = files[it->second.name];
  got = offset >= data.size() ? 0 : std::min<std::size_t>(count, data.size() - offset);
  if (maxReadChunk > 0) got = std::min(got, maxReadChunk);
  if (got > 0) std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), got, bytes);
  return kNoError;
}

DosError MemoryPlatform::LockShared(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return kInvalidHandle;
  log.push_back("lock " + it->second.name);
  DosError e;
  if (Fails(e)) return e;
  auto held = exclusiveLocks.find(it->second.name);
  if (held != exclusiveLocks.end()) {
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
  auto it = open_.find(handle);
  if (it == open_.end()) return kInvalidHandle;
  log.push_back("unlock " + it->second.name);
  DosError e;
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

}  // namespace zorbelin::testing
