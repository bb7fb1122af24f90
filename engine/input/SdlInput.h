#ifndef ENGINE_INPUT_SDLINPUT_H
#define ENGINE_INPUT_SDLINPUT_H

#include <cstdint>
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

union SDL_Event;
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name for it

namespace engine {

class InputSystem;

// Turns SDL's events into the input system's device events: keys (by scancode), the mouse (the
// mouse events SDL makes up from touches are left out: the fingers come on their own), game
// controllers as they are plugged in and out, and fingers. It also locks the cursor for the input
// system with SDL's relative mouse mode. The program calls Handle with every event it polls.
class SdlInput {
public:
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the game controllers plugged in before the program started listening (SDL's game
    // controller subsystem must be up); later ones come with their device events.
    void OpenConnected();
    // The window's size in pixels: fingers arrive in fractions of it.
    void SetScreenSize(glm::vec2 pixels) { screen_ = pixels; }

    // Feeds one event to the input system; true when it was an input event.
    bool Handle(const SDL_Event& event);

    // The key at an SDL scancode, nullopt for keys the game does not use.
    static std::optional<Key> KeyOfScancode(int scancode);
    static std::optional<GamepadButton> ButtonOfSdl(int button);
    static std::optional<GamepadAxis> AxisOfSdl(int axis);

private:
    void Open(int deviceIndex);
    void Close(int instanceId);
    int FingerId(std::int64_t sdlFinger, bool create);

    InputSystem& input_;
    std::map<int, _SDL_GameController*> controllers_;
    std::map<std::int64_t, int> fingers_;
    glm::vec2 screen_{1280.0F, 720.0F};
};

}  // namespace engine

#endif
