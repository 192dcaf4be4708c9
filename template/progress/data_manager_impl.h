// DataManagerImpl: the template layer's save store: an in-memory table loaded from one JSON file
// ("<data folder>/<fileName>.data") when the store is made, and written back whole when its owner
// calls SaveData.
//
// File format (engine/core/json_store.h): one compact JSON object, one member per entry, numbers
// as the game set them (4, 42.0, 1E-05). Saving replaces the file atomically (temporary file,
// sync, rename, folder sync), so a crash or a full disk leaves the old file or the new one, never
// a mix. A save whose text is what the file already holds writes nothing: the store knows the
// bytes it last read or wrote, and nothing else in the game writes its file.
//
// A file that cannot be read or parsed when the store is made does not stop the game: it is moved
// aside as "<fileName>.data.corrupt" (the newest damaged copy is kept there), an error is logged
// with the reason, and the store starts empty. Should even the move fail, the damaged file stays
// where it is and SaveData retries the move first, refusing to overwrite it. A file that parses
// but holds a value its reader cannot use (SetAsideDamagedValue), or a key given twice, loses only
// that key: one warning names the file and the key, and a copy of the file as loaded is kept at
// the same ".corrupt" path.
//
// A save that cannot be written (a full disk, a folder that cannot be written) keeps the game
// going by default: the values stay in memory for this run, one warning names the file, and every
// later save tries again. Tools that must report the failure ask for it to be thrown.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "engine/core/store_table.h"
#include "template/progress/data_manager.h"
#include "template/progress/logger_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Talvo::PrototypeTemplate {

class DataManagerImpl final : public IDataManager {
public:
    /// What SaveData does when the file cannot be written.
    enum class SaveFailure {
        /// Logs one warning until a save succeeds again; the values stay in memory.
        KeepInMemory,
        /// Throws the pulley::FileError.
        Throw,
    };

    static constexpr std::string_view Extension = ".data";
    /// Tag "DataManager", colour bytes 24, 230, 241, 255.
    static const LoggerSettings& LogSettings();

    /// Loads the file, if any ("File loaded at <path>" is logged); with no file the store starts
    /// empty, logs nothing and creates nothing. `fileName` is a bare name: empty or with a '/'
    /// or NUL in it, it throws std::invalid_argument.
    DataManagerImpl(std::string fileName, pulley::PersistentDataFolder folder,
                    SaveFailure onSaveFailure = SaveFailure::KeepInMemory);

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
    /// Replaces the file with the whole table (creating the data folder if needed) unless it
    /// already holds that text, then logs "File saved at <path>". When writing fails the table
    /// is unchanged and the file holds its old text; see SaveFailure for what follows.
    void SaveData() override;
    /// Deletes the file and logs "File deleted at <path>", or logs "No save file to delete".
    /// Throws pulley::FileError when the deletion fails.
    void DeleteSave() override;
    /// Drops the key and logs one warning naming the file, the key and `reason`; the first time,
    /// the text of the file as loaded is copied to CorruptPath() (should that fail, each save
    /// tries again first, without holding the save back).
    void SetAsideDamagedValue(const std::string& key, const std::string& reason) override;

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
    void WriteFile(const std::string& text);
    /// The warning for a damaged value, after trying to keep a copy of the loaded file.
    void ReportDamagedValue(const std::string& key, const std::string& reason);
    /// Copies the loaded text to CorruptPath() when that is owed; returns the failure's text, or
    /// nothing when the copy is made (or none is owed).
    std::optional<std::string> KeepCopyOfLoadedFile();

    std::string _fileName;
    pulley::PersistentDataFolder _folder;
    SaveFailure _onSaveFailure;
    pulley::StoreTable _datas;
    pulley::Notification<const std::string&, const pulley::StoreValue&> _onDataSet;
    // A damaged file that could not be moved aside: saving must not overwrite it.
    bool _damagedFileInPlace = false;
    // The bytes at Path() as this store last read or wrote them; unset when there is no file or
    // a failed write left them unknown.
    std::optional<std::string> _fileBytes;
    // The text the file held when it was loaded, for the copy a damaged value calls for.
    std::optional<std::string> _loadedText;
    bool _copyOwed = false; // a damaged value was found and the copy is not made yet
    bool _copyKept = false;
    // Saves fail since the last warning; the next failure stays quiet.
    bool _saveFailing = false;
};

} // namespace Talvo::PrototypeTemplate
