# Third-party libraries of the WebAssembly build, under the target names Dependencies.cmake gives
# the desktop build: compiled ones from build/web-deps (tools/web-deps), header-only ones staged
# there one folder each. ICU, libcurl and cpp-httplib have no web counterpart: the device and net
# modules use the browser instead (Intl, fetch), and the collector is not built.
set(SKYQUEUE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Libraries of the web build (tools/web-deps)")
set(_web_include "${SKYQUEUE_WEB_DEPS}/include")
set(_web_lib "${SKYQUEUE_WEB_DEPS}/lib")
foreach(needed "${_web_include}/nlohmann" "${_web_include}/SDL2" "${_web_lib}/libSDL2.a"
        "${_web_lib}/libBulletSoftBody.a" "${_web_lib}/libimgui.a")
    if(NOT EXISTS "${needed}")
        message(FATAL_ERROR "${needed} missing: run tools/web-deps first")
    endif()
endforeach()

function(skyqueue_web_headers target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
endfunction()

function(skyqueue_web_library target)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_web_lib}/lib${ARGV1}.a")
endfunction()

skyqueue_web_headers(nlohmann_json::nlohmann_json "${_web_include}")
skyqueue_web_headers(fmt::fmt "${_web_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
skyqueue_web_headers(CLI11::CLI11 "${_web_include}")
skyqueue_web_headers(glm::glm "${_web_include}")
# Single-threaded: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

if(SKYQUEUE_TESTS)
    skyqueue_web_library(GTest::gtest gtest)
    skyqueue_web_library(GTest::gmock gmock)
    skyqueue_web_library(GTest::gmock_main gmock_main)
    set_target_properties(GTest::gtest PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_include}")
    set_target_properties(GTest::gmock PROPERTIES INTERFACE_LINK_LIBRARIES GTest::gtest)
    set_target_properties(GTest::gmock_main PROPERTIES INTERFACE_LINK_LIBRARIES GTest::gmock)
endif()
if(SKYQUEUE_BENCH AND NOT EXISTS "${_web_lib}/libbenchmark.a")
    message(FATAL_ERROR "${_web_lib}/libbenchmark.a missing: run tools/web-deps --benchmark")
endif()
if(EXISTS "${_web_lib}/libbenchmark.a")
    skyqueue_web_library(benchmark::benchmark benchmark)
    set_target_properties(benchmark::benchmark PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_web_include}")
endif()

add_library(skyqueue_bullet INTERFACE)
target_include_directories(skyqueue_bullet SYSTEM INTERFACE "${_web_include}/bullet")
target_link_libraries(skyqueue_bullet INTERFACE
    "${_web_lib}/libBulletSoftBody.a" "${_web_lib}/libBulletDynamics.a"
    "${_web_lib}/libBulletCollision.a" "${_web_lib}/libLinearMath.a")

add_library(skyqueue_sdl2 INTERFACE)
target_include_directories(skyqueue_sdl2 SYSTEM INTERFACE "${_web_include}/SDL2")
target_link_libraries(skyqueue_sdl2 INTERFACE "${_web_lib}/libSDL2.a")
# WebGL 2 is OpenGL ES 3.0; Emscripten has its headers and library.
add_library(skyqueue_gles INTERFACE)
target_link_options(skyqueue_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(skyqueue_imgui INTERFACE)
target_include_directories(skyqueue_imgui SYSTEM INTERFACE "${_web_include}/imgui")
target_compile_definitions(skyqueue_imgui INTERFACE IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(skyqueue_imgui INTERFACE "${_web_lib}/libimgui.a")
add_library(skyqueue_stb INTERFACE)
target_include_directories(skyqueue_stb SYSTEM INTERFACE "${_web_include}")
