#include "panels/WidgetPictures.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/render/Texture2D.h"

namespace panels {

void ShowPicture(engine::UITexture* widget, const std::string& path, bool resizeToPicture,
                 std::string_view field) {
    if (!SC_CHECK_LINE(widget, engine::LogLevel::Warning,
                       "'" + std::string(field) + "' is not set; picture '" + path + "' is not shown")) {
        return;
    }
    // Load() logs a missing picture; the widget is then left without one.
    widget->SetTexture(engine::Texture2D::Load(path));
    if (resizeToPicture && widget->mainTexture) {
        widget->MakePixelPerfect();
    }
}

}  // namespace panels
