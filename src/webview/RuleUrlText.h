// RuleUrlText: small text helpers the platform rules share to take URLs apart and build embed URLs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace RuleUrlText {

// The text with every leading and trailing '/' removed ("/a/b/" -> "a/b").
std::string TrimSlashes(std::string_view path);

// `base` followed by the "key=value" pieces, the first after '?' and the others after '&'; `base`
// alone when there are none.
std::string WithQuery(std::string base, const std::vector<std::string>& pieces);

}  // namespace RuleUrlText
