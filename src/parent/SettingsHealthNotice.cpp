// SettingsHealthNotice: the store's write fault and repair turned into one French line, shown in
// parent mode only.
#include "parent/SettingsHealthNotice.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Time.h"
#include "parent/ParentAdminModeService.h"

namespace {

// Has to equal the key the PIN is kept under, by default the prefsKey of PinDoorControllerTMP;
// otherwise a PIN taken from the backup goes unmentioned.
constexpr const char* PIN_KEY = "PinDoor.PIN";

std::string LocalDateAndTime(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d/%m/%Y à %H:%M", &local);
    return text;
}

// French keeps the singular for 0 and 1: a count of 1 gives "1 réglage", 2 gives "2 réglages".
std::string Settings(size_t count) { return std::to_string(count) + (count > 1 ? " réglages" : " réglage"); }

std::string RepairMessage(const plat::PrefsRepair& repair) {
    std::string message = "Le fichier des réglages était abîmé et a été réparé : ";
    message += Settings(repair.keysRecovered.size()) + " récupérés";
    // Needs both: without a time there is no date to name, and without keys nothing came from the
    // copy. With 12 keys recovered and 3 from the backup, the PIN among them, the line reads "12
    // réglages récupérés, 3 réglages (dont le code parent) repris de la copie du …".
    if (repair.backupTime && !repair.keysFromBackup.empty()) {
        const bool pin = std::find(repair.keysFromBackup.begin(), repair.keysFromBackup.end(), PIN_KEY) !=
                         repair.keysFromBackup.end();
        message += ", " + Settings(repair.keysFromBackup.size()) + (pin ? " (dont le code parent)" : "") +
                   " repris de la copie du " + LocalDateAndTime(*repair.backupTime);
    }
    return message + ".";
}

}  // namespace

std::string SettingsHealthNotice::MessageFor(plat::PrefsWriteFault fault, const plat::PrefsRepair& repair) {
    switch (fault) {
        case plat::PrefsWriteFault::DiskFull:
            return "Espace disque plein : les réglages ne sont pas enregistrés pour l’instant.";
        case plat::PrefsWriteFault::ReadOnly:
            return "Le dossier des réglages est en lecture seule : les réglages ne sont pas enregistrés pour "
                   "l’instant.";
        case plat::PrefsWriteFault::Locked:
            return "Un autre programme utilise les réglages : ils seront enregistrés dès qu’il aura fini.";
        case plat::PrefsWriteFault::Failing:
            return "Les réglages ne peuvent pas être enregistrés pour l’instant.";
        case plat::PrefsWriteFault::None:
            break;
    }
    // Reached only when no fault returned above, so a repair stays hidden while a write fault
    // lasts.
    return repair.repaired ? RepairMessage(repair) : std::string();
}

void SettingsHealthNotice::Start() { Refresh(); }

void SettingsHealthNotice::Update() {
    _sinceCheck += eng::Time::unscaledDeltaTime;
    if (_sinceCheck < checkEverySeconds) return;
    // Back to zero rather than down by one interval: a long frame is followed by one check, not
    // several in a row.
    _sinceCheck = 0;
    Refresh();
}

void SettingsHealthNotice::Refresh() {
    const auto* mode = ParentAdminModeService::Instance();
    const bool parentMode = mode && mode->IsParentAdmin();
    const plat::Prefs& prefs = plat::Prefs::Instance();
    // Outside parent mode the message is empty, which below both blanks the text and hides the
    // strip.
    const std::string message = parentMode ? MessageFor(prefs.WriteFault(), prefs.Repair()) : std::string();
    if (messageText && messageText->GetText() != message) messageText->SetText(message);
    if (strip && strip->ActiveSelf() != !message.empty()) strip->SetActive(!message.empty());
}
