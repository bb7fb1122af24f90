/*
 * Assigns shadow maps to a frame's point and spot lights and decides which must be drawn again.
 * Plan finds a map by the light's owner, builds its view and planes, then hashes the view's inputs
 * with the casters that Sees lets through; a hash unlike the stored one makes the map dirty. MapOf
 * answers from the index table the last Plan filled, so Plan must come first.
 */
#include "engine/render/ShadowMapSet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Adding a row to row3, or subtracting it, turns the clip test -w <= x <= w into two planes,
// likewise for y and z. glm indexes columns first, hence m[column][row]. The z pair relies on the
// -1 to 1 depth range of perspectiveLH_NO.
std::array<glm::vec4, 6> Planes(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1,
                                    row3 - row1, row3 + row2, row3 - row2};
    // Unit normals make the results true distances, which Sees compares with a radius.
    for (glm::vec4& plane : planes) {
        plane /= glm::length(glm::vec3(plane));
    }
    return planes;
}

// 64-bit FNV-1a, a byte at a time; the order of the Add calls affects the result.
class Hash {
public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            state_ = (state_ ^ ((value >> (8 * i)) & 0xFFU)) * 0x100000001b3ULL;
        }
    }
    void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t Get() const { return state_; }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace

// A sphere is rejected only when wholly behind one plane, so one just outside a corner may still
// pass.
bool ShadowMapSet::Map::Sees(const ShadowCaster& caster) const {
    return caster.casts && std::all_of(planes.begin(), planes.end(), [&caster](const glm::vec4& plane) {
               return glm::dot(glm::vec3(plane), caster.center) + plane.w >= -caster.radius;
           });
}

// The first matrix only sets the baseline: lastMove stays 0, so a newly seen renderable counts as
// still.
void ShadowMotion::Track(const glm::mat4& now, float time, std::uint64_t frame) {
    if (!known) {
        known = true;
        matrix = now;
        return;
    }
    if (now != matrix) {
        matrix = now;
        movedAt = time;
        lastMove = frame;
    }
}

float ShadowAngle(const LightData& light) {
    if (light.type != LightType::Spot) {
        return kShadowPointAngle;
    }
    // cosOuter is the cosine of half the cone: 0.5 gives 60 degrees, so 120 across. The inner
    // clamp keeps acos from returning NaN.
    const float angle = glm::degrees(std::acos(glm::clamp(light.cosOuter, -1.0F, 1.0F))) * 2.0F;
    return glm::clamp(angle, 1.0F, kShadowMaxAngle);
}

glm::mat4 ShadowViewProjection(const LightData& light) {
    const bool spot = light.type == LightType::Spot;
    const glm::vec3 forward = spot ? glm::normalize(light.direction) : glm::vec3(0.0F, -1.0F, 0.0F);
    const float angle = ShadowAngle(light);
    // lookAt needs an up vector that is not parallel to forward, so steep views take z instead of
    // y.
    const glm::vec3 up =
        std::abs(forward.y) > 0.9F ? glm::vec3(0.0F, 0.0F, 1.0F) : glm::vec3(0.0F, 1.0F, 0.0F);
    const glm::mat4 view = glm::lookAtLH(light.position, light.position + forward, up);
    // Keeps the far plane beyond the near one even at range 0.
    const float range = std::max(light.range, kShadowNear * 2.0F);
    return glm::perspectiveLH_NO(glm::radians(angle), 1.0F, kShadowNear, range) * view;
}

void ShadowMapSet::Plan(std::span<const LightData> lights, std::span<const void* const> owners,
                        std::span<const ShadowCaster> casters, int mapSize) {
    lightMaps_.assign(lights.size(), -1);
    for (Map& map : maps_) {
        map.used = false;
        map.dirty = false;
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightData& light = lights[i];
        if (!light.shadows || light.type == LightType::Directional) {
            continue;
        }
        Map* map = Find(owners[i]);
        if (map == nullptr) {
            continue;  // more shadowed lights than maps: the rest shine unshadowed
        }
        map->used = true;
        map->light = light;
        map->viewProjection = ShadowViewProjection(light);
        // At one metre the view is 2 * tan(angle / 2) wide: 150 degrees over 1024 texels gives
        // about 0.0073.
        map->texelPerMetre = 2.0F * std::tan(glm::radians(ShadowAngle(light)) * 0.5F) /
                             static_cast<float>(std::max(mapSize, 1));
        Hash hash;
        hash.Add(static_cast<std::uint64_t>(light.type));
        hash.Add(light.position);
        hash.Add(light.direction);
        hash.Add(light.range);
        hash.Add(light.cosOuter);
        hash.Add(static_cast<std::uint64_t>(mapSize));
        map->planes = Planes(map->viewProjection);
        for (const ShadowCaster& caster : casters) {
            if (map->Sees(caster)) {
                hash.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(caster.id)));
                hash.Add(caster.lastMove);
            }
        }
        // The signature is stored at once, so a change raises dirty for one Plan only; a map still
        // without depth stays dirty.
        map->dirty = map->signature != hash.Get() || !map->depth;
        map->signature = hash.Get();
        lightMaps_[i] = static_cast<int>(map - maps_.data());
    }
}

ShadowMapSet::Map* ShadowMapSet::Find(const void* owner) {
    for (Map& map : maps_) {
        if (map.owner == owner) {
            return &map;
        }
    }
    if (maps_.size() < kMaxMaps) {
        maps_.reserve(kMaxMaps);  // the maps stay where they are while the frame points at them
        maps_.emplace_back();
        maps_.back().owner = owner;
        return &maps_.back();
    }
    // A light that shines in place of one gone for now takes over its map.
    for (Map& map : maps_) {
        if (!map.used) {
            map.owner = owner;
            // The depth texture may still hold the former light's view; clearing the signature
            // makes Plan mark the map dirty.
            map.signature = 0;
            return &map;
        }
    }
    return nullptr;
}

const ShadowMapSet::Map* ShadowMapSet::MapOf(std::size_t lightIndex) const {
    if (lightIndex >= lightMaps_.size() || lightMaps_[lightIndex] < 0) {
        return nullptr;
    }
    return &maps_[static_cast<std::size_t>(lightMaps_[lightIndex])];
}

void ShadowMapSet::Clear() {
    maps_.clear();
    lightMaps_.clear();
}

}  // namespace engine
