#ifndef GAME_TASKS_HINTS_H
#define GAME_TASKS_HINTS_H

#include <memory>

#include "engine/core/ObjectPool.h"
#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class HintPointer;

// The pool of hint pointers, on the screen-space hint canvas. A new pointer is the pointer template
// made as a child of this node; a taken pointer is revoked (active, transparent, off screen); a
// returned one is deactivated. Up to 16 returned pointers wait for reuse; one more is destroyed.
// The pointers show only while a run is being played: the canvas fades out over the menus, the
// scream and the dialogue cutscenes.
class Hints final : public engine::Component, public Singleton<Hints> {
public:
    static constexpr std::size_t kMaxPooled = 16;

    Hints();
    ~Hints() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnFrame(float dt) override;

    // Nullptr only when the template makes no pointer (logged).
    HintPointer* GetHintPointer();
    void ReturnHintPointer(HintPointer& pointer);

    std::size_t GetPooledCount() const { return hintPointerPool_ ? hintPointerPool_->IdleCount() : 0; }

    engine::TemplateRef hintPointer;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;

private:
    HintPointer* CreatePointer();

    std::unique_ptr<engine::ObjectPool<HintPointer*>> hintPointerPool_;
    bool tearingDown_ = false;
};

}  // namespace game

#endif
