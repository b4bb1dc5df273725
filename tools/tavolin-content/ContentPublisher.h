// ContentPublisher: turns a maker's source folder into a published content folder the app syncs from.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Source folder: "channels.json" (a channel list in the app's format), "images/" with the pictures the
// channels name, and optionally "AppVersion.txt" and "tavolin_translate.json".
// Output: OUT/TavolinContent/ with "BaseContent.json" (the list as the sync's manifest: every image's
// sha256 and bytes, a version one above the previous publication, lastUpdatedUtc, files.channels_json),
// "images/", and the optional files the source has.
class ContentPublisher {
public:
    static constexpr const char* CONTENT_FOLDER = "TavolinContent";
    static constexpr const char* CHANNELS_FILE = "channels.json";
    static constexpr const char* IMAGES_FOLDER = "images";
    static constexpr const char* VERSION_FILE = "AppVersion.txt";
    static constexpr const char* TRANSLATIONS_FILE = "tavolin_translate.json";
    static constexpr const char* MANIFEST_FILE = "BaseContent.json";

    struct Options {
        bool dryRun = false;      // print what would change and write nothing
        bool keepUnused = false;  // leave the files the source no longer has, and list them
    };

    ContentPublisher(std::filesystem::path source, std::filesystem::path output, Options options);

    // Checks the whole source first and writes nothing when anything is wrong; the errors (one line
    // each, naming the file and the entry) go to `errors`. Then compares with the publication already
    // in OUT: each added, changed and removed file is a line of `report`; with no change nothing is
    // written and the version stays. Otherwise the version rises by one and only the added and
    // changed files are replaced, atomically, the pictures first and the manifest last, and the files
    // no longer named are removed after it, so a server reading OUT never serves a manifest whose
    // pictures are missing.
    bool Publish(std::ostream& report, std::ostream& errors);

private:
    using Json = nlohmann::ordered_json;

    struct File {
        std::string name;  // relative to OUT/TavolinContent
        std::string bytes;
    };
    enum class Change { Added, Changed, Removed, Unused };
    struct Difference {
        Change change;
        std::string name;
    };

    bool ReadSource(std::vector<std::string>& problems);
    void ReadOptionalFiles(std::vector<std::string>& problems);
    Json PreviousManifest() const;
    std::vector<Difference> Compare(const Json& previous) const;
    std::vector<std::string> PublishedFilesNotInSource() const;
    std::string ManifestText(int version) const;
    bool WriteAll(const std::vector<Difference>& differences, int version, std::string& error) const;
    void Report(std::ostream& report, const std::vector<Difference>& differences) const;

    std::filesystem::path _source;
    std::filesystem::path _target;  // OUT/TavolinContent
    Options _options;
    Json _manifest;            // without "version" and "lastUpdatedUtc", which each publication sets
    std::vector<File> _files;  // the pictures first, then the optional files
    size_t _channelCount = 0;
    size_t _pictureCount = 0;
};
