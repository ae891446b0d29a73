#pragma once

#include "engine/World.h"
#include "engine/net/HttpClient.h"

namespace engine {

// The game's shared HTTP client, polled once per frame (at frame start) by the World it is registered on.
// Routines start requests through client() and wait for them with
// `WaitUntil done{[request] { return request->isDone(); }}; co_await done;` (see Routine.h for why it is
// named). Create it after the World and destroy it before; requests still under way then end as "cancelled".
class HttpService : public FrameListener {
  public:
    explicit HttpService(World& world, HttpOptions defaults = {});
    ~HttpService() override;
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // The newest service still alive, or nullptr.
    static HttpService* Current();

    HttpClient& client() { return client_; }
    // The options every request gets unless it passes its own; start from these to change one setting.
    const HttpOptions& defaults() const { return defaults_; }

    void OnFrameStart() override { client_.Poll(); }

  private:
    World& world_;
    HttpOptions defaults_;
    HttpClient client_;
    HttpService* previous_;
};

}  // namespace engine
