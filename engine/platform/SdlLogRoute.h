#ifndef ENGINE_PLATFORM_SDLLOGROUTE_H
#define ENGINE_PLATFORM_SDLLOGROUTE_H

namespace engine {

// Sends SDL's own log lines (and SDL_mixer's, which logs through SDL) to engine::Log, prefixed "SDL: ",
// with SDL's verbose and debug lines as debug, info as info, warnings as warnings, errors and critical
// lines as errors. Categories that SDL keeps quieter than warnings are opened up to warnings. Call once at
// start-up, before SDL is initialised; calling again changes nothing.
void RouteSdlLogToEngineLog();

}  // namespace engine

#endif
