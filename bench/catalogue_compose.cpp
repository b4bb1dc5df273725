// Benchmark: loading, repairing and composing a catalogue of 10,000 base and 1,000 user channels
// from real files, with the reading alone and the bare parse of the same bytes (the floor of this
// parser) beside it; one preference change (save of the user list + recomposition) on it; and the
// repair of a user list of 10,000 channels that all carry the same identifier (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbRepair.h"
#include "engine/core/Log.h"
#include "platform/files/Files.h"
#include "support/TempDir.h"

namespace {

constexpr int BASE_CHANNELS = 10000;
constexpr int USER_CHANNELS = 1000;

std::shared_ptr<ChannelItem> MakeChannel(const std::string& id, int index) {
    auto item = std::make_shared<ChannelItem>();
    item->id = id;
    item->name = "Chaîne " + std::to_string(index);
    item->url = "https://www.youtube.com/watch?v=" + std::to_string(100000 + index);
    item->image.src = "local://channels/images/" + std::to_string(index) + ".jpg";
    item->category = "Catégorie " + std::to_string(index % 12);
    item->tags = {"dessins", "animaux"};
    item->lang = {"fr", "en"};
    item->userPref = index % 6;
    return item;
}

// The base list and a user list that overrides every 20th base channel (in another letter case),
// adds new channels and holds a few duplicate identifiers for the repair to fix.
struct CatalogueFiles {
    testing_support::TempDir dir;
    std::filesystem::path base = dir / "BaseContent.json";
    std::filesystem::path user = dir / "channels_user.json";

    CatalogueFiles() {
        ChannelsDb baseDb;
        for (int i = 0; i < BASE_CHANNELS; ++i)
            baseDb.channels.push_back(MakeChannel("chan-" + std::to_string(i), i));
        ChannelsDb userDb;
        for (int i = 0; i < USER_CHANNELS; ++i) {
            bool overrides = i % 2 == 0;
            std::string id =
                overrides ? "CHAN-" + std::to_string(i * 20) : "added-" + std::to_string(i % 490);
            userDb.channels.push_back(MakeChannel(id, i));
        }
        ChannelsDbFiles::SaveDb(baseDb, base, false);
        ChannelsDbFiles::SaveDb(userDb, user, false);
    }
};

void LoadRepairCompose(ChannelCatalogue& catalogue, const CatalogueFiles& files) {
    catalogue.SetBaseDb(ChannelsDbFiles::ReadDb(files.base, "base", false));
    catalogue.SetUserDb(ChannelsDbFiles::ReadDb(files.user, "user", false));
    ChannelsDbRepair::EnsureUserPrefsRange(catalogue.BaseDb());
    ChannelsDbRepair::EnsureUserPrefsRange(catalogue.UserDb());
    ChannelsDbRepair repair;
    repair.persistentFolder = files.dir.Path();
    repair.ValidateAndAutoFixDb(catalogue.UserDb());
    catalogue.ComposeDatabase();
}

ChannelCatalogue QuietCatalogue(const CatalogueFiles& files) {
    eng::Log::SetStderrEnabled(false);
    ChannelCatalogue catalogue;
    catalogue.logVerbose = false;
    catalogue.userJsonPath = files.dir / "saved_user.json";
    return catalogue;
}

void BM_LoadRepairCompose(benchmark::State& state) {
    CatalogueFiles files;
    for (auto _ : state) {
        auto catalogue = QuietCatalogue(files);
        LoadRepairCompose(catalogue, files);
        benchmark::DoNotOptimize(catalogue.Database().channels.size());
    }
}
BENCHMARK(BM_LoadRepairCompose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBothLists(benchmark::State& state) {
    CatalogueFiles files;
    eng::Log::SetStderrEnabled(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChannelsDbFiles::ReadDb(files.base, "base", false).channels.size());
        benchmark::DoNotOptimize(ChannelsDbFiles::ReadDb(files.user, "user", false).channels.size());
    }
}
BENCHMARK(BM_ReadBothLists)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parser checking the same bytes into its tape without filling any record: the floor of the
// reading.
void BM_BareParseOfTheSameBytes(benchmark::State& state) {
    CatalogueFiles files;
    auto base = plat::ReadAllBytes(files.base), user = plat::ReadAllBytes(files.user);
    auto padded = [](const plat::Bytes& bytes) {
        return simdjson::padded_string(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
    };
    const simdjson::padded_string baseText = padded(*base), userText = padded(*user);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(baseText).error());
        benchmark::DoNotOptimize(parser.parse(userText).error());
    }
}
BENCHMARK(BM_BareParseOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetUserPrefSavesAndRecomposes(benchmark::State& state) {
    CatalogueFiles files;
    auto catalogue = QuietCatalogue(files);
    LoadRepairCompose(catalogue, files);
    int pref = 3;
    for (auto _ : state) {
        catalogue.SetUserPref("chan-20", pref);
        pref = pref == 3 ? 1 : 3;
    }
}
BENCHMARK(BM_SetUserPrefSavesAndRecomposes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepairTenThousandSameIdentifiers(benchmark::State& state) {
    eng::Log::SetStderrEnabled(false);
    testing_support::TempDir dir;
    ChannelsDb same;
    for (int i = 0; i < 10000; ++i) same.channels.push_back(MakeChannel("dup", i));
    ChannelsDbFiles::SaveDb(same, dir / "channels_user.json", false);
    for (auto _ : state) {
        state.PauseTiming();
        ChannelsDb db = ChannelsDbFiles::ReadDb(dir / "channels_user.json", "user", false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ChannelsDbRepair().ValidateAndAutoFixDb(db));
    }
}
BENCHMARK(BM_RepairTenThousandSameIdentifiers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
