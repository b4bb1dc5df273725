// ChannelsDbFiles: the list files' decoding, cleaning, parsing and atomic writing.
#include "catalogue/ChannelsDbFiles.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDbUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/files/Files.h"

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The three-byte UTF-8 forms of U+200B, U+200E, U+200F and U+FEFF, dropped from list files.
constexpr std::string_view INVISIBLE_CHARACTERS[] = {"\xE2\x80\x8B", "\xE2\x80\x8E", "\xE2\x80\x8F",
                                                     "\xEF\xBB\xBF"};

bool IsDroppedControl(char c) {
    auto code = static_cast<unsigned char>(c);
    return code < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

size_t InvisibleCharacterLength(std::string_view text, size_t at) {
    for (auto invisible : INVISIBLE_CHARACTERS) {
        if (text.substr(at, invisible.size()) == invisible) return invisible.size();
    }
    return 0;
}

}  // namespace

bool ChannelsDbFiles::FileLooksNonEmpty(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    auto size = std::filesystem::file_size(path, error);
    return !error && size > 2;
}

std::string ChannelsDbFiles::DecodeUtf8NoBom(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.size() > 2 && text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
    return eng::text::ToValidUtf8(text);
}

std::string ChannelsDbFiles::SanitizeJson(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (size_t skip = InvisibleCharacterLength(text, at)) {
            at += skip;
        } else {
            if (!IsDroppedControl(text[at])) clean.push_back(text[at]);
            ++at;
        }
    }
    return clean;
}

bool ChannelsDbFiles::LooksLikeJsonObject(std::string_view text) {
    return eng::text::TrimStart(text).starts_with('{');
}

ChannelsDb ChannelsDbFiles::ReadDb(const std::filesystem::path& path, const std::string& label,
                                   bool verbose) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    auto bytes = plat::ReadAllBytes(path);
    if (!bytes) {
        eng::Log::Error("[Channels] Read error: " + path.string() + "\n" + std::strerror(errno));
        bytes.emplace();
    }
    return ParseDb(*bytes, path, label, verbose);
}

ChannelsDb ChannelsDbFiles::ParseDb(std::span<const std::uint8_t> bytes, const std::filesystem::path& path,
                                    const std::string& label, bool verbose) {
    if (!WithinSizeLimit(bytes.size(), path, label)) return {};
    std::string text = SanitizeJson(DecodeUtf8NoBom(bytes));
    if (eng::text::IsBlank(text) || !LooksLikeJsonObject(text)) {
        if (verbose) eng::Log::Warning("[Channels] " + label + " DB empty/invalid: " + path.string());
        return {};
    }
    try {
        auto db = nlohmann::json::parse(text).get<ChannelsDb>();
        if (verbose) {
            eng::Log::Info("[Channels] OK " + label + " DB loaded from: " + path.string() +
                           " (channels=" + std::to_string(db.channels.size()) + ")");
        }
        return db;
    } catch (const std::exception& failure) {
        eng::Log::Error("[Channels] JSON parse error (" + label + "): " + failure.what());
        return {};
    }
}

bool ChannelsDbFiles::SaveDb(ChannelsDb& db, const std::filesystem::path& path, bool verbose) {
    try {
        db.lastUpdatedUtc = ChannelsDbUtils::NowUtcIso();
        std::string text = ToJsonText(db);
        std::string error;
        if (!plat::CreateFolders(path.parent_path(), &error) ||
            !plat::WriteAtomic(path, std::string(UTF8_BOM) + text, &error)) {
            eng::Log::Error("[Channels] SaveUserDb error: " + error);
            return false;
        }
        if (verbose) {
            eng::Log::Info("[Channels] User DB saved: " + path.string() + " (" +
                           std::to_string(eng::text::Utf8Length(text)) + " bytes)");
        }
        return true;
    } catch (const std::exception& failure) {
        eng::Log::Error(std::string("[Channels] SaveUserDb error: ") + failure.what());
        return false;
    }
}

std::string ChannelsDbFiles::ToJsonText(const ChannelsDb& db) {
    return nlohmann::ordered_json(db).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::shared_ptr<ChannelItem> ChannelsDbFiles::DeepClone(const ChannelItem& item) {
    // The record holds only values (strings, lists, pairs), so its copy is as deep as a JSON round trip.
    return std::make_shared<ChannelItem>(item);
}

bool ChannelsDbFiles::WithinSizeLimit(std::size_t bytes, const std::filesystem::path& path,
                                      const std::string& label) {
    if (bytes <= MAX_LIST_BYTES) return true;
    eng::Log::Error("[Channels] " + label + " DB too big, not read: " + path.string() + " (" +
                    std::to_string(bytes) + " bytes, limit " + std::to_string(MAX_LIST_BYTES) + ")");
    return false;
}
