#ifndef GAME_WORLD_TASKOBJECT_H
#define GAME_WORLD_TASKOBJECT_H

#include <string>

#include "engine/scene/Fields.h"
#include "game/world/IInteractable.h"
#include "game/world/TrackableBase.h"

namespace engine {
class Collider;
class Outline;
}  // namespace engine

namespace game {

struct ItemObject;

// An object that belongs to a story task: armed when its task starts, disarmed when it ends, aimed at
// through its interaction trigger, highlighted by its outline. The concrete task objects derive from it.
//
// Content fields: "needToInteract" (the id of the item to hold, -1 for none), "outline", "interactionTrigger"
// (a collider on this node or another), "tip" (default "GENERIC_TIP"), "extraData" (the kind tag).
class TaskObject : public TrackableBase, public IInteractable {
public:
    // Out of line: the references below are made where their types are complete.
    TaskObject();
    ~TaskObject() override;

    static constexpr float kHighlightWidth = 5.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Runs OnActivated whenever the object becomes active.
    void OnActivate() override;

    std::string_view Tip() const override { return tip; }
    std::string ExtraData() const override { return extraData; }
    bool IsInteracted() const override { return isInteracted_; }
    engine::Node& SceneObject() const override { return GetNode(); }
    // Used up: marked interacted, its node deactivated, its hint let go; true.
    bool OnInteract(Player& player) override;
    // Outline width 5 while aimed at, 0 otherwise.
    void OnHighlight(Player& player, bool enable) override;

    // What becoming active does; arms the object (Enable). Objects that are armed only by their task
    // replace it with nothing.
    virtual void OnActivated();
    // Arms the object: outline on, trackable, not yet used, reachable.
    virtual void Enable();
    // Disarms it: unreachable, hint let go, outline off.
    virtual void Disable();
    // Outline width 0 and off.
    void DisableOutline();
    void EnableTrigger();
    void DisableTrigger();

    // Armed by Enable and not disarmed since.
    bool IsArmed() const { return isArmed_; }
    // The item definition the player must hold, or nullptr.
    const ItemObject* NeedToInteract() const;
    // The item in the player's hands is the one needed.
    bool IsHoldingRequiredItem(const Player& player) const;

    int needToInteract = -1;
    engine::ComponentRef<engine::Outline> outline;
    engine::ComponentRef<engine::Collider> interactionTrigger;
    std::string tip = "GENERIC_TIP";
    std::string extraData;

protected:
    void SetInteracted(bool interacted) { isInteracted_ = interacted; }
    // Done for good but still in view: untracked, unreachable, interacted, hint let go.
    void Finish();

private:
    bool isInteracted_ = false;
    bool isArmed_ = false;
};

}  // namespace game

#endif
