#ifndef ENGINE_SCENE_RENDERRESOURCENAMES_H
#define ENGINE_SCENE_RENDERRESOURCENAMES_H

#include <string>
#include <string_view>

namespace engine {

// What content names for the renderer to find: content/materials/<name>.json, a primitive mesh, a picture.
enum class RenderResourceKind { Material, Mesh, Texture };

// A component whose fields name the renderer's materials, meshes or textures. It lists every name with
// the JSON path of its field below the component ("materials/0", "settings/blitMaterial"; empty for
// names of its own), so that each is found when its content loads and a bad one is reported where the
// file names it. Names left empty draw nothing and are not listed.
class RenderResourceNames {
public:
    class List {
    public:
        virtual ~List() = default;
        virtual void Add(RenderResourceKind kind, std::string_view field, const std::string& name) = 0;
    };

    virtual ~RenderResourceNames() = default;
    virtual void ListRenderResources(List& list) const = 0;
};

}  // namespace engine

#endif
