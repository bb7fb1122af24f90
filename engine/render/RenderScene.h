#ifndef ENGINE_RENDER_RENDERSCENE_H
#define ENGINE_RENDER_RENDERSCENE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/ShadowMapSet.h"

namespace engine {

class Component;
class Renderable;
class RenderScene;
class World;

// What a component is to the renderer.
enum class RenderRole : std::uint8_t { Renderable, Light, Camera, Feature, Settings };

// A component's membership of the renderer's scene. The component joins when it becomes active and
// enabled and leaves when it stops (or goes); whichever of the two, component or renderer, goes first
// cuts the link, so neither is left pointing at the other.
class RenderSlot {
public:
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) = delete;
    RenderSlot& operator=(const RenderSlot&) = delete;
    ~RenderSlot() { Leave(); }

    // Joins the scene of the renderer the component's world names; without a renderer nothing happens.
    // `renderable` is the component seen as one, for the Renderable role.
    void Join(Component& component, RenderRole role, Renderable* renderable = nullptr);
    void Leave();
    bool IsJoined() const { return scene_ != nullptr; }

private:
    friend class RenderScene;
    RenderScene* scene_ = nullptr;
    RenderRole role_ = RenderRole::Renderable;
};

// Everything of one world that the renderer draws or draws with, as the components joined: renderables,
// lights, cameras, renderer features and render settings, each kind in the world's creation order, so a
// frame asks no node and no component what it is.
class RenderScene {
public:
    struct Member {
        Component* component;
        Renderable* renderable;  // for the Renderable role, else null
        RenderSlot* slot;
        // Where a renderable was, for the shadow maps; the renderer's to keep up to date.
        mutable ShadowMotion motion{};
    };

    explicit RenderScene(const World& world) : world_(&world) {}
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;
    ~RenderScene();

    const World* GetWorld() const { return world_; }
    // The members of one role, earliest created first.
    const std::vector<Member>& Of(RenderRole role) const { return members_[Index(role)]; }
    bool IsEmpty() const;

    // Takes the component in its place in creation order; a slot already joined leaves first.
    void Add(RenderSlot& slot, Component& component, RenderRole role, Renderable* renderable);
    void Remove(RenderSlot& slot);

private:
    static constexpr std::size_t kRoles = 5;
    static std::size_t Index(RenderRole role) { return static_cast<std::size_t>(role); }

    const World* world_;
    std::array<std::vector<Member>, kRoles> members_;
};

}  // namespace engine

#endif
