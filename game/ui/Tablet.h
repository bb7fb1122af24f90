#ifndef GAME_UI_TABLET_H
#define GAME_UI_TABLET_H

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/Singleton.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

class TabletPage;

// The PDA's screen drawn over the game: pages shown one at a time, each a list of entries to tick off.
// Showing it slides it up into view while the HUD fades out and the player's input rests; hiding it
// reverses that. Only its own controls drive it: "tablet.open" (shown while the PDA is in the player's
// hands), "tablet.close", "tablet.next" and "tablet.previous".
class Tablet final : public engine::Component, public ITickable, public Singleton<Tablet> {
public:
    static constexpr float TRANSITION_HEIGHT = 100.0F;
    static constexpr float TRANSITION_TIMING = 0.2F;

    Tablet();
    ~Tablet() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers, takes the rectangle's offsets, turns transparent, shows page 0 and wires the controls.
    void OnCreate() override;
    // Joins the game's tick list, which advances the slide.
    void OnStart() override;

    void Show();
    void Hide();
    void Tick(float deltaTime) override;
    void OpenNextPage();
    void OpenPreviousPage();
    // The page at that index; nullptr for an index the tablet lacks.
    TabletPage* GetPage(int id) const;
    // Shows or hides the open button (the PDA in hand shows it).
    void ShowOpenButton(bool shown);

    int GetCurrentPageIndex() const { return currentPageIndex; }
    TabletPage* GetCurrentPage() const { return currentPage; }
    bool IsShown() const { return shown_; }

    engine::ComponentRef<engine::CanvasGroup> canvasGroup;
    std::vector<engine::ComponentRef<TabletPage>> pages;
    engine::ComponentRef<engine::RectTransform> _transform;
    engine::NodeRef openButton;

private:
    void ShowPage(int index);
    void WireControls();

    TabletPage* currentPage = nullptr;
    int currentPageIndex = 0;
    ValueEvaluator evaluator;
    glm::vec2 rectMin{0.0F};
    glm::vec2 rectMax{0.0F};
    bool shown_ = false;
};

}  // namespace game

#endif
