#include "app/skyqueue/exit_codes.h"
#include "app/skyqueue/game.h"
#include "app/skyqueue/options.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = skyqueue::ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    try {
        return skyqueue::RunGame(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Every bad input has its own code before this; what gets here is a bug, said in one line.
        std::cerr << "skyqueue: internal error: " << e.what() << '\n';
        return skyqueue::exit_codes::kInternalError;
    }
}
