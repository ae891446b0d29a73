#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "core/GameNavigationController.h"

namespace test_support {

// The labels of the road's stops, one or more on every screen of the screen table.
inline std::vector<std::string> StopLabels(const AutoplayRoad& road) {
    std::vector<std::string> labels;
    for (const ScreenStop& stop : road.Stops()) {
        labels.push_back(stop.label);
    }
    return labels;
}

inline std::optional<ScreenStop> FindStop(const AutoplayRoad& road, const std::string& label) {
    for (ScreenStop& stop : road.Stops()) {
        if (stop.label == label) {
            return std::move(stop);
        }
    }
    return std::nullopt;
}

// A stop's label as a test name.
inline std::string TestName(std::string label) {
    std::erase(label, '-');
    return label;
}

// Once the road has reached `stop`: shows its screen when the road does not.
inline void ShowOffRoadScreen(const ScreenStop& stop) {
    if (stop.push) {
        core::GameNavigationController::Instance()->PushPanel(*stop.push);
    }
}

}  // namespace test_support
