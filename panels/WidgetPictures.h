#pragma once

#include <string>
#include <string_view>

#include "engine/ui/UITexture.h"

namespace panels {

// Puts the picture at resource path `path` on `widget` and, when asked, resizes the widget to the
// picture's own pixel size. A path that names no picture leaves the widget without one; a missing widget
// is logged with the field's name and skipped.
void ShowPicture(engine::UITexture* widget, const std::string& path, bool resizeToPicture,
                 std::string_view field);

}  // namespace panels
