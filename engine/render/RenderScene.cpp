/*
 * Keeps the two ends of a component's membership in step: a list entry holds its slot's address
 * and the slot holds its scene's. Join looks up the renderer and lands in Add, Leave lands in
 * Remove, and the destructor clears the slots still listed, so a later Leave on them does nothing.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

void RenderSlot::Join(Component& component, RenderRole role, Renderable* renderable) {
    if (Renderer* renderer = FindRenderer(component)) {
        renderer->SceneOf(component.GetWorld()).Add(*this, component, role, renderable);
    }
}

void RenderSlot::Leave() {
    if (scene_ != nullptr) {
        scene_->Remove(*this);
    }
}

RenderScene::~RenderScene() {
    for (auto& members : members_) {
        for (Member& member : members) {
            member.slot->scene_ = nullptr;
        }
    }
}

bool RenderScene::IsEmpty() const {
    return std::all_of(members_.begin(), members_.end(), [](const auto& members) { return members.empty(); });
}

void RenderScene::Add(RenderSlot& slot, Component& component, RenderRole role, Renderable* renderable) {
    // This must come before role_ is overwritten below: Remove searches the list of the slot's old
    // role and would miss the entry under a new one.
    slot.Leave();
    std::vector<Member>& members = members_[Index(role)];
    // Creation indices are renumbered when the world closes its gaps, but never reordered, so the list
    // stays sorted by them.
    const auto at = std::upper_bound(
        members.begin(), members.end(), component.GetCreationIndex(),
        [](std::size_t index, const Member& member) { return index < member.component->GetCreationIndex(); });
    members.insert(at, {&component, renderable, &slot, {}});
    slot.scene_ = this;
    slot.role_ = role;
}

// Erasing closes the gap, so the rest keep their creation order, but references to later members
// no longer name the same ones.
void RenderScene::Remove(RenderSlot& slot) {
    std::vector<Member>& members = members_[Index(slot.role_)];
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&slot](const Member& member) { return member.slot == &slot; });
    if (found != members.end()) {
        members.erase(found);
    }
    slot.scene_ = nullptr;
}

}  // namespace engine
