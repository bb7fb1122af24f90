#ifndef ENGINE_PLATFORM_SAFEPATH_H
#define ENGINE_PLATFORM_SAFEPATH_H

#include <string_view>

namespace engine {

// Rules that keep text resources and written files inside their root folder. Every rule refuses
// backslashes, colons and NUL characters outright: none occurs in the game's own paths, and on some
// systems they would let a path step outside its folder (drive letters, alternative separators).

// A resource path such as "Language/Story/Greetings/en": not empty, relative, "/" separated, and
// without a ".." segment.
bool IsSafeResourcePath(std::string_view path);

// A folder below a root: may be empty; relative, "/" separated, without a ".." segment.
bool IsSafeFolder(std::string_view folder);

// A single file name: not empty, no separator, not "." and without "..".
bool IsSafeFileName(std::string_view name);

}  // namespace engine

#endif
