/*
 * Keeps one share-result receiver alive across scene changes and, for each result, writes a log
 * line and then runs the stored callback whatever the status.
 */
#include "mediation/SocialSharing.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "mediation/QL.h"

namespace mediation {

SocialSharing* SocialSharing::Instance() {
    if (!instance) {
        engine::World& world = engine::World::Current();
        engine::GameObject* holder = world.CreateObject("SocialSharing");
        world.DontDestroyOnLoad(holder);
        instance = holder->AddComponent<SocialSharing>();
    }
    return instance.get();
}

void SocialSharing::Awake() {
    if (!instance) {
        instance = this;
    }
}

void SocialSharing::HandleOnShareIntentCallback(bool status, std::string_view package) {
    std::string line = "CallBack , [HandleOnShareIntentCallback] ";
    line += status ? "True" : "False";
    line += " ";
    line += package;
    QL::Log(line);
    // The copy keeps the running action alive when it stores a new callback in the field; an empty
    // one is skipped.
    engine::Action callback = socialSharingSuccessCallback;
    if (callback) {
        callback();
    }
}

}  // namespace mediation
