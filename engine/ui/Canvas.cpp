/*
 * Lays out one canvas's node tree in canvas units, then either draws it or finds what lies under a
 * point. Walk does the traversal for both jobs and hands nodes to a visitor: Painter appends draw
 * commands to a list, Picker records the graphic that is hit. Both get the same rectangles and
 * clips, so picking uses the layout that drawing uses. Refresh rebuilds the kept list only when
 * the canvas was marked changed or the hierarchy version moved on, whereas Raycast walks the tree
 * each time.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Walks a canvas's nodes in drawing order with each node's rectangle, alpha and clip.
class Walk {
public:
    explicit Walk(const Node& root) : root_(root) {}

    template <typename Visit>
    void Run(const Rect& rootRect, Visit&& visit) const {
        Step(root_, rootRect, 1.0F, std::nullopt, visit);
    }

private:
    template <typename Visit>
    void Step(const Node& node, const Rect& parentRect, float parentAlpha, std::optional<Rect> clip,
              Visit& visit) const {
        if (!node.IsActiveSelf()) {
            return;
        }
        if (&node != &root_ && node.GetComponent<Canvas>() != nullptr) {
            return;  // drawn by its own canvas
        }
        Rect rect = parentRect;
        if (&node != &root_) {
            if (const RectTransform* transform = node.GetComponent<RectTransform>()) {
                rect = transform->ComputeRect(parentRect);
            }
        }
        float alpha = parentAlpha;
        bool blocks = true;
        for (const auto& component : node.GetComponents()) {
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get());
                group != nullptr && group->IsEnabled()) {
                // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25. `blocks` covers this
                // node only, which is enough because Picker's Enter refuses the whole subtree when
                // it is false.
                alpha *= group->GetAlpha();
                blocks = blocks && group->blocksRaycasts;
            }
        }
        const bool masked = node.GetComponent<RectMask>() != nullptr;
        std::optional<Rect> childClip = clip;
        if (masked) {
            // Enter gets this clip too, so a mask also clips its own node's graphics; a nested
            // mask can only narrow the outer one.
            childClip = clip ? clip->Intersect(rect) : rect;
        }
        // A refused node gets no Leave, so Enter must return false before it pushes a clip, or the
        // clip would stay on for the nodes that follow.
        if (!visit.Enter(node, rect, alpha, blocks, masked, childClip)) {
            return;
        }
        for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
            Step(node.GetChild(i), rect, alpha, childClip, visit);
        }
        visit.Leave(masked, clip);
    }

    const Node& root_;
};

struct Painter {
    DrawContext& context;

    bool Enter(const Node& node, const Rect& rect, float alpha, bool blocks, bool masked,
               const std::optional<Rect>& clip) {
        (void)blocks;
        if (alpha <= 0.0F) {
            return false;  // nothing below can show
        }
        if (masked) {
            PushClip(clip);
        }
        for (const auto& component : node.GetComponents()) {
            if (auto* graphic = dynamic_cast<const Graphic*>(component.get());
                graphic != nullptr && graphic->IsEnabled()) {
                graphic->Draw(context, rect, alpha);
            }
        }
        return true;
    }

    void Leave(bool masked, const std::optional<Rect>& outerClip) {
        if (masked) {
            PushClip(outerClip);
        }
    }

    void PushClip(const std::optional<Rect>& clip) {
        DrawClip command;
        // Without a clip the command still goes out, disabled, to end the mask's clip for what is
        // drawn after it.
        command.enabled = clip.has_value();
        if (clip) {
            context.ToScreen(*clip, command.min, command.max);
        }
        context.list.commands.emplace_back(command);
    }
};

struct Picker {
    glm::vec2 point;
    Canvas::Hit hit;

    bool Enter(const Node& node, const Rect& rect, float alpha, bool blocks, bool masked,
               const std::optional<Rect>& clip) {
        (void)alpha;
        // Only masked nodes need the clip test: a point outside an outer clip was already turned
        // away at the mask that set it.
        if (!blocks || (masked && clip && !clip->Contains(point))) {
            return false;
        }
        for (const auto& component : node.GetComponents()) {
            if (auto* graphic = dynamic_cast<const Graphic*>(component.get());
                graphic != nullptr && graphic->IsEnabled() && graphic->raycastTarget &&
                graphic->HitTest(rect, point)) {
                // Later graphics overwrite earlier ones, so the hit left at the end is the one
                // drawn last, on top.
                hit.node = const_cast<Node*>(&node);
                hit.graphic = graphic;
            }
        }
        return true;
    }
    void Leave(bool masked, const std::optional<Rect>& clip) {
        (void)masked;
        (void)clip;
    }
};

}  // namespace

void Canvas::DescribeFields(FieldVisitor& fields) {
    fields("referenceResolution", referenceResolution_);
    fields("matchWidthOrHeight", matchWidthOrHeight_);
    fields("sortOrder", sortOrder_);
    fields("navigable", navigable);
    MarkChanged();
}

void Canvas::OnActivate() {
    MarkChanged();
    MarkEnclosingChanged();
    if (UiSystem* ui = GetWorld().GetServices().ui) {
        ui->AddCanvas(*this);
    }
}

void Canvas::OnDeactivate() {
    MarkEnclosingChanged();
    if (UiSystem* ui = GetWorld().GetServices().ui) {
        ui->RemoveCanvas(*this);
    }
}

void Canvas::MarkChangedAt(const Node& node) {
    for (const Node* at = &node; at != nullptr; at = at->GetParent()) {
        if (Canvas* canvas = at->GetComponent<Canvas>()) {
            canvas->MarkChanged();
            return;
        }
    }
}

void Canvas::MarkEnclosingChanged() const {
    if (const Node* parent = GetNode().GetParent()) {
        MarkChangedAt(*parent);
    }
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (resolution != referenceResolution_) {
        referenceResolution_ = resolution;
        MarkChanged();
    }
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (match != matchWidthOrHeight_) {
        matchWidthOrHeight_ = match;
        MarkChanged();
    }
}

void Canvas::SetSortOrder(int order) {
    if (order == sortOrder_) {
        return;
    }
    // The draw list does not depend on the order, so nothing is marked changed. A canvas already
    // listed is removed and added again so that AddCanvas sees the new order.
    sortOrder_ = order;
    UiSystem* ui = HasNode() ? GetWorld().GetServices().ui : nullptr;
    if (ui != nullptr && std::ranges::find(ui->GetCanvases(), this) != ui->GetCanvases().end()) {
        ui->RemoveCanvas(*this);
        ui->AddCanvas(*this);
    }
}

bool Canvas::Refresh() {
    // A node moved between parents may have come into this canvas or left it, or changed places.
    const std::uint64_t hierarchy = GetWorld().GetHierarchyVersion();
    if (!changed_ && hierarchy == hierarchySeen_) {
        return false;
    }
    // Cleared before Build, so a change marked while building leads to another rebuild on the next
    // call.
    changed_ = false;
    hierarchySeen_ = hierarchy;
    list_.Clear();
    Build(list_);
    return true;
}

glm::vec2 Canvas::GetScreenSize() const {
    const UiSystem* ui = GetWorld().GetServices().ui;
    return ui != nullptr ? ui->GetScreenSize() : referenceResolution_;
}

// Blends the width and height ratios in log space, so that at match 0.5 a doubling and a halving
// cancel out. For a 1920x1080 reference on a 3840x1080 screen the logs are 1 and 0: match 0 gives
// 2, match 1 gives 1, and 0.5 gives about 1.41. A size that is not positive gives 1, which keeps
// log2 and later divisions valid.
float Canvas::GetScaleFactor() const {
    const glm::vec2 screen = GetScreenSize();
    if (referenceResolution_.x <= 0.0F || referenceResolution_.y <= 0.0F || screen.x <= 0.0F ||
        screen.y <= 0.0F) {
        return 1.0F;
    }
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight_);
}

Rect Canvas::GetRect() const {
    return Rect{{0.0F, 0.0F}, GetScreenSize() / GetScaleFactor()};
}

// Screen y runs down from the top, canvas y up from the bottom. With a screen height of 1080 and a
// scale of 2, screen y 80 becomes canvas y 500.
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPoint) const {
    const float scale = GetScaleFactor();
    return {screenPoint.x / scale, (GetScreenSize().y - screenPoint.y) / scale};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    const float scale = GetScaleFactor();
    return {canvasPoint.x * scale, GetScreenSize().y - canvasPoint.y * scale};
}

void Canvas::Build(UiDrawList& list) const {
    DrawContext context{list, GetScaleFactor(), GetScreenSize().y};
    Painter painter{context};
    Walk(GetNode()).Run(GetRect(), painter);
}

Canvas::Hit Canvas::Raycast(glm::vec2 screenPoint) const {
    Picker picker{ScreenToCanvas(screenPoint), {}};
    Walk(GetNode()).Run(GetRect(), picker);
    return picker.hit;
}

}  // namespace engine
