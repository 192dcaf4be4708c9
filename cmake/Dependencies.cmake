# Third-party libraries, all from Debian packages installed by tools/setup-deps.
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
# The collector's analytics store.
find_package(SQLite3 REQUIRED)
if(SKYQUEUE_TESTS)
    find_package(GTest REQUIRED)
endif()
if(SKYQUEUE_BENCH)
    find_package(benchmark REQUIRED)
endif()

# Bullet (single precision) with soft bodies for ropes.
find_package(Bullet REQUIRED)
add_library(skyqueue_bullet INTERFACE)
target_include_directories(skyqueue_bullet SYSTEM INTERFACE /usr/include/bullet)
target_link_libraries(skyqueue_bullet INTERFACE BulletSoftBody BulletDynamics BulletCollision LinearMath)

# ICU for region names.
find_package(ICU REQUIRED COMPONENTS uc i18n)
add_library(skyqueue_icu INTERFACE)
target_link_libraries(skyqueue_icu INTERFACE ICU::uc ICU::i18n)

# libcurl (multi interface) for HTTP; cpp-httplib (header-only) for loopback servers in tests and
# the local collector.
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian builds cpp-httplib as a shared library; its pkg-config file carries the feature macros
# the library was built with, which every user must share.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(skyqueue_httplib INTERFACE)
target_link_libraries(skyqueue_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

# The window backend: SDL2 (window, input, touch), OpenGL ES 3 through Mesa's GLESv2/EGL, Dear
# ImGui (Debian's libimgui.a holds its SDL2 and OpenGL3 backends; its pkg-config file pulls in
# stb, whose rect packer it needs) and the stb headers (truetype, image write and read).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(skyqueue_sdl2 INTERFACE)
target_link_libraries(skyqueue_sdl2 INTERFACE PkgConfig::SDL2)
add_library(skyqueue_gles INTERFACE)
target_link_libraries(skyqueue_gles INTERFACE PkgConfig::GLESV2 PkgConfig::EGL)
add_library(skyqueue_imgui INTERFACE)
# The OpenGL3 backend loads its entry points with dlopen.
target_link_libraries(skyqueue_imgui INTERFACE PkgConfig::IMGUI ${CMAKE_DL_LIBS})
# stb is used header-only: each implementation is compiled in the one source that uses it.
add_library(skyqueue_stb INTERFACE)
if(NOT EXISTS /usr/include/stb/stb_truetype.h)
    message(FATAL_ERROR "stb headers not found: install libstb-dev (tools/setup-deps)")
endif()
