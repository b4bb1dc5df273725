// NotificationButtonTrigger: raises one configured toast when a button calls ShowNotification.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class NotificationButtonTrigger : public eng::Behaviour {
public:
    std::string key = "SuccessSaved";
    std::string title = "Sauvegarde réussie";
    std::string message = "La chaîne a été ajoutée à la liste.";
    float duration = 2.2f;

    void ShowNotification();
};
