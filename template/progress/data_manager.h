// IDataManager: a key/value save store, one per file. Values are integers, floats, booleans or
// strings (pulley::StoreValue); a file read back may also hold nulls.
#pragma once

#include "engine/core/notification.h"
#include "engine/core/store_value.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {

/// Raised after each SetData with the key and the value set.
using DataManagerSet = std::function<void(const std::string& key, const pulley::StoreValue& data)>;

/// A key the store does not hold; the message is the store's fixed text.
class DataManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IDataManager {
public:
    virtual ~IDataManager() = default;

    /// OnDataSet: handlers are called in subscription order after each SetData.
    virtual pulley::SubscriptionId SubscribeOnDataSet(DataManagerSet handler) = 0;
    virtual bool UnsubscribeOnDataSet(pulley::SubscriptionId id) = 0;
    /// True when the key is present and its value is not null.
    virtual bool HasData(const std::string& key) const = 0;
    /// The stored value; throws DataManagerError when HasData(key) is false.
    virtual pulley::StoreValue GetData(const std::string& key) const = 0;
    /// Adds or replaces the value in memory, then raises OnDataSet. Nothing is written to disk.
    virtual void SetData(const std::string& key, pulley::StoreValue data) = 0;
    /// Removes the key (also one whose value is null); throws DataManagerError when absent.
    virtual void RemoveData(const std::string& key) = 0;
    /// Writes the whole table to the store's file.
    virtual void SaveData() = 0;
    /// Deletes the store's file; the table in memory is kept.
    virtual void DeleteSave() = 0;
    /// For a reader that cannot use the value of `key` (a wrong type, out of range): drops the
    /// key, so it reads as absent from then on, and treats the value as damage of the store's
    /// file (reported, the file's text kept aside). `reason` says what is wrong with the value.
    /// No effect when the key is absent.
    virtual void SetAsideDamagedValue(const std::string& key, const std::string& reason) = 0;
};

} // namespace Talvo::PrototypeTemplate
