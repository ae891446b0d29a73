/*
 * Turns catalogue records into tappable item buttons, singly or as a centred row. Each button
 * carries its own copy of the record's data, so code handling a tap can read the item from the
 * button itself.
 */
#include "app/SceneItems.h"

#include "app/SceneKit.h"
#include "engine/GameObject.h"

using namespace core;

namespace scene {

engine::GameObject* ItemButton(engine::GameObject* parent, const LockUnlockItems& record,
                               engine::Vec2 position, int depth, engine::Action onClick) {
    engine::UIButton* button =
        PictureButton(parent, record.id, "icons/" + record.name + "/" + record.imageName, position, depth,
                      std::move(onClick));
    engine::GameObject* o = button->gameObject();
    auto* item = o->AddComponent<LockUnlockItems>();
    item->makeClone(record);
    auto* icon = o->GetComponent<engine::UITexture>();
    // The padlock's centre sits 22 px in from the icon's top right corner: a 100 px icon gives 50
    // - 22 = 28 for both x and y. Only the width is used, so this fits square icons.
    float corner = icon ? static_cast<float>(icon->width) * 0.5f - 22.0f : 40.0f;
    // The padlock is created for unlocked items too, just hidden, so `lock_image` is set either
    // way.
    engine::UITexture* lock = Picture(o, "Lock", "ui/lock", {corner, corner}, depth + 1, record.isLocked);
    item->lock_image = lock->gameObject();
    return o;
}

std::vector<engine::Ref<engine::GameObject>> ItemRow(engine::GameObject* parent,
                                                     const std::vector<LockUnlockItems>& records,
                                                     engine::Vec2 centre, float spacing, int depth,
                                                     const engine::Action& onClick) {
    std::vector<engine::Ref<engine::GameObject>> buttons;
    // Half the row's span lies left of the centre: 5 records 100 apart around x 0 run from -200 to
    // 200. With no records the loop does not run, `first` goes unused and the result is empty.
    float first = centre.x - spacing * static_cast<float>(records.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < records.size(); ++i) {
        buttons.emplace_back(ItemButton(parent, records[i],
                                        {first + spacing * static_cast<float>(i), centre.y}, depth, onClick));
    }
    return buttons;
}

}  // namespace scene
