// How the counters read their saved value: 0 without a store or without the key, else the
// stored value converted to a 32-bit integer (either width; a value out of range throws
// pulley::StoreConversionError).
#pragma once

#include "engine/core/store_value.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <string>

namespace Talvo::PrototypeTemplate::detail {

inline std::int32_t ReadStoredInt(const IDataManager* dataManager, const std::string& key) {
    if (dataManager == nullptr || !dataManager->HasData(key)) {
        return 0;
    }
    return pulley::ConvertToInt32(dataManager->GetData(key));
}

inline void WriteStoredInt(IDataManager* dataManager, const std::string& key, std::int32_t value) {
    if (dataManager != nullptr) {
        dataManager->SetData(key, pulley::StoreValue(value));
    }
}

} // namespace Talvo::PrototypeTemplate::detail
