#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// What a renderer draws with: a colour, a render queue and named texture slots. The set of property names
// stands for the shader's declared properties; only "_MainTex" is drawn.
class Material {
  public:
    static constexpr int kGeometryQueue = 2000;

    explicit Material(std::string name = "Default", std::set<std::string> properties = {"_MainTex"});

    std::string name;
    Color color{1, 1, 1, 1};
    int renderQueue = kGeometryQueue;

    bool HasProperty(std::string_view property) const;
    // Setting a property the shader lacks is kept off the material and logged.
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

  private:
    std::set<std::string, std::less<>> properties_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
