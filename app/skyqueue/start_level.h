// Starting a run at a chosen level: the game reads its level number from the progress file of
// the data folder when its first scene starts, so writing the number there beforehand is all a
// start option needs.
#pragma once

#include "engine/core/persistent_data_folder.h"

#include <cstdint>

namespace skyqueue {

/// Sets the saved level number (counted from 0, as the level counter has it) in the game's
/// progress store in `folder`, keeping the store's other entries (the currency). It goes through
/// the store the game itself loads, so a damaged progress file is moved aside and kept as the
/// store does at start-up, and the folder is created if needed. Throws std::invalid_argument for
/// a negative level and pulley::FileError when the file cannot be written.
void WriteSavedLevel(const pulley::PersistentDataFolder& folder, std::int32_t level);

} // namespace skyqueue
