// ContentPublisher: validation by the shared content rules, digests, a comparison with the previous
// publication, and atomic writes of what changed.
#include "ContentPublisher.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "ContentRules.h"
#include "catalogue/ChannelsDbUtils.h"
#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/image/ImageCodec.h"
#include "remote/BootstrapUpdater.h"

namespace fs = std::filesystem;

namespace {

// The manifest's own keys, which a publication sets whatever the source list says.
const std::set<std::string> MANIFEST_KEYS = {"schema", "version", "lastUpdatedUtc", "files"};

// Returns the bytes unchanged, so it serves pictures as well as text. An empty file gives an empty
// string; only a failed read gives nullopt.
std::optional<std::string> ReadText(const fs::path& path) {
    auto bytes = plat::ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// French keeps the singular for 0 and 1: "0 image", "1 image", "2 images".
std::string Plural(size_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count > 1 ? "s" : "");
}

}  // namespace

ContentPublisher::ContentPublisher(fs::path source, fs::path output, Options options)
    : _source(std::move(source)), _target(std::move(output) / CONTENT_FOLDER), _options(options) {}

// ReadSource and ReadOptionalFiles load everything into memory and collect problems; only an empty
// list lets the run go on to Compare, Report and WriteAll. Both append to _files, so an object is
// meant for one publication. A run without changes and a dry run both return true.
bool ContentPublisher::Publish(std::ostream& report, std::ostream& errors) {
    std::vector<std::string> problems;
    ReadSource(problems);
    ReadOptionalFiles(problems);
    if (!problems.empty()) {
        for (const auto& problem : problems) errors << "erreur : " << problem << "\n";
        errors << "Rien n'a été publié (" << Plural(problems.size(), "erreur") << ").\n";
        return false;
    }
    const Json previous = PreviousManifest();
    const int previousVersion = previous.value("version", 0);
    const auto differences = Compare(previous);
    Report(report, differences);
    // Unused files are reported but do not count as a change. With keepUnused, a run that finds
    // nothing but leftovers therefore writes nothing and keeps the version.
    const bool changes = std::any_of(differences.begin(), differences.end(),
                                     [](const Difference& d) { return d.change != Change::Unused; });
    if (!changes) {
        report << "Aucun changement : la publication " << previousVersion
               << " reste en place, rien n'a été écrit.\n";
        return true;
    }
    // A previous version of 7 gives 8, none gives 1, and a negative one is raised to 0 first, so a
    // published version is at least 1.
    const int version = std::max(0, previousVersion) + 1;
    const std::string summary = std::to_string(version) + " : " + Plural(_channelCount, "chaîne") + ", " +
                                Plural(_pictureCount, "image");
    // Comes after the comparison and the report, so a dry run lists the same differences and the
    // same next version as a real one.
    if (_options.dryRun) {
        report << "Essai : la publication serait la " << summary << " ; rien n'a été écrit.\n";
        return true;
    }
    std::string error;
    if (!WriteAll(differences, version, error)) {
        errors << "erreur : écriture impossible : " << error << "\n";
        return false;
    }
    report << "Publication " << summary << " -> " << _target.string() << "\n";
    return true;
}

// Checks the channel list, loads the pictures and builds _manifest. A list that cannot be read or
// has the wrong shape stops it at once; a faulty channel is only noted and skipped, so one run
// shows the problems of the whole list.
bool ContentPublisher::ReadSource(std::vector<std::string>& problems) {
    const fs::path listPath = _source / CHANNELS_FILE;
    auto text = ReadText(listPath);
    if (!text) {
        problems.push_back(listPath.string() + " : fichier illisible ou absent");
        return false;
    }
    Json list;
    try {
        list = Json::parse(content_rules::WithoutBom(*text));
    } catch (const std::exception& failure) {
        problems.push_back(listPath.string() + " : JSON invalide : " + failure.what());
        return false;
    }
    if (!list.is_object() || !list.contains("channels") || !list["channels"].is_array()) {
        problems.push_back(listPath.string() + " : il faut un objet avec un tableau « channels »");
        return false;
    }
    content_rules::SeenIds ids;
    std::set<std::string> pictureNames;
    auto& channels = list["channels"];
    for (size_t i = 0; i < channels.size(); ++i) {
        Json& entry = channels[i];
        const std::string where = listPath.string() + ", " + content_rules::Describe(i, entry) + " : ";
        if (std::string fault = content_rules::ChannelFault(entry, ids); !fault.empty()) {
            problems.push_back(where + fault);
            continue;
        }
        // Comes after ChannelFault, which has refused entries without an image source.
        const std::string name = BootstrapUpdater::LocalRelFromSrc(entry["image"]["src"].get<std::string>());
        // A name for which no path inside the images folder is found ends in the same message as a
        // missing file.
        auto picturePath = plat::ResolveInsideFolder(_source / IMAGES_FOLDER, name);
        auto bytes = picturePath ? ReadText(*picturePath) : std::nullopt;
        if (!bytes) {
            problems.push_back(where + "image introuvable : " + (_source / IMAGES_FOLDER / name).string());
            continue;
        }
        eng::Texture2D decoded;
        std::string decodeError;
        auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
        // Decoding only proves that the picture is readable. The texture is dropped, and the
        // source bytes are published as they are.
        if (!plat::ImageCodec::Decode(view, decoded, &decodeError)) {
            problems.push_back(picturePath->string() +
                               " : image illisible (PNG ou JPEG attendu) : " + decodeError);
            continue;
        }
        const std::string published = std::string(IMAGES_FOLDER) + "/" + name;
        // `entry` refers into `list`, so these fields reach the manifest when the list's keys are
        // copied below. The digest and the size are taken before the bytes are moved into _files.
        entry["image"]["src"] = published;
        entry["image"]["sha256"] = plat::Sha256Hex(*bytes);
        entry["image"]["bytes"] = bytes->size();
        // Channels may share a picture: each entry gets the digest, but the bytes are stored once,
        // for the first channel that names it.
        if (pictureNames.insert(name).second) _files.push_back({published, std::move(*bytes)});
    }
    _channelCount = channels.size();
    // Counts pictures only because the optional files are not in _files yet; Publish has to call
    // ReadSource before ReadOptionalFiles.
    _pictureCount = _files.size();
    _manifest = Json::object();
    _manifest["schema"] = 1;
    _manifest["files"] = {{"channels_json", {{"path", MANIFEST_FILE}}}};
    // Other top-level keys of the source list pass through unchanged, while the manifest's own
    // keys are dropped so that a source cannot set its own version or date.
    for (auto& [key, value] : list.items())
        if (!MANIFEST_KEYS.contains(key)) _manifest[key] = value;
    return problems.empty();
}

// Pairs each optional file with the rule that judges it. An absent file is no problem, and it is
// not added to _files, so a copy published earlier then counts as no longer in the source.
void ContentPublisher::ReadOptionalFiles(std::vector<std::string>& problems) {
    const std::pair<const char*, std::string (*)(std::string_view)> optionalFiles[] = {
        {VERSION_FILE, content_rules::VersionFileFault},
        {TRANSLATIONS_FILE, content_rules::TranslationsFault},
    };
    for (const auto& [name, faultOf] : optionalFiles) {
        const fs::path path = _source / name;
        if (!plat::FileExists(path)) continue;
        // A file that exists but cannot be read goes to its rule as empty text.
        std::string text = ReadText(path).value_or("");
        if (std::string fault = faultOf(text); !fault.empty())
            problems.push_back(path.string() + " : " + fault);
        else
            _files.push_back({name, std::move(text)});
    }
}

// Returns an empty object when there is no earlier manifest or it is not a JSON object; Compare
// takes that as a first publication. The `false` makes bad JSON a discarded value instead of an
// exception.
ContentPublisher::Json ContentPublisher::PreviousManifest() const {
    auto text = ReadText(_target / MANIFEST_FILE);
    Json previous = text ? Json::parse(content_rules::WithoutBom(*text), nullptr, false) : Json();
    if (!previous.is_object()) return Json::object();
    // A missing or non-integer version becomes 0, so the next one is 1. Without this,
    // value("version", 0) in Publish would throw on a version stored as text.
    if (!previous.contains("version") || !previous["version"].is_number_integer()) previous["version"] = 0;
    return previous;
}

// Compares contents byte for byte with what is on disk, not dates or recorded digests. Identical
// files produce no entry, and the manifest's own entry comes last because it depends on the
// others.
std::vector<ContentPublisher::Difference> ContentPublisher::Compare(const Json& previous) const {
    std::vector<Difference> differences;
    for (const auto& file : _files) {
        auto published = ReadText(_target / file.name);
        if (!published)
            differences.push_back({Change::Added, file.name});
        else if (*published != file.bytes)
            differences.push_back({Change::Changed, file.name});
    }
    for (auto& name : PublishedFilesNotInSource())
        differences.push_back({_options.keepUnused ? Change::Unused : Change::Removed, std::move(name)});
    // _manifest has neither of these two keys, so they must go before the comparison or every run
    // would find a difference. ordered_json also compares key order, which holds because
    // ManifestText writes the keys in the order of _manifest.
    Json previousList = previous;
    previousList.erase("version");
    previousList.erase("lastUpdatedUtc");
    // Any change raises the version, and the version is in the manifest: it is rewritten then too.
    const bool changes = std::any_of(differences.begin(), differences.end(),
                                     [](const Difference& d) { return d.change != Change::Unused; });
    if (previous.empty())
        differences.push_back({Change::Added, MANIFEST_FILE});
    else if (changes || previousList != _manifest)
        differences.push_back({Change::Changed, MANIFEST_FILE});
    return differences;
}

// Looks only at the two optional files and at regular files directly in the images folder.
// Anything else in the target is not listed, and so is never removed.
std::vector<std::string> ContentPublisher::PublishedFilesNotInSource() const {
    std::set<std::string> kept;
    for (const auto& file : _files) kept.insert(file.name);
    std::vector<std::string> names;
    for (const char* name : {VERSION_FILE, TRANSLATIONS_FILE})
        if (!kept.contains(name) && plat::FileExists(_target / name)) names.emplace_back(name);
    std::error_code failure;
    // With the error code, a missing images folder, as on a first publication, gives an empty loop
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(_target / IMAGES_FOLDER, failure)) {
        const std::string name = std::string(IMAGES_FOLDER) + "/" + entry.path().filename().string();
        if (entry.is_regular_file() && !kept.contains(name)) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the report stable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

// Puts schema, version and date first, then the remaining keys in their order in _manifest. The
// date makes each text different, so Compare works on the parsed manifest and not on this text.
std::string ContentPublisher::ManifestText(int version) const {
    Json manifest;
    manifest["schema"] = _manifest["schema"];
    manifest["version"] = version;
    manifest["lastUpdatedUtc"] = ChannelsDbUtils::NowUtcIso();
    for (const auto& [key, value] : _manifest.items())
        if (key != "schema") manifest[key] = value;
    return manifest.dump(2) + "\n";
}

// The order carries the guarantee: new files, then the manifest that names them, then removals. A
// failure while files are being written returns before the manifest is touched, so the previous
// one stays in place.
bool ContentPublisher::WriteAll(const std::vector<Difference>& differences, int version,
                                std::string& error) const {
    // The manifest's name can be in this set too, but it is not in _files, so the loop passes it
    // by; it is written separately below.
    std::set<std::string> toWrite;
    for (const auto& difference : differences)
        if (difference.change == Change::Added || difference.change == Change::Changed)
            toWrite.insert(difference.name);
    if (!plat::CreateFolders(_target / IMAGES_FOLDER, &error)) return false;
    std::vector<fs::path> written;
    for (const auto& file : _files) {
        if (!toWrite.contains(file.name)) continue;
        written.push_back(_target / file.name);
        if (!plat::WriteAtomic(written.back(), file.bytes, &error, plat::FlushMode::Batch)) return false;
    }
    // The files and their folders are flushed before the manifest is written, so that a crash does
    // not leave a manifest on disk ahead of the pictures it names.
    plat::SyncFiles(written);
    plat::SyncFolder(_target / IMAGES_FOLDER);
    plat::SyncFolder(_target);
    if (!plat::WriteAtomic(_target / MANIFEST_FILE, ManifestText(version), &error)) return false;
    for (const auto& difference : differences) {
        std::error_code failure;
        // fs::remove also returns false when the file is already gone, without setting the error
        // code; only false together with an error stops the run.
        if (difference.change == Change::Removed && !fs::remove(_target / difference.name, failure) && failure) {
            error = (_target / difference.name).string() + " : " + failure.message();
            return false;
        }
    }
    plat::SyncFolder(_target / IMAGES_FOLDER);
    return true;
}

void ContentPublisher::Report(std::ostream& report, const std::vector<Difference>& differences) const {
    // The words are padded to equal width so that the names line up. `at` throws for a Change
    // without a word, so a new kind needs its entry here.
    static const std::map<Change, const char*> words = {{Change::Added, "ajouté     "},
                                                        {Change::Changed, "modifié    "},
                                                        {Change::Removed, "supprimé   "},
                                                        {Change::Unused, "inutilisé  "}};
    for (const auto& difference : differences) {
        report << words.at(difference.change) << difference.name;
        if (difference.change == Change::Unused) report << " (gardé : --keep-unused)";
        report << "\n";
    }
}
