// Bidi: the Unicode bidirectional algorithm (through FriBidi) over a text of code points — the
// embedding level of every character, each paragraph (ended by '\n') taking its direction from its
// first strong character, and the left-to-right order in which a line's characters are shown.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class BidiText {
public:
    explicit BidiText(std::u32string_view text);

    // Even levels run left to right, odd ones right to left.
    int Level(int index) const { return _levels[static_cast<size_t>(index)]; }
    bool IsRightToLeft(int index) const { return (Level(index) & 1) != 0; }
    // Whether the paragraph holding `index` is a right-to-left one.
    bool ParagraphIsRightToLeft(int index) const;
    // Whether every character runs left to right (no reordering needed anywhere).
    bool AllLeftToRight() const { return _allLeftToRight; }

    // One line [begin, end) of a paragraph as shown: its characters' logical indices from left to
    // right, and the level of each (by logical index less `begin`) once the spaces at the line's end
    // take the paragraph's level, as the algorithm asks.
    struct Line {
        std::vector<int> visualOrder;
        std::vector<int8_t> levels;
    };
    Line LineAt(int begin, int end) const;

private:
    struct Paragraph {
        int begin = 0;
        bool rightToLeft = false;
    };
    const Paragraph& ParagraphOf(int index) const;

    std::vector<uint32_t> _types;  // FriBidi's character types
    std::vector<int8_t> _levels;
    std::vector<Paragraph> _paragraphs;  // in text order
    bool _allLeftToRight = true;
};

}  // namespace eng
