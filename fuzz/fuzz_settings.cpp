// Settings files come from the user: any bytes must give a Settings or one SettingsError.
#include "engine/core/settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        pulley::Settings settings = pulley::Settings::FromJsonText(text, "fuzz.json");
        for (const std::string& name : settings.Names()) {
            (void)settings.GetString(name);
            try {
                (void)settings.GetInt(name, 0);
            } catch (const pulley::SettingsError&) {
            }
        }
    } catch (const pulley::SettingsError&) {
    }
    return 0;
}
