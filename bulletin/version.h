// The version both programs show: in the banner of zorbelin and for --version.
#pragma once

namespace zorbelin {

inline constexpr char kVersion[] = "1.1";

// What --version prints after the "NAME VERSION" line, as GNU programs do: who holds the
// copyright and under which licence the program may be shared.
inline constexpr char kVersionNotice[] =
    "Copyright (C) 2026 The Zorbelin developers\n"
    "License MIT: <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace zorbelin
