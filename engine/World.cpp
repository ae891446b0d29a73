/*
 * Runs a scene graph of GameObjects and their components: it creates, clones, wakes, steps and
 * destroys them. Roots are owned by the World and children by their parents, so moving a hierarchy
 * means passing one unique_ptr through Detach and Adopt. Step drives the listeners, component
 * callbacks and routines of a frame, and ends with ProcessDestroys. Destroy just marks and queues,
 * so callbacks can ask for it in mid-frame. Instantiate and LoadScene hold back Awake through
 * awakeSuspended_ until the new objects are complete, then send them through OnHierarchyActivated
 * and RefreshComponent.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Worlds nest like a stack: the constructor saves the old value in previous_ and the destructor
// puts it back, so they must be destroyed in reverse order of creation.
World* currentWorld = nullptr;

}  // namespace

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), previous_(currentWorld) {
    currentWorld = this;
}

World::~World() {
    // No handlers run here: a World that goes away without Quit() simply drops its scene.
    routines_.clear();
    // Goes after the routines, whose bodies may refer to these components, and before the old
    // World is restored, so destructors that ask for the current World still get this one.
    roots_.clear();
    currentWorld = previous_;
}

World& World::Current() {
    assert(currentWorld && "no World exists");
    return *currentWorld;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = object.get();
    Adopt(std::move(object), parent);
    return raw;
}

// Unlinks an object from its parent or from the roots and hands over ownership; letting the result
// go frees the whole hierarchy. The object must be in that list.
std::unique_ptr<GameObject> World::Detach(GameObject* object) {
    auto& siblings = object->parent_ ? object->parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [object](const auto& p) { return p.get() == object; });
    assert(it != siblings.end());
    // Taken out first, so that erase removes an empty pointer instead of deleting the object.
    auto owned = std::move(*it);
    siblings.erase(it);
    object->parent_ = nullptr;
    return owned;
}

// Links only: no Awake or OnEnable runs here, so a caller that adds a finished hierarchy has to
// activate it afterwards, as Instantiate does.
void World::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    object->parent_ = parent;
    auto& siblings = parent ? parent->children_ : roots_;
    siblings.push_back(std::move(object));
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    if (!SC_CHECK_LINE(!object->parent_, LogLevel::Warning,
                       "DontDestroyOnLoad only works for root GameObjects: '" + object->name + "'")) {
        return;
    }
    // LoadScene tests this flag on roots alone, which is why a child is turned away above.
    object->persistent_ = true;
}

// ---------------------------------------------------------------- activation

void World::RefreshComponent(Component* c) {
    // Brings a component's callbacks in line with its current state. Calling it again without a
    // change does nothing, so callers need not know what was already delivered.
    if (c->destroyPending_) {
        return;
    }
    GameObject* o = c->owner_;
    // While awakeSuspended_ is above 0 the component stays unawoken and gets no OnEnable either; a
    // later refresh makes up for both.
    if (!c->awoken_ && awakeSuspended_ == 0 && o->activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled or destroyed the component or deactivated
    // its object.
    bool shouldBeEnabled = c->awoken_ && c->enabled_ && !c->destroyPending_ && o->activeInHierarchy();
    if (shouldBeEnabled && !c->enableNotified_) {
        // Set before the call, so a refresh triggered from inside OnEnable does not notify a
        // second time. OnDisable follows the same order, which keeps the two strictly paired.
        c->enableNotified_ = true;
        c->OnEnable();
    } else if (!shouldBeEnabled && c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
    }
}

// Goes depth first, an object's own components before its children. The active state is tested
// again on each turn, so a handler that deactivates the object ends the walk there.
void World::OnHierarchyActivated(GameObject* object) {
    // Index loops: handlers may add components or children.
    for (std::size_t i = 0; i < object->components_.size() && object->activeInHierarchy(); ++i) {
        RefreshComponent(object->components_[i].get());
    }
    for (std::size_t i = 0; i < object->children_.size() && object->activeInHierarchy(); ++i) {
        GameObject* child = object->children_[i].get();
        if (child->active_) {
            OnHierarchyActivated(child);
        }
    }
}

// The object must already count as inactive, since RefreshComponent reads that state to decide on
// OnDisable. Routines are stopped even for components that were disabled. Children switched off
// themselves are skipped, as they were inactive before.
void World::OnHierarchyDeactivated(GameObject* object) {
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        RefreshComponent(c);
        StopRoutinesOf(c);
    }
    for (std::size_t i = 0; i < object->children_.size(); ++i) {
        GameObject* child = object->children_[i].get();
        if (child->active_) {
            OnHierarchyDeactivated(child);
        }
    }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* target, double delaySeconds) {
    if (!target) {
        return;
    }
    if (delaySeconds > 0) {
        // The deadline is in game time: a delay of 2 requested at time 10 falls due at 12, and
        // does not come closer while the time scale is 0.
        delayedDestroys_.push_back({RefBase(target), time_.time + delaySeconds});
        return;
    }
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        // Separate from destroyPending_, which MarkDestroy also sets on descendants. A child of a
        // marked parent can therefore still be queued by itself; if the parent is freed first, the
        // child's handle yields null and ProcessDestroys passes over it.
        if (!object->destroyRequested_) {
            object->destroyRequested_ = true;
            MarkDestroy(object);
            pendingDestroys_.emplace_back(object);
        }
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (!component->destroyPending_) {
            component->destroyPending_ = true;
            pendingDestroys_.emplace_back(component);
        }
    } else {
        // Plain objects (textures and the like) are owned by whoever created them.
        Log::Warning("Destroy called on an object the scene does not own");
    }
}

// Marks the subtree at once, so searches skip it for the rest of the frame. Component flags are
// set later, in RunDestroyHandlers.
void World::MarkDestroy(GameObject* object) {
    object->destroyPending_ = true;
    for (auto& child : object->children_) {
        MarkDestroy(child.get());
    }
}

// Sends only the callbacks that are owed: OnDisable after an OnEnable, OnDestroy after an Awake.
// Each flag is cleared before its call, so a second run sends nothing, and a component that never
// awoke goes silently.
void World::RunDestroyHandlers(Component* c) {
    StopRoutinesOf(c);
    if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
    }
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
}

// Runs the handlers of the whole hierarchy, parents first, without freeing anything, so a handler
// can still reach the object's parent and children. Index loops allow for handlers that add to the
// lists.
void World::RunDestroyHandlers(GameObject* object) {
    object->destroyPending_ = true;
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        c->destroyPending_ = true;
        RunDestroyHandlers(c);
    }
    for (std::size_t i = 0; i < object->children_.size(); ++i) {
        RunDestroyHandlers(object->children_[i].get());
    }
}

void World::DestroyNow(GameObject* object) {
    RunDestroyHandlers(object);
    Detach(object);  // the returned owner goes out of scope here and frees the hierarchy
}

void World::ProcessDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (time_.time >= it->at) {
            // Read before erase drops the entry. Destroy then queues the target, and the loop
            // below handles it in this same call.
            Object* target = it->target.object();
            it = delayedDestroys_.erase(it);
            Destroy(target);
        } else {
            ++it;
        }
    }
    // Destroy handlers may destroy more; keep going until nothing is pending.
    while (!pendingDestroys_.empty()) {
        // Handlers push into pendingDestroys_ while this batch is walked; with the batch moved
        // out, those additions wait for the next turn and cannot disturb the iteration.
        auto batch = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& ref : batch) {
            Object* target = ref.object();
            if (!target) {
                continue;
            }
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(object);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                RunDestroyHandlers(c);
                auto& list = c->owner_->components_;
                // Frees the component, so its handlers have to run before this.
                std::erase_if(list, [c](const auto& p) { return p.get() == c; });
            }
        }
    }
}

// ---------------------------------------------------------------- cloning

namespace {

// The handles a component's copy was made with.
struct CopiedHandles {
    const Component* copy;
    std::vector<const RefBase*> handles;
};

// Open while Instantiate copies a hierarchy.
thread_local std::vector<CopiedHandles>* tCopiedHandles = nullptr;

std::string Describe(const Object* object) {
    if (const auto* o = dynamic_cast<const GameObject*>(object)) {
        return "object \"" + o->name + "\"";
    }
    if (const auto* c = dynamic_cast<const Component*>(object)) {
        return std::string(c->TypeName()) + " on \"" + c->gameObject()->name + "\"";
    }
    return "an asset";
}

// A handle that VisitRefs leaves out keeps pointing at the original's objects, so the copy works on the
// original (typically inactive) and shows nothing: that is a missing VisitRefs line, and fails here.
void CheckNoHandleLeftInTheOriginal(const std::vector<CopiedHandles>& copied, const CloneMap& map) {
    for (const CopiedHandles& c : copied) {
        for (const RefBase* handle : c.handles) {
            // The map's keys are the originals, so a hit means the handle was not redirected. A
            // target outside the copied hierarchy has no entry and may be shared by both.
            const Object* target = handle->object();
            if (!target || !map.Lookup(target)) {
                continue;
            }
            const auto* begin = reinterpret_cast<const char*>(c.copy);
            const auto* at = reinterpret_cast<const char*>(handle);
            // The offset helps to find the member: with a copy at address 1000 and a size of 64, a
            // handle at 1024 is reported as byte 24, while one at 5000 lies outside the component.
            const std::string field =
                at >= begin && at < begin + c.copy->ObjectSize()
                    ? "the handle at byte " + std::to_string(at - begin)
                    : "a handle held outside the component (in a container or a callback)";
            SC_ASSERT(false, std::string(c.copy->TypeName()) + " on \"" + c.copy->gameObject()->name +
                                 "\": " + field + " still points into the original, at " + Describe(target) +
                                 "; its VisitRefs leaves it out");
        }
    }
}

}  // namespace

// Copies top down and records each original with its copy in the map. The handles inside the
// copies are not redirected yet. Objects and components awaiting destruction are left out and get
// no map entry; persistent_ is not carried over.
std::unique_ptr<GameObject> World::CopyHierarchy(const GameObject* original, GameObject* parent,
                                                 CloneMap& map) {
    auto copy = std::make_unique<GameObject>(this, original->name);
    copy->tag = original->tag;
    copy->layer = original->layer;
    copy->active_ = original->active_;
    copy->parent_ = parent;
    copy->transform.CopyValuesFrom(original->transform);
    map.Add(original, copy.get());
    for (const auto& c : original->components_) {
        if (c->destroyPending_) {
            continue;
        }
        std::unique_ptr<Component> cc;
        if (tCopiedHandles) {
            // Lives just around the one CloneComponent call, so the handles it lists belong to
            // this component's copy.
            HandleCensus census;
            cc = c->CloneComponent();
            tCopiedHandles->push_back({cc.get(), {census.handles().begin(), census.handles().end()}});
        } else {
            cc = c->CloneComponent();
        }
        cc->owner_ = copy.get();
        map.Add(c.get(), cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original->children_) {
        if (!child->destroyPending_) {
            copy->children_.push_back(CopyHierarchy(child.get(), copy.get(), map));
        }
    }
    return copy;
}

namespace {

// Needs the complete map: a component may refer to a sibling or child that is copied after it.
void RemapHierarchy(GameObject* object, CloneMap& map) {
    for (const auto& c : object->components()) {
        c->VisitRefs(map);
    }
    for (const auto& child : object->children()) {
        RemapHierarchy(child.get(), map);
    }
}

}  // namespace

GameObject* World::Instantiate(const GameObject* original, GameObject* parent, bool worldPositionStays,
                               CloneMap* mapOut) {
    if (!SC_CHECK_LINE(original, LogLevel::Error, "The object you want to instantiate is null.")) {
        return nullptr;
    }
    CloneMap localMap;
    // With mapOut the caller can look up the copy of any original; the component overload uses
    // this to return the matching component.
    CloneMap& map = mapOut ? *mapOut : localMap;
    // A counter rather than a flag, because calls nest: inside LoadScene's build it goes from 1 to
    // 2 and back to 1, and the copy's awakes are left to LoadScene.
    ++awakeSuspended_;
    std::vector<CopiedHandles> copied;
    tCopiedHandles = &copied;
    auto copy = CopyHierarchy(original, nullptr, map);
    tCopiedHandles = nullptr;
    copy->name = original->name + "(Clone)";
    RemapHierarchy(copy.get(), map);
    // Has to follow the remapping, and comes before any Awake, while the recorded handle addresses
    // still belong to untouched copies.
    CheckNoHandleLeftInTheOriginal(copied, map);
    GameObject* raw = copy.get();
    Adopt(std::move(copy), parent);
    if (worldPositionStays) {
        // Done after Adopt, because the local position that yields this world position depends on
        // the new parent. Scale and rotation keep their local values.
        raw->transform.SetPosition(original->transform.position());
    }
    --awakeSuspended_;
    if (awakeSuspended_ == 0 && raw->activeInHierarchy()) {
        OnHierarchyActivated(raw);
    }
    return raw;
}

// ---------------------------------------------------------------- scene loading

void World::LoadScene(const std::function<void(World&)>& build) {
    // Destruction is immediate here, and the index stays put after it because the next root moves
    // into the gap. With A, B and C where B persists: A goes at 0, B is then at 0 and skipped, C
    // goes at 1. Roots that handlers add at the end are visited too.
    for (std::size_t i = 0; i < roots_.size();) {
        GameObject* root = roots_[i].get();
        if (root->persistent_) {
            ++i;
        } else {
            DestroyNow(root);
        }
    }
    ++awakeSuspended_;
    build(*this);
    --awakeSuspended_;
    // Surviving roots pass through here as well; their components that are already awake and
    // enabled are not notified again.
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        GameObject* root = roots_[i].get();
        if (root->active_ && !root->destroyPending_) {
            OnHierarchyActivated(root);
        }
    }
}

// ---------------------------------------------------------------- finding

void World::VisitActive(const std::function<bool(GameObject*)>& visit) const {
    // Returns false to end the whole search. An inactive or dying object returns true: its subtree
    // is skipped but its siblings are still visited.
    std::function<bool(GameObject*)> walk = [&](GameObject* o) {
        if (!o->active_ || o->destroyPending_) {
            return true;
        }
        if (!visit(o)) {
            return false;
        }
        for (const auto& child : o->children_) {
            if (!walk(child.get())) {
                return false;
            }
        }
        return true;
    };
    for (const auto& root : roots_) {
        if (!walk(root.get())) {
            return;
        }
    }
}

void World::VisitActiveComponents(const std::function<bool(Component*)>& visit) const {
    VisitActive([&](GameObject* o) {
        // Disabled components are visited too; only those awaiting destruction are left out.
        for (const auto& c : o->components_) {
            if (!c->destroyPending_ && !visit(c.get())) {
                return false;
            }
        }
        return true;
    });
}

// A path with a slash must start at a root, while a plain name matches at any depth. A leading
// slash is dropped first, so "/Menu" searches like "Menu".
GameObject* World::Find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        nameOrPath.remove_prefix(1);
    }
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        for (const auto& root : roots_) {
            if (root->name == first && root->active_ && !root->destroyPending_) {
                // For "UI/Panel/Title" the root is "UI" and FindChild gets "Panel/Title". If that
                // fails, the next root of the same name is tried.
                GameObject* o = root->FindChild(nameOrPath.substr(slash + 1));
                if (o && o->activeInHierarchy() && !o->destroyPending_) {
                    return o;
                }
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitActive([&](GameObject* o) {
        if (o->name == nameOrPath) {
            found = o;
        }
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject* o) {
        if (o->tag == tag) {
            found = o;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitActive([&](GameObject* o) {
        if (o->tag == tag) {
            out.push_back(o);
        }
        return true;
    });
    return out;
}

// Takes a snapshot, so callers can run handlers that add objects while they loop. It includes
// disabled components and ones awaiting destruction; callers filter right before each call.
void World::CollectActiveComponents(std::vector<Component*>& out) const {
    VisitActive([&](GameObject* o) {
        for (const auto& c : o->components_) {
            out.push_back(c.get());
        }
        return true;
    });
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    RoutineId id{nextRoutineId_++};
    routine.Begin();
    // A body without a wait is finished here and never enters the list; its id matches nothing, so
    // stopping it later has no effect.
    if (routine.done()) {
        return id;
    }
    routines_.push_back(RunningRoutine{id, owner, std::move(routine)});
    // The body may have deactivated or destroyed its own object before its first wait.
    if (!owner->owner_->activeInHierarchy() || owner->destroyPending_) {
        // The entry stays, and counts as running, until the next StepRoutines removes it.
        routines_.back().stopped = true;
    }
    return id;
}

// Only sets the flag, so a routine may stop itself from within its own body.
void World::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id == id) {
            r.stopped = true;
        }
    }
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines_) {
        if (r.owner == owner) {
            r.stopped = true;
        }
    }
}

void World::StepRoutines(Routine::Phase phase) {
    // Routines started while stepping wait for the next phase. Stopped ones are only freed afterwards,
    // never while their own body is running.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) {
            continue;
        }
        // Copy the handle: the body may start routines and so move the vector's elements.
        Routine::Handle h = routines_[i].routine.handle();
        if (Routine::StepHandle(h, phase, time_.frameCount, time_.time, time_.unscaledTime)) {
            // Looked up by index again, since the step may have reallocated the vector.
            routines_[i].stopped = true;
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.stopped; });
}

// ---------------------------------------------------------------- frame loop

void World::AddFrameListener(FrameListener* listener) {
    listeners_.push_back(listener);
}

void World::RemoveFrameListener(FrameListener* listener) {
    std::erase(listeners_, listener);
}

int World::targetFrameRate() const {
    // 60 when the full rate is kept or nothing was allowed; with 30 allowed it is 30.
    return fullFrameRate_ || allowedFrameRate_ <= 0 ? kFrameRate : allowedFrameRate_;
}

void World::AllowFrameRate(int framesPerSecond) {
    // The highest request of the frame wins: 10 followed by 30 gives 30. Values above 60 become
    // 60, and 0 or less becomes 1, since 0 stands for no request.
    allowedFrameRate_ = std::clamp(std::max(allowedFrameRate_, framesPerSecond), 1, kFrameRate);
}

void World::Step() {
    double dt = clock_->NextFrameSeconds();
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // At a time scale of 0.5 a frame of 0.02 s advances game time by 0.01 s; at 0 game time stands
    // still while unscaled time runs on.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // Cleared each frame, so a component has to repeat its wish in every frame it applies to.
    allowedFrameRate_ = 0;
    fullFrameRate_ = false;

    input_.BeginFrame();
    // Loops over a copy, because a listener may add or remove listeners; one added now is first
    // called in the next pass.
    for (auto* l : std::vector<FrameListener*>(listeners_)) {
        l->OnFrameStart();
    }

    std::vector<Component*> components;
    // One list serves all three passes, so components added after this point get their Start in a
    // later frame.
    CollectActiveComponents(components);
    auto live = [](Component* c) { return !c->destroyPending_ && c->isActiveAndEnabled(); };
    for (Component* c : components) {
        // The Start pass completes before the first Update. A component enabled after its turn
        // here is not started, and so also skips Update and LateUpdate until the next frame.
        if (live(c) && c->awoken_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    for (Component* c : components) {
        if (live(c) && c->started_) {
            c->Update();
        }
    }
    StepRoutines(Routine::Phase::Frame);
    for (Component* c : components) {
        if (live(c) && c->started_) {
            c->LateUpdate();
        }
    }

    for (auto* l : std::vector<FrameListener*>(listeners_)) {
        l->OnRender();
    }
    StepRoutines(Routine::Phase::EndOfFrame);
    for (auto* l : std::vector<FrameListener*>(listeners_)) {
        l->OnPresent();
    }
    // Comes last, so a component passed to Destroy earlier in the frame still exists when live()
    // reads its flags.
    ProcessDestroys();
}

void World::StepSeconds(double seconds) {
    // The small allowance absorbs rounding: ten steps of 0.1 add up to slightly less than 1, and
    // without it an eleventh frame would run. Frames are whole, so 0.25 s at 0.1 s a frame takes
    // three.
    double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end && !quitRequested_) {
        Step();
    }
}

// ---------------------------------------------------------------- application

void World::SetApplicationPaused(bool paused) {
    // Set before the callbacks, so they read the new state. Step does not look at it; pausing by
    // itself does not stop frames.
    paused_ = paused;
    std::vector<Component*> components;
    CollectActiveComponents(components);
    for (Component* c : components) {
        if (!c->destroyPending_ && c->awoken_) {
            c->OnApplicationPause(paused);
        }
    }
}

void World::Quit() {
    // Also covers a handler that calls Quit again while it is running.
    if (quitting_) {
        return;
    }
    quitting_ = true;
    quitRequested_ = true;
    std::vector<Component*> components;
    CollectActiveComponents(components);
    // The quit handlers run while the scene is still whole; destruction starts after the last of
    // them.
    for (Component* c : components) {
        if (!c->destroyPending_ && c->awoken_) {
            c->OnApplicationQuit();
        }
    }
    // Persistent roots go too, and the list is read anew each time, so a root created by a destroy
    // handler is also destroyed.
    while (!roots_.empty()) {
        DestroyNow(roots_.back().get());
    }
    // Requests made by those handlers have nothing left to act on once the roots are gone.
    pendingDestroys_.clear();
}

}  // namespace engine
