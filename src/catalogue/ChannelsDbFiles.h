// ChannelsDbFiles: reading, checking and writing the channel list files, and deep copies of items.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/ChannelsDb.h"
#include "platform/files/JsonDocumentLimits.h"

class ChannelsDbFiles {
public:
    // The largest channel list parsed (base or user); a larger one gives an empty list and an error line.
    static constexpr std::size_t MAX_LIST_BYTES = plat::MAX_JSON_DOCUMENT_BYTES;

    // True when the file exists and is longer than 2 bytes; any error gives false.
    static bool FileLooksNonEmpty(const std::filesystem::path& path);
    // The bytes as clean UTF-8 text for the parser, in one pass: every byte sequence that is not UTF-8
    // becomes U+FFFD (one per byte that starts none), and U+200B, U+200E, U+200F, U+FEFF (so a
    // leading byte-order mark too) and control characters below U+0020 other than TAB, LF and CR are
    // dropped.
    static std::string CleanText(std::span<const std::uint8_t> bytes);
    // True when the first character that is not white space is '{'.
    static bool LooksLikeJsonObject(std::string_view text);

    // Reads a list file; a missing, unreadable, empty, non-object or unparsable file gives an empty
    // list, with its log line. `label` is "base" or "user".
    static ChannelsDb ReadDb(const std::filesystem::path& path, const std::string& label, bool verbose);
    // Decodes, cleans and parses the bytes of a list file read from `path` (at most MAX_LIST_BYTES).
    static ChannelsDb ParseDb(std::span<const std::uint8_t> bytes, const std::filesystem::path& path,
                              const std::string& label, bool verbose);
    // Whether ParseDb would read the bytes as a list rather than refuse them (too big, not a JSON
    // object, a value of the wrong type): the rule a list must pass before it replaces a file. When
    // not, the reason is in `error`.
    static bool Accepts(std::span<const std::uint8_t> bytes, std::string& error);

    // Stamps `lastUpdatedUtc` and replaces the file atomically with the indented JSON, UTF-8 with a
    // byte-order mark, creating its folder. A failure is logged and returns false.
    static bool SaveDb(ChannelsDb& db, const std::filesystem::path& path, bool verbose);
    // The indented JSON text of the list, every field written.
    static std::string ToJsonText(const ChannelsDb& db);

    // A copy sharing nothing with the item.
    static std::shared_ptr<ChannelItem> DeepClone(const ChannelItem& item);

private:
    enum class Refusal { None, TooBig, NotAnObject, Unparsable };
    // The list read from the bytes into `db`, or why not (with the parser's message in `error`).
    static Refusal TryParse(std::span<const std::uint8_t> bytes, ChannelsDb& db, std::string& error);
};
