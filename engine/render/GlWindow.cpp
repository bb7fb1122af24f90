/*
 * Opens an SDL window with an OpenGL ES context and wraps the few calls made on it. Create goes
 * step by step and records each success in the object, so an early return destroys it and the
 * destructor undoes just the steps that were reached. A window that Create returns has its context
 * current and vsync off.
 */
#include "engine/render/GlWindow.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<GlWindow> GlWindow::Create(const std::string& title, int width, int height,
                                           std::string& error, bool visible) {
    // The same EGL and GLES path as on phones, also on X11 desktops.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    std::unique_ptr<GlWindow> window(new GlWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video could not start: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after a successful start, because SDL counts starts and stops of a subsystem and
    // they must balance.
    window->videoUp_ = true;
    // These attributes are global to SDL and take effect at window and context creation, so they
    // are reset and then set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn into our own targets, which carry depth and stencil; the window only shows them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    window->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window->window_ == nullptr) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
        error = std::string("the OpenGL ES context cannot be made current: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    window->SetVsync(false);
    return window;
}

GlWindow::~GlWindow() {
    // Goes in reverse order of creation: the context needs its window, and the window needs video.
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoUp_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

unsigned GlWindow::GetId() const {
    return SDL_GetWindowID(window_);
}

glm::ivec2 GlWindow::GetDrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // At least 1 by 1, so that callers can divide by the size.
    return {w > 0 ? w : 1, h > 0 ? h : 1};
}

void GlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

bool GlWindow::SetVsync(bool on) {
    bool taken = false;
    if (on) {
        // Adaptive sync first: a late frame tears instead of waiting a whole refresh.
        taken = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        taken = SDL_GL_SetSwapInterval(0) == 0;
    }
    // Switching off can also succeed and return true, so the flag needs both conditions.
    vsync_ = on && taken;
    return taken;
}

void GlWindow::ToggleFullscreen() {
    // 0 returns to a window; the desktop variant covers the screen without changing the display
    // mode.
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool GlWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

int GlWindow::GetRefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a negative index on failure and a rate of 0 when it is unknown; both end in the
    // fallback.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

}  // namespace engine
