#ifndef ENGINE_RENDER_RENDERRESOURCES_H
#define ENGINE_RENDER_RENDERRESOURCES_H

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderDevice;

// Where a resource is named, for the message when it cannot be had: the content file and the JSON path
// of the naming field ("scenes/Graybox2.json", "/nodes/3/components/0/materials/0"). Code that names one
// gives who it is as the file ("node 'World/Floor' in Graybox2") and no place.
struct ResourceSite {
    std::string file;
    std::string place;
};

// Shaders, materials, textures, meshes and the font, loaded from content once and shared:
//   content/shaders/<name>.json   {"queue": 2000, "properties": {"_Color": {"type": "Color", "default":
//                                 "#FFFFFF"}, ...}, "passes": [{"vertex": "Lit.vert", "fragment":
//                                 "Lit.frag", "cull": "Back", "blend": "Off", "depthTest": "LEqual",
//                                 "depthWrite": true, "colorWrite": true,
//                                 "stencil": {"ref": 1, "compare": "Always", "pass": "Replace"}}],
//                                 "passThroughWhenZero": ["_Amount"]}
//     property types: "Float", "Color", "Vector", "Texture"; sources sit beside the file.
//     passThroughWhenZero (full-screen shaders): float parameters that, all at 0, give the source
//     picture back unchanged, so that a blit through the shader can be left out.
//   content/materials/<name>.json {"shader": "Lit", "queue": 2000, "params": {"_Color": "#808080",
//                                 "_Amount": 0.5, "_MainTex": "floor_tiles", "_Tiling": [2, 2, 0, 0]}}
//     colours and vectors: "#RRGGBB", "#RRGGBBAA" or [x, y(, z(, w))].
//   textures: "white", "black", "grey", "circle" (a white disc on transparent), "rt:<name>" (a render
//             texture, made on first use), else <folder>/<name>.png in each texture folder in turn
//             (content/textures first).
//   meshes: the primitives' names (Primitives.h), else content/meshes/<name>.json, a prop put together
//           from sized shapes (MeshRecipe.h).
//
// Anything that cannot be had (a missing file, a key or value the format does not allow) throws
// ContentError: a fault inside a shader or material file names that file and the JSON path in it; a name
// that leads nowhere names the site that gave it. Nothing bad is kept, so asking again fails again. A
// shader's sources are compiled by the device in the frames after it loads (or at its first draw, if
// that comes first), and one that does not compile throws ContentError from there, naming its file and
// pass the same way.
class RenderResources {
public:
    // `device`, when given, is handed every shader as it loads, to compile; it must outlive the resources.
    RenderResources(std::filesystem::path contentRoot, std::vector<std::filesystem::path> textureFolders,
                    std::filesystem::path fontFile, RenderDevice* device = nullptr);
    ~RenderResources();

    std::shared_ptr<const Shader> GetShader(std::string_view name, const ResourceSite& site);
    // The shared material of that name.
    std::shared_ptr<Material> GetMaterial(std::string_view name, const ResourceSite& site);
    // A new material of its own on the named shader, with the shader's defaults.
    std::shared_ptr<Material> CreateMaterial(std::string_view shaderName, std::string name);
    std::shared_ptr<Texture> GetTexture(std::string_view name, const ResourceSite& site);
    // The render texture of that name, made at 512 x 512 with depth on first use.
    std::shared_ptr<RenderTexture> GetRenderTexture(std::string_view name);
    std::shared_ptr<Mesh> GetMesh(std::string_view name, const ResourceSite& site);
    // The world-text font, baked on first use; nullptr when it cannot be loaded (reported once): the font
    // is the system's, not content.
    const FontAtlas* GetFont();

    const std::shared_ptr<Texture>& GetWhiteTexture() const { return white_; }
    const std::filesystem::path& GetContentRoot() const { return root_; }

private:
    std::shared_ptr<const Shader> LoadShader(const std::string& name, const ResourceSite& site);
    std::shared_ptr<Material> LoadMaterial(const std::string& name, const ResourceSite& site);
    std::shared_ptr<Texture> LoadTexture(const std::string& name, const ResourceSite& site);
    std::shared_ptr<Mesh> LoadMesh(const std::string& name, const ResourceSite& site);
    // Every texture parameter of the material takes its shader's default picture.
    void SetDefaultTextures(Material& material);

    std::filesystem::path root_;
    std::vector<std::filesystem::path> textureFolders_;
    std::filesystem::path fontFile_;
    RenderDevice* device_;
    std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> renderTextures_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::shared_ptr<Texture> white_;
    std::unique_ptr<FontAtlas> font_;
    bool fontTried_ = false;
};

}  // namespace engine

#endif
