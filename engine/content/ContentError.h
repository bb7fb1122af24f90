#ifndef ENGINE_CONTENT_CONTENTERROR_H
#define ENGINE_CONTENT_CONTENTERROR_H

#include <stdexcept>
#include <string>

namespace engine {

// Bad content: names the file, the place in it (a JSON pointer such as /nodes/0/components/1/required)
// and what is wrong. Loading stops at the first one; the program reports it and exits non-zero.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& place, const std::string& fault)
        : std::runtime_error(file + ": " + (place.empty() ? std::string() : place + ": ") + fault),
          file_(file),
          place_(place),
          fault_(fault) {}

    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    const std::string& Fault() const { return fault_; }

private:
    std::string file_;
    std::string place_;
    std::string fault_;
};

}  // namespace engine

#endif
