/*
 * Moves particles on the CPU and turns them into a single mesh of camera-facing quads for each
 * view. Play resets the timers and emits the burst; after that every frame runs Simulate, which
 * ages, moves and removes particles before Emit adds new ones. CollectDraws changes no particle,
 * so drawing several views does not advance the effect.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void ParticleEffect::DescribeFields(FieldVisitor& fields) {
    fields("playOnStart", playOnStart);
    fields("loop", loop);
    fields("duration", duration);
    fields("rate", rate);
    fields("burst", burst);
    fields("lifetime", lifetime);
    fields("speed", speed);
    fields("spread", spread);
    fields("direction", direction);
    fields("gravity", gravity);
    fields("size", size);
    fields("startColor", startColor);
    fields("endColor", endColor);
    fields("maxParticles", maxParticles);
    fields("emitBox", emitBox);
    fields("fadeIn", fadeIn);
    fields("prewarm", prewarm);
    fields("material", material);
}

void ParticleEffect::OnStart() {
    // Each effect draws its own sequence, so particles never disturb the game's seeded draws.
    random_.Seed(std::hash<std::string>{}(GetNode().GetPath()));
    // Room for every particle at once: a steady effect never grows its storage.
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    if (playOnStart) {
        Play();
    }
}

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0.0F;
    carry_ = 0.0F;
    Emit(burst);
    if (prewarm && loop) {
        // A lifetime of quarter-second steps: the particles of every age there would be by now.
        constexpr float kStep = 0.25F;
        // Rounded up so the steps cover the whole lifetime: 1.1 seconds gives 4.4, hence 5 steps.
        const int steps = static_cast<int>(std::ceil(std::max(lifetime, 0.0F) / kStep));
        for (int i = 0; i < steps; ++i) {
            Simulate(kStep);
        }
        // The steps above advanced elapsed_, so it goes back to 0 and the warm-up does not count
        // towards duration if loop is switched off later.
        elapsed_ = 0.0F;
    }
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    if (clear) {
        particles_.clear();
    }
}

void ParticleEffect::OnFrame(float dt) {
    Simulate(dt);
}

void ParticleEffect::Emit(int count) {
    const Node& node = GetNode();
    const glm::vec3 origin = node.GetWorldPosition();
    const glm::quat rotation = node.GetWorldRotation();
    // A direction of almost no length cannot be normalized, so local up stands in for it.
    glm::vec3 axis = glm::length(direction) > 1e-6F ? glm::normalize(direction) : glm::vec3(0.0F, 1.0F, 0.0F);
    axis = rotation * axis;
    // The cross product below needs a helper that is not parallel to the axis. For an axis
    // pointing straight up, world up would give a zero vector and normalizing it would fail, so x
    // is used instead.
    const glm::vec3 helper =
        std::abs(axis.y) < 0.9F ? glm::vec3(0.0F, 1.0F, 0.0F) : glm::vec3(1.0F, 0.0F, 0.0F);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    const float cosSpread = std::cos(glm::radians(glm::clamp(spread, 0.0F, 180.0F)));
    // Particles beyond maxParticles are dropped, not postponed, because Simulate has already taken
    // them off carry_.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float z = random_.Range(cosSpread, 1.0F);
        const float phi = random_.Range(0.0F, 6.2831853F);
        const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
        const glm::vec3 dir = axis * z + u * (r * std::cos(phi)) + v * (r * std::sin(phi));
        glm::vec3 start = origin;
        if (emitBox != glm::vec3(0.0F)) {
            // Offsets run half a side each way, so an emitBox of 2 along x gives births from -1 to
            // 1 along the node's x axis.
            const glm::vec3 offset(random_.Range(-0.5F, 0.5F), random_.Range(-0.5F, 0.5F),
                                   random_.Range(-0.5F, 0.5F));
            start += rotation * (offset * emitBox);
        }
        particles_.push_back({start, dir * speed, 0.0F});
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0F) {
        return;
    }
    // Velocity changes before position, so a step already moves with its own gravity. Particles
    // emitted at the end of this call start at age 0 and first move in the next step.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    // Ageing and removal come before this test, so particles alive when the effect stops still
    // finish their lives.
    if (!playing_) {
        return;
    }
    elapsed_ += dt;
    // The step that reaches duration emits nothing more.
    if (!loop && elapsed_ >= duration) {
        playing_ = false;
        return;
    }
    carry_ += rate * dt;
    // Only whole particles are emitted and the fraction is carried on. With rate 20 and dt 0.02,
    // carry_ goes 0.4, 0.8, 1.2: the third step emits one and keeps 0.2.
    const int due = static_cast<int>(carry_);
    carry_ -= static_cast<float>(due);
    Emit(due);
}

void ParticleEffect::ListRenderResources(List& list) const {
    list.Add(RenderResourceKind::Material, "material", material);
}

void ParticleEffect::CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) {
    (void)localToWorld;  // particles live in the world
    if (!resolved_) {
        if (Renderer* renderer = FindRenderer(*this)) {
            resolved_ = true;
            material_ = renderer->GetResources().GetMaterial(material, {DescribeUser(*this), ""});
        }
    }
    if (!material_ || particles_.empty()) {
        return;
    }
    // Rebuilt for every view into storage kept from the last one: steady particles allocate nothing.
    std::vector<Vertex>& vertices = vertices_;
    std::vector<std::uint32_t>& indices = indices_;
    vertices.clear();
    indices.clear();
    const glm::vec3 right = view.right * (size * 0.5F);
    const glm::vec3 up = view.up * (size * 0.5F);
    for (const Particle& p : particles_) {
        // The test avoids dividing by a lifetime of 0, where the end colour is used.
        const float t = lifetime > 0.0F ? glm::clamp(p.age / lifetime, 0.0F, 1.0F) : 1.0F;
        glm::vec4 tint = glm::mix(startColor, endColor, t);
        if (fadeIn > 0.0F && p.age < fadeIn) {
            // Scales the alpha already blended from the two colours: at age 0.1 with fadeIn 0.4, a
            // quarter of it remains.
            tint.a *= p.age / fadeIn;
        }
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const glm::vec3 corners[4] = {p.position - right - up, p.position + right - up,
                                      p.position + right + up, p.position - right + up};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            Vertex vertex;
            vertex.position = corners[i];
            vertex.normal = -view.forward;
            vertex.uv = uvs[i];
            vertex.color = tint;
            vertices.push_back(vertex);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. For the second particle base
        // is 4, giving 4, 6, 5 and 4, 7, 6.
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    quads_.SwapGeometry(vertices, indices);
    // The corners are already world positions, so the draw takes the identity matrix; the node's
    // own would move them twice.
    out.Add({&quads_, material_.get(), glm::mat4(1.0F), 0, nullptr});
}

}  // namespace engine
