// skyqueue-kit: see app/skyqueue-kit/kit.h.
#include "app/skyqueue-kit/kit.h"

#include <iostream>

// Runs the kit on the process's standard streams and the default file system.
int main(int argc, char** argv) {
    return skyqueue::kit::RunKit(argc, argv, std::cout, std::cerr, pulley::DefaultFileSystem());
}
