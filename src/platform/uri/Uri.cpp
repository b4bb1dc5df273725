// Uri: parsing through libcurl's URL API (curl_url); escaping and query splitting by hand.
#include "platform/uri/Uri.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace plat {
namespace {

// Splits absolute URLs into parts with libcurl and does percent-escaping and query parsing itself.
// Parse lets curl validate the whole text first, then copies each part out through GetPart,
// lower-casing scheme and host. Path, query and fragment stay escaped, so callers decode them
// afterwards with UnescapeDataString or ParseQuery, once the separators have done their work.
struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// One part of a parsed URL, or empty when the URL has none.
std::string GetPart(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    // A missing part makes curl return an error code, which becomes empty text here and does not
    // fail the parse.
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string text(value);
    // The string was allocated by curl, so it is released with curl_free after being copied.
    curl_free(value);
    return text;
}

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PlusAsSpace(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == '+') c = ' ';
    }
    return result;
}

// curl has already checked the port is a number in 0..65535; -1 stands for "none written".
int ParsePort(const std::string& text) {
    int port = -1;
    // from_chars leaves port untouched when the text is empty, which is how -1 survives.
    std::from_chars(text.data(), text.data() + text.size(), port);
    return port;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::optional<Uri> Uri::Parse(std::string_view text, std::string* error) {
    UrlHandle handle(curl_url());
    if (!handle) {
        SetError(error, "out of memory");
        return std::nullopt;
    }
    // c_str() would end at the NUL, so curl would check just the front part while Original() kept
    // everything.
    if (text.find('\0') != std::string_view::npos) {
        SetError(error, "URL contains a NUL character");
        return std::nullopt;
    }
    std::string input(text);
    // The flag admits schemes that curl cannot transfer itself. No default scheme is requested, so
    // text without one is refused.
    CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) {
        SetError(error, curl_url_strerror(code));
        return std::nullopt;
    }
    Uri uri;
    uri._original = std::move(input);
    uri._scheme = AsciiLower(GetPart(handle.get(), CURLUPART_SCHEME));
    uri._host = AsciiLower(GetPart(handle.get(), CURLUPART_HOST));
    uri._port = ParsePort(GetPart(handle.get(), CURLUPART_PORT));
    uri._path = GetPart(handle.get(), CURLUPART_PATH);
    uri._query = GetPart(handle.get(), CURLUPART_QUERY);
    uri._fragment = GetPart(handle.get(), CURLUPART_FRAGMENT);
    return uri;
}

std::string Uri::EscapeDataString(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; as unsigned, byte 0xC3 gives the indexes 12 and 3, hence
        // "%C3".
        auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 0x0F];
        }
    }
    return escaped;
}

std::string Uri::UnescapeDataString(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist and be hex. In "%4G" low is -1, so the '%' is copied alone and
        // "4G" follows as ordinary text.
        int high = (text[i] == '%' && i + 2 < text.size()) ? HexValue(text[i + 1]) : -1;
        int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            result += static_cast<char>(high * 16 + low);
            // Decoded output is not scanned again: "%2541" becomes "%41", not "A".
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::vector<QueryParameter> Uri::ParseQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<QueryParameter> parameters;
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view piece = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (piece.empty()) continue;
        // Splits at the first '=' alone, so "a=b=c" gives the value "b=c".
        size_t equals = piece.find('=');
        std::string_view name = piece.substr(0, equals);
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        // Plus signs are replaced before unescaping, so an escaped one survives: "a%2Bb+c" becomes
        // "a+b c".
        parameters.push_back({UnescapeDataString(PlusAsSpace(name)), UnescapeDataString(PlusAsSpace(value))});
    }
    return parameters;
}

}  // namespace plat
