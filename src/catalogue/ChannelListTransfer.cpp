// ChannelListTransfer: gathering and writing the export, reading and checking an import, the merge and
// its writes.
#include "catalogue/ChannelListTransfer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelListImportJournal.h"
#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbRepair.h"
#include "catalogue/ChannelsManager.h"
#include "catalogue/WebAddress.h"
#include "engine/core/Text.h"
#include "platform/crypto/Base64.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/uri/Uri.h"

namespace text = eng::text;
using Json = nlohmann::json;

namespace {

constexpr const char* LOCAL_SCHEME = "local://";
// Matched letter for letter, case included, both as the last part of a stored key and as a side's
// name in an imported file.
constexpr const char* MASK_SIDES[] = {"Top", "Bottom", "Left", "Right"};
// Shares the prefix of the per-site keys but names no site and side, so GatherMasks leaves it out.
const std::string GLOBAL_MASK_KEY = "UIMasks.GlobalEnabled";

std::filesystem::path Persistent() { return plat::DataFolders::Persistent(); }
std::filesystem::path UserJsonPath() { return Persistent() / ChannelsManager::DEFAULT_USER_JSON; }

// The base list the app composes with: the persistent copy, else the one shipped with the app.
ChannelsDb ReadBaseDb() {
    auto persistent = Persistent() / ChannelsManager::DEFAULT_BASE_JSON;
    if (plat::FileExists(persistent)) return ChannelsDbFiles::ReadDb(persistent, "base", false);
    return ChannelsDbFiles::ReadDb(plat::DataFolders::ReadOnly() / ChannelsManager::DEFAULT_BASE_JSON, "base",
                                   false);
}

// A picture's name in the file: below the pictures folder, no climbing out of it and back, no other
// separators, and a plain file name at its end (never "." naming a folder).
bool IsPictureName(const std::string& name) {
    const std::string folder(ChannelListTransfer::PICTURES_FOLDER);
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept.
    // A name ending in a slash leaves an empty last part, which is refused.
    const std::string last = name.substr(name.find_last_of('/') + 1);
    // The order matters: the prefix test must pass before substr(folder.size()), which would throw
    // on a shorter name. ".." is refused wherever it appears, even inside a file name such as
    // "a..png".
    return text::StartsWith(name, folder) && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos && !last.empty() && last != "." &&
           plat::ResolveInsideFolder(Persistent() / folder, name.substr(folder.size())).has_value();
}

// The picture a "local://" source names in the persistent folder, with the folder's letter case fixed.
std::optional<std::string> LocalPictureName(const std::string& src) {
    if (!text::StartsWith(src, LOCAL_SCHEME, true)) return std::nullopt;
    // The scheme is cut off by its length, after the letter case is settled, so equal pictures get
    // equal names in GatherPictures and PicturePlacer.
    std::string name = ChannelsDbRepair::NormalizeLocalCasing(src).substr(std::string(LOCAL_SCHEME).size());
    if (!IsPictureName(name)) return std::nullopt;
    return name;
}

// A channel's image source another device shows the same: a web address, a picture carried in the file
// ("local://"), or a relative name of the content's pictures (a bundled channel's own).
bool IsPortableImageSource(const std::string& src) {
    // Decides which sources an import accepts. A File source is a path on one device and is
    // refused; for the Local and Relative kinds only the form of the name is judged, so a picture
    // missing from the file does not refuse its channel.
    switch (ChannelImageSource::KindOf(src)) {
        case ImageSourceKind::Web:
            return WebAddress::IsWeb(src);
        case ImageSourceKind::Local:
            return LocalPictureName(src).has_value();
        case ImageSourceKind::Relative:
            return ChannelImageSource::ResolveRelative(Persistent(), src).has_value();
        case ImageSourceKind::File:
            return false;
    }
    // Reached only by a value outside the four kinds above, which then counts as not portable.
    return false;
}

bool IsMaskSide(const std::string& side) {
    for (const char* known : MASK_SIDES)
        if (side == known) return true;
    return false;
}

// Builds site -> side -> 0 or 1 from the preference keys. Apply joins the same parts back into a
// key, so both must agree on the "prefix, site, dot, side" layout.
ChannelListTransfer::MaskSettings GatherMasks() {
    ChannelListTransfer::MaskSettings masks;
    plat::Prefs& prefs = plat::Prefs::Instance();
    for (const std::string& key : prefs.KeysStartingWith(ChannelListTransfer::MASK_PREFIX)) {
        if (key == GLOBAL_MASK_KEY) continue;
        std::string rest = key.substr(std::string(ChannelListTransfer::MASK_PREFIX).size());
        // The cut is at the last dot because the site holds dots itself: "UIMasks.example.org.Top"
        // leaves "example.org.Top", which splits into "example.org" and "Top".
        size_t dot = rest.rfind('.');
        if (dot == std::string::npos || !IsMaskSide(rest.substr(dot + 1))) continue;
        // Any stored value other than 1 is written as 0, since AllSidesValid refuses a whole file
        // for a value that is neither.
        masks[rest.substr(0, dot)][rest.substr(dot + 1)] = prefs.GetInt(key) == 1 ? 1 : 0;
    }
    return masks;
}

// Follows the channels' image sources rather than listing the folder, so a picture no channel uses
// stays out of the export.
std::vector<ChannelListTransfer::Picture> GatherPictures(const ChannelsDb& userDb) {
    std::vector<ChannelListTransfer::Picture> pictures;
    std::set<std::string> taken;
    for (const auto& item : userDb.channels) {
        auto name = LocalPictureName(item->image.src);
        // The name is noted before the file is read, so channels sharing a picture carry it once
        // and an unreadable one is tried once. ParsePictures refuses a file that names a picture
        // twice.
        if (!name || !taken.insert(*name).second) continue;
        auto bytes = plat::ReadAllBytes(*plat::ResolveInsideFolder(Persistent(), *name));
        // An unreadable or oversized picture is dropped without an error. Its channel is still
        // exported with its source, which Place later leaves as it is.
        if (bytes && bytes->size() <= ChannelListTransfer::MAX_PICTURE_BYTES)
            pictures.push_back({*name, std::move(*bytes)});
    }
    return pictures;
}

// How a refused entry is named in the error: its identifier, else its name, else its place.
std::string EntryLabel(const Json& entry, size_t index) {
    // A blank or non-text identifier falls through to the name. With neither, the place is counted
    // from 1: the entry at index 0 becomes "Chaîne n°1".
    for (const char* field : {"id", "name"}) {
        auto found = entry.is_object() ? entry.find(field) : entry.end();
        if (found != entry.end() && found->is_string() && !text::IsBlank(found->get<std::string>()))
            return "Chaîne « " + found->get<std::string>() + " »";
    }
    return "Chaîne n°" + std::to_string(index + 1);
}

// The catalogue's rules for one channel; the reason it breaks one, or nothing.
std::optional<std::string> ChannelProblem(const ChannelItem& item) {
    // The first rule broken is the one reported. The caller must have normalised the address
    // already, or one typed without its scheme would be judged as it stands.
    if (text::IsBlank(item.id)) return "identifiant manquant";
    if (text::IsBlank(item.name)) return "nom manquant";
    // The address as the app opens it: a web address that parses, host included.
    if (!WebAddress::IsWeb(item.url) || !plat::Uri::Parse(item.url)) return "adresse web invalide";
    if (item.userPref < ChannelsDbRepair::MIN_USER_PREF || item.userPref > ChannelsDbRepair::MAX_USER_PREF)
        return "préférence hors limites";
    const std::string& src = item.image.src;
    // An empty source is allowed: the channel simply has no image of its own.
    if (!src.empty() && !IsPortableImageSource(src)) return "image refusée (" + src + ")";
    return std::nullopt;
}

// Stops at the first refused entry. `db` may then hold the entries before it, so a caller must
// drop it on false, as Parse does by returning nothing.
bool ParseChannels(const Json& root, ChannelsDb& db, std::string& error) {
    auto channels = root.find("channels");
    if (channels == root.end() || !channels->is_array()) {
        error = "Fichier refusé : la liste des chaînes manque";
        return false;
    }
    std::set<std::string> ids;
    for (size_t i = 0; i < channels->size(); ++i) {
        const Json& entry = (*channels)[i];
        auto item = std::make_shared<ChannelItem>();
        try {
            // Thrown only to reach the catch below, so an entry that is no object and a field of
            // the wrong type give the same kind of message.
            if (!entry.is_object()) throw std::invalid_argument("ce n'est pas un objet");
            from_json(entry, *item);
            // An address stored as it was typed, before the form added "https://".
            item->url = WebAddress::Normalized(item->url);
        } catch (const std::exception& failure) {
            error = EntryLabel(entry, i) + " : type incorrect (" + failure.what() + ")";
            return false;
        }
        std::optional<std::string> problem = ChannelProblem(*item);
        // Identifiers are compared in lower case, as in the merge: "Arte" and "arte" in one file
        // are a duplicate. An entry that already has a problem keeps that first reason and is not
        // added to the set.
        if (!problem && !ids.insert(text::ToLowerInvariant(item->id)).second)
            problem = "identifiant en double";
        if (problem) {
            error = EntryLabel(entry, i) + " : " + *problem;
            return false;
        }
        db.channels.push_back(std::move(item));
    }
    return true;
}

// A site as the masks editor keys it: the page's host folded onto its domain, which may hold any
// character a host can ("my_site.example.org", "[::1]", "127.0.0.1"), but no white space, control
// character or path separator, and no dot at either end (the side follows after a dot).
bool IsMaskDomain(const std::string& domain) {
    if (domain.empty() || domain.size() > 253 || domain.front() == '.' || domain.back() == '.') return false;
    // Read as unsigned so that the bytes of accented letters count as 128 and above; as negative
    // chars they would fall under the space and be refused.
    for (unsigned char c : domain)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

bool AllSidesValid(const Json& sides) {
    // The type is tested before the value, so true and 1.0 are refused along with 2. An empty
    // object passes and adds no side.
    for (const auto& [side, value] : sides.items())
        if (!IsMaskSide(side) || !value.is_number_integer() || (value != 0 && value != 1)) return false;
    return true;
}

// A file without masks is accepted and leaves `masks` empty; Apply then touches no covered side.
bool ParseMasks(const Json& root, ChannelListTransfer::MaskSettings& masks, std::string& error) {
    auto found = root.find("masks");
    if (found == root.end()) return true;
    if (!found->is_object()) {
        error = "Fichier refusé : les masques sont illisibles";
        return false;
    }
    for (const auto& [domain, sides] : found->items()) {
        if (!IsMaskDomain(domain) || !sides.is_object() || !AllSidesValid(sides)) {
            error = "Masque « " + domain + " » : refusé";
            return false;
        }
        // AllSidesValid has passed for the whole site by now, so get<int> meets only 0 or 1.
        for (const auto& [side, value] : sides.items()) masks[domain][side] = value.get<int>();
    }
    return true;
}

// The file's own top-level keys; any other is a section of another part of the app.
bool IsListKey(const std::string& name) {
    // Must list the keys ToJsonText writes itself. One missing here would come back from Parse as
    // a section of another part of the app.
    for (const char* own : {"format", "version", "channels", "masks", "pictures"})
        if (name == own) return true;
    return false;
}

// `progress` is optional. The fraction is atomic because another thread may read it while the work
// goes on.
void Report(ChannelListTransfer::Progress* progress, float fraction) {
    if (progress) progress->fraction = fraction;
}

// The pictures decoded one by one, `progress` going from 0.6 to 0.9 meanwhile.
bool ParsePictures(const Json& root, std::vector<ChannelListTransfer::Picture>& pictures, std::string& error,
                   ChannelListTransfer::Progress* progress) {
    auto found = root.find("pictures");
    if (found == root.end()) return true;
    if (!found->is_array()) {
        error = "Fichier refusé : les images sont illisibles";
        return false;
    }
    for (size_t i = 0; i < found->size(); ++i) {
        const Json& entry = (*found)[i];
        // Anything but an object yields end() for both fields, and the test below compares with
        // end() before it looks at a type, so an odd entry is reported and never dereferenced.
        auto name = entry.is_object() ? entry.find("name") : entry.end();
        auto data = entry.is_object() ? entry.find("data") : entry.end();
        if (name == entry.end() || !name->is_string() || data == entry.end() || !data->is_string()) {
            error = "Image n°" + std::to_string(i + 1) + " : illisible";
            return false;
        }
        const std::string label = "Image « " + name->get<std::string>() + " »";
        if (!IsPictureName(name->get<std::string>())) {
            error = label + " : nom de fichier refusé";
            return false;
        }
        // PicturePlacer finds pictures by name, so a second one under the same name could never be
        // reached; the file is refused instead.
        if (std::any_of(pictures.begin(), pictures.end(), [&](const auto& p) { return p.name == *name; })) {
            error = label + " : en double";
            return false;
        }
        // Taken by reference because the text may run to megabytes and is only read.
        const std::string& base64 = data->get_ref<const std::string&>();
        if (base64.size() / 4 * 3 > ChannelListTransfer::MAX_PICTURE_BYTES) {
            error = label + " : trop grande";
            return false;
        }
        auto bytes = plat::Base64Decode(base64);
        if (!bytes) {
            error = label + " : données illisibles";
            return false;
        }
        pictures.push_back({name->get<std::string>(), std::move(*bytes)});
        // Shares the 0.3 out by count, not by size: with four pictures, the second one done gives
        // 0.6 + 0.3 * 2 / 4 = 0.75.
        Report(progress, 0.6f + 0.3f * static_cast<float>(i + 1) / static_cast<float>(found->size()));
    }
    return true;
}

// A file name made of letters, digits, '.', '-' and '_' only, never starting with a dot.
std::string SafeFileName(const std::string& name) {
    std::string safe;
    // Works byte by byte, and std::isalnum needs the unsigned value. Each byte of a character
    // outside the allowed set becomes its own '-', so "my logo.png" gives "my-logo.png".
    for (unsigned char c : name.substr(name.find_last_of('/') + 1))
        safe += std::isalnum(c) || c == '.' || c == '-' || c == '_' ? static_cast<char>(c) : '-';
    // For a name made only of dots find_first_not_of gives npos, everything is erased and "image"
    // is used at the end.
    safe.erase(0, safe.find_first_not_of('.'));
    // Cuts from the front so that the extension at the end is kept.
    if (safe.size() > 100) safe.erase(0, safe.size() - 100);
    return safe.empty() ? "image" : safe;
}

// Where each carried picture goes: the imported pictures' folder, under its own name when that is free
// or holds the same picture already, else under the name with "-2", "-3"… A file of the device is never
// replaced, and two pictures of the file never share a name.
class PicturePlacer {
public:
    // Keeps pointers into `pictures`, and Place hands pointers to their bytes on to `writes`. The
    // vector must stay alive and unchanged until the journal has been committed.
    explicit PicturePlacer(const std::vector<ChannelListTransfer::Picture>& pictures) {
        for (const auto& picture : pictures) _byName.emplace(picture.name, &picture);
    }

    // The place of the picture a channel's source names, adding it to `writes` the first time it needs
    // writing; nothing for a source whose picture the file does not carry.
    std::optional<std::string> Place(const std::string& src,
                                     std::vector<ChannelListImportJournal::Picture>& writes) {
        auto name = LocalPictureName(src);
        auto picture = name ? _byName.find(*name) : _byName.end();
        if (picture == _byName.end()) return std::nullopt;
        // Several channels may show one picture. Only the first gets a new entry and calls
        // FreeName; the others receive the same place, so the picture is written once.
        auto [place, first] = _placed.try_emplace(*name);
        if (first) place->second = FreeName(*picture->second, writes);
        return place->second;
    }

private:
    std::string FreeName(const ChannelListTransfer::Picture& picture,
                         std::vector<ChannelListImportJournal::Picture>& writes) {
        const std::string file = SafeFileName(picture.name);
        const size_t dot = file.rfind('.');
        // Splits at the last dot so that a number can go before the extension: "logo.tar.gz" gives
        // "logo.tar" and ".gz". A name without a dot is all stem.
        const std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
        const std::string extension = stem.size() == file.size() ? "" : file.substr(dot);
        // Tries names until one is free: "logo.png", then "logo-2.png", then "logo-3.png".
        for (int n = 1;; ++n) {
            std::string candidate = std::string(ChannelListTransfer::IMPORTED_PICTURES_FOLDER) + "/" + stem +
                                    (n > 1 ? "-" + std::to_string(n) : "") + extension;
            // Pictures placed earlier are only listed in `writes` and not on the disk yet, so the
            // disk test below would miss them. Two pictures from different subfolders can both
            // come down to "logo.png".
            if (_taken.contains(candidate)) continue;
            const auto path = Persistent() / candidate;
            std::error_code code;
            // symlink_status does not follow links, so a link whose target is gone still counts as
            // a name in use.
            const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, code));
            // Comparing the contents lets a repeated import reuse the files of the first one
            // instead of piling up "-2" and "-3". A file that cannot be read does not compare
            // equal, and the next name is tried.
            const bool same = exists && plat::FileExists(path) && plat::ReadAllBytes(path) == picture.bytes;
            if (exists && !same) continue;
            _taken.insert(candidate);
            // A file that already holds the same bytes needs no write, but its name is reserved
            // above all the same.
            if (!same) writes.push_back({candidate, &picture.bytes});
            return candidate;
        }
    }

    std::map<std::string, const ChannelListTransfer::Picture*> _byName;
    std::map<std::string, std::string> _placed;  // name in the file -> name on this device
    std::set<std::string> _taken;
};

// The common form in which PlanImport compares the device's, the base and the imported
// identifiers, letter case ignored.
std::set<std::string> LowerIds(const ChannelsDb& db) {
    std::set<std::string> ids;
    for (const auto& item : db.channels) ids.insert(text::ToLowerInvariant(item->id));
    return ids;
}

}  // namespace

std::filesystem::path ChannelListTransfer::DefaultFile() {
    return plat::DataFolders::Documents() / DEFAULT_FILE_NAME;
}

ChannelListTransfer::Content ChannelListTransfer::Gather() {
    Content content;
    content.userDb = ChannelsDbFiles::ReadDb(UserJsonPath(), "user", false);
    for (auto& item : content.userDb.channels) item->url = WebAddress::Normalized(item->url);
    content.masks = GatherMasks();
    // Must come after the user list is read: the pictures are found through its channels.
    content.pictures = GatherPictures(content.userDb);
    return content;
}

std::string ChannelListTransfer::ToJsonText(const Content& content) {
    // The ordered type keeps the keys as inserted, so the format and version stand at the top of
    // the file.
    nlohmann::ordered_json root;
    root["format"] = FORMAT;
    root["version"] = VERSION;
    nlohmann::ordered_json user;
    to_json(user, content.userDb);
    // Only the channels are taken from the list's own JSON. The "version" above is that of the
    // export format, not the list's.
    root["channels"] = user["channels"];
    root["masks"] = content.masks;
    root["pictures"] = nlohmann::ordered_json::array();
    for (const Picture& picture : content.pictures)
        root["pictures"].push_back({{"name", picture.name}, {"data", plat::Base64Encode(picture.bytes)}});
    // A section named like one of the file's own keys is skipped rather than overwriting it. Going
    // through text turns the plain JSON type into the ordered one.
    for (const auto& [name, section] : content.sections)
        if (!root.contains(name)) root[name] = nlohmann::ordered_json::parse(section.dump());
    return root.dump(2);
}

bool ChannelListTransfer::Export(const std::filesystem::path& file, std::string& error, const Sections& sections) {
    std::string reason;
    Content content = Gather();
    content.sections = sections;
    // A bare file name has an empty parent path, so "." stands for the current folder. If the
    // folder cannot be made the write is not tried, and `reason` belongs to the step that failed.
    if (!plat::CreateFolders(file.parent_path().empty() ? "." : file.parent_path(), &reason) ||
        !plat::WriteAtomic(file, ToJsonText(content), &reason)) {
        error = "Export impossible : " + reason;
        return false;
    }
    return true;
}

std::optional<ChannelListTransfer::Content> ChannelListTransfer::Read(const std::filesystem::path& file,
                                                                      std::string& error,
                                                                      Progress* progress) {
    // The error_code overload reports a missing file here instead of throwing.
    std::error_code code;
    auto size = std::filesystem::file_size(file, code);
    if (code) {
        error = "Fichier introuvable : " + file.string();
        return std::nullopt;
    }
    // Tested before the file is loaded, so an oversized one never fills the memory.
    if (size > MAX_FILE_BYTES) {
        error = "Fichier refusé : trop grand";
        return std::nullopt;
    }
    auto text = plat::ReadAllText(file);
    if (!text) {
        error = "Fichier illisible : " + file.string();
        return std::nullopt;
    }
    // The steps share one scale: 0.2 once the text is loaded, 0.5 once it is parsed, 0.6 after
    // channels and masks, up to 0.9 over the pictures, and 1 when PlanImport has merged.
    Report(progress, 0.2f);
    return Parse(*text, error, progress);
}

std::optional<ChannelListTransfer::Content> ChannelListTransfer::Parse(const std::string& text,
                                                                       std::string& error,
                                                                       Progress* progress) {
    // With false as the third argument, broken or truncated JSON gives a discarded value instead
    // of an exception.
    Json root = Json::parse(text, nullptr, false);
    Report(progress, 0.5f);
    if (root.is_discarded() || !root.is_object()) {
        error = "Fichier illisible : ce n'est pas un export complet";
        return std::nullopt;
    }
    auto format = root.find("format");
    auto version = root.find("version");
    // The version must be a true integer, because the JSON comparison below would take 1.0 as
    // equal to 1.
    if (format == root.end() || *format != FORMAT || version == root.end() || !version->is_number_integer()) {
        error = "Ce fichier n'est pas un export de chaînes Tavolin";
        return std::nullopt;
    }
    if (*version != VERSION) {
        error = "Version d'export non prise en charge : " + version->dump();
        return std::nullopt;
    }
    Content content;
    if (!ParseChannels(root, content.userDb, error) || !ParseMasks(root, content.masks, error))
        return std::nullopt;
    Report(progress, 0.6f);
    if (!ParsePictures(root, content.pictures, error, progress)) return std::nullopt;
    // Unknown keys are kept, not refused, so that the owner of each section can check it.
    for (const auto& [name, section] : root.items())
        if (!IsListKey(name)) content.sections[name] = section;
    return content;
}

std::optional<ChannelListTransfer::ImportPlan> ChannelListTransfer::PlanImport(
    const std::filesystem::path& file, std::string& error, Progress* progress) {
    std::optional<Content> content = Read(file, error, progress);
    if (!content) return std::nullopt;
    ImportPlan plan;
    ChannelsDb current = ChannelsDbFiles::ReadDb(UserJsonPath(), "user", false);
    std::set<std::string> known = LowerIds(current);
    // Base identifiers count as known too, so an imported entry for a base channel is reported as
    // replaced even if the user list did not hold it.
    known.merge(LowerIds(ReadBaseDb()));
    const std::set<std::string> importedIds = LowerIds(content->userDb);
    plan.mergedUserDb.version = current.version;
    // Device channels the file does not name keep their order and come first; the imported ones
    // follow in file order. With A, B, C here and b, D in the file, the result is A, C, b, D: one
    // replaced, one added.
    for (const auto& item : current.channels)
        if (!importedIds.contains(text::ToLowerInvariant(item->id)))
            plan.mergedUserDb.channels.push_back(item);
    for (const auto& item : content->userDb.channels) {
        (known.contains(text::ToLowerInvariant(item->id)) ? plan.replaced : plan.added) += 1;
        plan.mergedUserDb.channels.push_back(item);
    }
    // Moved last, since the loops above still read it. The merged list and `imported` go on
    // sharing the same channel objects, and Apply relies on that to tell imported channels from
    // the device's.
    plan.imported = std::move(*content);
    Report(progress, 1);
    return plan;
}

bool ChannelListTransfer::Apply(const ImportPlan& plan, std::string& error, Progress* progress) {
    // Identity by address, not by identifier: a channel counts as imported only if the merged list
    // points to the very object held in `imported`. Cloning either list between PlanImport and
    // Apply would leave the picture sources unchanged.
    std::set<const ChannelItem*> imported;
    for (const auto& item : plan.imported.userDb.channels) imported.insert(item.get());
    PicturePlacer placer(plan.imported.pictures);
    ChannelListImportJournal::Changes changes;
    changes.userDb.version = plan.mergedUserDb.version;
    for (const auto& item : plan.mergedUserDb.channels) {
        if (!imported.contains(item.get())) {
            changes.userDb.channels.push_back(item);
            continue;
        }
        // The plan shares this object, so the new source goes into a clone and the plan keeps the
        // names used in the file.
        auto copy = ChannelsDbFiles::DeepClone(*item);
        // Nothing comes back for a web address, or for a local picture the file does not carry;
        // the source then stays as imported.
        if (auto placed = placer.Place(copy->image.src, changes.pictures))
            copy->image.src = LOCAL_SCHEME + *placed;
        changes.userDb.channels.push_back(std::move(copy));
    }
    // Only sides named in the file are listed, so other sites and sides on the device keep their
    // values. "example.org" with "Top" gives "UIMasks.example.org.Top".
    for (const auto& [domain, sides] : plan.imported.masks)
        for (const auto& [side, value] : sides)
            changes.prefs.emplace_back(MASK_PREFIX + domain + "." + side, value);
    // Up to here the disk has only been read. The changes point to bytes inside `plan`, which must
    // therefore outlive this call.
    return ChannelListImportJournal::Commit(changes, error, progress ? &progress->fraction : nullptr,
                                            progress ? &progress->cancelled : nullptr);
}

void ChannelListTransfer::FinishInterruptedImport() { ChannelListImportJournal::FinishInterrupted(); }

std::string ChannelListTransfer::Summary(const ImportPlan& plan) {
    // French keeps the singular for 0 as well as 1, hence n > 1: "0 chaîne ajoutée, 2 remplacées".
    auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n > 1 ? many : one);
    };
    return count(plan.added, "chaîne ajoutée", "chaînes ajoutées") + ", " +
           count(plan.replaced, "remplacée", "remplacées");
}
