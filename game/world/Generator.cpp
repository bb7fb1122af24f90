#include "game/world/Generator.h"

#include "engine/animation/ClipPlayer.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace game {

Generator::Generator() = default;
Generator::~Generator() = default;

void Generator::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("_animation", _animation);
    fields("clip", clip);
}

void Generator::OnStart() {
    extraData = kTag;
    tip.clear();
}

void Generator::OnHighlight(Player& player, bool enable) {
    if (enable) {
        ChangeTip(player);
    }
    TaskObject::OnHighlight(player, enable);
}

bool Generator::OnInteract(Player& player) {
    if (!IsHoldingRequiredItem(player)) {
        return false;
    }
    if (_animation) {
        _animation->Play(clip);
    }
    player.GetInventory().BreakItemInHands();
    Finish();
    return true;
}

void Generator::ChangeTip(const Player& player) {
    tip = IsHoldingRequiredItem(player) ? "Fill up" : "You need a gasoline";
}

}  // namespace game
