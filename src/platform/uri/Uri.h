// Uri: an absolute URI split into its parts, plus RFC 3986 percent-escaping and query-string parsing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct QueryParameter {
    std::string name;
    std::string value;
    bool operator==(const QueryParameter&) const = default;
};

class Uri {
public:
    // Parses an absolute URI ("scheme://host[:port]/path?query#fragment"). Relative or malformed text
    // gives no value and, when asked, the reason. Never throws.
    static std::optional<Uri> Parse(std::string_view text, std::string* error = nullptr);

    // The original text as given to Parse.
    const std::string& Original() const { return _original; }
    // Lower case, without "://".
    const std::string& Scheme() const { return _scheme; }
    // Lower case; an IPv6 address keeps its brackets ("[::1]"); empty for "file:///...".
    const std::string& Host() const { return _host; }
    // The port written in the URI, or -1 when there is none.
    int Port() const { return _port; }
    // Percent-escapes as in the input; "/" when the URI has no path.
    const std::string& Path() const { return _path; }
    // Without the leading '?'; empty when absent.
    const std::string& Query() const { return _query; }
    // Without the leading '#'; empty when absent.
    const std::string& Fragment() const { return _fragment; }

    // Escapes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
    static std::string EscapeDataString(std::string_view text);
    // Decodes every valid %XX; anything else (a lone '%', '+') is kept as it is.
    static std::string UnescapeDataString(std::string_view text);
    // "a=1&b=x%20y&c" -> (a,1) (b,"x y") (c,""), in order, names and values unescaped, '+' read as a
    // space as in form-encoded queries; a leading '?' is ignored, empty pieces are skipped.
    static std::vector<QueryParameter> ParseQuery(std::string_view query);

private:
    Uri() = default;

    std::string _original;
    std::string _scheme;
    std::string _host;
    int _port = -1;
    std::string _path;
    std::string _query;
    std::string _fragment;
};

}  // namespace plat
