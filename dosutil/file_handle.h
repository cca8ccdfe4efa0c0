// A file the host has open, for its files and its replacements alike.
#pragma once

#include <cstddef>

namespace zorbelin {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// The longest path the host calls take, with its terminating zero.
inline constexpr std::size_t kMaxPathLength = 4096;

}  // namespace zorbelin
