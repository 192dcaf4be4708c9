/*
 * Turns a message, a severity and a tag with a colour into one line of the engine's log. The tag
 * filter is applied before any text is built, so a suppressed line costs no formatting. The colour
 * is turned into hex digits for verbose lines alone, and the tag goes in before the colour markup
 * so that the markup encloses the whole line.
 */
#include "template/progress/logger.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "template/progress/logger_prefs.h"

#include <algorithm>
#include <cmath>

namespace Talvo::PrototypeTemplate {

namespace {

// NaN is dealt with first because clamping does not remove it and converting it to int is
// undefined. With the default rounding mode 0.5 gives 127.5, then 128, while 2.0 gives 510, then
// 255.
int ChannelByte(float channel) {
    if (std::isnan(channel)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::nearbyint(channel * 255.0f), 0.0f, 255.0f));
}

} // namespace

void Logger::Log(const LogMessage& message, LogLevel logLevel) {
    Log(message, logLevel, LoggerSettings(std::string{}));
}

void Logger::Log(const LogMessage& message, LogLevel logLevel, const LoggerSettings& settings) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(message.TextOrNull());
    if (!ShouldDisplayLog(settings.Tag())) {
        return;
    }
    const std::string& text = *message.TextOrNull();
    switch (logLevel) {
    case LogLevel::Error:
        pulley::Log::Error(FormatWithTag(text, settings.Tag()));
        break;
    case LogLevel::Warning:
        pulley::Log::Warning(FormatWithTag(text, settings.Tag()));
        break;
    case LogLevel::Verbose:
        pulley::Log::Info(FormatLog(text, settings.Tag(), ColorText(settings.Color())));
        break;
    }
}

// An untagged line gets no exemption: once the list has entries, its empty tag must be among them
// to pass.
bool Logger::ShouldDisplayLog(const std::string& tag) {
    const auto& tags = LoggerPrefs::LogTagsToDisplay;
    return tags.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string Logger::FormatLog(const std::string& log, const std::string& tag,
                              const std::string& color) {
    return FormatWithColor(FormatWithTag(log, tag), color);
}

std::string Logger::FormatWithTag(const std::string& log, const std::string& tag) {
    std::string prefix = "[TALVO]";
    if (!tag.empty()) {
        prefix += "[" + tag + "]";
    }
    return prefix + " " + log;
}

std::string Logger::FormatWithColor(const std::string& log, const std::string& color) {
    if (color.empty()) {
        return log;
    }
    return "<color=#" + color + ">" + log + "</color>";
}

std::string Logger::ColorText(const pulley::Color& color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const float channel : {color.r, color.g, color.b, color.a}) {
        const int byte = ChannelByte(channel);
        // The high four bits come first: byte 24 gives 24 >> 4 = 1 and 24 & 15 = 8, so the text
        // gains "18".
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

} // namespace Talvo::PrototypeTemplate
