/*
 * Builds the tag and colour that a log line is formatted with, opaque white when no colour is
 * given.
 */
#include "template/progress/logger_settings.h"

namespace Talvo::PrototypeTemplate {

LoggerSettings::LoggerSettings(std::string tag)
    : LoggerSettings(std::move(tag), pulley::Color(1.0f, 1.0f, 1.0f, 1.0f)) {}

LoggerSettings::LoggerSettings(std::string tag, pulley::Color color)
    : _tag(std::move(tag))
    , _color(color) {}

pulley::Color LoggerSettings::ColorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                             std::uint8_t a) {
    // The float divisor matters: integer division would turn each byte below 255 into 0.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

} // namespace Talvo::PrototypeTemplate
