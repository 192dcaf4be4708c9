# Third-party libraries, all from Debian packages installed by tools/setup-deps.
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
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
