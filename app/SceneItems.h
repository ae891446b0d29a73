#pragma once

#include <string>
#include <vector>

#include "core/LockUnlockItems.h"
#include "engine/Action.h"
#include "engine/GameObject.h"

namespace scene {

// An item button for one catalogue record: named by the record's id, showing "icons/<kind>/<id>", with a
// LockUnlockItems copy of the record and a padlock in its corner as the lock overlay.
engine::GameObject* ItemButton(engine::GameObject* parent, const core::LockUnlockItems& record,
                               engine::Vec2 position, int depth, engine::Action onClick);

// One button per record in a row (or rows of `perRow`), centred on `centre`, `spacing` apart.
std::vector<engine::Ref<engine::GameObject>> ItemRow(engine::GameObject* parent,
                                                     const std::vector<core::LockUnlockItems>& records,
                                                     engine::Vec2 centre, float spacing, int depth,
                                                     const engine::Action& onClick);

}  // namespace scene
