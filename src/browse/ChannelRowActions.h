// ChannelRowActions: what a row's delete, mask and unmask buttons do to the catalogue — the change,
// saved, then told by a toast (or a warning toast when the channel cannot be changed) — and the
// question a parent answers before a delete.
#pragma once

#include <functional>
#include <string>

#include "catalogue/ChannelsDb.h"

// The toast templates each outcome uses; an empty `unmasked` uses `masked`.
struct ChannelRowToastKeys {
    std::string deleted;
    std::string masked;
    std::string warning;
    std::string unmasked;
};

class ChannelRowActions {
public:
    // What a delete does: the parent's own channel goes, an edited bundled one goes back to the
    // original, a bundled one is masked.
    enum class DeleteEffect { Removed, RevertedToOriginal, Masked };
    static DeleteEffect EffectOfDelete(const ChannelItem& item);
    // The question asked before a delete: the channel's name and what the delete will do.
    static std::string DeleteQuestion(const ChannelItem& item);

    // `afterChange` runs once a change is saved, before its toast (the list rebuilds there).
    ChannelRowActions(ChannelRowToastKeys keys, std::function<void()> afterChange);

    // A bundled channel cannot be deleted: it is masked instead, or (edited) goes back to the original,
    // and the toast says which.
    void Delete(const ChannelItem& item) const;
    void Mask(const ChannelItem& item) const;
    void Unmask(const ChannelItem& item) const;

private:
    // A change that failed shows the warning toast; one that succeeded is saved and `afterChange` runs.
    bool Applied(bool changed, const std::string& failedTitle, const std::string& failedMessage) const;
    void ShowMasked(const std::string& name) const;

    ChannelRowToastKeys _keys;
    std::function<void()> _afterChange;
};
