# The WebAssembly build: Debian's Emscripten (3.1.6, clang 14, libc++ 13), single-threaded, with
# WebAssembly's own exception handling (the default, JavaScript-based mode is about five times
# slower). Used by the "web" presets and by tools/web-deps.
# Emscripten's JavaScript optimizer needs acorn, which Debian installs here (node-acorn); the
# environment of the configure step does not reach the build's link steps, hence the launcher.
if(NOT DEFINED ENV{NODE_PATH})
    set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=$ENV{NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=$ENV{NODE_PATH}")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")

# Compilation skips em++'s Python wrapper (about 0.5 s a call): the launcher runs its clang with
# the flags the wrapper would add, read once here. Only the compile step is affected; try_compile
# projects and every link use em++ as usual.
if(NOT CMAKE_SOURCE_DIR MATCHES "CMakeTmp")
    set(_web_flags_dir "${CMAKE_BINARY_DIR}/emscripten-flags")
    foreach(_web_lang C CXX)
        set(_web_file "${_web_flags_dir}/${_web_lang}.txt")
        if(NOT EXISTS "${_web_file}")
            if(_web_lang STREQUAL "C")
                set(_web_driver emcc)
                set(_web_probe "${_web_flags_dir}/probe.c")
            else()
                set(_web_driver em++)
                set(_web_probe "${_web_flags_dir}/probe.cpp")
            endif()
            file(WRITE "${_web_probe}" "")
            execute_process(COMMAND ${_web_driver} --cflags -fwasm-exceptions
                OUTPUT_VARIABLE _web_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _web_result)
            # The clang it runs: the first quoted word of its verbose compile line.
            execute_process(COMMAND ${_web_driver} -v -fsyntax-only "${_web_probe}"
                ERROR_VARIABLE _web_verbose OUTPUT_QUIET)
            string(REGEX MATCH "\n \"([^\"]*clang[^\"]*)\"" _web_match "${_web_verbose}")
            if(NOT _web_result EQUAL 0 OR NOT CMAKE_MATCH_1)
                message(FATAL_ERROR "cannot read the compile flags of ${_web_driver}")
            endif()
            set(_web_clang "${CMAKE_MATCH_1}")
            file(WRITE "${_web_file}" "${_web_clang}\n${_web_flags}\n")
        endif()
        set(CMAKE_${_web_lang}_COMPILER_LAUNCHER
            "${CMAKE_CURRENT_LIST_DIR}/web/direct-compile;${_web_file}")
    endforeach()
endif()
