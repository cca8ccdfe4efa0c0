// The version both programs show: in the banner of zorbelin and for zorbelin-users --version.
#pragma once

namespace zorbelin {

inline constexpr char kVersion[] = "1.1";

}  // namespace zorbelin
