/*
 * Builds the log line for an error that ended a single call-in, taking the component's class from
 * its runtime type.
 */
#include "engine/scene/CallInError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// The component's class without its namespace, as content names it ("Hands", not "game::Hands").
std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler allocates its result with malloc, so std::free has to release it. When
    // demangling fails, the mangled name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : mangled;
    if (const std::size_t colons = name.rfind("::"); colons != std::string_view::npos) {
        // For "game::Hands" `colons` is 4, so six characters go. The view still points into the
        // demangled buffer, hence the copy on return.
        name.remove_prefix(colons + 2);
    }
    return std::string(name);
}

}  // namespace

void ReportCallInError(const Component& component, const char* callIn, const CallInError& error) {
    NS_LOG_ERROR(error.what(), " (", TypeName(component), ".", callIn, " on '", component.GetNode().GetPath(),
                 "')");
}

}  // namespace engine
