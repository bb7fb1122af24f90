#ifndef GAME_WORLD_DROPPEDITEM_H
#define GAME_WORLD_DROPPEDITEM_H

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/player/ItemDTO.h"
#include "game/world/IInteractable.h"
#include "game/world/TrackableBase.h"

namespace engine {
class Outline;
class RigidBody;
}  // namespace engine

namespace game {

struct ItemObject;

// An inventory item lying in the world. The player picks it up by aiming at it and interacting; a
// pickup hides the whole object (it is not destroyed, and a hidden item is left out of the save). An
// item just placed in the world pops into view over 0.2 s.
//
// Content fields: "itemId" (the item this object stands for: its index in the item table), "Name" (the
// tip), "rootObject" (the node hidden on pickup; default this node), "popObject" (the node that scales in
// the pop-in; default the root object - give the model, not the node of a rigid body, whose collision
// shape would shrink with it), "outline". Landing, it sounds of its item's material (the sound
// "impact_<material>"), the louder the harder it lands.
class DroppedItem : public TrackableBase, public IInteractable, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    DroppedItem();
    ~DroppedItem() override;

    static constexpr float kHighlightWidth = 5.0F;
    static constexpr float kPopTime = 0.2F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Gives the object a fresh record of its own item (OnStarted).
    void OnStart() override;
    // Ends a pop-in under way, so that no tick list keeps a hidden or dying item.
    void OnDeactivate() override;
    // A falling or thrown item keeps its speed before each step: what it hits, it hits at that speed,
    // and the monster may hear it land.
    void OnPhysicsStep(float dt) override;
    void OnContactBegin(const engine::ContactInfo& contact) override;

    // Before the first frame: a fresh record of the template's item, without extra data.
    virtual void OnStarted();
    // The record that goes into the inventory on pickup.
    virtual void SetItemDTO(ItemRef item) { itemDTO_ = std::move(item); }
    const ItemRef& GetItemDTO() const { return itemDTO_; }
    // The id of the item this object stands for: the record's item when it has one, else the template's.
    int GetItemId() const { return itemDTO_ ? itemDTO_->item->id : itemId; }
    // The template's item definition, or nullptr when the id is not in the table.
    const ItemObject* GetItemObject() const;

    std::string_view Tip() const override { return Name; }
    std::string ExtraData() const override { return "DroppedItem"; }
    // Never set: a visible item can always be picked up.
    bool IsInteracted() const override { return false; }
    engine::Node& SceneObject() const override { return GetNode(); }
    // Into the player's inventory; false (nothing changes) when every slot is full. On success the
    // object hides, its hint is let go and the player reports the pickup.
    bool OnInteract(Player& player) override;
    // Outline width 5 while aimed at, 0 otherwise.
    void OnHighlight(Player& player, bool enable) override;

    // Someone has just placed this object in the world: it pops in from nothing to its own scale.
    void OnDrop();
    // Advances the pop-in; leaves the tick list when it ends.
    void Tick(float deltaTime) override;
    bool IsPopping() const { return evaluator_.IsEvaluate(); }

    int itemId = 0;
    std::string Name;
    engine::NodeRef rootObject;
    engine::NodeRef popObject;
    engine::ComponentRef<engine::Outline> outline;

    // How loud a landing at `speed` (units per second) sounds: silent below a gentle set-down, full
    // from a throw on.
    static float ImpactVolume(float speed);

private:
    engine::Node& Root() const;
    engine::Node& PopTarget() const;
    void ApplyScale(float factor);
    void LeaveTickList();

    ItemRef itemDTO_;
    engine::RigidBody* body_ = nullptr;
    float speedBeforeStep_ = 0.0F;
    std::string impactClip_;
    ValueEvaluator evaluator_;
    glm::vec3 endScale_{1.0F};
};

}  // namespace game

#endif
