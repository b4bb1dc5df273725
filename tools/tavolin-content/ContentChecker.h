// ContentChecker: fetches a published content server the way the app does and checks every file.
#pragma once

#include <ostream>
#include <string>

class ContentChecker {
public:
    // `address`: the server (its "TavolinContent/" folder is read) or the manifest's own address;
    // http, https, ftp and file are read.
    ContentChecker(std::string address, double timeoutSeconds);

    // Prints one line per file (état, fichier, octets, détail) and a summary; true when nothing is
    // wrong: the manifest parses by the sync's and the catalogue's rules, every image arrives, has
    // its digest and size and decodes, and the version file and the translations are sound.
    bool Check(std::ostream& out);

private:
    struct Fetched {
        bool ok = false;
        std::string body;
        std::string error;
    };

    Fetched Fetch(const std::string& url) const;
    void Row(std::ostream& out, bool ok, const std::string& name, size_t bytes, const std::string& detail);
    bool CheckManifest(std::ostream& out, const std::string& text);
    void CheckImages(std::ostream& out, const std::string& text);
    void CheckVersionFile(std::ostream& out);
    void CheckTranslations(std::ostream& out);

    std::string _manifestUrl;
    std::string _folderUrl;  // ends with "/"
    double _timeoutSeconds;
    int _faults = 0;
    int _rows = 0;
};
