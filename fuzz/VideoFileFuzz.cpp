// A downloaded promotion video from the file on disk through the player into its texture. Whatever the
// bytes, the probe and the player agree (a file the probe takes, the player opens), a texture never exceeds
// the player's bound and its pixel buffer matches its size, and playback ends or loops without hanging.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TempFolder.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "video file: %s\n", what);
        std::abort();
    }
}

void RequireSoundTexture(const engine::VideoPlayer& player) {
    const engine::TexturePtr texture = player.texture();
    if (!texture) {
        return;
    }
    Require(texture->width() <= engine::VideoPlayer::kMaxSide &&
                texture->height() <= engine::VideoPlayer::kMaxSide,
            "a texture larger than the player's bound");
    Require(texture->pixels().size() ==
                static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4,
            "pixel buffer does not match the texture size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::TempFolder* folder = new test_support::TempFolder();  // for the whole run
    const std::string file = (folder->path() / "promo.mp4").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::LogCapture log;
    const bool playable = engine::VideoPlayer::Probe(file).empty();

    engine::World world;
    engine::GameObject* promo = world.CreateObject("promo");
    auto* widget = promo->AddComponent<engine::UITexture>();
    auto* player = promo->AddComponent<engine::VideoPlayer>();
    player->url = file;
    player->target = widget;
    player->isLooping = true;
    player->Play();
    player->CatchUp();
    Require(!playable || player->isPrepared(), "the probe took a file the player does not open");
    Require(player->isPrepared() == (widget->mainTexture != nullptr), "the widget does not show the player");
    RequireSoundTexture(*player);
    if (!player->isPrepared()) {
        Require(log.Count("VideoPlayer") == 1, "a refused file was not logged once");
    }
    // A second and a half of looped playback.
    for (int frame = 0; frame < 90; ++frame) {
        world.Step();
        Require(player->CatchUp(), "the player's thread hangs");
        RequireSoundTexture(*player);
    }
    player->Stop();
    return 0;
}
