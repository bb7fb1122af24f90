#ifndef GAME_PLAYER_SLOTUI_H
#define GAME_PLAYER_SLOTUI_H

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {
class RectTransform;
class UiImage;
}  // namespace engine

namespace game {

class Player;

// One slot of the inventory bar: the frame (brighter when selected), the item's icon and the drop
// progress that grows while the slot is held. It keeps what is shown as plain values and hands them to
// its images when it has them. A press on the slot (a tap or a mouse button) selects it and starts the
// hold that drops the item; the release ends the hold.
//
// Content fields: "index" (the inventory slot it shows), "player" (whose inventory it drives),
// "slotFrameColor" (default white at alpha 0.0625), "backgroundImage" (the frame), "iconImage",
// "dropProgress" (the rectangle whose height shows the progress; its size at creation is the full size).
class SlotUI final : public engine::UiBehaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    // Out of line: the references below are made where their types are complete.
    SlotUI();
    ~SlotUI() override;

    static constexpr float kSelectedAlpha = 0.25F;
    static constexpr float kDeselectedAlpha = 0.0625F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Takes the progress rectangle's size and shows the slot empty and deselected.
    void OnCreate() override;

    // The frame's alpha becomes 0.25.
    void OnSelect();
    // The frame's alpha becomes 0.0625.
    void OnDeselect();
    // With a sprite name: the icon shows it, white and opaque. With an empty name: no sprite, colour all
    // zero (invisible).
    void SetIcon(const std::string& sprite);
    // The progress rectangle's height becomes value × 100; its width stays.
    void UpdateDropProgress(float value);

    // A press on the slot: the player selects it as with its key, then the hold begins (it drops only
    // when the slot is the one in hands).
    void OnPointerDown(const engine::PointerEvent& event) override;
    // The release: the hold ends.
    void OnPointerUp(const engine::PointerEvent& event) override;

    const glm::vec4& GetFrameColor() const { return frameColor_; }
    const std::string& GetIcon() const { return icon_; }
    const glm::vec4& GetIconColor() const { return iconColor_; }
    // The progress rectangle's width and height.
    const glm::vec2& GetDropProgressSize() const { return dropProgress_; }

    int index = 0;
    engine::ComponentRef<Player> player;
    glm::vec4 slotFrameColor{1.0F, 1.0F, 1.0F, kDeselectedAlpha};
    engine::ComponentRef<engine::UiImage> backgroundImage;
    engine::ComponentRef<engine::UiImage> iconImage;
    engine::ComponentRef<engine::RectTransform> dropProgress;

private:
    void SetFrameAlpha(float alpha);

    glm::vec4 frameColor_{1.0F, 1.0F, 1.0F, kDeselectedAlpha};
    std::string icon_;
    glm::vec4 iconColor_{0.0F};
    glm::vec2 dropProgress_{100.0F, 0.0F};
};

}  // namespace game

#endif
