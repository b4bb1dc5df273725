// Prefs: typed access to the key-value table and the process-wide instance.
#include "platform/prefs/Prefs.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/files/DataFolders.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace plat {
namespace {

struct InstanceSlot {
    std::mutex mutex;
    std::unique_ptr<Prefs> prefs;
};

InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

}  // namespace

std::unique_ptr<Prefs> Prefs::OpenFile(const std::filesystem::path& file) {
    return std::unique_ptr<Prefs>(new Prefs(PrefsDatabase::OpenFile(file)));
}

std::unique_ptr<Prefs> Prefs::InMemory() {
    return std::unique_ptr<Prefs>(new Prefs(PrefsDatabase::OpenInMemory()));
}

Prefs& Prefs::Instance() {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!slot.prefs) slot.prefs = OpenFile(DataFolders::Persistent() / FILE_NAME);
    return *slot.prefs;
}

std::unique_ptr<Prefs> Prefs::SetInstance(std::unique_ptr<Prefs> prefs) {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.prefs, prefs);
    return prefs;
}

Prefs::Prefs(std::unique_ptr<PrefsDatabase> database)
    : _database(std::move(database)),
      _watchHistory(std::make_unique<WatchHistoryTable>(*_database)),
      _repair(_database->Repair()) {}

Prefs::~Prefs() = default;

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto value = _database->Read(key);
    auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    const bool fits = number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(*number) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    auto value = _database->Read(key);
    auto* real = value ? std::get_if<double>(&*value) : nullptr;
    const bool fits = real && std::isfinite(*real) && std::fabs(*real) <= std::numeric_limits<float>::max();
    return fits ? static_cast<float>(*real) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = _database->Read(key);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) { return _database->Write(key, std::int64_t{value}); }

bool Prefs::SetFloat(std::string_view key, float value) { return _database->Write(key, double{value}); }

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return _database->Write(key, std::string(value));
}

bool Prefs::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    std::vector<std::pair<std::string, PrefsValue>> rows;
    rows.reserve(values.size());
    for (const auto& [key, value] : values) rows.emplace_back(key, std::int64_t{value});
    return _database->WriteAll(rows);
}

bool Prefs::HasKey(std::string_view key) const { return _database->Read(key).has_value(); }

std::vector<std::string> Prefs::KeysStartingWith(std::string_view prefix) const {
    return _database->KeysStartingWith(prefix);
}

bool Prefs::DeleteKey(std::string_view key) { return _database->Delete(key); }

bool Prefs::DeleteAll() { return _database->DeleteAll(); }

bool Prefs::Save() { return _database->Checkpoint(); }

PrefsWriteFault Prefs::WriteFault() const { return _database->WriteFault(); }

const PrefsRepair& Prefs::Repair() const { return _repair; }

bool Prefs::WaitUntilWritten(std::chrono::milliseconds timeout) { return _database->WaitUntilWritten(timeout); }

WatchHistoryTable& Prefs::WatchHistory() { return *_watchHistory; }

}  // namespace plat
