// LoggerSettings: the tag and colour of one class's log lines. Immutable once built.
#pragma once

#include "engine/core/types.h"

#include <cstdint>
#include <string>

namespace Talvo::PrototypeTemplate {

class LoggerSettings {
public:
    /// White (1, 1, 1, 1). The empty tag stands for an untagged line.
    explicit LoggerSettings(std::string tag);
    /// `color` is kept as given (channels 0..1).
    LoggerSettings(std::string tag, pulley::Color color);

    /// A colour given as four bytes, each channel byte / 255, as the owners of settings write it.
    static pulley::Color ColorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        std::uint8_t a);

    const std::string& Tag() const { return _tag; }
    const pulley::Color& Color() const { return _color; }

private:
    std::string _tag;
    pulley::Color _color;
};

} // namespace Talvo::PrototypeTemplate
