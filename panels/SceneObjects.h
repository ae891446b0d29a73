#pragma once

#include <string_view>

#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

// Null-safe edits of the scene objects a panel was given: a slot the scene left empty is logged with the
// field's name and the step skipped.
namespace panels {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown, std::string_view field);

}  // namespace panels
