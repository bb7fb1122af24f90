/*
 * Works out a node's alpha, whether its controls take presses and whether it blocks touches, from
 * the groups between it and its canvas. The three queries share one upward walk and keep no
 * result, so a changed group counts at the next query. Alpha changes and switching a group on or
 * off also mark the canvas, whose kept draw list holds the old alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// Calls `visit` with every enabled group from the node up to its canvas; stops when it returns false.
template <typename Visit>
void ForEachGroup(const Node& node, Visit visit) {
    for (const Node* at = &node; at != nullptr; at = at->GetParent()) {
        for (const auto& component : at->GetComponents()) {
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get());
                group != nullptr && group->IsEnabled()) {
                if (!visit(*group)) {
                    return;
                }
            }
        }
        // Tested after the node's own groups, so a group beside the canvas still counts while
        // those above it do not.
        if (at->GetComponent<Canvas>() != nullptr) {
            return;
        }
    }
}

}  // namespace

void CanvasGroup::OnActivate() {
    MarkCanvasChanged();
}

void CanvasGroup::OnDeactivate() {
    MarkCanvasChanged();
}

void CanvasGroup::SetAlpha(float alpha) {
    if (alpha != alpha_) {
        alpha_ = alpha;
        MarkCanvasChanged();
    }
}

void CanvasGroup::MarkCanvasChanged() const {
    if (HasNode()) {
        Canvas::MarkChangedAt(GetNode());
    }
}

float CanvasGroup::AlphaOf(const Node& node) {
    float alpha = 1.0F;
    ForEachGroup(node, [&alpha](const CanvasGroup& group) {
        alpha *= group.GetAlpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const Node& node) {
    bool interactable = true;
    ForEachGroup(node, [&interactable](const CanvasGroup& group) {
        // One false settles the answer and ends the walk.
        interactable = group.interactable;
        return interactable;
    });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const Node& node) {
    bool blocks = true;
    ForEachGroup(node, [&blocks](const CanvasGroup& group) {
        blocks = group.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

}  // namespace engine
