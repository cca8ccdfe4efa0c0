// Text from outside (CSV fields, file names) as zorbelin-users quotes it in a message: one line
// that cannot act on the terminal, whatever bytes the input held.
#pragma once

#include <string>
#include <string_view>

namespace zorbelin {

// Control characters become \r, \n, \t or \xHH, a backslash becomes \\ and a double quote \";
// bytes that are no valid UTF-8, and the C1 controls U+0080 to U+009F, become \xHH for each
// byte. Other UTF-8 characters stay as they are.
[[nodiscard]] std::string Escaped(std::string_view text);

// Escaped, for a message naming the host's files: where a backslash separates a path's parts
// (Windows: "C:\mystic\data\"), it stays one backslash.
[[nodiscard]] std::string EscapedPath(std::string_view text);

// Escaped(text) in double quotes.
[[nodiscard]] std::string Quoted(std::string_view text);

}  // namespace zorbelin
