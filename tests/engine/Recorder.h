/*
 * Provides a component that writes its lifecycle calls into a journal owned by the test, so that
 * calls from several objects can be compared as one ordered list.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace enginetest {

// Appends "<label>.<hook>" to a shared journal for every lifecycle call.
class Recorder : public engine::Component {
    ENGINE_COMPONENT(Recorder)
  public:
    // The journal is not owned and must outlive the component, since even OnDestroy writes to it.
    Recorder(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    engine::Ref<engine::GameObject> other;
    // Shows the reference held in other to whichever visitor is passed in.
    void VisitRefs(engine::RefVisitor& v) override { v(other); }

  protected:
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

  private:
    void Note(const char* hook) { journal_->push_back(label_ + "." + hook); }
    std::vector<std::string>* journal_;
    std::string label_;
};

}  // namespace enginetest
