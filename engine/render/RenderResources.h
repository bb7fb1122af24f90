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

// Shaders, materials, textures, meshes and the font, loaded from content once and shared:
//   content/shaders/<name>.json   {"queue": 2000, "properties": {"_Color": {"type": "Color", "default":
//                                 "#FFFFFF"}, ...}, "passes": [{"vertex": "Lit.vert", "fragment":
//                                 "Lit.frag", "cull": "Back", "blend": "Off", "depthTest": "LEqual",
//                                 "depthWrite": true, "colorWrite": true,
//                                 "stencil": {"ref": 1, "compare": "Always", "pass": "Replace"}}]}
//     property types: "Float", "Color", "Vector", "Texture"; sources sit beside the file.
//   content/materials/<name>.json {"shader": "Lit", "queue": 2000, "params": {"_Color": "#808080",
//                                 "_Amount": 0.5, "_MainTex": "floor_tiles", "_Tiling": [2, 2, 0, 0]}}
//   textures: "white", "black", "grey", "rt:<name>" (a render texture, made on first use), else
//             <folder>/<name>.png in each texture folder in turn (content/textures first).
//   meshes: the primitives' names (Primitives.h).
// Faults never stop the game: each is logged once naming the shader, material or texture, the content file
// and who asked, and the thing is left out (a missing texture shows white).
class RenderResources {
public:
    RenderResources(std::filesystem::path contentRoot, std::vector<std::filesystem::path> textureFolders,
                    std::filesystem::path fontFile);
    ~RenderResources();

    // nullptr when the shader's file is missing or malformed.
    std::shared_ptr<const Shader> GetShader(std::string_view name);
    // The shared material of that name; nullptr when it does not exist. `user` says who asked, for the
    // message ("node 'World/Floor' in Graybox2").
    std::shared_ptr<Material> GetMaterial(std::string_view name, std::string_view user);
    // A new material of its own on the named shader (without a shader when that cannot be had).
    std::shared_ptr<Material> CreateMaterial(std::string_view shaderName, std::string name);
    // The texture of that name; white when it cannot be found.
    std::shared_ptr<Texture> GetTexture(std::string_view name, std::string_view user);
    // The render texture of that name, made at 512 x 512 with depth on first use.
    std::shared_ptr<RenderTexture> GetRenderTexture(std::string_view name);
    // The primitive of that name; nullptr for an unknown one.
    std::shared_ptr<Mesh> GetMesh(std::string_view name, std::string_view user);
    // The world-text font, baked on first use; nullptr when it cannot be loaded (reported once).
    const FontAtlas* GetFont();

    const std::shared_ptr<Texture>& GetWhiteTexture() const { return white_; }
    const std::filesystem::path& GetContentRoot() const { return root_; }

private:
    std::shared_ptr<const Shader> LoadShader(const std::string& name);
    std::shared_ptr<Material> LoadMaterial(const std::string& name, std::string_view user);

    std::filesystem::path root_;
    std::vector<std::filesystem::path> textureFolders_;
    std::filesystem::path fontFile_;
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
