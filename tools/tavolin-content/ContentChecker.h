// ContentChecker: fetches a published content server the way the app does and checks every file.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class ContentChecker {
public:
    // `address`: the server (its "TavolinContent/" folder is read) or the manifest's own address;
    // http, https, ftp and file are read. `quiet`: only the faults and their count are printed.
    ContentChecker(std::string address, double timeoutSeconds, bool quiet);

    // Prints one line per file (état, fichier, octets, détail) and a summary; true when the server
    // serves what `publish` writes and the app can sync from it: the manifest parses by the sync's
    // and the catalogue's rules and its channels by the publication's, every image arrives with its
    // size and digest and decodes, the version file and the translations are sound or absent, and
    // the manifest can be checked for change without its download (HTTP: ETag or Last-Modified with
    // a 304 answer to a conditional request; FTP: its date).
    bool Check(std::ostream& out);

private:
    struct Fetched {
        bool ok = false;
        bool notFound = false;
        long status = 0;
        std::string body;
        std::string error;
        std::string etag;
        std::string lastModified;
    };
    using Header = std::pair<std::string, std::string>;

    Fetched Fetch(const std::string& url, const Header& condition = {}) const;
    void Row(std::ostream& out, bool ok, const std::string& name, size_t bytes, const std::string& detail);
    bool CheckManifest(std::ostream& out, const std::string& text);
    void CheckChannels(std::ostream& out, const nlohmann::ordered_json& channels);
    void CheckFreshness(std::ostream& out, const Fetched& manifest);
    void CheckHttpCaching(std::ostream& out, const Fetched& manifest);
    void CheckFtpDate(std::ostream& out);
    void CheckImages(std::ostream& out, const std::string& text);
    // The optional file's content; nothing (with its row printed) when it is absent or unreadable.
    std::optional<std::string> FetchOptional(std::ostream& out, const std::string& name);
    void CheckVersionFile(std::ostream& out);
    void CheckTranslations(std::ostream& out);

    std::string _manifestUrl;
    std::string _folderUrl;  // ends with "/"
    double _timeoutSeconds;
    bool _quiet;
    int _faults = 0;
    int _rows = 0;
};
