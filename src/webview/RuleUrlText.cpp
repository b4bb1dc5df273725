// RuleUrlText: slash trimming and query joining for the platform rules.
#include "webview/RuleUrlText.h"

namespace RuleUrlText {

std::string TrimSlashes(std::string_view path) {
    size_t first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    size_t last = path.find_last_not_of('/');
    return std::string(path.substr(first, last - first + 1));
}

std::string WithQuery(std::string base, const std::vector<std::string>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        base += i == 0 ? '?' : '&';
        base += pieces[i];
    }
    return base;
}

}  // namespace RuleUrlText
