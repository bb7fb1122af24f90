/*
 * Checks path text alone, without touching the disk: IsSafeResourcePath builds on IsSafeFolder,
 * while IsSafeFileName has its own, stricter test.
 */
#include "engine/platform/SafePath.h"

#include <algorithm>

namespace engine {
namespace {

bool HasForbiddenCharacter(std::string_view text) {
    // The length 3 is given because the text contains a NUL, which would otherwise end it early.
    return text.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos;
}

bool HasParentSegment(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Whole segments are compared, so "a/../b" is refused but "a..b" passes.
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

bool IsSafeFolder(std::string_view folder) {
    return !HasForbiddenCharacter(folder) && !folder.starts_with('/') && !HasParentSegment(folder);
}

bool IsSafeResourcePath(std::string_view path) {
    return !path.empty() && IsSafeFolder(path);
}

bool IsSafeFileName(std::string_view name) {
    return !name.empty() && name != "." && !HasForbiddenCharacter(name) &&
           name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace engine
