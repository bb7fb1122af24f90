#ifndef TOOLS_COMMON_RECIPEERROR_H
#define TOOLS_COMMON_RECIPEERROR_H

#include <stdexcept>
#include <string>
#include <utility>

namespace recipes {

// A recipe that cannot be made: Where() is the JSON pointer of the offending value, what() says why.
// The asset tools print both with the file's name.
class RecipeError : public std::runtime_error {
public:
    RecipeError(std::string where, const std::string& message)
        : std::runtime_error(message), where_(std::move(where)) {}
    const std::string& Where() const { return where_; }

private:
    std::string where_;
};

}  // namespace recipes

#endif
