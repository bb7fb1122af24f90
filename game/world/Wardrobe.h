#ifndef GAME_WORLD_WARDROBE_H
#define GAME_WORLD_WARDROBE_H

#include <string>
#include <vector>

#include "engine/scene/Fields.h"
#include "game/world/TaskObject.h"

namespace engine {
class ClipPlayer;
}

namespace game {

class Shelf;

// The shelf cabinet: it is never used itself; its shelves report to it, and when the last of them is
// solved it tells the game that the puzzle is complete. Armed for the first time, its doors open with
// its clip.
//
// Content fields: those of TaskObject, "_animation" (the clip player), "clip" (its clip's name),
// "shelf" (its shelves), "shouldBeSolved" (shelves to solve, 4).
class Wardrobe final : public TaskObject {
public:
    // Out of line: the references below are made where their types are complete.
    Wardrobe();
    ~Wardrobe() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    void OnActivated() override {}
    // Opens the doors the first time; each time, the count of shelves to solve starts again, as the
    // shelves themselves start empty.
    void Enable() override;
    void OnHighlight(Player& player, bool enable) override {
        (void)player;
        (void)enable;
    }
    bool OnInteract(Player& player) override {
        (void)player;
        return false;
    }

    // A shelf was solved; the last one completes the puzzle.
    void OnSolve();
    int GetShouldBeSolved() const { return shouldBeSolved; }
    bool IsEnabled() const { return isEnabled_; }

    engine::ComponentRef<engine::ClipPlayer> _animation;
    std::string clip;
    std::vector<engine::ComponentRef<Shelf>> shelf;
    int shouldBeSolved = 4;

private:
    int toSolve_ = 4;
    bool isEnabled_ = false;
};

}  // namespace game

#endif
