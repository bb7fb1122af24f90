#include <iostream>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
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
