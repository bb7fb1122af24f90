#ifndef TESTS_ENGINE_UI_UITESTWORLD_H
#define TESTS_ENGINE_UI_UITESTWORLD_H

#include <filesystem>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

inline const std::filesystem::path kFontDir = "/usr/share/fonts/truetype/dejavu";

// A world with an interface system on a 1920 by 1080 screen (one pixel a canvas unit) and helpers to
// build interface nodes by hand.
class UiTestWorld {
public:
    UiTestWorld() {
        ui.LoadFont(kFontDir);
        ui.SetScreenSize({1920.0F, 1080.0F});
        world.GetServices().ui = &ui;
    }

    engine::Node& AddCanvas(const std::string& name, int sortOrder = 0) {
        engine::Node& root = world.CreateRoot(name);
        root.AddComponent<engine::Canvas>().SetSortOrder(sortOrder);
        return root;
    }

    // A child with a rectangle: anchored at one point of its parent, pivot in the middle.
    static engine::Node& AddBox(engine::Node& parent, const std::string& name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size) {
        engine::Node& node = parent.GetWorld().CreateChild(parent, name);
        auto& rect = node.AddComponent<engine::RectTransform>();
        rect.SetAnchors(anchor);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return node;
    }

    // A child that fills its parent.
    static engine::Node& AddFill(engine::Node& parent, const std::string& name) {
        engine::Node& node = parent.GetWorld().CreateChild(parent, name);
        auto& rect = node.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin({0.0F, 0.0F});
        rect.SetAnchorMax({1.0F, 1.0F});
        rect.SetSizeDelta({0.0F, 0.0F});
        return node;
    }

    // A button with an image at a point of the canvas (canvas units, y up from the bottom left).
    static engine::Button& AddButton(engine::Node& parent, const std::string& control, glm::vec2 center,
                                     glm::vec2 size = {200.0F, 100.0F}) {
        engine::Node& node = AddBox(parent, control, {0.0F, 0.0F}, center, size);
        node.AddComponent<engine::UiImage>();
        auto& button = node.AddComponent<engine::Button>();
        button.control = control;
        return button;
    }

    // The screen point (pixels from the top left) of a canvas point on the 1920 by 1080 screen.
    static glm::vec2 Screen(glm::vec2 canvasPoint) { return {canvasPoint.x, 1080.0F - canvasPoint.y}; }

    // Runs the world's start and one frame, so components have started.
    void Frame() {
        world.SetFrameTimes({0.02F, 0.02F, 0.02F, 0.0, 0.0, 0});
        world.RunFrame(0);
    }

    engine::UiSystem ui;
    engine::World world;
};

}  // namespace ui_test

#endif
