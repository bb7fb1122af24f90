#ifndef ENGINE_UI_UISYSTEM_H
#define ENGINE_UI_UISYSTEM_H

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class InputSystem;
class Selectable;
class UiBehaviour;
class World;

// The interface of the program: the font, the screen, the active canvases, the pointers pressed on
// them, keyboard and gamepad navigation, and the controls by their dotted names. The program owns one
// and puts it among the world's services; canvases join it while active.
class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Reads the DejaVu Sans faces from the folder; false (with one logged error) when the regular
    // face is missing, in which case every text measures and draws as nothing.
    bool LoadFont(const std::filesystem::path& folder);
    const Font& GetFont() const { return font_; }

    // The screen (or window) in pixels; 1280 by 720 until set. A new size lays every canvas out anew.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 GetScreenSize() const { return screen_; }

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The active canvases, lowest sort order first (in the order they joined among equals).
    const std::vector<Canvas*>& GetCanvases() const { return canvases_; }

    // Takes pointers, navigation and submits from the input system from now on, until destroyed (the
    // input system must outlive it).
    void Listen(InputSystem& input);

    // Pointers, in screen pixels from the top left. A press goes to what lies topmost under it (see
    // PointerHandlers.h); the same pointer's moves drag it and its release ends it.
    void PointerDown(int id, glm::vec2 position);
    void PointerMove(int id, glm::vec2 position);
    void PointerUp(int id, glm::vec2 position);
    bool IsPressed(int id) const { return presses_.contains(id); }
    // The topmost raycast target under the point over every canvas.
    Canvas::Hit Raycast(glm::vec2 position) const;

    // Keyboard and gamepad: a direction moves the selection to the nearest control that way (a
    // selected slider takes left and right itself); submit presses the selected control. With
    // nothing selected either one selects the first control. Only controls of navigable canvases
    // that are interactable and not covered at their centre take part.
    void Navigate(NavigateDirection direction);
    void Submit();
    Selectable* GetSelected() const;
    std::vector<Selectable*> NavigableControls() const;

    // Whether a press at the control's centre would reach it (it is shown, interactable and nothing
    // that catches touches covers it).
    bool IsReachable(const Selectable& control) const;

    // Controls by name, searched through the whole world (hidden ones included).
    static Selectable* FindControl(const World& world, std::string_view name);

    struct ControlResult {
        enum class Kind { Done, Refused, Missing, WrongKind };
        Kind kind = Kind::Done;
        std::string message;  // why, for anything but Done
    };
    // What an input script's "ui NAME" does: presses the button as a click would. Refused when it is
    // hidden, disabled or covered; Missing when nothing has that name; WrongKind for a slider.
    ControlResult PressControl(const World& world, std::string_view name);
    // "ui NAME VALUE": sets the slider's value as a drag would (its handlers hear the change), with
    // the same refusals; WrongKind for a button.
    ControlResult SetControlValue(const World& world, std::string_view name, float value);

    // Everything the active canvases draw, lowest sort order first. Only the canvases in which
    // something changed are drawn again; while nothing changed the list (and its revision) is the
    // last one. It points into the components: use it before the scene changes again.
    const UiDrawList& GetDrawList();
    // Every canvas draws itself again (what they show depends on something all of them share).
    void MarkAllChanged();

private:
    struct Press {
        std::weak_ptr<const int> downAlive;
        std::weak_ptr<const int> dragAlive;
        std::weak_ptr<const int> clickAlive;
        UiBehaviour* down = nullptr;
        UiBehaviour* drag = nullptr;
        UiBehaviour* click = nullptr;
        glm::vec2 pressPosition{0.0F};
        glm::vec2 lastPosition{0.0F};
    };

    // Finds the receivers of a press at the position.
    Press Resolve(glm::vec2 position) const;
    void OnPointerInput(const PointerInput& pointer);
    ControlResult Reach(const Selectable* control, std::string_view name) const;

    Font font_;
    glm::vec2 screen_{1280.0F, 720.0F};
    std::vector<Canvas*> canvases_;
    UiDrawList list_;
    bool listChanged_ = true;  // a canvas came or went since the list was put together
    std::map<int, Press> presses_;
    Selectable* selected_ = nullptr;
    std::weak_ptr<const int> selectedAlive_;
    InputSystem* input_ = nullptr;
};

}  // namespace engine

#endif
