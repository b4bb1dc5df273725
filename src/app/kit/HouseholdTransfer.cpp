// HouseholdTransfer: the children's section added to the list's export and checked with its import.
#include "app/kit/HouseholdTransfer.h"

#include "platform/prefs/Prefs.h"

namespace HouseholdTransfer {

// Wraps the channel list's transfer so that the same file also carries the children as a named
// section. Export hands the gathered section to the list's writer. PlanImport reads the list, then
// parses that section, and returns both in one plan. Apply and Summary take that plan, so planning
// comes first and the caller can show the summary before it commits.
bool Export(const std::filesystem::path& file, std::string& error) {
    return ChannelListTransfer::Export(file, error,
                                       {{ChildrenTransfer::SECTION, ChildrenTransfer::Gather(plat::Prefs::Instance())}});
}

std::optional<ImportPlan> PlanImport(const std::filesystem::path& file, std::string& error,
                                     ChannelListTransfer::Progress* progress) {
    std::optional<ChannelListTransfer::ImportPlan> list = ChannelListTransfer::PlanImport(file, error, progress);
    if (!list) return std::nullopt;
    ImportPlan plan{std::move(*list), std::nullopt};
    const auto& sections = plan.list.imported.sections;
    if (auto section = sections.find(ChildrenTransfer::SECTION); section != sections.end()) {
        // A section that is present but cannot be parsed drops the whole plan, list included,
        // whereas an absent section leaves `children` empty and the import goes on.
        plan.children = ChildrenTransfer::Parse(section->second, error);
        if (!plan.children) return std::nullopt;
    }
    return plan;
}

bool Apply(const ImportPlan& plan, std::string& error, ChannelListTransfer::Progress* progress) {
    if (!ChannelListTransfer::Apply(plan.list, error, progress)) return false;
    if (plan.children) ChildrenTransfer::Apply(*plan.children, plat::Prefs::Instance());
    return true;
}

std::string Summary(const ImportPlan& plan) {
    std::string summary = ChannelListTransfer::Summary(plan.list);
    // A file of one unnamed child (a device that never had several) reads as it did before children.
    if (!plan.children || plan.children->children.empty() || plan.children->children.front().name.empty())
        return summary;
    // One named child adds ", 1 enfant" and three add ", 3 enfants"; only the first child's name
    // decides whether the count appears.
    const std::size_t count = plan.children->children.size();
    return summary + ", " + std::to_string(count) + (count > 1 ? " enfants" : " enfant");
}

}  // namespace HouseholdTransfer
