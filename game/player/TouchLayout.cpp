/*
 * Places the touch controls from a record of their content positions, the stored settings, the
 * screen and the display's density. OnStart records first and then applies; OnFrame applies again
 * when the canvas reports another screen size. Apply works out one common scale and the margins,
 * then Place handles each recorded control by itself. Density and platform margins come in screen
 * pixels and are divided by the canvas scale, since everything placed is in canvas units.
 */
#include "game/player/TouchLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/AppServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PhoneSettings.h"
#include "game/player/TouchInput.h"

namespace game {
namespace {

// Only the horizontal anchors count; a control stretched just vertically is treated as a button.
bool Stretches(const glm::vec2& anchorMin, const glm::vec2& anchorMax) {
    return anchorMin.x != anchorMax.x;
}

}  // namespace

float TouchLayout::MinTargetPixels(std::optional<float> dotsPerInch) {
    float density = dotsPerInch.value_or(kPhoneDotsPerInch);
    // Zero, negative, infinite and NaN densities would spoil every size derived from them, so they
    // fall back to the phone's 320.
    if (!std::isfinite(density) || density <= 0.0F) {
        density = kPhoneDotsPerInch;
    }
    // At 320 dots per inch this is 0.96 / 2.54 × 320, about 121 pixels.
    return kMinTargetCm / kCmPerInch * density;
}

// With a largest side of 100 and a least side of 120, a step scale of 1 is raised to 1.2, while
// 1.5 stays. Without any button there is nothing to divide by.
float TouchLayout::LayoutScale(float stepScale, float largestSide, float leastSide) {
    if (largestSide <= 0.0F) {
        return stepScale;
    }
    return std::max(stepScale, leastSide / largestSide);
}

void TouchLayout::OnStart() {
    // Has to come before Apply: a record taken from controls already laid out would scale and
    // mirror them a second time.
    Record();
    Apply();
}

void TouchLayout::OnFrame(float deltaTime) {
    (void)deltaTime;
    const engine::Canvas* canvas = GetNode().GetComponent<engine::Canvas>();
    if (canvas != nullptr && canvas->GetScreenSize() != laidOutFor_) {
        Apply();
    }
}

void TouchLayout::Record() {
    placements_.clear();
    for (std::size_t i = 0; i < GetNode().GetChildCount(); ++i) {
        if (auto* rect = GetNode().GetChild(i).GetComponent<engine::RectTransform>()) {
            placements_.push_back({rect, rect->GetAnchorMin(), rect->GetAnchorMax(), rect->GetPivot(),
                                   rect->GetAnchoredPosition(), rect->GetSizeDelta()});
        }
    }
}

void TouchLayout::Apply() {
    Apply(PhoneSettings::Load(GetWorld().GetPreferences()));
}

void TouchLayout::Apply(const PhoneSettings& settings) {
    if (auto* touch = GetNode().GetComponent<TouchInput>()) {
        touch->SetOpacity(settings.opacity);
    }
    const engine::Canvas* canvas = GetNode().GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        return;
    }
    laidOutFor_ = canvas->GetScreenSize();
    const float canvasScale = canvas->GetScaleFactor();
    const std::optional<float> density = GetWorld().GetApp().DisplayDensity();
    // Going through MinTargetPixels gives the centimetre margin the same fallback density as the
    // touch targets.
    const float pixelsPerCm = MinTargetPixels(density) / kMinTargetCm;
    float largest = 0.0F;
    for (const Placement& placement : placements_) {
        if (!Stretches(placement.anchorMin, placement.anchorMax)) {
            largest = std::max({largest, placement.size.x, placement.size.y});
        }
    }
    const float leastSide = MinTargetPixels(density) / canvasScale;
    scale_ = LayoutScale(settings.SizeScale(), largest, leastSide);
    const glm::vec4 insets = Insets(settings, pixelsPerCm, canvasScale);
    for (const Placement& placement : placements_) {
        Place(placement, settings, canvas->GetRect().Size(), insets, leastSide);
    }
}

glm::vec4 TouchLayout::Insets(const PhoneSettings& settings, float pixelsPerCm, float canvasScale) const {
    if (const std::optional<engine::SafeAreaInsets> platform = GetWorld().GetApp().SafeArea()) {
        return glm::vec4(platform->left, platform->bottom, platform->right, platform->top) / canvasScale;
    }
    return glm::vec4(settings.safeAreaCm * pixelsPerCm / canvasScale);
}

void TouchLayout::Place(const Placement& placement, const PhoneSettings& settings, glm::vec2 canvas,
                        glm::vec4 insets, float leastSide) const {
    engine::RectTransform& rect = *placement.rect;
    if (Stretches(placement.anchorMin, placement.anchorMax)) {
        // The stick's and the look pad's halves.
        const bool mirror = settings.leftHanded;
        // Mirroring swaps the roles of the two anchors so that the minimum stays the smaller: a
        // half from 0 to 0.5 becomes 0.5 to 1.
        rect.SetAnchorMin(
            {mirror ? 1.0F - placement.anchorMax.x : placement.anchorMin.x, placement.anchorMin.y});
        rect.SetAnchorMax(
            {mirror ? 1.0F - placement.anchorMin.x : placement.anchorMax.x, placement.anchorMax.y});
        return;
    }
    const glm::vec2 anchor = placement.anchorMin;
    // Finds the button's centre from the canvas's lower left, whatever its anchor and pivot. On a
    // 1920 × 1080 canvas, anchor (1, 0), position (-100, 100) and a centred pivot give (1820,
    // 100), whose nearest corner is (1920, 0).
    const glm::vec2 centre = anchor * canvas + placement.position + (0.5F - placement.pivot) * placement.size;
    const glm::vec2 corner(centre.x < canvas.x * 0.5F ? 0.0F : canvas.x,
                           centre.y < canvas.y * 0.5F ? 0.0F : canvas.y);
    // Scaling the distance from the corner keeps the cluster's shape: (-100, 100) at scale 1.5
    // becomes (-150, 150).
    glm::vec2 offset = (centre - corner) * scale_;
    glm::vec2 placedCorner = corner;
    glm::vec2 placedAnchor = anchor;
    glm::vec2 pivot = placement.pivot;
    // The thumbs' buttons change sides; the pause keeps its top corner, clear of the task text.
    if (settings.leftHanded && corner.y == 0.0F) {
        placedCorner.x = canvas.x - corner.x;
        offset.x = -offset.x;
        placedAnchor.x = 1.0F - anchor.x;
        pivot.x = 1.0F - pivot.x;
    }
    // Margins push inwards, so they are added at the left and bottom and subtracted at the right
    // and top.
    offset.x += placedCorner.x == 0.0F ? insets.x : -insets.z;
    offset.y += placedCorner.y == 0.0F ? insets.y : -insets.w;
    const glm::vec2 size = glm::max(placement.size * scale_, glm::vec2(leastSide));
    rect.SetAnchorMin(placedAnchor);
    rect.SetAnchorMax(placedAnchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    // Undoes the centre formula for the new anchor, pivot and size. Mirrored and without margins,
    // the example button has corner, anchor and x offset 0, 0 and 150, so its x position is 150.
    rect.SetAnchoredPosition(placedCorner + offset - placedAnchor * canvas - (0.5F - pivot) * size);
}

}  // namespace game
