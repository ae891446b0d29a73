/*
 * Answers a panel's back button by popping the navigation controller's menu, or logs an error
 * without a controller.
 */
#include "core/BasePanel.h"

#include "core/GameNavigationController.h"
#include "engine/Log.h"

namespace core {

void BasePanel::BackBtnPressed() {
    if (GameNavigationController* navigation = GameNavigationController::Instance()) {
        navigation->PopMenu();
    } else {
        engine::Log::Error("BackBtnPressed: there is no GameNavigationController in the scene");
    }
}

}  // namespace core
