// Fuzz target: texts typed into the bedtime hours and the weekday minutes fields (one line each: from,
// to, hours, minutes, then Monday to Sunday), taken by their components as a parent's typing ends:
// whatever is typed, the stored hours stay minutes of a day and every day's allowance stays in range.
// A time that is read must also read the same once written back.
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "device/BedtimeGuard.h"
#include "device/BedtimeHours.h"
#include "device/DailyScreenTimeLimiter.h"
#include "device/WeekdayAllowance.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int kFields = 4 + WeekdayAllowance::DAYS;

// The settings' fields and the two components that take them, built once in a scene of their own.
struct TypedFields {
    std::array<eng::Ref<eng::InputField>, kFields> fields;
    eng::Ref<DailyScreenTimeLimiter> limiter;
};

eng::Ref<eng::InputField> NewField(const std::string& name) {
    return eng::SceneObject::CreateWith<eng::RectTransform>(name)->AddComponent<eng::InputField>();
}

TypedFields& Fields() {
    static TypedFields typed = [] {
        eng::MainThread::BindToCurrentThread();
        plat::Prefs::SetInstance(plat::Prefs::InMemory());
        TypedFields built;
        eng::SceneManager::RegisterScene("TypedTimes", [&built](eng::Scene&) {
            for (int i = 0; i < kFields; ++i) built.fields[i] = NewField("Field" + std::to_string(i));
            auto* guard = eng::SceneObject::Create("Bedtime")->AddComponent<BedtimeGuard>();
            guard->fromInput = built.fields[0];
            guard->toInput = built.fields[1];
            auto* limiter = eng::SceneObject::Create("Allowance")->AddComponent<DailyScreenTimeLimiter>();
            limiter->hoursInput = built.fields[2];
            limiter->minutesInput = built.fields[3];
            for (int day = 0; day < WeekdayAllowance::DAYS; ++day) limiter->weekdayInputs[day] = built.fields[4 + day];
            built.limiter = limiter;
        });
        eng::SceneManager::LoadSceneNow("TypedTimes", eng::LoadSceneMode::Single);
        // The scene ends before the engine's own statics do (registered after them, run before them),
        // its components' routines with it.
        std::atexit([] { eng::Engine::Reset(); });
        return built;
    }();
    return typed;
}

bool IsMinuteOfDay(int minute) { return minute >= 0 && minute < BedtimeHours::MINUTES_PER_DAY; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    TypedFields& typed = Fields();
    const auto lines = fuzz::Lines(fuzz::AsText(data, size));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int minute = -1;
        if (BedtimeHours::ParseMinute(lines[i], minute)) {
            int again = -1;
            if (!IsMinuteOfDay(minute) || !BedtimeHours::ParseMinute(BedtimeHours::FormatMinute(minute), again) ||
                again != minute)
                std::abort();
        }
        if (i < kFields) typed.fields[i]->onEndEdit.Invoke(lines[i]);
    }
    const BedtimeHours hours = BedtimeHours::Load(plat::Prefs::Instance(), "");
    if (!IsMinuteOfDay(hours.fromMinute) || !IsMinuteOfDay(hours.toMinute)) std::abort();
    for (int minutes : typed.limiter->Weekdays().minutes)
        if (minutes < 0 || minutes > WeekdayAllowance::MAX_MINUTES) std::abort();
    return 0;
}
