// ContentPublisher: validation by the catalogue's own rules, digests, and atomic writes.
#include "ContentPublisher.h"

#include <algorithm>
#include <set>
#include <span>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDb.h"
#include "catalogue/ChannelsDbUtils.h"
#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/image/ImageCodec.h"
#include "remote/AppVersionFile.h"
#include "remote/BootstrapUpdater.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Turns a source folder into a published one in two phases: everything is read, checked and held
// in memory, and files are written only if no problem was found. ReadSource validates the
// channels, loads their pictures and builds the manifest text, while ReadOptionalFiles loads the
// version file and the translations. Both append to one problem list, so a single run can report
// faults in several entries. WriteAll then writes what the two left in the members. ReadText
// returns nullopt for a file it cannot read, which callers can tell apart from an empty one.
std::optional<std::string> ReadText(const fs::path& path) {
    auto bytes = plat::ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Counts from 1 for the reader, so index 0 is "chaîne n° 1". The entry may be the malformed one
// being reported, hence the type tests before its id is quoted.
std::string Describe(size_t index, const Json& entry) {
    std::string text = "chaîne n° " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
        text += " (id « " + entry["id"].get<std::string>() + " »)";
    return text;
}

bool IsWebAddress(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

// The channel's own faults by the catalogue's rules and a publication's needs; empty when none.
std::string ChannelFault(const Json& entry, std::set<std::string>& ids) {
    if (!entry.is_object()) return "n'est pas un objet JSON";
    ChannelItem item;
    try {
        // The entry is an ordered_json, so it goes through text to become the plain json type that
        // ChannelItem is converted from. A field of the wrong type throws here and becomes the
        // entry's fault.
        item = nlohmann::json::parse(entry.dump()).get<ChannelItem>();
    } catch (const std::exception& failure) {
        return std::string("champ invalide : ") + failure.what();
    }
    if (item.id.empty()) return "« id » manquant";
    // insert both tests and records the id: second is false on a repeat. The id stays recorded
    // even if a later test rejects this channel, so another channel reusing it is still reported.
    if (!ids.insert(item.id).second) return "« id » en double";
    if (item.name.empty()) return "« name » manquant";
    if (!IsWebAddress(item.url)) return "« url » doit commencer par http:// ou https://";
    if (item.image.src.empty()) return "« image.src » manquant";
    return "";
}

}  // namespace

ContentPublisher::ContentPublisher(fs::path source, fs::path output)
    : _source(std::move(source)), _target(std::move(output) / CONTENT_FOLDER) {}

bool ContentPublisher::Publish(std::ostream& report, std::ostream& errors) {
    std::vector<std::string> problems;
    ReadSource(problems);
    ReadOptionalFiles(problems);
    // The results of the two readers are not used; the shared list alone decides, which lets the
    // second reader run after the first has failed.
    if (!problems.empty()) {
        for (const auto& problem : problems) errors << "erreur : " << problem << "\n";
        errors << "Rien n'a été publié (" << problems.size() << " erreur" << (problems.size() > 1 ? "s" : "")
               << ").\n";
        return false;
    }
    std::string error;
    if (!WriteAll(error)) {
        errors << "erreur : écriture impossible : " << error << "\n";
        return false;
    }
    report << "Publication " << _version << " : " << _channelCount << " chaînes, " << _pictures.size()
           << " images -> " << _target.string() << "\n";
    return true;
}

bool ContentPublisher::ReadSource(std::vector<std::string>& problems) {
    const fs::path listPath = _source / CHANNELS_FILE;
    auto text = ReadText(listPath);
    if (!text) {
        problems.push_back(listPath.string() + " : fichier illisible ou absent");
        return false;
    }
    Json list;
    try {
        // Cuts off the three bytes of a UTF-8 byte order mark, which some editors put before the
        // JSON.
        list = Json::parse(text->starts_with("\xEF\xBB\xBF") ? text->substr(3) : *text);
    } catch (const std::exception& failure) {
        problems.push_back(listPath.string() + " : JSON invalide : " + failure.what());
        return false;
    }
    if (!list.is_object() || !list.contains("channels") || !list["channels"].is_array()) {
        problems.push_back(listPath.string() + " : il faut un objet avec un tableau « channels »");
        return false;
    }
    // Both sets span the whole loop: ids finds repeated channels, pictureNames keeps a shared
    // picture from being stored twice.
    std::set<std::string> ids;
    std::set<std::string> pictureNames;
    auto& channels = list["channels"];
    for (size_t i = 0; i < channels.size(); ++i) {
        Json& entry = channels[i];
        if (std::string fault = ChannelFault(entry, ids); !fault.empty()) {
            problems.push_back(listPath.string() + ", " + Describe(i, entry) + " : " + fault);
            // Faults of one entry skip only that entry, unlike the faults above, which leave no
            // list to go through.
            continue;
        }
        const std::string src = entry["image"]["src"].get<std::string>();
        const std::string name = BootstrapUpdater::LocalRelFromSrc(src);
        auto picturePath = plat::ResolveInsideFolder(_source / IMAGES_FOLDER, name);
        // When no path could be resolved, bytes stays empty too, so that case is reported like a
        // missing picture.
        auto bytes = picturePath ? ReadText(*picturePath) : std::nullopt;
        if (!bytes) {
            problems.push_back(listPath.string() + ", " + Describe(i, entry) +
                               " : image introuvable : " + (_source / IMAGES_FOLDER / name).string());
            continue;
        }
        eng::Texture2D decoded;
        std::string decodeError;
        auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
        // Decoding only proves that the picture can be read; the pixels are dropped and the
        // original bytes are published.
        if (!plat::ImageCodec::Decode(view, decoded, &decodeError)) {
            problems.push_back(picturePath->string() +
                               " : image illisible (PNG ou JPEG attendu) : " + decodeError);
            continue;
        }
        // The digest and size are taken from the same bytes that WriteAll will write, so the
        // manifest describes exactly the published picture.
        entry["image"]["src"] = std::string(IMAGES_FOLDER) + "/" + name;
        entry["image"]["sha256"] = plat::Sha256Hex(*bytes);
        entry["image"]["bytes"] = bytes->size();
        // Must stay after the digest and the size, since the move empties bytes. Two channels
        // naming the same picture each get their fields, but the picture is stored once.
        if (pictureNames.insert(name).second) _pictures.push_back({name, std::move(*bytes)});
    }
    _channelCount = channels.size();
    // Has to be read before WriteAll replaces the old manifest: after version 7 this gives 8, and
    // a first publication gets 1.
    _version = PreviousVersion() + 1;
    Json manifest;
    manifest["schema"] = 1;
    manifest["version"] = _version;
    manifest["lastUpdatedUtc"] = ChannelsDbUtils::NowUtcIso();
    manifest["files"] = {{"channels_json", {{"path", MANIFEST_FILE}}}};
    // Copies the source's other keys, channels included, without replacing the ones set above: a
    // "version" in the source list is ignored in favour of the computed one.
    for (auto& [key, value] : list.items())
        if (!manifest.contains(key)) manifest[key] = value;
    _manifestText = manifest.dump(2) + "\n";
    return problems.empty();
}

bool ContentPublisher::ReadOptionalFiles(std::vector<std::string>& problems) {
    // The result covers only the problems added here, as the list may already hold some from
    // ReadSource.
    const size_t before = problems.size();
    const fs::path versionPath = _source / VERSION_FILE;
    // An absent file is no problem: its text stays empty and WriteAll skips it.
    if (plat::FileExists(versionPath)) {
        _versionFile = ReadText(versionPath).value_or("");
        auto published = AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(_versionFile));
        if (published.version <= 0)
            problems.push_back(versionPath.string() +
                               " : aucun numéro de version (un entier positif) trouvé");
    }
    const fs::path translationsPath = _source / TRANSLATIONS_FILE;
    if (plat::FileExists(translationsPath)) {
        _translations = ReadText(translationsPath).value_or("");
        auto table = nlohmann::json::parse(_translations, nullptr, false);
        if (table.is_discarded() || !table.is_object() || !table.contains("entries") ||
            !table["entries"].is_object())
            problems.push_back(translationsPath.string() +
                               " : il faut un objet JSON avec un objet « entries »");
    }
    return problems.size() == before;
}

// A missing, unreadable or malformed manifest, or one without an integer version, counts as
// version 0, so numbering starts again at 1.
int ContentPublisher::PreviousVersion() const {
    auto text = ReadText(_target / MANIFEST_FILE);
    if (!text) return 0;
    auto previous = nlohmann::json::parse(*text, nullptr, false);
    if (!previous.is_object() || !previous.contains("version") || !previous["version"].is_number_integer())
        return 0;
    // A negative version is raised to 0, so the next one is at least 1.
    return std::max(0, previous["version"].get<int>());
}

bool ContentPublisher::WriteAll(std::string& error) const {
    const fs::path images = _target / IMAGES_FOLDER;
    if (!plat::CreateFolders(images, &error)) return false;
    std::vector<fs::path> written;
    for (const auto& picture : _pictures) {
        written.push_back(images / picture.fileName);
        // Stopping here leaves the previous manifest in place, since the new one is written last.
        if (!plat::WriteAtomic(written.back(), picture.bytes, &error, plat::FlushMode::Batch)) return false;
    }
    // The pictures were written in batch mode, so they are synced together here, files before
    // their folder, and before the manifest that names them is written.
    plat::SyncFiles(written);
    plat::SyncFolder(images);
    // Empty means there was nothing to publish; a copy from an earlier publication is then left as
    // it is.
    if (!_versionFile.empty() && !plat::WriteAtomic(_target / VERSION_FILE, _versionFile, &error))
        return false;
    if (!_translations.empty() && !plat::WriteAtomic(_target / TRANSLATIONS_FILE, _translations, &error))
        return false;
    return plat::WriteAtomic(_target / MANIFEST_FILE, _manifestText, &error);
}
