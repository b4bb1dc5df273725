// DataFolderWarning: tells the parent, each time parent mode opens, that the data folder cannot be
// written, so that nothing they change (channels, settings, the code) will be kept.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "parent/ParentAdminModeService.h"

class DataFolderWarning : public eng::Behaviour {
public:
    static constexpr const char* TITLE = "Rien ne sera gardé";
    static constexpr float SECONDS_SHOWN = 15;

    eng::Ref<ParentAdminModeService> parentMode;

    void Start() override;

private:
    void OnParentMode(bool on);

    std::string _message;  // empty while the folder can be written
};
