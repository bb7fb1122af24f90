/*
 * Sends pointer and navigation input to interface components and joins the canvases' draw lists
 * into one. A press is resolved at pointer down into the components that take it, kept by pointer
 * id until the release. Moving the selection and using a control by name rely on the same hit test
 * as pointers, so a covered control is out of reach for them too. `canvases_` stays in sort order:
 * drawing goes forwards and hit tests backwards, so what is painted last is hit first.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/core/Profile.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// The token is checked before the pointer is used, since the component may be gone. The cast gives
// nullptr when the component does not implement this handler, as when one that took the press has
// no interest in the release.
template <typename Handler>
Handler* Live(UiBehaviour* behaviour, const std::weak_ptr<const int>& alive) {
    if (behaviour == nullptr || alive.expired() || !behaviour->IsActiveAndEnabled()) {
        return nullptr;
    }
    return dynamic_cast<Handler*>(behaviour);
}

glm::vec2 ScreenCenter(const Selectable& control) {
    const Canvas* canvas = control.GetCanvas();
    if (canvas == nullptr) {
        return glm::vec2(0.0F);
    }
    return canvas->CanvasToScreen(RectTransform::RectOf(control.GetNode()).Center());
}

// Screen y runs down, so up is negative.
glm::vec2 DirectionVector(NavigateDirection direction) {
    switch (direction) {
        case NavigateDirection::Up:
            return {0.0F, -1.0F};
        case NavigateDirection::Down:
            return {0.0F, 1.0F};
        case NavigateDirection::Left:
            return {-1.0F, 0.0F};
        case NavigateDirection::Right:
            return {1.0F, 0.0F};
    }
    return {0.0F, 0.0F};
}

// Revisions never repeat over the program's interface systems, so whatever keeps work done for one
// list (the renderer's batcher) cannot take another system's list for it.
std::uint64_t NextRevision() {
    // The first number given out is 1, which leaves 0 to lists made by hand.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

UiSystem::UiSystem() = default;

// The callbacks hold `this`, so they must go before the object does. The input system listened to
// must still exist at this point.
UiSystem::~UiSystem() {
    if (input_ != nullptr) {
        input_->OnPointer.RemoveId(CallbackId::Key(this));
        input_->OnNavigate.RemoveId(CallbackId::Key(this));
        input_->OnSubmit.RemoveId(CallbackId::Key(this));
    }
}

bool UiSystem::LoadFont(const std::filesystem::path& folder) {
    MarkAllChanged();
    return font_.Load(folder);
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    if (pixels != screen_) {
        screen_ = pixels;
        MarkAllChanged();
    }
}

void UiSystem::MarkAllChanged() {
    listChanged_ = true;
    for (Canvas* canvas : canvases_) {
        canvas->MarkChanged();
    }
}

// Adding a canvas twice does nothing. It goes before the first canvas with a higher order, so
// among equals the latest is painted on top. The order is read only here: to move a canvas after
// its order changes, remove it and add it again.
void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) {
        return;
    }
    auto after = std::find_if(canvases_.begin(), canvases_.end(), [&canvas](const Canvas* other) {
        return other->GetSortOrder() > canvas.GetSortOrder();
    });
    canvases_.insert(after, &canvas);
    listChanged_ = true;
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    if (std::erase(canvases_, &canvas) > 0) {
        listChanged_ = true;
    }
}

// The callbacks are registered under this object's address, the key the destructor removes them
// by.
void UiSystem::Listen(InputSystem& input) {
    input_ = &input;
    input.OnPointer.AddWithId(CallbackId::Key(this),
                              [this](const PointerInput& pointer) { OnPointerInput(pointer); });
    input.OnNavigate.AddWithId(CallbackId::Key(this),
                               [this](NavigateDirection direction) { Navigate(direction); });
    input.OnSubmit.AddWithId(CallbackId::Key(this), [this] { Submit(); });
}

void UiSystem::OnPointerInput(const PointerInput& pointer) {
    switch (pointer.phase) {
        case PointerInput::Phase::Down:
            PointerDown(pointer.id, pointer.position);
            break;
        case PointerInput::Phase::Move:
            PointerMove(pointer.id, pointer.position);
            break;
        case PointerInput::Phase::Up:
            PointerUp(pointer.id, pointer.position);
            break;
    }
}

Canvas::Hit UiSystem::Raycast(glm::vec2 position) const {
    for (auto canvas = canvases_.rbegin(); canvas != canvases_.rend(); ++canvas) {
        const Canvas::Hit hit = (*canvas)->Raycast(position);
        if (hit.node != nullptr) {
            return hit;
        }
    }
    return {};
}

// Climbs from the node hit up to its canvas and gives each role to the first component that can
// take it. The roles may go to different nodes: a button can take the click while a parent takes
// the drag. Disabled components are passed over, so the role falls to the next one found.
UiSystem::Press UiSystem::Resolve(glm::vec2 position) const {
    Press press;
    const Canvas::Hit hit = Raycast(position);
    for (const Node* node = hit.node; node != nullptr; node = node->GetParent()) {
        for (const auto& component : node->GetComponents()) {
            auto* behaviour = dynamic_cast<UiBehaviour*>(component.get());
            if (behaviour == nullptr || !behaviour->IsActiveAndEnabled()) {
                continue;
            }
            if (press.down == nullptr && dynamic_cast<IPointerDownHandler*>(behaviour) != nullptr) {
                press.down = behaviour;
                press.downAlive = behaviour->Alive();
            }
            if (press.drag == nullptr && dynamic_cast<IDragHandler*>(behaviour) != nullptr) {
                press.drag = behaviour;
                press.dragAlive = behaviour->Alive();
            }
            if (press.click == nullptr && dynamic_cast<IPointerClickHandler*>(behaviour) != nullptr) {
                press.click = behaviour;
                press.clickAlive = behaviour->Alive();
            }
        }
        // Checked after the node's components, so handlers on the canvas's own node still count.
        if (node->GetComponent<Canvas>() != nullptr) {
            break;
        }
    }
    return press;
}

void UiSystem::PointerDown(int id, glm::vec2 position) {
    // A second press with an id still held first ends the old one, so its handlers get their
    // release. The position is passed by value, because PointerUp erases the entry it is read
    // from.
    if (presses_.contains(id)) {
        PointerUp(id, presses_[id].lastPosition);
    }
    // A press anywhere, even on nothing, clears the selection.
    if (Selectable* selected = GetSelected()) {
        selected->SetSelected(false);
    }
    selected_ = nullptr;
    Press press = Resolve(position);
    press.pressPosition = position;
    press.lastPosition = position;
    // Stored before the handler runs, and the call below uses the local copy, so it does not
    // depend on what the handler does to `presses_`.
    presses_[id] = press;
    if (auto* handler = Live<IPointerDownHandler>(press.down, press.downAlive)) {
        handler->OnPointerDown(PointerEvent{id, position, position, glm::vec2(0.0F)});
    }
}

void UiSystem::PointerMove(int id, glm::vec2 position) {
    auto found = presses_.find(id);
    if (found == presses_.end()) {
        return;
    }
    Press& press = found->second;
    // The movement is taken before the last position is replaced: from x 100 to 108 it is 8.
    const PointerEvent event{id, position, press.pressPosition, position - press.lastPosition};
    press.lastPosition = position;
    // The drag goes to the component found at the press, wherever the pointer is now, so a slider
    // keeps following a finger that has left it.
    if (auto* handler = Live<IDragHandler>(press.drag, press.dragAlive)) {
        handler->OnDrag(event);
    }
}

void UiSystem::PointerUp(int id, glm::vec2 position) {
    auto found = presses_.find(id);
    if (found == presses_.end()) {
        return;
    }
    // Copied and erased before the handlers run, so input they cause for the same id does not find
    // the old press.
    const Press press = found->second;
    presses_.erase(found);
    const PointerEvent event{id, position, press.pressPosition, position - press.lastPosition};
    if (auto* handler = Live<IPointerUpHandler>(press.down, press.downAlive)) {
        handler->OnPointerUp(event);
    }
    // Checked afresh, since the release handler may have hidden or destroyed the component. The
    // click counts only if the release point resolves to the same component as the press.
    if (auto* handler = Live<IPointerClickHandler>(press.click, press.clickAlive)) {
        if (Resolve(position).click == press.click) {
            handler->OnPointerClick(event);
        }
    }
}

// Tests the control's centre as a pointer press would. Either role is enough, since a control may
// take presses without taking clicks.
bool UiSystem::IsReachable(const Selectable& control) const {
    if (!control.IsInteractable()) {
        return false;
    }
    const Press press = Resolve(ScreenCenter(control));
    return press.click == &control || press.down == &control;
}

std::vector<Selectable*> UiSystem::NavigableControls() const {
    std::vector<Selectable*> controls;
    for (const Canvas* canvas : canvases_) {
        if (!canvas->navigable) {
            continue;
        }
        std::vector<Selectable*> found;
        canvas->GetNode().GetComponentsInChildren<Selectable>(found);
        for (Selectable* control : found) {
            if (IsReachable(*control)) {
                controls.push_back(control);
            }
        }
    }
    return controls;
}

// The pointer is kept when the control is hidden, so it counts as selected again once it is shown,
// unless the selection has moved on.
Selectable* UiSystem::GetSelected() const {
    if (selected_ == nullptr || selectedAlive_.expired() || !selected_->IsActiveAndEnabled()) {
        return nullptr;
    }
    return selected_;
}

void UiSystem::Navigate(NavigateDirection direction) {
    const std::vector<Selectable*> controls = NavigableControls();
    if (controls.empty()) {
        return;
    }
    Selectable* current = GetSelected();
    // A selected control that can no longer be reached is no starting point; the selection then
    // goes to the first control in the list.
    if (current == nullptr || std::find(controls.begin(), controls.end(), current) == controls.end()) {
        current = nullptr;
    }
    Selectable* next = controls.front();
    if (current != nullptr) {
        // The control may use the direction itself, as a slider does for left and right; the
        // selection then stays.
        if (current->OnNavigate(direction)) {
            return;
        }
        const glm::vec2 from = ScreenCenter(*current);
        const glm::vec2 way = DirectionVector(direction);
        float best = std::numeric_limits<float>::max();
        // Stays on the current control if none lies in that direction.
        next = current;
        for (Selectable* control : controls) {
            const glm::vec2 offset = ScreenCenter(*control) - from;
            const float along = offset.x * way.x + offset.y * way.y;
            // Controls behind, level with or within half a pixel of the current centre are not
            // ahead.
            if (control == current || along <= 0.5F) {
                continue;
            }
            const float across = std::abs(offset.x * way.y - offset.y * way.x);
            // Distance sideways counts double, so controls in line are preferred. Going right from
            // (100, 100), one at (300, 100) scores 200 and one at (200, 160) scores 100 + 2 * 60 =
            // 220, so the first wins though it is farther away.
            const float score = along + 2.0F * across;
            if (score < best) {
                best = score;
                next = control;
            }
        }
    }
    // Asked again rather than using `current`, which was cleared if the old control is out of
    // reach but still shows as selected.
    if (Selectable* old = GetSelected()) {
        old->SetSelected(false);
    }
    selected_ = next;
    selectedAlive_ = next->Alive();
    next->SetSelected(true);
}

void UiSystem::Submit() {
    Selectable* current = GetSelected();
    if (current == nullptr || !IsReachable(*current)) {
        // With no usable selection, submitting only selects the first reachable control; the
        // direction plays no part then.
        Navigate(NavigateDirection::Down);
        return;
    }
    current->OnSubmit();
}

// The first match in the order of the roots wins, so a name used twice reaches only one control.
Selectable* UiSystem::FindControl(const World& world, std::string_view name) {
    std::vector<Selectable*> found;
    for (const auto& root : world.GetRoots()) {
        found.clear();
        root->GetComponentsInChildren<Selectable>(found, true);
        for (Selectable* control : found) {
            if (control->control == name) {
                return control;
            }
        }
    }
    return nullptr;
}

// IsReachable alone would fail in all three cases; the earlier checks are there to name the
// reason. An empty result means the control can be used.
UiSystem::ControlResult UiSystem::Reach(const Selectable* control, std::string_view name) const {
    const std::string quoted = "'" + std::string(name) + "'";
    if (!control->IsActiveAndEnabled()) {
        return {ControlResult::Kind::Refused, quoted + " is not shown"};
    }
    if (!control->IsInteractable()) {
        return {ControlResult::Kind::Refused, quoted + " is disabled"};
    }
    if (!IsReachable(*control)) {
        return {ControlResult::Kind::Refused, quoted + " is covered by something else"};
    }
    return {};
}

UiSystem::ControlResult UiSystem::PressControl(const World& world, std::string_view name) {
    Selectable* control = FindControl(world, name);
    if (control == nullptr) {
        return {ControlResult::Kind::Missing, "no button or slider is named '" + std::string(name) + "'"};
    }
    auto* button = dynamic_cast<Button*>(control);
    if (button == nullptr) {
        return {ControlResult::Kind::WrongKind, "'" + std::string(name) + "' is a slider: give it a value"};
    }
    // Checked after the kind, so a slider is reported as the wrong kind even while it is hidden.
    ControlResult reach = Reach(control, name);
    if (reach.kind != ControlResult::Kind::Done) {
        return reach;
    }
    button->Press();
    return {};
}

UiSystem::ControlResult UiSystem::SetControlValue(const World& world, std::string_view name, float value) {
    Selectable* control = FindControl(world, name);
    if (control == nullptr) {
        return {ControlResult::Kind::Missing, "no button or slider is named '" + std::string(name) + "'"};
    }
    auto* slider = dynamic_cast<Slider*>(control);
    if (slider == nullptr) {
        return {ControlResult::Kind::WrongKind, "'" + std::string(name) + "' is a button: it takes no value"};
    }
    ControlResult reach = Reach(control, name);
    if (reach.kind != ControlResult::Kind::Done) {
        return reach;
    }
    // Goes through the slider's own setter, so the value is clamped and listeners hear of a
    // change.
    slider->SetValue(value);
    return {};
}

const UiDrawList& UiSystem::GetDrawList() {
    NS_PROFILE_SCOPE("ui.draw_list");
    bool changed = listChanged_;
    for (Canvas* canvas : canvases_) {
        // Refresh stands first so that it runs for each canvas; the other way round, `||` would
        // skip it once something had changed.
        changed = canvas->Refresh() || changed;
    }
    if (!changed) {
        // The old list keeps its revision, which tells the renderer that nothing is new.
        return list_;
    }
    listChanged_ = false;
    list_.Clear();
    list_.screenSize = screen_;
    list_.atlas = font_.IsLoaded() ? &font_.GetAtlas() : nullptr;
    for (const Canvas* canvas : canvases_) {
        const UiDrawList& part = canvas->GetDrawList();
        const std::size_t glyphBase = list_.glyphs.size();
        list_.glyphs.insert(list_.glyphs.end(), part.glyphs.begin(), part.glyphs.end());
        for (const DrawCommand& command : part.commands) {
            list_.commands.push_back(command);
            if (auto* text = std::get_if<DrawText>(&list_.commands.back())) {
                // A canvas numbers its glyphs from 0. After 40 glyphs from earlier canvases, a
                // text starting at 5 starts at 45 here. Only the copy is changed, so the canvas's
                // own list can be joined again later.
                text->firstGlyph += glyphBase;
            }
        }
    }
    list_.revision = NextRevision();
    return list_;
}

}  // namespace engine
