#ifndef ENGINE_RENDER_PARTICLEEFFECT_H
#define ENGINE_RENDER_PARTICLEEFFECT_H

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

// Simple particles: while playing, `rate` particles a second (and `burst` at once on Play) leave the
// node along its local `direction` within a cone of `spread` degrees, at `speed` units a second, fall by
// `gravity`, live `lifetime` seconds and fade from startColor to endColor. A non-looping effect emits
// for `duration` seconds. Particles live in the world (they stay where they were emitted) and are drawn
// as camera-facing squares of `size` units. Game time drives them, so a pause freezes them.
// `emitBox` (units along the node's axes) spreads the birth places over a box around the node instead
// of the node's point, and a particle fades in over its first `fadeIn` seconds: slow motes that appear
// and vanish anywhere in a lamp's light. A `prewarm`ed looping effect starts as if it had been playing for
// a whole lifetime (the dust is already in the air when the lamp is first seen).
class ParticleEffect final : public Component, public Renderable, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    void OnStart() override;
    void OnFrame(float dt) override;
    void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) override;

    bool playOnStart = false;
    bool loop = true;
    float duration = 1.0F;
    float rate = 20.0F;
    int burst = 0;
    float lifetime = 1.0F;
    float speed = 1.0F;
    float spread = 25.0F;
    glm::vec3 direction{0.0F, 1.0F, 0.0F};
    float gravity = 0.0F;
    float size = 0.1F;
    glm::vec4 startColor{1.0F};
    glm::vec4 endColor{1.0F, 1.0F, 1.0F, 0.0F};
    int maxParticles = 200;
    glm::vec3 emitBox{0.0F};
    float fadeIn = 0.0F;
    bool prewarm = false;
    std::string material = "Particle";

    // Starts emitting (again from the start of its duration).
    void Play();
    // Stops emitting; living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Playing or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int GetParticleCount() const { return static_cast<int>(particles_.size()); }

    // Advances the particles by dt seconds (the frame does this).
    void Simulate(float dt);

private:
    RenderSlot slot_;
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
    };
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0.0F;
    float carry_ = 0.0F;  // fractional particles owed to the next frame
    Random random_{0x5eed};
    std::shared_ptr<Material> material_;
    Mesh quads_{"particles"};
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    bool resolved_ = false;
};

}  // namespace engine

#endif
