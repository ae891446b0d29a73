#pragma once

#include <string>
#include <string_view>

#include "sdk/AdFormat.h"

namespace sdk {

// A full-screen test ad while it is on screen: whose it is, its countdown and how it ended. It knows nothing
// of drawing, so the ad's rules can be checked without pixels.
class FullScreenAd {
  public:
    static constexpr std::string_view kTitle = "Test ad";
    // What a network told that the user is a child shows: nothing chosen from the user's data.
    static constexpr std::string_view kNonPersonalisedTitle = "Test ad - not personalised";

    FullScreenAd(std::string network, AdFormat format, double seconds, bool personalised = true);

    const std::string& network() const { return network_; }
    AdFormat format() const { return format_; }
    bool personalised() const { return personalised_; }
    static constexpr std::string_view TitleFor(bool personalised) {
        return personalised ? kTitle : kNonPersonalisedTitle;
    }
    std::string_view title() const { return TitleFor(personalised_); }
    // The test page a tap on a network's ad picture opens (through the application's link guard).
    static std::string AdvertiserPage(std::string_view network);
    double remainingSeconds() const { return remaining_; }
    bool countdownOver() const { return remaining_ <= 0; }
    bool closed() const { return closed_; }
    // Closed before its countdown was over: a rewarded video skipped this way earns nothing.
    bool skipped() const { return closed_ && !countdownOver(); }

    // Whole seconds still to go as the ad shows them ("5" ... "1"), empty once the countdown is over.
    std::string CountdownText() const;

    // Runs the countdown; returns true for the step that ends it. A closed ad no longer counts down.
    bool Advance(double seconds);
    void Close() { closed_ = true; }

  private:
    std::string network_;
    AdFormat format_;
    double remaining_;
    bool personalised_;
    bool closed_ = false;
};

}  // namespace sdk
