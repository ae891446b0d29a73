#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;

// Something the frame loop drives besides components: the renderer, the HTTP client, the ad service.
class FrameListener {
  public:
    virtual ~FrameListener() = default;
    virtual void OnFrameStart() {}  // after input, before updates
    virtual void OnRender() {}      // after late updates
    virtual void OnPresent() {}     // after end-of-frame routines
};

// The scene and its frame loop. One World is current at a time; engine-wide helpers use it.
// Frame order: input, updates, routines, late updates, render, end-of-frame routines, present, destroys.
class World {
  public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // --- objects ---
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destruction takes effect at the end of the frame (or after `delaySeconds` of game time).
    void Destroy(Object* target, double delaySeconds = 0);
    // Copies a hierarchy under `parent`; handles that lead inside it point to the copy's own objects.
    GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                            bool worldPositionStays = true, CloneMap* mapOut = nullptr);
    template <class T>
    requires std::is_base_of_v<Component, T> T* Instantiate(const T* originalComponent,
                                                            GameObject* parent = nullptr,
                                                            bool worldPositionStays = true) {
        CloneMap map;
        Instantiate(originalComponent->gameObject(), parent, worldPositionStays, &map);
        return static_cast<T*>(map.Lookup(originalComponent));
    }
    void DontDestroyOnLoad(GameObject* object);

    // Replaces the scene: every object not marked to survive is destroyed, then `build` creates the new
    // objects; their awakes run once all of them exist.
    void LoadScene(const std::function<void(World&)>& build);

    // --- finding (active objects only) ---
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        VisitActiveComponents([&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        VisitActiveComponents([&](Component* c) {
            if (T* t = dynamic_cast<T*>(c)) {
                out.push_back(t);
            }
            return true;
        });
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // --- frame loop ---
    void Step();
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    // Steps frames until `seconds` of real (clock) time have passed.
    void StepSeconds(double seconds);
    void AddFrameListener(FrameListener* listener);
    void RemoveFrameListener(FrameListener* listener);

    // --- time and input ---
    const TimeState& time() const { return time_; }
    void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    InputState& input() { return input_; }
    Clock& clock() { return *clock_; }

    // --- application ---
    // The frames a second a real-time loop paces this World at after the frame just stepped: kFrameRate,
    // unless that frame's components all let it go slower (the slowest asked for that any of them allows);
    // one that keeps the full rate (a video playing) wins. A fixed step ignores it.
    static constexpr int kFrameRate = 60;
    int targetFrameRate() const;
    void AllowFrameRate(int framesPerSecond);
    void KeepFullFrameRate() { fullFrameRate_ = true; }
    bool keepsFullFrameRate() const { return fullFrameRate_; }
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Runs the quit handlers and destroys everything; the frame loop then stops.
    void Quit();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- routines (used by Component) ---
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    std::size_t runningRoutineCount() const { return routines_.size(); }

  private:
    friend class GameObject;
    friend class Component;

    struct RunningRoutine {
        RoutineId id;
        Component* owner;
        Routine routine;
        bool stopped = false;
    };
    struct DelayedDestroy {
        RefBase target;
        double at;
    };

    void VisitActive(const std::function<bool(GameObject*)>& visit) const;
    // Every live component of the active objects, object by object in VisitActive's order; stops when
    // `visit` returns false.
    void VisitActiveComponents(const std::function<bool(Component*)>& visit) const;
    void CollectActiveComponents(std::vector<Component*>& out) const;
    void OnHierarchyActivated(GameObject* object);
    void OnHierarchyDeactivated(GameObject* object);
    void RefreshComponent(Component* component);
    void StepRoutines(Routine::Phase phase);
    void MarkDestroy(GameObject* object);
    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void RunDestroyHandlers(GameObject* object);
    void RunDestroyHandlers(Component* component);
    std::unique_ptr<GameObject> Detach(GameObject* object);
    void Adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> CopyHierarchy(const GameObject* original, GameObject* parent, CloneMap& map);

    std::unique_ptr<Clock> clock_;
    TimeState time_;
    InputState input_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<FrameListener*> listeners_;
    std::vector<RunningRoutine> routines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<RefBase> pendingDestroys_;
    std::uint64_t nextRoutineId_ = 1;
    int awakeSuspended_ = 0;
    bool paused_ = false;
    // What the components of the frame being stepped asked for.
    int allowedFrameRate_ = 0;
    bool fullFrameRate_ = false;
    bool quitRequested_ = false;
    bool quitting_ = false;
    World* previous_;
};

// Engine-wide shorthands on the current World.
inline void Destroy(Object* target, double delaySeconds = 0) {
    World::Current().Destroy(target, delaySeconds);
}
inline void DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}
inline const TimeState& Time() {
    return World::Current().time();
}

}  // namespace engine
