#ifndef ENGINE_UI_CANVASGROUP_H
#define ENGINE_UI_CANVASGROUP_H

#include "engine/scene/Component.h"

namespace engine {

class Node;

// Alpha and touch handling for a node and everything below it. Alphas multiply down the hierarchy;
// a group that does not block raycasts lets touches through to what lies beneath; a group that is not
// interactable makes the controls below it refuse presses.
class CanvasGroup final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override {
        fields("alpha", alpha_);
        fields("interactable", interactable);
        fields("blocksRaycasts", blocksRaycasts);
    }
    // Switching the group on or off changes the alpha of what it holds.
    void OnActivate() override;
    void OnDeactivate() override;

    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha);

    // The alpha the node is drawn with: every active group's alpha from the node up to its canvas.
    static float AlphaOf(const Node& node);
    // False when a group at or above the node (up to its canvas) is not interactable.
    static bool InteractableAt(const Node& node);
    // False when a group at or above the node (up to its canvas) does not block raycasts.
    static bool BlocksRaycastsAt(const Node& node);

    bool interactable = true;
    bool blocksRaycasts = true;

private:
    void MarkCanvasChanged() const;

    float alpha_ = 1.0F;
};

}  // namespace engine

#endif
