// RuntimeType: the platform a build runs as.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvo::Kit::BaseKit {

enum class RuntimeType : std::int32_t {
    Android = 0,
    Ios = 1,
    Editor = 2,
    NotSupported = 3,
};

constexpr std::array<std::string_view, 4> EnumNames(RuntimeType) {
    return {"Android", "Ios", "Editor", "NotSupported"};
}

} // namespace Talvo::Kit::BaseKit
