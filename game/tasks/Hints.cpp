/*
 * Keeps a pool of hint pointers for others to borrow and fades their canvas in and out with the
 * state of the game. OnCreate builds the pool from callbacks for making, taking, returning and
 * discarding a pointer. GetHintPointer and ReturnHintPointer go straight to that pool, so before
 * OnCreate the one gives null and the other does nothing.
 */
#include "game/tasks/Hints.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Game.h"
#include "game/tasks/HintPointer.h"

namespace game {

Hints::Hints() = default;

Hints::~Hints() {
    // The world is taking the pointers down with this node: the pool only lets go of them.
    tearingDown_ = true;
    hintPointerPool_.reset();
}

void Hints::DescribeFields(engine::FieldVisitor& fields) {
    fields("hintPointer", hintPointer);
    fields("canvasGroup", canvasGroup);
}

void Hints::OnCreate() {
    RegisterInstance();
    hintPointerPool_ =
        std::make_unique<engine::ObjectPool<HintPointer*>>([this] { return CreatePointer(); },
                                                           [](HintPointer*& pointer) {
                                                               // On taking: CreatePointer can fail and give null,
                                                               // so this callback and the two after it check for
                                                               // it.
                                                               if (pointer != nullptr) {
                                                                   pointer->Revoke();
                                                               }
                                                           },
                                                           [](HintPointer*& pointer) {
                                                               // On returning: the pointer drops its target and its
                                                               // node is switched off until it is taken again.
                                                               if (pointer != nullptr) {
                                                                   pointer->Hide();
                                                               }
                                                           },
                                                           [this](HintPointer*& pointer) {
                                                               if (pointer != nullptr && !tearingDown_) {
                                                                   GetWorld().Destroy(pointer->GetNode());
                                                               }
                                                           },
                                                           kMaxPooled);
}

HintPointer* Hints::CreatePointer() {
    if (!hintPointer) {
        NS_LOG_ERROR("hints: no pointer template; no hint pointer can be shown");
        return nullptr;
    }
    engine::Node& node = hintPointer.get()->Instantiate(GetWorld(), &GetNode());
    node.SetActive(true);
    auto* pointer = node.GetComponentInChildren<HintPointer>(true);
    if (pointer == nullptr) {
        NS_LOG_ERROR("hints: the pointer template \"", hintPointer.get()->GetName(), "\" has no HintPointer");
        // A copy without the component can't serve as a pointer, so it is destroyed here and null
        // is returned below.
        GetWorld().Destroy(node);
    }
    return pointer;
}

// The result can be null, without a pool or when creation failed, so callers must check it.
HintPointer* Hints::GetHintPointer() {
    if (!hintPointerPool_) {
        return nullptr;
    }
    return hintPointerPool_->Get();
}

void Hints::ReturnHintPointer(HintPointer& pointer) {
    if (hintPointerPool_) {
        hintPointerPool_->Release(&pointer);
    }
}

void Hints::OnFrame(float dt) {
    (void)dt;
    if (!canvasGroup) {
        return;
    }
    const Game* game = Game::GetInstance();
    // The pointers show only in the playing state with no storyboard up. The group's alpha hides
    // them together and leaves each pointer's own visibility as it is.
    const bool playing =
        game != nullptr && game->GetState() == Game::kPlaying && game->GetStoryboard() == nullptr;
    canvasGroup->SetAlpha(playing ? 1.0F : 0.0F);
}

}  // namespace game
