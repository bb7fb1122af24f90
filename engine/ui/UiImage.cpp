#include "engine/ui/UiImage.h"

#include <algorithm>

namespace engine {

void UiImage::ListRenderResources(List& list) const {
    if (!sprite.empty()) {
        list.Add(RenderResourceKind::Texture, "sprite", sprite);
    }
}

void UiImage::DescribeFields(FieldVisitor& fields) {
    fields("color", color);
    fields("raycastTarget", raycastTarget);
    fields("sprite", sprite);
    fields("imageType", imageType);
    fields("fillMethod", fillMethod);
    fields("fillOrigin", fillOrigin);
    fields("fillAmount", fillAmount);
}

FillMethod UiImage::GetFillMethod() const {
    if (imageType != "Filled") {
        return FillMethod::None;
    }
    if (fillMethod == "Horizontal") {
        return FillMethod::Horizontal;
    }
    if (fillMethod == "Vertical") {
        return FillMethod::Vertical;
    }
    if (fillMethod == "Radial360") {
        return FillMethod::Radial360;
    }
    return FillMethod::None;
}

void UiImage::Draw(DrawContext& context, const Rect& rect, float alpha) const {
    DrawQuad quad;
    context.ToScreen(rect, quad.min, quad.max);
    quad.color = DrawColor(color, alpha);
    quad.sprite = sprite;
    const FillMethod method = GetFillMethod();
    const float amount = std::clamp(fillAmount, 0.0F, 1.0F);
    if (method != FillMethod::None && amount <= 0.0F) {
        return;
    }
    const glm::vec2 size = quad.max - quad.min;
    if (method == FillMethod::Horizontal) {
        if (fillOrigin == 1) {
            quad.min.x = quad.max.x - size.x * amount;
            quad.uvMin.x = 1.0F - amount;
        } else {
            quad.max.x = quad.min.x + size.x * amount;
            quad.uvMax.x = amount;
        }
    } else if (method == FillMethod::Vertical) {
        // Screen y runs down: the bottom of the image is its larger y.
        if (fillOrigin == 1) {
            quad.max.y = quad.min.y + size.y * amount;
            quad.uvMax.y = amount;
        } else {
            quad.min.y = quad.max.y - size.y * amount;
            quad.uvMin.y = 1.0F - amount;
        }
    } else if (method == FillMethod::Radial360) {
        quad.radial = FillMethod::Radial360;
        quad.fillAmount = amount;
        quad.fillOrigin = fillOrigin;
    }
    context.list.commands.emplace_back(quad);
}

}  // namespace engine
