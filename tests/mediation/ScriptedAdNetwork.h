#pragma once

#include <functional>

#include "mediation/BasicAdNetwork.h"
#include "mediation/QLUtilities.h"

enum class AdKindUnderTest { Interstitial, Video };

// An adapter whose loads end when the test says so. It keeps the two flags per kind as the contract
// describes, counts what the core asks of it and reports to the QLUtilities on its own object.
class ScriptedAdNetwork : public mediation::BasicAdNetwork {
    ENGINE_COMPONENT(ScriptedAdNetwork)

  public:
    struct KindState {
        bool requested = false;
        bool loaded = false;
        int requests = 0;
        int shows = 0;
    };
    KindState interstitial;
    KindState video;
    int bannerDestroys = 0;
    // Run inside a show, to play an SDK that reports back before the show returns.
    std::function<void()> duringShow;

    KindState& state(AdKindUnderTest kind) {
        return kind == AdKindUnderTest::Interstitial ? interstitial : video;
    }

    void RequestInterstitial() override { Request(interstitial); }
    void RequestVideoAd() override { Request(video); }
    void ShowInterstitialAd() override { Show(interstitial); }
    void ShowVideoAd() override { Show(video); }
    void DestroyBanner() override { ++bannerDestroys; }
    bool IsInterstitialRequested() const override { return interstitial.requested; }
    bool IsInterstitialLoaded() const override { return interstitial.loaded; }
    bool IsVideoAdRequested() const override { return video.requested; }
    bool IsVideoAdLoaded() const override { return video.loaded; }

    // Ends the load under way (or an unasked one) and reports the outcome.
    void FinishLoad(AdKindUnderTest kind, bool success) {
        KindState& s = state(kind);
        s.requested = false;
        s.loaded = success;
        mediation::QLUtilities* core = GetComponent<mediation::QLUtilities>();
        if (kind == AdKindUnderTest::Interstitial) {
            success ? core->InterstitialLoadSuccess(this) : core->InterstitialLoadFailed(this);
        } else {
            success ? core->VideoAdLoadSuccess(this) : core->VideoAdLoadFailed(this);
        }
    }

  private:
    static void Request(KindState& s) {
        ++s.requests;
        s.requested = true;
        s.loaded = false;
    }
    void Show(KindState& s) {
        ++s.shows;
        s.requested = false;
        s.loaded = false;
        if (duringShow) {
            duringShow();
        }
    }
};

// Three adapter classes that the core must tell apart.
class FirstNetwork final : public ScriptedAdNetwork {
    ENGINE_COMPONENT(FirstNetwork)
};
class SecondNetwork final : public ScriptedAdNetwork {
    ENGINE_COMPONENT(SecondNetwork)
};
class ThirdNetwork final : public ScriptedAdNetwork {
    ENGINE_COMPONENT(ThirdNetwork)
};
