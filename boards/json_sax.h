// The names nlohmann's SAX interface (nlohmann::json::sax_parse) asks of a handler's types,
// given once for every handler of the board probes: a handler derives from JsonSaxTypes and
// answers each event at once, so that nothing of a document is kept but what it looks for.
#pragma once

#include <nlohmann/json.hpp>

namespace zorbelin {

struct JsonSaxTypes {
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;
};

}  // namespace zorbelin
