#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace scene {

// The fold-out menu in a screen's top-right corner: the menu button folds the home, replay and sound
// buttons out to its left and back in. Home goes to the main menu, replay starts a new burger, sound
// switches the game's sound off and on.
void OverlayMenu(engine::GameObject* panel);

}  // namespace scene
