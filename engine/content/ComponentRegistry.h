#ifndef ENGINE_CONTENT_COMPONENTREGISTRY_H
#define ENGINE_CONTENT_COMPONENTREGISTRY_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// Maps the type names used in content to factories of components.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <typename T>
    void Register(std::string name) {
        factories_[std::move(name)] = [] { return std::make_unique<T>(); };
    }
    void Register(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }

    // A new component of the named type; nullptr when the name is not registered.
    std::unique_ptr<Component> Create(std::string_view name) const {
        auto found = factories_.find(name);
        return found == factories_.end() ? nullptr : found->second();
    }
    bool Contains(std::string_view name) const { return factories_.find(name) != factories_.end(); }
    // Every registered name, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        names.reserve(factories_.size());
        for (const auto& [name, factory] : factories_) {
            names.push_back(name);
        }
        return names;
    }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine

#endif
