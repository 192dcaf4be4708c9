// DataManagerImpl: the template layer's save store: an in-memory table loaded from one JSON file
// ("<data folder>/<fileName>.data") when the store is made, and written back whole when its owner
// calls SaveData.
//
// File format (engine/core/json_store.h): one compact JSON object, one member per entry, numbers
// as the game set them (4, 42.0, 1E-05). Saving replaces the file atomically (temporary file,
// sync, rename, folder sync), so a crash or a full disk leaves the old file or the new one, never
// a mix.
//
// A file that cannot be read or parsed when the store is made does not stop the game: it is moved
// aside as "<fileName>.data.corrupt" (the newest damaged copy is kept there), an error is logged
// with the reason, and the store starts empty. Should even the move fail, the damaged file stays
// where it is and SaveData retries the move first, refusing to overwrite it.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "engine/core/store_table.h"
#include "template/progress/data_manager.h"
#include "template/progress/logger_settings.h"

#include <string>
#include <string_view>

namespace Talvo::PrototypeTemplate {

class DataManagerImpl final : public IDataManager {
public:
    static constexpr std::string_view Extension = ".data";
    /// Tag "DataManager", colour bytes 24, 230, 241, 255.
    static const LoggerSettings& LogSettings();

    /// Loads the file, if any ("File loaded at <path>" is logged); with no file the store starts
    /// empty, logs nothing and creates nothing. `fileName` is a bare name: empty or with a '/'
    /// or NUL in it, it throws std::invalid_argument.
    DataManagerImpl(std::string fileName, pulley::PersistentDataFolder folder);

    pulley::SubscriptionId SubscribeOnDataSet(DataManagerSet handler) override;
    bool UnsubscribeOnDataSet(pulley::SubscriptionId id) override;
    bool HasData(const std::string& key) const override;
    /// Throws DataManagerError "The <fileName>DataManager does not contains this key. Use
    /// HasData() method before calling GetData()".
    pulley::StoreValue GetData(const std::string& key) const override;
    /// Throws NullArgumentError "Object is null" for a null value, std::invalid_argument for a
    /// value the file could not hold (a NaN or infinite float, a key or string that is not
    /// UTF-8); the table is unchanged then.
    void SetData(const std::string& key, pulley::StoreValue data) override;
    /// Throws DataManagerError "The <fileName>DataManager does not contains this key".
    void RemoveData(const std::string& key) override;
    /// Replaces the file with the whole table (creating the data folder if needed), then logs
    /// "File saved at <path>". Throws pulley::FileError when writing fails; the table is
    /// unchanged and the file holds its old text.
    void SaveData() override;
    /// Deletes the file and logs "File deleted at <path>", or logs "No save file to delete".
    /// Throws pulley::FileError when the deletion fails.
    void DeleteSave() override;

    /// "<data folder>/<fileName>.data".
    std::string Path() const;
    /// Where a damaged file is moved: Path() + ".corrupt".
    std::string CorruptPath() const;
    const std::string& FileName() const { return _fileName; }
    /// The entries in table order (for tools and tests).
    const pulley::StoreTable& Entries() const { return _datas; }

private:
    void LoadData();
    /// Renames the file at Path() to CorruptPath(); no effect when it has gone. Throws FileError.
    void MoveDamagedFileAside();

    std::string _fileName;
    pulley::PersistentDataFolder _folder;
    pulley::StoreTable _datas;
    pulley::Notification<const std::string&, const pulley::StoreValue&> _onDataSet;
    // A damaged file that could not be moved aside: saving must not overwrite it.
    bool _damagedFileInPlace = false;
};

} // namespace Talvo::PrototypeTemplate
