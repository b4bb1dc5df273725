// DataFolderWarning: the data folder probed once at start; a lasting error toast on entering parent mode.
#include "app/DataFolderWarning.h"

#include "notify/NotificationCenter.h"
#include "platform/files/DataFolders.h"

void DataFolderWarning::Start() {
    std::string reason;
    if (!plat::DataFolders::IsPersistentWritable(&reason))
        _message = "Le dossier des données n'est pas inscriptible (" + reason + ").";
    if (parentMode) parentMode->OnModeChanged.AddListener(this, &DataFolderWarning::OnParentMode);
}

void DataFolderWarning::OnParentMode(bool on) {
    if (on && !_message.empty()) NotificationCenter::Error(TITLE, _message, SECONDS_SHOWN);
}
