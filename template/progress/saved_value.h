// How the readers of a save store (the counters, the play-time totals, the haptics choice) read a
// saved value and write one back.
//
// A saved value is converted to the reader's type with the store's numeric conversions (either
// width). One that cannot be converted, a string where a number belongs or a number beyond the
// 32-bit range, is damage, not a reason to stop the game: the store sets it aside
// (IDataManager::SetAsideDamagedValue) and the reader starts from its default.
#pragma once

#include "engine/core/store_value.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Talvo::PrototypeTemplate::detail {

/// The value at `key` converted by `convert` (pulley::ConvertToInt32, ...), or nullopt without a
/// store, without the key, or when the value cannot be converted (it is set aside then).
template <class Convert>
auto ReadSavedValue(IDataManager* dataManager, const std::string& key, Convert&& convert)
    -> std::optional<decltype(convert(std::declval<const pulley::StoreValue&>()))> {
    if (dataManager == nullptr || !dataManager->HasData(key)) {
        return std::nullopt;
    }
    try {
        return std::forward<Convert>(convert)(dataManager->GetData(key));
    } catch (const pulley::StoreConversionError& error) {
        dataManager->SetAsideDamagedValue(key, error.what());
        return std::nullopt;
    }
}

/// The counters' reading: the saved 32-bit integer, 0 when there is none.
inline std::int32_t ReadStoredInt(IDataManager* dataManager, const std::string& key) {
    return ReadSavedValue(dataManager, key, pulley::ConvertToInt32).value_or(0);
}

/// Sets the value at `key` aside when it is a number below `minimum`, which its reader has no use
/// for (`what` names the number in the warning: "a level number"). Values that do not convert
/// are left to the reader.
inline void SetAsideSavedIntBelow(IDataManager* dataManager, const std::string& key,
                                  std::int32_t minimum, const std::string& what) {
    if (dataManager == nullptr || !dataManager->HasData(key)) {
        return;
    }
    try {
        const std::int32_t value = pulley::ConvertToInt32(dataManager->GetData(key));
        if (value < minimum) {
            dataManager->SetAsideDamagedValue(key, what + " is " + std::to_string(minimum) +
                                                       " or more, not " + std::to_string(value));
        }
    } catch (const pulley::StoreConversionError&) {
        // The reader's own conversion sets it aside.
    }
}

inline void WriteStoredInt(IDataManager* dataManager, const std::string& key, std::int32_t value) {
    if (dataManager != nullptr) {
        dataManager->SetData(key, pulley::StoreValue(value));
    }
}

} // namespace Talvo::PrototypeTemplate::detail
