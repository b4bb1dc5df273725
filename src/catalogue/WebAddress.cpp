// WebAddress: the scheme test and the "https://" added to an address typed without one.
#include "catalogue/WebAddress.h"

#include <cctype>

#include "engine/core/Text.h"

namespace WebAddress {

namespace {

// "name:" at the start, where what follows the colon is not a port ("localhost:8080" has no scheme).
bool NamesAScheme(std::string_view address) {
    if (address.find("://") != std::string_view::npos) return true;
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return colon + 1 >= address.size() || !std::isdigit(static_cast<unsigned char>(address[colon + 1]));
}

}  // namespace

bool IsWeb(std::string_view address) {
    return eng::text::StartsWith(address, "http://", true) || eng::text::StartsWith(address, "https://", true);
}

std::string Normalized(std::string_view typed) {
    std::string address = eng::text::Trim(typed);
    if (address.empty() || NamesAScheme(address)) return address;
    address.erase(0, address.find_first_not_of('/'));
    return "https://" + address;
}

}  // namespace WebAddress
