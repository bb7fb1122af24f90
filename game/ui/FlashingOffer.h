#ifndef GAME_UI_FLASHINGOFFER_H
#define GAME_UI_FLASHINGOFFER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Button;
}

namespace game {

// The first start's question over the main menu, in the Display page's own words: "Reduce flashing?"
// with On ("display.offer.on") and Off ("display.offer.off"). Either answer sets the option, marks the
// question answered in the preferences and closes it; it never shows again (UI::OfferReduceFlashing).
class FlashingOffer final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;

    void Answer(bool reduce);

    engine::ComponentRef<engine::Button> onButton;
    engine::ComponentRef<engine::Button> offButton;

private:
    bool wired_ = false;
};

}  // namespace game

#endif
