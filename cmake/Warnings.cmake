# Project-wide compile options: warnings, sanitizers and fuzzing instrumentation.
add_library(skyqueue_options INTERFACE)
target_compile_features(skyqueue_options INTERFACE cxx_std_20)
target_compile_options(skyqueue_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O2/-O3 reports std::string concatenation inside libstdc++ as overlapping or
    # oversized copies (GCC bugs 105329, 105651); the code is fine and clang agrees.
    target_compile_options(skyqueue_options INTERFACE
        -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
endif()
if(EMSCRIPTEN)
    # What the web build's C++ library lacks, under the standard names, in every source.
    target_compile_options(skyqueue_options INTERFACE
        "SHELL:-include ${PROJECT_SOURCE_DIR}/engine/core/std_compat.h")
endif()
if(SKYQUEUE_WERROR)
    target_compile_options(skyqueue_options INTERFACE -Werror)
endif()
if(SKYQUEUE_SANITIZE)
    # -O1 keeps the sanitized test build fast enough for CI on two cores.
    # Line tables are all a sanitizer report needs; full debug info of this template-heavy code
    # slows the build for nothing.
    target_compile_options(skyqueue_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
        -gline-tables-only)
    target_link_options(skyqueue_options INTERFACE -fsanitize=address,undefined)
endif()
# Coverage instrumentation for the libFuzzer targets, given to the libraries they exercise (the
# runtime is linked into the fuzz targets only). Test programs go without: clang 14 cannot
# assemble some coroutine lambdas under coverage ("difference across sections").
add_library(skyqueue_fuzz_coverage INTERFACE)
if(SKYQUEUE_FUZZ)
    target_compile_options(skyqueue_fuzz_coverage INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The sanitized build optimises the libraries (-O1: the game loop and physics run at a useful
# speed) but not the test programs, whose gtest and template-heavy sources compile twice as fast
# at -O0 and run only briefly.
add_library(skyqueue_library_optimisation INTERFACE)
if(SKYQUEUE_SANITIZE)
    target_compile_options(skyqueue_library_optimisation INTERFACE -O1)
endif()
