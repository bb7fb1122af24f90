#ifndef TESTS_SUPPORT_GAMEPROCESS_H
#define TESTS_SUPPORT_GAMEPROCESS_H

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct RunResult {
    int status = -1;  // the exit status, -1 when the game did not exit normally
    std::string out;  // standard output and standard error together
};

// Runs the game binary with the arguments, `environment` ("NAME=value ") put before it.
inline RunResult RunGame(const std::string& arguments, const std::string& environment = {}) {
    const std::string command = environment + std::string(NS_GAME_BINARY) + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.out += buffer.data();
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace testing_support

#endif
