#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIWidget.h"
#include "mediation/QLResetAndPlayComponents.h"

using namespace mediation;

namespace {

// `kKinds` must stay last: it is the number of kinds and the bound of the loops below.
enum TweenKind { Scale, Position, Rotation, Alpha, kKinds };

// A panel with one tween of each kind on its children, each running 1 s; frames of 0.25 s.
struct Panel {
    Panel() : world(std::make_unique<engine::FixedStepClock>(0.25)) {
        holder = world.CreateObject("Panel");
        // Deactivated before the component is added, so its first enable happens only when the
        // test asks for it, with the lists already filled.
        holder->SetActive(false);
        replay = holder->AddComponent<QLResetAndPlayComponents>();
        scale = world.CreateObject("Scale", holder)->AddComponent<engine::TweenScale>();
        scale->from = {1, 1, 1};
        scale->to = {3, 3, 3};
        position = world.CreateObject("Position", holder)->AddComponent<engine::TweenPosition>();
        position->to = {100, 0, 0};
        rotation = world.CreateObject("Rotation", holder)->AddComponent<engine::TweenRotation>();
        rotation->to = {0, 0, 90};
        // The alpha tween acts on a widget, so both sit on the same object and progress is read
        // from the widget.
        engine::GameObject* faded = world.CreateObject("Alpha", holder);
        widget = faded->AddComponent<engine::UIWidget>();
        alpha = faded->AddComponent<engine::TweenAlpha>();
        alpha->from = 0;
        alpha->to = 1;
    }

    void List(TweenKind kind) {
        switch (kind) {
            case Scale:
                replay->tweenScaleComponents.emplace_back(scale);
                break;
            case Position:
                replay->tweenPositionComponents.emplace_back(position);
                break;
            case Rotation:
                replay->tweenRotationComponents.emplace_back(rotation);
                break;
            // `default` stands for `Alpha`; a new kind added to the enum would end up here unless
            // it gets its own case.
            default:
                replay->tweenAlphaComponents.emplace_back(alpha);
                break;
        }
    }

    // How far each tween's target has come, from 0 (its `from`) to 1 (its `to`).
    float Progress(TweenKind kind) const {
        switch (kind) {
            case Scale:
                // The scale runs from 1 to 3, so a value of 2 gives (2 - 1) / 2 = 0.5.
                return (scale->transform().localScale.x - 1) / 2;
            case Position:
                return position->transform().localPosition.x / 100;
            case Rotation:
                // The rotation ends at 90 degrees, so 45 gives 0.5.
                return rotation->transform().localRotationZ / 90;
            default:
                return widget->alpha();
        }
    }

    engine::World world;
    engine::GameObject* holder = nullptr;
    QLResetAndPlayComponents* replay = nullptr;
    engine::TweenScale* scale = nullptr;
    engine::TweenPosition* position = nullptr;
    engine::TweenRotation* rotation = nullptr;
    engine::TweenAlpha* alpha = nullptr;
    engine::UIWidget* widget = nullptr;
};

TEST(QLResetAndPlayComponentsTest, EveryEnableReplaysTheListedTweensFromTheStart) {
    // -1: every list filled; otherwise that kind's list stays empty and its tween is left alone.
    for (int emptyList = -1; emptyList < kKinds; ++emptyList) {
        SCOPED_TRACE("empty list " + std::to_string(emptyList));
        Panel panel;
        for (int k = 0; k < kKinds; ++k) {
            if (k != emptyList) {
                panel.List(static_cast<TweenKind>(k));
            }
        }
        panel.holder->SetActive(true);
        // Eight frames of 0.25 s make 2 s, well past the 1 s each tween runs. The unlisted tween
        // gets to its end too, as it plays by itself on the first enable.
        panel.world.StepFrames(8);
        for (int k = 0; k < kKinds; ++k) {
            ASSERT_FLOAT_EQ(panel.Progress(static_cast<TweenKind>(k)), 1.0f) << "kind " << k;
        }

        panel.holder->SetActive(false);
        panel.holder->SetActive(true);
        for (int k = 0; k < kKinds; ++k) {
            // No frame has run since the enable, so the listed tweens must be put back to their
            // start within the enable itself. The unlisted one stays finished at 1.
            EXPECT_FLOAT_EQ(panel.Progress(static_cast<TweenKind>(k)), k == emptyList ? 1.0f : 0.0f)
                << "kind " << k << " right after the enable";
        }
        // Two frames make 0.5 s of the 1 s run, so a replayed tween stands at 0.5. This shows that
        // it is playing again and was not merely reset.
        panel.world.StepFrames(2);
        for (int k = 0; k < kKinds; ++k) {
            EXPECT_FLOAT_EQ(panel.Progress(static_cast<TweenKind>(k)), k == emptyList ? 1.0f : 0.5f)
                << "kind " << k << " half-way";
        }
    }
}

}  // namespace
