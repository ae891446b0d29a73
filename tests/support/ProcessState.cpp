/*
 * Clears process-wide state through each owner's own call, passing null where a pointer was
 * installed, so that tests do not inherit it.
 */
#include "tests/support/ProcessState.h"

#include "core/GameNavigationController.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/PrefsStore.h"
#include "engine/ui/SpriteAtlas.h"

namespace test_support {

void ResetProcessState() {
    core::ClearQuitFlags();
    core::GameNavigationController::SetInstance(nullptr);
    engine::Application::ResetState();
    engine::PlayerPrefs::Use(nullptr);
    engine::SpriteAtlas::ClearCache();
}

}  // namespace test_support
