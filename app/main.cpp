#include <SDL_main.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"

namespace {

int Main(const std::vector<std::string>& arguments) {
    auto parsed = app::ParseOptions(arguments);
    if (auto* error = std::get_if<app::OptionsError>(&parsed)) {
        std::cerr << "nightshift: " << error->message << "\n";
        return 2;
    }
    const app::AppOptions& options = std::get<app::AppOptions>(parsed);
    if (options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    return app::RunApp(options);
}

}  // namespace

// The session reports its own failures; whatever still gets out (no memory for the arguments, a fault
// outside it) ends the program with a line and status 1 rather than an abort without a word.
int main(int argc, char** argv) {
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "nightshift: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "nightshift: failed with an unknown error\n";
    }
    return 1;
}
