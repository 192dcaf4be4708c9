// Logger: the template layer's one diagnostic channel.
//
// Every line starts with "[TALVO]", then "[Tag]" when the settings have a tag, a blank and the
// text. Verbose lines go to the information log wrapped in the settings' colour
// ("<color=#18E6F1FF>[TALVO][DataManager] File saved at ...</color>"); warnings and errors go to
// the warning and error logs without colour. LoggerPrefs::LogTagsToDisplay can restrict output to
// chosen tags.
#pragma once

#include "template/progress/log_level.h"
#include "template/progress/logger_settings.h"

#include <concepts>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace Talvo::PrototypeTemplate {

/// The text form of what is logged; null for a null C string or nullptr.
class LogMessage {
public:
    LogMessage(std::nullptr_t) {}
    LogMessage(const char* text) {
        if (text != nullptr) {
            _text = text;
        }
    }
    LogMessage(std::string_view text)
        : _text(std::string(text)) {}
    LogMessage(const std::string& text)
        : _text(text) {}
    /// Any other value with a stream output operator (numbers: "42", "0.5"; booleans: "true").
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) &&
        requires(std::ostream& out, const T& value) {
        out << value;
    }
    LogMessage(const T& value) {
        std::ostringstream out;
        out << std::boolalpha << value;
        _text = out.str();
    }

    /// nullptr for a null message.
    const std::string* TextOrNull() const { return _text ? &*_text : nullptr; }

private:
    std::optional<std::string> _text;
};

class Logger {
public:
    /// Log(message, logLevel, settings) with an empty tag and white.
    static void Log(const LogMessage& message, LogLevel logLevel);
    /// Throws NullArgumentError "Object is null" for a null message (checked before the tag
    /// filter). A level outside Verbose..Error writes nothing.
    static void Log(const LogMessage& message, LogLevel logLevel, const LoggerSettings& settings);

private:
    static bool ShouldDisplayLog(const std::string& tag);
    static std::string FormatLog(const std::string& log, const std::string& tag,
                                 const std::string& color);
    static std::string FormatWithTag(const std::string& log, const std::string& tag);
    static std::string FormatWithColor(const std::string& log, const std::string& color);
    /// "18E6F1FF": each channel * 255 (in float), rounded to the nearest integer (a tie to the even
    /// one), clamped to 0..255, as two upper-case hex digits.
    static std::string ColorText(const pulley::Color& color);
};

} // namespace Talvo::PrototypeTemplate
