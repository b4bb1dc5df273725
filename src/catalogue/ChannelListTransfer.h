// ChannelListTransfer: the parent's list carried to another device in one JSON file — the user list (own
// channels, hidden base channels, hearts), the covered sides per site, and the pictures the parent
// captured, in base64, and the sections other parts of the app add beside them (the children). Reading
// checks every entry by the catalogue's rules before anything is changed; the PIN never goes into the file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDb.h"
#include "platform/files/ContentLayout.h"

class ChannelListTransfer {
public:
    static constexpr const char* FORMAT = "tavolin-channels";
    static constexpr int VERSION = 1;
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
    static constexpr std::size_t MAX_PICTURE_BYTES = 8u << 20;
    static constexpr const char* MASK_PREFIX = "UIMasks.";
    static constexpr std::string_view PICTURES_FOLDER = plat::content::IMAGES_FOLDER;
    // Where imported pictures go, each under a name of its own: no sync writes there.
    static constexpr std::string_view IMPORTED_PICTURES_FOLDER = plat::content::USER_CAPTURES_FOLDER;
    static constexpr const char* DEFAULT_FILE_NAME = "tavolin-chaines.json";

    struct Picture {
        std::string name;  // relative to the persistent data folder, under PICTURES_FOLDER
        std::vector<std::uint8_t> bytes;
    };
    // "Top", "Bottom", "Left", "Right" -> 1 covered, 0 not, per site.
    using MaskSettings = std::map<std::string, std::map<std::string, int>>;

    // Top-level sections beside the list, by name, written and read back as they are: each one's owner
    // checks and applies it (the children: children/ChildrenTransfer).
    using Sections = std::map<std::string, nlohmann::json>;

    struct Content {
        ChannelsDb userDb;
        MaskSettings masks;
        std::vector<Picture> pictures;
        Sections sections;
    };

    // An import checked and ready: the merged user list and what it does to the parent's list.
    struct ImportPlan {
        Content imported;
        ChannelsDb mergedUserDb;
        int added = 0;     // identifiers not in the list yet
        int replaced = 0;  // identifiers already in the list (base or user, letter case ignored)
    };

    // Shared with the worker thread that reads or applies an import: how far it is (0 to 1), and
    // whether the parent stopped waiting (honoured until the import's commit).
    struct Progress {
        std::atomic<float> fraction{0};
        std::atomic<bool> cancelled{false};
    };

    // Where the export goes when the parent picks nothing: $XDG_DOCUMENTS_DIR, else the home folder.
    static std::filesystem::path DefaultFile();

    // The list of the persistent data folder; pictures that cannot be read are left out.
    static Content Gather();
    static std::string ToJsonText(const Content& content);
    // Gathers, adds `sections` and writes the file atomically; false with a French `error`.
    static bool Export(const std::filesystem::path& file, std::string& error, const Sections& sections = {});

    // Reads and checks a file; nothing with a French `error` naming the refused entry. `progress`, when
    // given, goes up to 0.9 on the way.
    static std::optional<Content> Read(const std::filesystem::path& file, std::string& error,
                                       Progress* progress = nullptr);
    static std::optional<Content> Parse(const std::string& text, std::string& error,
                                        Progress* progress = nullptr);
    // Reads the file and merges it with the current list, changing nothing yet.
    static std::optional<ImportPlan> PlanImport(const std::filesystem::path& file, std::string& error,
                                                Progress* progress = nullptr);
    // Writes the pictures (each under a name no other file has, or the same picture's), the merged
    // user list and the covered sides, all or nothing (see ChannelListImportJournal).
    static bool Apply(const ImportPlan& plan, std::string& error, Progress* progress = nullptr);
    // At start, before the list is read: finishes an import the app was stopped in.
    static void FinishInterruptedImport();
    // "3 chaînes ajoutées, 1 remplacée".
    static std::string Summary(const ImportPlan& plan);
};
