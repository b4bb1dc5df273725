// ContentPublisher: turns a maker's source folder into a published content folder the app syncs from.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Source folder: "channels.json" (a channel list in the app's format), "images/" with the pictures the
// channels name, and optionally "AppVersion.txt" and "tavolin_translate.json".
// Output: OUT/TavolinContent/ with "BaseContent.json" (the list as the sync's manifest: every image's
// sha256 and bytes, a version one above the previous publication, lastUpdatedUtc, files.channels_json),
// "images/", "AppVersion.txt" and "tavolin_translate.json".
class ContentPublisher {
public:
    static constexpr const char* CONTENT_FOLDER = "TavolinContent";
    static constexpr const char* CHANNELS_FILE = "channels.json";
    static constexpr const char* IMAGES_FOLDER = "images";
    static constexpr const char* VERSION_FILE = "AppVersion.txt";
    static constexpr const char* TRANSLATIONS_FILE = "tavolin_translate.json";
    static constexpr const char* MANIFEST_FILE = "BaseContent.json";

    ContentPublisher(std::filesystem::path source, std::filesystem::path output);

    // Checks the whole source first and writes nothing when anything is wrong; the errors (one line
    // each, naming the file and the entry) go to `errors`. Every file is replaced atomically, the
    // pictures first and the manifest last, so a server reading OUT never serves a manifest whose
    // pictures are missing.
    bool Publish(std::ostream& report, std::ostream& errors);

private:
    struct Picture {
        std::string fileName;
        std::string bytes;
    };

    bool ReadSource(std::vector<std::string>& problems);
    bool ReadOptionalFiles(std::vector<std::string>& problems);
    int PreviousVersion() const;
    bool WriteAll(std::string& error) const;

    std::filesystem::path _source;
    std::filesystem::path _target;  // OUT/TavolinContent
    std::string _manifestText;
    std::vector<Picture> _pictures;
    std::string _versionFile;
    std::string _translations;
    size_t _channelCount = 0;
    int _version = 0;
};
