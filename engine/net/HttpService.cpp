/*
 * Ties an HttpClient to the World's frame loop and backs Current() with a chain in which each
 * service remembers the one current before it.
 */
#include "engine/net/HttpService.h"

namespace engine {

namespace {
HttpService* current = nullptr;
}

HttpService::HttpService(World& world, HttpOptions defaults)
    : world_(world), defaults_(defaults), client_(std::move(defaults)), previous_(current) {
    current = this;
    world_.AddFrameListener(this);
}

HttpService::~HttpService() {
    world_.RemoveFrameListener(this);
    if (current == this) {
        current = previous_;
    }
}

HttpService* HttpService::Current() {
    return current;
}

}  // namespace engine
