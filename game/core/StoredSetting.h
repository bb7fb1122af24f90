#ifndef GAME_CORE_STOREDSETTING_H
#define GAME_CORE_STOREDSETTING_H

#include <initializer_list>

namespace engine {
class Preferences;
}  // namespace engine

namespace game {

// Reading a stored setting that may be damaged: a value out of its range, or not a number, falls back
// to its own default with a warning, and the settings beside it keep theirs.

// The stored float, or `fallback` when it lies outside [low, high].
float RangedFloat(const engine::Preferences& prefs, const char* key, float fallback, float low, float high);
// A stored switch: 1 on, 0 off, anything else `fallback`.
bool StoredSwitch(const engine::Preferences& prefs, const char* key, bool fallback);
// A stored whole number in [low, high], or `fallback` otherwise.
int RangedInt(const engine::Preferences& prefs, const char* key, int fallback, int low, int high);
// A stored int that must be one of `allowed`, else `fallback`.
int StoredChoice(const engine::Preferences& prefs, const char* key, int fallback,
                 std::initializer_list<int> allowed);

}  // namespace game

#endif
