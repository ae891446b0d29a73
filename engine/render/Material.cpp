/*
 * Keeps textures in named slots; the names given at construction decide which slots can be filled.
 */
#include "engine/render/Material.h"

#include "engine/Assert.h"
#include "engine/Log.h"

namespace engine {

// Copied by range because properties_ is another set type, whose comparator allows lookups by
// string_view without building a string.
Material::Material(std::string materialName, std::set<std::string> properties)
    : name(std::move(materialName)), properties_(properties.begin(), properties.end()) {}

bool Material::HasProperty(std::string_view property) const {
    return properties_.find(property) != properties_.end();
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (!SC_CHECK_LINE(HasProperty(property), LogLevel::Error,
                       "Material \"" + name + "\" has no property " + std::string(property))) {
        return;
    }
    // Replaces an earlier texture; a null one is stored too, and GetTexture then answers as for an
    // unset slot.
    textures_.insert_or_assign(std::string(property), std::move(texture));
}

TexturePtr Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
