// Fuzz target: texts from outside as the UI handles them: UTF-8 helpers, composite formats and
// rich-text labels (tags, sizes, colours).
#include "engine/core/Text.h"
#include "FuzzInput.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichText.h"

namespace {

void Utf8Helpers(std::string_view text) {
    using namespace eng::text;
    FromCodePoints(ToCodePoints(text));
    Utf8Length(text);
    ToValidUtf8(text);
    ToUpperInvariant(text);
    ToLowerInvariant(text);
    Trim(text);
    IsBlank(text);
    // Counts bytes, not characters, so the cut can fall inside a sequence: a two-byte "é" gives
    // half = 1 and each part receives a broken piece of UTF-8.
    const std::size_t half = text.size() / 2;
    CompareOrdinalIgnoreCase(text.substr(0, half), text.substr(half));
    StartsWith(text, text.substr(half), true);
    EndsWith(text, text.substr(0, half), true);
}

void Formats(std::string_view pattern) {
    std::string result;
    // One value of each kind, at indexes 0 to 5; a pattern that names index 6 or more asks for an
    // argument that isn't there.
    const eng::FormatArg args[] = {42, -1.5, "texte", true, 7u, 0.25f};
    eng::TryFormat(pattern, args, result);
}

void RichLabel(const std::string& text) {
    // Created on the first input and reused for the rest of the process, so scene objects don't
    // pile up and each text replaces the one before.
    static eng::RichText* label = eng::SceneObject::Create("Label")->AddComponent<eng::RichText>();
    label->SetText(text);
    label->VisibleText();
    label->GetPreferredSize(eng::Axis::Horizontal);
    label->GetPreferredSize(eng::Axis::Vertical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    Utf8Helpers(text);
    Formats(text);
    RichLabel(std::string(text));
    return 0;
}
