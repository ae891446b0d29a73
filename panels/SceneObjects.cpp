/*
 * Switches a scene object on or off, turning an empty reference into a warning that names the
 * field and the intended change, not a crash.
 */
#include "panels/SceneObjects.h"

#include <string>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace panels {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown, std::string_view field) {
    if (!SC_CHECK_LINE(
            object, engine::LogLevel::Warning,
            "'" + std::string(field) + "' is not set; it cannot be " + (shown ? "shown" : "hidden"))) {
        return;
    }
    object->SetActive(shown);
}

}  // namespace panels
