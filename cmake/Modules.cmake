# Helpers that keep one library per folder and one test program per library.

# Headers nearly every translation unit pulls in (templates as data bring nlohmann::json into
# every component header); precompiled once per target they halve the build.
set(SKYQUEUE_COMMON_HEADERS
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)

# skyqueue_module(<target> <folder> [FOLDERS <more folders...>] [EXCLUDE <file names...>]
#                  [DEPS <targets...>])
# Builds every .cpp file directly in the folders (but the EXCLUDEd names) into a static library
# (an interface library while a folder holds headers only). Headers are included by their path
# from the repository root ("engine/core/object.h").
function(skyqueue_module target folder)
    cmake_parse_arguments(ARG "" "" "FOLDERS;EXCLUDE;DEPS" ${ARGN})
    set(sources)
    foreach(dir ${folder} ${ARG_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    foreach(name ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "/${name}$")
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} PUBLIC skyqueue_options ${ARG_DEPS})
        target_link_libraries(${target} PRIVATE skyqueue_fuzz_coverage skyqueue_library_optimisation)
        target_precompile_headers(${target} PRIVATE ${SKYQUEUE_COMMON_HEADERS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE skyqueue_options ${ARG_DEPS})
    endif()
endfunction()

# skyqueue_tests(<target> <folder> [FOLDERS <more folders...>] [DEPS <targets...>])
# One GoogleTest program from tests/<folder>/*_test.cpp (and the other folders), its tests
# registered with CTest.
function(skyqueue_tests target folder)
    if(NOT SKYQUEUE_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
    set(sources)
    foreach(dir ${folder} ${ARG_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE skyqueue_test_support ${ARG_DEPS} GTest::gmock_main)
    target_precompile_headers(${target} PRIVATE ${SKYQUEUE_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    gtest_discover_tests(${target}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        PROPERTIES ENVIRONMENT "SKYQUEUE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# skyqueue_fuzzer(<name> <source> [DEPS <targets...>] [RUNS <n>] [CORPUS <folder>]
#                 [MAX_LEN <bytes>])
# A libFuzzer target, run by CTest for a bounded number of inputs (of at most MAX_LEN bytes;
# libFuzzer's own default without it).
function(skyqueue_fuzzer name source)
    if(NOT SKYQUEUE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "RUNS;CORPUS;MAX_LEN" "DEPS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS 20000)
    endif()
    set(max_len_args)
    if(ARG_MAX_LEN)
        set(max_len_args -max_len=${ARG_MAX_LEN})
    endif()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} skyqueue_options)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(corpus_args)
    if(ARG_CORPUS)
        # The seed corpus is read-only; new inputs go to a scratch folder in the build tree.
        set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus")
        file(MAKE_DIRECTORY "${scratch}")
        set(corpus_args "${scratch}" "${PROJECT_SOURCE_DIR}/${ARG_CORPUS}")
    endif()
    add_test(NAME fuzz.${name}
        COMMAND ${name} -runs=${ARG_RUNS} -max_total_time=120 -rss_limit_mb=4096 ${max_len_args}
            ${corpus_args})
endfunction()

# skyqueue_web_javascript(<target> <files...>)
# Emscripten JavaScript libraries (--js-library): the browser halves of a module's C++ functions,
# for every program that links the module (or for the program itself).
function(skyqueue_web_javascript target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(scope PRIVATE)
        set(depends LINK_DEPENDS)
    else()
        set(scope INTERFACE)
        set(depends INTERFACE_LINK_DEPENDS)
    endif()
    foreach(file ${ARGN})
        set(path "${PROJECT_SOURCE_DIR}/${file}")
        target_link_options(${target} ${scope} "SHELL:--js-library ${path}")
        set_property(TARGET ${target} APPEND PROPERTY ${depends} "${path}")
    endforeach()
endfunction()
