#pragma once

#include <mutex>
#include <string>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace core {

// Every singleton type's quit flag, noted when the type is first used, so that a new run in the same process
// (a second game session, the next test) can clear them all.
void NoteQuitFlag(bool* flag);
void ClearQuitFlags();

// Base of scene components the game needs exactly one of: found in the scene or created on first use,
// kept alive across scene loads. Each T has its own class-wide values.
template <class T>
class Singleton : public engine::Component {
  public:
    // Once true, Instance() never finds or creates again.
    static inline bool applicationIsQuitting = false;

    static T* Instance();

  protected:
    Singleton() { NoteOwnQuitFlag(); }
    Singleton(const Singleton& other) : engine::Component(other) { NoteOwnQuitFlag(); }

    void OnDestroy() override { applicationIsQuitting = true; }

  private:
    static void NoteOwnQuitFlag() {
        static const bool noted = (NoteQuitFlag(&applicationIsQuitting), true);
        static_cast<void>(noted);
    }

    static inline engine::Ref<T> _instance;
    // Recursive: creating the instance runs its Awake, which may read Instance() again.
    static inline std::recursive_mutex _lock;
};

template <class T>
T* Singleton<T>::Instance() {
    NoteOwnQuitFlag();
    const std::string typeName(T::kTypeName);
    if (!SC_CHECK_LINE(!applicationIsQuitting, engine::LogLevel::Warning,
                       "[Singleton] Instance '" + typeName +
                           "' already destroyed on application quit. Won't create again - returning null.")) {
        return nullptr;
    }
    std::lock_guard guard(_lock);
    if (!_instance && !engine::World::HasCurrent()) {
        return nullptr;  // no scene to find or keep one in
    }
    if (!_instance) {
        engine::World& world = engine::World::Current();
        _instance = world.FindObjectOfType<T>();
        if (world.FindObjectsOfType<T>().size() >= 2) {
            engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
        } else if (!_instance) {
            engine::GameObject* holder = world.CreateObject("(singleton) " + typeName);
            _instance = holder->AddComponent<T>();
            world.DontDestroyOnLoad(holder);
            engine::Log::Info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                              holder->name + "' was created to survive scene loads.");
        } else {
            engine::Log::Info("[Singleton] Using instance already created: " + _instance->gameObject()->name);
        }
    }
    return _instance;
}

}  // namespace core
