// ChannelsDbRepair: clamping ranks, unique identifiers and image-source fixes of a channel list.
#include "catalogue/ChannelsDbRepair.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelsDbUtils.h"
#include "engine/core/Text.h"
#include "platform/files/Files.h"

namespace {

// The path parts of `path` split at '/' and '\', empty parts dropped.
std::vector<std::string> SplitPathParts(std::string_view path) {
    // Runs of separators and a separator at either end give no empty part: "/a//b\" gives "a" and
    // "b".
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            // A moved-from string has an unspecified value, so the part is cleared before it is
            // filled again.
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    // The last part has no separator after it to end it, so it is added here.
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Relies on the parts being non-empty, as SplitPathParts delivers them: a slash is written only
// once something precedes it.
std::string JoinWithSlashes(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) joined.push_back('/');
        joined += part;
    }
    return joined;
}

}  // namespace

// Out-of-range values move to the nearer limit: 0 becomes 1, 9 becomes 4.
std::int32_t ChannelsDbRepair::ClampUserPref(std::int32_t pref) {
    return std::clamp(pref, MIN_USER_PREF, MAX_USER_PREF);
}

bool ChannelsDbRepair::EnsureUserPrefsRange(ChannelsDb& db) {
    bool changed = false;
    for (auto& item : db.channels) {
        std::int32_t clamped = ClampUserPref(item->userPref);
        changed = changed || clamped != item->userPref;
        item->userPref = clamped;
    }
    return changed;
}

std::string ChannelsDbRepair::NormalizeLocalCasing(std::string_view src) {
    constexpr auto prefix = ChannelImageSource::LOCAL_PREFIX;
    if (!eng::text::StartsWith(src, prefix, true)) return std::string(src);
    std::string_view rest = src.substr(prefix.size());
    // With nothing but separators left the search returns npos; min caps it at the length, as
    // remove_prefix must not go beyond the end.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("/\\")));
    auto parts = SplitPathParts(rest);
    bool inImagesFolder = parts.size() >= 2 && eng::text::EqualsIgnoreCase(parts[0], "channels") &&
                          eng::text::EqualsIgnoreCase(parts[1], "images");
    // Outside the images folder the separators and the case of the rest stay as written; just the
    // prefix and the leading separators are made uniform.
    if (!inImagesFolder) return std::string(prefix) + std::string(rest);
    parts[0] = "Channels";
    parts[1] = "Images";
    return std::string(prefix) + JoinWithSlashes(parts);
}

// Both fixes run as separate statements, because joining the calls with || would skip the images
// whenever an identifier had changed.
bool ChannelsDbRepair::ValidateAndAutoFixDb(ChannelsDb& db) const {
    bool identifiersChanged = FixIdentifiers(db);
    bool imagesChanged = FixImages(db);
    return identifiersChanged || imagesChanged;
}

// The first holder of an identifier in list order keeps it. "news", "News", "news" become "news",
// "News-2", "news-3": each keeps its own spelling, while the comparison uses the folded form.
bool ChannelsDbRepair::FixIdentifiers(ChannelsDb& db) {
    bool changed = false;
    std::unordered_set<std::string> seen;  // identifiers in their case-folded form
    // Per case-folded identifier, the first suffix not yet tried: the used set only grows, so the
    // search for the next free "-n" goes on from there and a run of duplicates costs linear time.
    std::unordered_map<std::string, int> nextSuffix;
    for (auto& item : db.channels) {
        std::string id = item->id;
        if (eng::text::IsBlank(id)) id = ChannelsDbUtils::Slugify(item->name);
        const std::string folded = eng::text::ToUpperInvariant(id);
        std::string unique = id;
        std::string uniqueFolded = folded;
        if (seen.contains(folded)) {
            int& suffix = nextSuffix.try_emplace(folded, 2).first->second;
            do {
                unique = id + "-" + std::to_string(suffix++);
                uniqueFolded = eng::text::ToUpperInvariant(unique);
            } while (seen.contains(uniqueFolded));
        }
        // The suffixed form is recorded too, so a later item that already carries "news-2" is seen
        // as a duplicate and becomes "news-2-2".
        seen.insert(uniqueFolded);
        if (unique != item->id) {
            item->id = std::move(unique);
            changed = true;
        }
    }
    return changed;
}

bool ChannelsDbRepair::FixImages(ChannelsDb& db) const {
    bool changed = false;
    for (auto& item : db.channels) {
        const std::string& src = item->image.src;
        auto kind = ChannelImageSource::KindOf(src);
        if (kind == ImageSourceKind::Local && autoFixLocalImageCase) {
            std::string normalized = NormalizeLocalCasing(src);
            if (normalized != src) {
                item->image.src = std::move(normalized);
                changed = true;
            }
        } else if (kind == ImageSourceKind::Relative && disableChannelIfImageMissing && item->enabled) {
            // A path that cannot be resolved counts as a missing file. Channels already disabled
            // are passed over, so a second run reports no change, and nothing here enables a
            // channel again once its file is back.
            auto file = ChannelImageSource::ResolveRelative(persistentFolder, src);
            if (!file || !plat::FileExists(*file)) {
                item->enabled = false;
                changed = true;
            }
        }
    }
    return changed;
}
