#ifndef ENGINE_RENDER_UIBATCHER_H
#define ENGINE_RENDER_UIBATCHER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RenderResources;

// One draw call of the interface: a run of the mesh's indices that share a picture and a clip.
struct UiBatch {
    const Texture* texture = nullptr;  // nullptr: only solid primitives, nothing to sample
    std::optional<ScissorRect> scissor;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Turns the interface's draw list into one mesh in target pixels and the few draw calls that paint it
// in the list's order. Consecutive primitives that share their picture and their clip go into one batch;
// a solid quad samples nothing, so it joins the batch before it whatever that batch's picture is.
// Quads with sprites name their textures through the renderer's resources; a sprite that cannot be had
// is drawn in the quad's colour (the resources report it once). A radial fill is cut as if the image
// were square, so a stretched image shows its fill stretched with it. Glyphs sample the font atlas,
// which becomes a texture the first time a list carries it and is made again only when the atlas
// changes (another atlas, or its glyphs placed anew); oblique stand-in glyphs lean right. Without
// pictures the atlas is never drawn.
//
// Mesh vertices: position in target pixels from the top left (z 0); uv with v up, as the device's
// textures have it; colour straight, not premultiplied; normal.x 1 where the picture is sampled, 0 for
// solid primitives.
class UiBatcher {
public:
    // `pictures` false keeps the atlas texture without pixels: the null device never samples it, and
    // the batches come out the same.
    explicit UiBatcher(RenderResources& resources, bool pictures = true);
    UiBatcher(const UiBatcher&) = delete;
    UiBatcher& operator=(const UiBatcher&) = delete;

    // Lays out the whole list for a target of `targetSize` pixels: the list's screen is stretched over
    // the target. What is wholly transparent, off the target or outside its clip is left out; a clip
    // without area hides everything up to the next clip. The list of the last build again (the same
    // revision, target and atlas) keeps the mesh and batches as they are, so the mesh is not sent to
    // the device again.
    void Build(const UiDrawList& list, glm::ivec2 targetSize);

    const Mesh& GetMesh() const { return mesh_; }
    const std::vector<UiBatch>& GetBatches() const { return batches_; }
    // The font atlas as a coverage texture (white glyphs whose alpha is their coverage, no mipmaps, the
    // pixels let go once the device has them); nullptr until a list brought one.
    const std::shared_ptr<Texture>& GetAtlasTexture() const { return atlasTexture_; }

private:
    struct Area {
        glm::vec2 min;
        glm::vec2 max;
    };

    // Whether the atlas texture shows this atlas (or the list brings none to show).
    bool AtlasCurrent(const GlyphAtlas* atlas) const;
    void UpdateAtlas(const GlyphAtlas* atlas);
    void SetClip(const DrawClip& clip);
    const Texture* SpriteTexture(std::string_view sprite);
    // The batch the next primitive goes into, opened when its picture or the clip differs.
    void Use(const Texture* texture);
    bool Visible(glm::vec2 min, glm::vec2 max) const;
    void AddQuad(const DrawQuad& quad, const Texture* texture);
    void AddRadial(const DrawQuad& quad, const Texture* texture);
    void AddGlyph(const DrawGlyph& glyph);
    std::uint32_t AddVertex(glm::vec2 position, glm::vec2 uv, const glm::vec4& color, bool textured);
    void AddIndices(std::initializer_list<std::uint32_t> indices);

    RenderResources& resources_;
    // Where a missing sprite is said to be named, kept so a frame's quads build no text.
    const ResourceSite spriteSite_{"an interface image", ""};
    bool pictures_ = true;
    Mesh mesh_{"interface"};
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    glm::vec2 scale_{1.0F};
    glm::vec2 targetSize_{1.0F};
    std::optional<ScissorRect> clip_;
    Area visible_{};
    bool hidden_ = false;
    std::uint64_t builtRevision_ = 0;
    glm::ivec2 builtTarget_{0};

    std::shared_ptr<Texture> atlasTexture_;
    const GlyphAtlas* atlasSource_ = nullptr;
    std::uint64_t atlasGeneration_ = 0;
    glm::ivec2 atlasSize_{0};
};

}  // namespace engine

#endif
