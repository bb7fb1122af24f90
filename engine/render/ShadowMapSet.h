#ifndef ENGINE_RENDER_SHADOWMAPSET_H
#define ENGINE_RENDER_SHADOWMAPSET_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/LightSelection.h"
#include "engine/render/Texture.h"

namespace engine {

// How long a renderable must stay where it is before it casts shadows again. What moves (the TV man on
// his round, the player's hands, a door swinging, an item falling) casts none while it moves, so the
// building's shadow maps are drawn once and stay drawn while the night goes on around them.
constexpr float kShadowSettleSeconds = 0.5F;

// Where a renderable was and since when, remembered from frame to frame.
struct ShadowMotion {
    glm::mat4 matrix{1.0F};
    float movedAt = 0.0F;        // the time of its last move
    std::uint64_t lastMove = 0;  // the frame of its last move; 0: it never moved
    bool known = false;          // seen before

    // Takes this frame's matrix: a new one is a move.
    void Track(const glm::mat4& now, float time, std::uint64_t frame);
    // Whether it moved within the last kShadowSettleSeconds.
    bool IsMoving(float time) const { return lastMove != 0 && time - movedAt < kShadowSettleSeconds; }
};

// One renderable as the shadow maps see it this frame.
struct ShadowCaster {
    const void* id = nullptr;  // who draws it (a renderable)
    bool casts = false;        // it has shadow bounds and is not moving
    glm::vec3 center{0.0F};    // its bounding sphere in the world
    float radius = 0.0F;
    std::uint64_t lastMove = 0;  // ShadowMotion's
};

// The view a shadowed light draws its depth from: a spot light's own cone (at most kShadowMaxAngle
// across); a point light's half below it as a cone of kShadowPointAngle degrees straight down (our point
// lamps hang under ceilings: what is above them stays lit).
constexpr float kShadowMaxAngle = 160.0F;
constexpr float kShadowPointAngle = 150.0F;
constexpr float kShadowNear = 0.05F;
float ShadowAngle(const LightData& light);
glm::mat4 ShadowViewProjection(const LightData& light);

// The shadow maps of a frame's shadowed lights (LightData::shadows, point or spot, at most kMaxMaps),
// and which of them must be drawn again: a map is drawn when its light first shines, and again only
// when the light moved, turned or changed its reach, when the map's size changed, or when what casts
// into its view changed (a caster came, went, moved and settled, or started moving). Brightness and
// colour are not part of it: a flickering lamp keeps its map. A light whose map is gone keeps it while
// it is off, so switching it on again draws nothing when nothing changed.
//
// No texture is made here: the renderer gives each map its depth texture.
class ShadowMapSet {
public:
    static constexpr std::size_t kMaxMaps = 12;

    struct Map {
        const void* owner = nullptr;  // the light's identity (never followed)
        LightData light;
        glm::mat4 viewProjection{1.0F};
        float texelPerMetre = 0.0F;         // a texel's width one metre from the light
        std::array<glm::vec4, 6> planes{};  // of its view: normal and distance, inside where >= 0
        std::uint64_t signature = 0;
        bool used = false;   // its light shines this frame
        bool dirty = false;  // to be drawn this frame
        std::shared_ptr<RenderTexture> depth;

        // Whether the caster reaches into the map's view.
        bool Sees(const ShadowCaster& caster) const;
    };

    // Works out the frame's maps. `owners` is parallel to `lights` (who each light is); `mapSize` is the
    // maps' width and height in texels.
    void Plan(std::span<const LightData> lights, std::span<const void* const> owners,
              std::span<const ShadowCaster> casters, int mapSize);
    // The map of the frame's light at that index, or nullptr when it has none.
    const Map* MapOf(std::size_t lightIndex) const;
    std::span<Map> GetMaps() { return maps_; }
    // Forgets every map (shadows off).
    void Clear();

private:
    Map* Find(const void* owner);
    std::vector<Map> maps_;
    std::vector<int> lightMaps_;  // per light of the frame, the map's index or -1
};

}  // namespace engine

#endif
