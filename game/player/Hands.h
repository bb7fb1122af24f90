#ifndef GAME_PLAYER_HANDS_H
#define GAME_PLAYER_HANDS_H

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/player/ItemDTO.h"

namespace engine {
class TextMesh;
}

namespace game {

// The first-person model of the item in hands. A change of item lowers the anchor out of view, swaps
// the model at the bottom and raises it again; an item's text is written on its model.
//
// Content fields: "allItems" (one model node per kind of item, by ItemObject::indexInHands),
// "handsAncor" (the node that carries the models; its height is animated), "baseHandsOffset" (the
// anchor's height while a model shows, default -0.1).
class Hands final : public engine::Component {
public:
    static constexpr float kLoweredOffset = -0.5F;
    static constexpr float kSlideTime = 0.2F;

    void DescribeFields(engine::FieldVisitor& fields) override;

    // Stores the anchor's place, lowers it out of view, puts every model away and finds the text mesh of
    // each model. Player::Init calls it.
    void Init();
    // The item now in hands (nullptr for none): its model slides in, the old one out.
    void ChangeItem(ItemRef item);
    // Lowers the model out of view and puts it away; Show brings the same one back.
    void Hide();
    // Raises the wanted model again.
    void Show();
    // Advances the slide.
    void Tick(float deltaTime);

    const ItemRef& GetItem() const { return itemDTORef_; }
    // The index of the model showing, -1 for none.
    int GetShownIndex() const { return currentItemInHandIndex_; }
    // The index of the model wanted, -1 for none.
    int GetWantedIndex() const { return shouldBeInHand_; }
    bool IsHidden() const { return isHandsHidden_; }
    float GetOffset() const { return currentHandsOffset_; }
    bool IsSliding() const { return evaluator_.IsEvaluate(); }

    std::vector<engine::NodeRef> allItems;
    engine::NodeRef handsAncor;
    float baseHandsOffset = -0.1F;

private:
    enum class AfterLowering { Nothing, ShowWanted, PutAway };

    void SwitchTo(int index);
    void ShowWanted();
    void PutAway();
    void Slide(float to, int curve);
    void ApplyOffset(float offset);
    engine::Node* Model(int index) const;

    ItemRef itemDTORef_;
    std::vector<engine::TextMesh*> textsOnObjects_;
    glm::vec3 handsAncorPosition_{0.0F};
    float currentHandsOffset_ = kLoweredOffset;
    bool isHandsHidden_ = true;
    int currentItemInHandIndex_ = -1;
    int shouldBeInHand_ = -1;
    AfterLowering afterLowering_ = AfterLowering::Nothing;
    ValueEvaluator evaluator_;
};

}  // namespace game

#endif
