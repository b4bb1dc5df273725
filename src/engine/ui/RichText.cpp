// RichText: tag parsing into styled characters.
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/Text.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Takes '#' plus exactly six or eight hex digits; without the last pair, alpha stays 255.
// "#FF8000" gives (1, 128/255, 0, 1).
std::optional<Color> ParseHexColor(std::u32string_view value) {
    if (value.empty() || value[0] != U'#' || (value.size() != 7 && value.size() != 9)) return std::nullopt;
    std::string hex;
    for (char32_t c : value.substr(1)) {
        // Must come before the narrowing cast: U+0141 cut to a char would be 0x41, 'A', and pass
        // as a hex digit.
        if (c > 0x7f) return std::nullopt;
        hex += static_cast<char>(c);
    }
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 < hex.size(); ++i) {
        auto [end, error] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, channels[i], 16);
        // from_chars stops without an error at the first bad character, so "1G" would read as 1;
        // the end check rejects it.
        if (error != std::errc() || end != hex.data() + i * 2 + 2) return std::nullopt;
    }
    return Color(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f);
}

// A "<size=N>" larger than this draws at this size: a text from outside cannot ask for giant glyphs.
constexpr unsigned MAX_TAG_SIZE = 1000;

std::optional<float> ParseSize(std::u32string_view value) {
    if (value.empty()) return std::nullopt;
    unsigned size = 0;
    for (char32_t c : value) {
        if (c < U'0' || c > U'9') return std::nullopt;
        // Capping at every digit keeps the product from overflowing however long the number is:
        // "99999" goes 9, 99, 999, 1000, 1000.
        size = std::min(MAX_TAG_SIZE, size * 10 + static_cast<unsigned>(c - U'0'));
    }
    return static_cast<float>(size);
}

// The style stacks while parsing; a tag applies when it is well formed.
struct StyleState {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;

    // Returns true when the tag is consumed. On false the state is untouched and the caller shows
    // the tag as text. Bold and italic are depths, so nested tags need as many closings.
    bool Apply(std::u32string_view tag) {
        if (tag == U"b") return ++bold;
        // The test runs before the decrement, so a stray closing tag fails and the depth never
        // drops below zero.
        if (tag == U"/b") return bold > 0 && bold--;
        if (tag == U"i") return ++italic;
        if (tag == U"/i") return italic > 0 && italic--;
        if (tag == U"/color") return Pop(colors);
        if (tag == U"/size") return Pop(sizes);
        if (tag.starts_with(U"color=")) return Push(colors, ParseHexColor(tag.substr(6)));
        if (tag.starts_with(U"size=")) return Push(sizes, ParseSize(tag.substr(5)));
        return false;
    }

    template <class T>
    static bool Pop(std::vector<T>& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }
    template <class T>
    static bool Push(std::vector<T>& stack, std::optional<T> value) {
        if (!value) return false;
        stack.push_back(*value);
        return true;
    }
};

}  // namespace

// The state is local to the call: an unclosed tag styles the rest of the text and no further. Each
// kind has its own stack or depth, so different kinds may overlap.
std::vector<StyledChar> RichText::StyledCharacters() const {
    std::u32string source = text::ToCodePoints(GetText());
    std::vector<StyledChar> chars;
    StyleState state;
    // A "<size=N>" grows the glyphs up to the label's height at most: they never leave it.
    const RectTransform* rect = GetRectTransform();
    const float largestTagSize = std::max(FontSize(), rect ? rect->GetRect().height : 0.0f);
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == U'<') {
            // In "a < b <b>c" the first '<' finds the '>' of the real tag, and " b <b" fails. Only
            // that '<' is emitted, and the scan still reaches "<b>".
            size_t close = source.find(U'>', i);
            if (close != std::u32string::npos &&
                state.Apply(std::u32string_view(source).substr(i + 1, close - i - 1))) {
                // The loop's increment then steps past the '>'.
                i = close;
                continue;
            }
        }
        StyledChar c;
        c.codePoint = source[i];
        // With font size 20 and a label 60 high, "<size=80>" gives 60.
        c.size = state.sizes.empty() ? FontSize() : std::min(state.sizes.back(), largestTagSize);
        c.hasColor = !state.colors.empty();
        if (c.hasColor) c.color = state.colors.back();
        c.bold = state.bold > 0;
        c.italic = state.italic > 0;
        chars.push_back(c);
    }
    return chars;
}

std::string RichText::VisibleText() const {
    std::u32string visible;
    for (const StyledChar& c : StyledCharacters()) visible += c.codePoint;
    return text::FromCodePoints(visible);
}

}  // namespace eng
