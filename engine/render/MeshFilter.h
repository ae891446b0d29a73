#pragma once

#include "engine/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
  public:
    MeshPtr mesh;
};

}  // namespace engine
