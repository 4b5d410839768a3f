/*
 * Reads the command line, prints any warnings, runs the game and returns its exit code.
 */
#include <cstdio>
#include <iostream>

#include "app/runner.h"

int main(int argc, char** argv) {
    std::string message;
    int code = 0;
    auto options = sprinkle::parseCommandLine(argc, argv, message, code);
    // Code 0 means the message was asked for, so it goes to standard output.
    if (!options) {
        (code == 0 ? std::cout : std::cerr) << message;
        return code;
    }
    for (auto& line : sprinkle::commandLineWarnings(*options)) std::cerr << "sprinkle-lane: " << line << "\n";
    auto result = sprinkle::runGame(*options);
    if (!result.error.empty()) std::cerr << "sprinkle-lane: " << result.error << "\n";
    return result.exitCode;
}
