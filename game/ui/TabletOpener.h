#ifndef GAME_UI_TABLETOPENER_H
#define GAME_UI_TABLETOPENER_H

#include "engine/scene/Component.h"

namespace game {

// Sits on the PDA's model in the player's hands: while the PDA is held, the tablet's open button shows.
class TabletOpener final : public engine::Component {
public:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace game

#endif
