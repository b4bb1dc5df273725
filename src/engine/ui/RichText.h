// RichText: a label whose text may carry <b>, <i>, <color=#RRGGBB[AA]> and <size=N> tags (with their
// closing tags); the tags style the characters and take no room (a size above 1000 draws at 1000).
// Anything else is shown as written.
#pragma once

#include "engine/ui/Text.h"

namespace eng {

class RichText : public Text {
public:
    // The text without its tags.
    std::string VisibleText() const;

protected:
    std::vector<StyledChar> StyledCharacters() const override;
};

}  // namespace eng
