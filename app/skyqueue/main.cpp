/*
 * Parses the command line, runs the game and hands its exit code to the system.
 */
#include "app/skyqueue/game.h"
#include "app/skyqueue/options.h"

#include <iostream>

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = skyqueue::ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    return skyqueue::RunGame(*options, std::cout, std::cerr);
}
