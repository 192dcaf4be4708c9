// Starting a run at a chosen level: the game reads its level number from the progress file of
// the data folder when its first scene starts, so writing the number there beforehand is all a
// start option needs.
#pragma once

#include "engine/core/persistent_data_folder.h"

#include <cstdint>

namespace skyqueue {

/// Sets the saved level number (counted from 0, as the level counter has it) in the progress
/// file "proto_demo_data.data" of `folder`, keeping the file's other entries (the currency). A
/// progress file that is not a JSON object is replaced by one holding only the level (a warning
/// is logged). The folder must exist. Throws std::invalid_argument for a negative level and
/// pulley::FileError when the file cannot be read or written.
void WriteSavedLevel(const pulley::PersistentDataFolder& folder, std::int32_t level);

} // namespace skyqueue
