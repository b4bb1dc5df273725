// HouseholdTransfer: the parent's export file as the app writes and reads it — the channel list
// (catalogue/ChannelListTransfer) with the children and their settings (children/ChildrenTransfer) in
// its "children" section, checked together before anything changes. The PIN never goes into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/ChannelListTransfer.h"
#include "children/ChildrenTransfer.h"

namespace HouseholdTransfer {

struct ImportPlan {
    ChannelListTransfer::ImportPlan list;
    // None for a file without children (written before there were several).
    std::optional<ChildrenTransfer::Plan> children;
};

bool Export(const std::filesystem::path& file, std::string& error);
// Reads and checks the list and the children; nothing with a French `error` when any entry is refused.
std::optional<ImportPlan> PlanImport(const std::filesystem::path& file, std::string& error,
                                     ChannelListTransfer::Progress* progress = nullptr);
// The list first (all or nothing), then the children.
bool Apply(const ImportPlan& plan, std::string& error, ChannelListTransfer::Progress* progress = nullptr);
// "2 chaînes ajoutées, 1 remplacée, 3 enfants" (the children only when the file names them).
std::string Summary(const ImportPlan& plan);

}  // namespace HouseholdTransfer
