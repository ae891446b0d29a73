// Runs requests through the web's HttpClient for the browser test (page.test.js), which loads it in a
// page of its own test server. Each argument is "GET URL" or "POST URL" (a form of one field, probe=1);
// the outcomes go to the page's Module.scOutcomes in the order given, and Module.scProbed turns true.

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

// clang-format off
EM_JS(void, sc_probe_outcome, (const char* url, double status, const char* error, const char* body), {
    (Module.scOutcomes = Module.scOutcomes || []).push(
        {url: UTF8ToString(url), status: status, error: UTF8ToString(error), body: UTF8ToString(body)});
});
EM_JS(void, sc_probe_done, (), { Module.scProbed = true; });
// clang-format on

namespace {

struct Probe {
    engine::HttpClient client;
    std::vector<std::shared_ptr<const engine::HttpRequest>> requests;
};

Probe& probe() {
    static Probe p;
    return p;
}

void Poll() {
    Probe& p = probe();
    p.client.Poll();
    if (p.client.activeCount() > 0) {
        return;
    }
    for (const auto& request : p.requests) {
        sc_probe_outcome(request->url().c_str(), static_cast<double>(request->status()),
                         request->error().c_str(), request->text().c_str());
    }
    emscripten_cancel_main_loop();
    sc_probe_done();
}

}  // namespace

int main(int argc, char** argv) {
    Probe& p = probe();
    for (int i = 1; i < argc; ++i) {
        const std::string line = argv[i];
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string url = space == std::string::npos ? std::string() : line.substr(space + 1);
        p.requests.push_back(verb == "POST" ? p.client.PostForm(url, {{"probe", "1"}}) : p.client.Get(url));
    }
    emscripten_set_main_loop(Poll, 0, 0);
    return 0;
}
