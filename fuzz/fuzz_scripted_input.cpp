// Input scripts are files people write: any bytes must give a script or one invalid_argument,
// and a parsed script must feed an input state without failing.
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        pulley::ScriptedInput script = pulley::ScriptedInput::FromJson(text);
        pulley::InputState state;
        state.SetScreen(1080, 1920, 440.0f);
        for (int frame = 0; frame < 64 && !script.Finished(); ++frame) {
            state.BeginFrame();
            script.Feed(state, frame * 0.25);
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
