#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Assert.h"

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

// Base of everything that lives in the scene (objects, components, textures).
// A copy is a new identity: handles to the original never see the copy.
class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { token_->object = nullptr; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

  private:
    std::shared_ptr<LifeToken> token_;
};

class RefBase;

// Notes every handle made while it is open (and forgets the ones destroyed meanwhile), so that a copy of a
// component can be checked for handles its VisitRefs leaves out. One is open at a time.
class HandleCensus {
  public:
    HandleCensus();
    ~HandleCensus();
    HandleCensus(const HandleCensus&) = delete;
    HandleCensus& operator=(const HandleCensus&) = delete;

    const std::unordered_set<const RefBase*>& handles() const { return handles_; }

  private:
    friend class RefBase;
    static inline thread_local HandleCensus* open_ = nullptr;
    std::unordered_set<const RefBase*> handles_;
};

// An untyped weak handle; reads as none once its target is destroyed.
class RefBase {
  public:
    RefBase() { Note(); }
    explicit RefBase(Object* object) : token_(object ? object->lifeToken() : nullptr) { Note(); }
    RefBase(const RefBase& other) : token_(other.token_) { Note(); }
    RefBase(RefBase&& other) noexcept : token_(std::move(other.token_)) { Note(); }
    RefBase& operator=(const RefBase&) = default;
    RefBase& operator=(RefBase&&) noexcept = default;
    ~RefBase() {
        if (HandleCensus::open_) {
            HandleCensus::open_->handles_.erase(this);
        }
    }

    Object* object() const { return token_ ? token_->object : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    void Reset() { token_.reset(); }

    friend bool operator==(const RefBase& a, const RefBase& b) { return a.object() == b.object(); }

  protected:
    std::shared_ptr<LifeToken> token_;

  private:
    void Note() {
        if (HandleCensus::open_) {
            HandleCensus::open_->handles_.insert(this);
        }
    }
};

inline HandleCensus::HandleCensus() {
    SC_ASSERT(open_ == nullptr, "one handle census at a time");
    open_ = this;
}

inline HandleCensus::~HandleCensus() {
    open_ = nullptr;
}

// A typed weak handle to a scene object or component.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(other.get()) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const {
        T* target = get();
        SC_ASSERT(target, "member access through a handle whose object is destroyed or was never set");
        return target;
    }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
};

// Visits every handle a component holds, so that cloning can re-point handles into the copy.
class RefVisitor {
  public:
    virtual ~RefVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;

    void operator()(RefBase& ref) { Visit(ref); }
    template <class T>
    void operator()(std::vector<Ref<T>>& refs) {
        for (auto& r : refs) {
            Visit(r);
        }
    }
};

// Maps original objects to their copies while a hierarchy is cloned.
class CloneMap : public RefVisitor {
  public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Lookup(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    void Visit(RefBase& ref) override {
        if (Object* copy = Lookup(ref.object())) {
            ref = RefBase(copy);
        }
    }

  private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
