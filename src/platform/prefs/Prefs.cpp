// Prefs: typed access to the key-value table and the process-wide instance.
#include "platform/prefs/Prefs.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"

#include "platform/files/DataFolders.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace plat {
namespace {

// The mutex guards only the pointer, not the store behind it: calls on the store run without this
// lock.
struct InstanceSlot {
    std::mutex mutex;
    std::unique_ptr<Prefs> prefs;
};

InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

// Listeners are held by shared pointer so that one being called outlives its removal from the
// list.
struct ChangeListeners {
    std::mutex mutex;
    int lastId = 0;
    std::vector<std::pair<int, std::shared_ptr<Prefs::ChangeListener>>> listeners;
};

ChangeListeners& Listeners() {
    static ChangeListeners listeners;
    return listeners;
}

// The returned pointer keeps the listener alive after the lock is released, even if another thread
// removes it meanwhile; nullptr once the id is gone.
std::shared_ptr<Prefs::ChangeListener> ListenerOf(int id) {
    auto& registry = Listeners();
    std::lock_guard lock(registry.mutex);
    for (const auto& [listenerId, listener] : registry.listeners)
        if (listenerId == id) return listener;
    return nullptr;
}

// Main thread only. A listener removed by an earlier one in the same round is not called.
void CallListeners(const std::string& key) {
    // Working from a copy of the ids lets a listener add or remove listeners during the round; one
    // added then is first called at the next change.
    std::vector<int> ids;
    {
        auto& registry = Listeners();
        std::lock_guard lock(registry.mutex);
        for (const auto& entry : registry.listeners) ids.push_back(entry.first);
    }
    // The mutex is not held during the call, since a listener that adds or removes one would lock
    // it again and deadlock.
    for (int id : ids)
        if (auto listener = ListenerOf(id)) (*listener)(key);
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
    // Opening under the lock makes simultaneous first callers share one store; the others wait
    // until it is open.
    if (!slot.prefs) slot.prefs = OpenFile(DataFolders::Persistent() / FILE_NAME);
    return *slot.prefs;
}

std::unique_ptr<Prefs> Prefs::SetInstance(std::unique_ptr<Prefs> prefs) {
    auto& slot = Slot();
    {
        std::lock_guard lock(slot.mutex);
        // After the swap `prefs` holds the previous store, or nullptr if none was open yet.
        std::swap(slot.prefs, prefs);
    }
    // Must follow the release of the lock: on the main thread listeners run inside this call, and
    // one that calls Instance() locks the same mutex.
    NotifyChanged("");
    return prefs;
}

int Prefs::AddChangeListener(ChangeListener listener) {
    auto& registry = Listeners();
    std::lock_guard lock(registry.mutex);
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a later
    // listener.
    registry.listeners.emplace_back(++registry.lastId, std::make_shared<ChangeListener>(std::move(listener)));
    return registry.lastId;
}

void Prefs::RemoveChangeListener(int id) {
    auto& registry = Listeners();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.listeners, [id](const auto& entry) { return entry.first == id; });
}

// The posted task owns a copy of the key, because the caller's view may be gone when it runs.
void Prefs::NotifyChanged(std::string_view key) {
    if (eng::MainThread::IsMainThread())
        CallListeners(std::string(key));
    else
        eng::MainThread::Post([key = std::string(key)] { CallListeners(key); });
}

// The database is declared first in the class, so it exists before the two members built from it
// and is destroyed after them.
Prefs::Prefs(std::unique_ptr<PrefsDatabase> database)
    : _database(std::move(database)),
      _watchHistory(std::make_unique<WatchHistoryTable>(*_database)),
      _repair(_database->Repair()) {}

Prefs::~Prefs() = default;

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    CountRead();
    auto value = _database->Read(key);
    auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    // Checked before narrowing: a stored 3000000000 gives the default, not a wrapped negative
    // number.
    const bool fits = number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(*number) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    CountRead();
    auto value = _database->Read(key);
    auto* real = value ? std::get_if<double>(&*value) : nullptr;
    // A stored 1e300, an infinity or a NaN gives the default; casting a double beyond float's
    // range would be undefined.
    const bool fits = real && std::isfinite(*real) && std::fabs(*real) <= std::numeric_limits<float>::max();
    return fits ? static_cast<float>(*real) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    CountRead();
    auto value = _database->Read(key);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

// The write is an argument, so it finishes before Changed notifies: listeners already read the new
// value.
bool Prefs::SetInt(std::string_view key, int value) { return Changed(key, _database->Write(key, std::int64_t{value})); }

bool Prefs::SetFloat(std::string_view key, float value) { return Changed(key, _database->Write(key, double{value})); }

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Changed(key, _database->Write(key, std::string(value)));
}

bool Prefs::SetInts(const std::vector<std::pair<std::string, int>>& values) {
    std::vector<std::pair<std::string, PrefsValue>> rows;
    rows.reserve(values.size());
    for (const auto& [key, value] : values) rows.emplace_back(key, std::int64_t{value});
    const bool onDisk = _database->WriteAll(rows);
    // Notified only after the whole batch is in force, so a listener for one key sees the others'
    // new values too. With {a,1},{a,2} the last value, 2, is kept and a is announced twice.
    for (const auto& entry : values) NotifyChanged(entry.first);
    return onDisk;
}

bool Prefs::HasKey(std::string_view key) const {
    CountRead();
    return _database->Read(key).has_value();
}

std::vector<std::string> Prefs::KeysStartingWith(std::string_view prefix) const {
    CountRead();
    return _database->KeysStartingWith(prefix);
}

// Listeners are told even when the key was not stored.
bool Prefs::DeleteKey(std::string_view key) { return Changed(key, _database->Delete(key)); }

bool Prefs::DeleteAll() { return Changed("", _database->DeleteAll()); }

bool Prefs::Save() { return _database->Checkpoint(); }

PrefsWriteFault Prefs::WriteFault() const { return _database->WriteFault(); }

const PrefsRepair& Prefs::Repair() const { return _repair; }

bool Prefs::WaitUntilWritten(std::chrono::milliseconds timeout) { return _database->WaitUntilWritten(timeout); }

WatchHistoryTable& Prefs::WatchHistory() { return *_watchHistory; }

}  // namespace plat
