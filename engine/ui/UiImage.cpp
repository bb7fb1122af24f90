/*
 * Draws a sprite or a plain colour as a single quad, cut to its fill amount. The image type and
 * fill method are kept as names, and ParseFillMethod turns the pair into `method_`, which Draw
 * goes by; whatever changes either name has to parse again before the next draw.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace engine {

void UiImage::ListRenderResources(List& list) const {
    if (!sprite_.empty()) {
        list.Add(RenderResourceKind::Texture, "sprite", sprite_);
    }
}

void UiImage::DescribeFields(FieldVisitor& fields) {
    fields("color", color_);
    fields("raycastTarget", raycastTarget);
    fields("sprite", sprite_);
    fields("imageType", imageType_);
    fields("fillMethod", fillMethod_);
    fields("fillOrigin", fillOrigin_);
    fields("fillAmount", fillAmount_);
    fields("tilt", tilt_);
    ParseFillMethod();
    MarkCanvasChanged();
}

void UiImage::SetSprite(std::string_view sprite) {
    if (sprite != sprite_) {
        sprite_ = sprite;
        MarkCanvasChanged();
    }
}

void UiImage::SetImageType(std::string_view type) {
    if (type != imageType_) {
        imageType_ = type;
        ParseFillMethod();
        MarkCanvasChanged();
    }
}

void UiImage::SetFillMethod(std::string_view method) {
    if (method != fillMethod_) {
        fillMethod_ = method;
        ParseFillMethod();
        MarkCanvasChanged();
    }
}

// The fill method's name is kept while the type is not "Filled", so setting the type back to
// "Filled" brings the same fill back.
void UiImage::ParseFillMethod() {
    method_ = FillMethod::None;
    if (imageType_ != "Filled") {
        return;
    }
    if (fillMethod_ == "Horizontal") {
        method_ = FillMethod::Horizontal;
    } else if (fillMethod_ == "Vertical") {
        method_ = FillMethod::Vertical;
    } else if (fillMethod_ == "Radial360") {
        method_ = FillMethod::Radial360;
    }
}

void UiImage::Draw(DrawContext& context, const Rect& rect, float alpha) const {
    DrawQuad quad;
    quad.color = DrawColor(color_, alpha);
    const FillMethod method = method_;
    // Clamped only for drawing; the stored amount stays as it was set.
    const float amount = std::clamp(fillAmount_, 0.0F, 1.0F);
    if (quad.color.a <= 0.0F || (method != FillMethod::None && amount <= 0.0F)) {
        return;  // nothing shows: a transparent image costs no pixels
    }
    context.ToScreen(rect, quad.min, quad.max);
    quad.sprite = sprite_;
    // The full size, taken before either edge moves.
    const glm::vec2 size = quad.max - quad.min;
    if (method == FillMethod::Horizontal) {
        if (fillOrigin_ == 1) {
            // The rectangle and the texture lose the same share, so the picture is cut and not
            // squeezed. From x 100 to 300 with amount 0.25, the left edge moves to 250 and its
            // texture coordinate to 0.75.
            quad.min.x = quad.max.x - size.x * amount;
            quad.uvMin.x = 1.0F - amount;
        } else {
            quad.max.x = quad.min.x + size.x * amount;
            quad.uvMax.x = amount;
        }
    } else if (method == FillMethod::Vertical) {
        // Screen y runs down: the bottom of the image is its larger y.
        if (fillOrigin_ == 1) {
            quad.max.y = quad.min.y + size.y * amount;
            quad.uvMax.y = amount;
        } else {
            quad.min.y = quad.max.y - size.y * amount;
            quad.uvMin.y = 1.0F - amount;
        }
    } else if (method == FillMethod::Radial360) {
        quad.radial = FillMethod::Radial360;
        quad.fillAmount = amount;
        quad.fillOrigin = fillOrigin_;
    } else {
        quad.tilt = tilt_;
    }
    context.list.commands.emplace_back(quad);
}

}  // namespace engine
