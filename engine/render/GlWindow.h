#ifndef ENGINE_RENDER_GLWINDOW_H
#define ENGINE_RENDER_GLWINDOW_H

#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// The game's window with its OpenGL ES 3.0 context (through EGL on desktop, as on phones): resizable,
// high-DPI aware, with a fullscreen switch. Brings SDL's video up while it lives.
class GlWindow {
public:
    // The window and a current context; nullptr with the reason in `error` when either cannot be had.
    // `visible` false keeps the window hidden (tests and benchmarks draw without showing anything).
    static std::unique_ptr<GlWindow> Create(const std::string& title, int width, int height,
                                            std::string& error, bool visible = true);
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow();

    SDL_Window* GetHandle() const { return window_; }
    // SDL's id of the window, to match window events.
    unsigned GetId() const;
    // Pixels of the drawable area.
    glm::ivec2 GetDrawableSize() const;
    void SwapBuffers();

    // Swaps wait for the display's refresh (true) or not. Returns whether the driver took the setting.
    bool SetVsync(bool on);
    bool IsVsync() const { return vsync_; }

    // Switches between a window and the whole desktop.
    void ToggleFullscreen();
    bool IsFullscreen() const;

    // The refresh rate of the display the window is on; 60 when the display does not tell.
    int GetRefreshRate() const;

private:
    GlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool videoUp_ = false;
};

}  // namespace engine

#endif
