// Bidi: paragraph levels and line reordering through FriBidi.
#include "engine/core/Bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace eng {
namespace {

// Analyses a whole text once, then answers layout questions line by line. The constructor splits
// the text at line breaks and stores a direction for each paragraph and a level for each
// character; LineAt later reorders one line from those arrays. Indices passed in and handed back
// count from the start of the whole text, while FriBidi counts from the paragraph's start. These
// asserts guard the casts and shared arrays that pass data to FriBidi without conversion.
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(std::is_same_v<FriBidiLevel, int8_t>);
static_assert(sizeof(FriBidiChar) == sizeof(char32_t));

const FriBidiChar* AsFriBidi(std::u32string_view text) {
    return reinterpret_cast<const FriBidiChar*>(text.data());
}

}  // namespace

BidiText::BidiText(std::u32string_view text) : _types(text.size()), _levels(text.size(), 0) {
    const int length = static_cast<int>(text.size());
    fribidi_get_bidi_types(AsFriBidi(text), length, _types.data());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bracket_types(AsFriBidi(text), length, _types.data(), brackets.data());
    // The bound includes length, so empty text still gets one paragraph and a final line break
    // opens an empty one: "a\n" gives paragraphs at 0 and 2.
    for (int begin = 0; begin <= length;) {
        const auto newline = text.find(U'\n', static_cast<size_t>(begin));
        const int end = newline == std::u32string_view::npos ? length : static_cast<int>(newline);
        if (begin == end) {
            _paragraphs.push_back({begin, false});
            begin = end + 1;
            continue;
        }
        FriBidiParType direction =
            FRIBIDI_PAR_ON;  // from the first strong character; left to right without one
        const FriBidiLevel highest = fribidi_get_par_embedding_levels_ex(
            _types.data() + begin, brackets.data() + begin, end - begin, &direction, _levels.data() + begin);
        // A failed analysis (no memory) leaves the paragraph left to right.
        if (highest == 0) std::fill(_levels.begin() + begin, _levels.begin() + end, 0);
        const bool rightToLeft = highest != 0 && FRIBIDI_IS_RTL(direction);
        // FriBidi returns the highest level plus one, so plain left-to-right text gives 1 and
        // anything above that needs reordering.
        if (rightToLeft || highest > 1) _allLeftToRight = false;
        // The line break itself stands at its paragraph's level.
        if (end < length) _levels[static_cast<size_t>(end)] = rightToLeft ? 1 : 0;
        _paragraphs.push_back({begin, rightToLeft});
        begin = end + 1;
    }
}

const BidiText::Paragraph& BidiText::ParagraphOf(int index) const {
    // Finds the first paragraph starting after index and steps back one: with starts 0 and 2,
    // index 1 gives the paragraph at 0. The index must not be negative.
    auto after = std::upper_bound(_paragraphs.begin(), _paragraphs.end(), index,
                                  [](int i, const Paragraph& p) { return i < p.begin; });
    return *(after - 1);
}

bool BidiText::ParagraphIsRightToLeft(int index) const { return ParagraphOf(index).rightToLeft; }

BidiText::Line BidiText::LineAt(int begin, int end) const {
    Line line;
    end = std::max(begin, end);
    line.visualOrder.resize(static_cast<size_t>(end - begin));
    std::iota(line.visualOrder.begin(), line.visualOrder.end(), begin);
    line.levels.assign(_levels.begin() + begin, _levels.begin() + end);
    // This early result, in logical order, is also what a failed reordering returns.
    if (_allLeftToRight || begin == end) return line;
    // FriBidi works on the paragraph's arrays from the line's offset in it, and resets the trailing
    // spaces' levels in place: it gets copies.
    const Paragraph& paragraph = ParagraphOf(begin);
    const int offset = begin - paragraph.begin;
    std::vector<FriBidiLevel> levels(_levels.begin() + paragraph.begin, _levels.begin() + end);
    std::vector<FriBidiStrIndex> map(levels.size());
    // FriBidi permutes the entries already in the map, so it must start as the identity.
    std::iota(map.begin(), map.end(), 0);
    const FriBidiParType direction = paragraph.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, _types.data() + paragraph.begin, end - begin, offset,
                             direction, levels.data(), nullptr, map.data()) == 0)
        return line;
    for (size_t i = 0; i < line.visualOrder.size(); ++i) {
        // Map entries count from the paragraph: for a right-to-left paragraph at 10 and a line
        // from 14 to 17, offset is 4 and entries 6, 5, 4 become 16, 15, 14.
        line.visualOrder[i] = paragraph.begin + map[static_cast<size_t>(offset) + i];
        line.levels[i] = levels[static_cast<size_t>(offset) + i];
    }
    return line;
}

}  // namespace eng
