// JsonDocumentLimits: the limits of every JSON document that comes from outside (a file, a server),
// whichever parser reads it, so that a document one reader takes is never refused by another.
#pragma once

#include <cstddef>

namespace plat {

// The largest document read; a larger one is refused unparsed.
inline constexpr std::size_t MAX_JSON_DOCUMENT_BYTES = 16 * 1024 * 1024;
// How deep values may be nested: a value inside this many arrays or objects is refused (the top-level
// value is inside none). An empty array or object inside MAX_JSON_DEPTH - 1 is still taken.
inline constexpr std::size_t MAX_JSON_DEPTH = 1024;

}  // namespace plat
