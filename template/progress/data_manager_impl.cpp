/*
 * Holds a save table in memory and keeps it in step with one file. The constructor loads the file,
 * SetData and RemoveData touch only the table, and SaveData writes it back whole. What a save does
 * depends on state left by earlier steps: the bytes the file is known to hold, whether an
 * unreadable file still sits at the path, and whether a copy of the loaded text is owed. File
 * errors while loading are logged rather than thrown, and those while saving follow the chosen
 * failure mode.
 */
#include "template/progress/data_manager_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "engine/core/json_store.h"
#include "engine/core/json_writer.h"
#include "engine/core/utf8.h"
#include "template/progress/logger.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Talvo::PrototypeTemplate {

namespace {

// Runs before the table is touched, so a refused value never reaches it. The key is checked ahead
// of the value because the later messages quote it.
void CheckStorable(const std::string& key, const pulley::StoreValue& data) {
    // The value is a reference and so has an address even when it holds null; mapping that case to
    // nullptr makes it raise the same error as a null object.
    Kit::BaseKit::Utils::Precondition::CheckNotNull(data.IsNull() ? nullptr : &data);
    if (!pulley::IsValidUtf8(key)) {
        throw std::invalid_argument("a save store key must be UTF-8 text");
    }
    if (data.Kind() == pulley::StoreValueKind::String &&
        !pulley::IsValidUtf8(data.As<std::string>())) {
        throw std::invalid_argument("the string for key \"" + key + "\" is not UTF-8 text");
    }
    // Only the two float kinds can hold NaN or infinity, so every other kind counts as finite.
    const bool finite =
        data.Kind() == pulley::StoreValueKind::Float32   ? std::isfinite(data.As<float>())
        : data.Kind() == pulley::StoreValueKind::Float64 ? std::isfinite(data.As<double>())
                                                         : true;
    if (!finite) {
        throw std::invalid_argument("the number for key \"" + key +
                                    "\" is not finite; a save file cannot hold it");
    }
}

} // namespace

// The settings are built on the first call, so a store can log from its constructor whatever the
// order of static initialisation.
const LoggerSettings& DataManagerImpl::LogSettings() {
    static const LoggerSettings settings("DataManager",
                                         LoggerSettings::ColorFromBytes(24, 230, 241, 255));
    return settings;
}

DataManagerImpl::DataManagerImpl(std::string fileName, pulley::PersistentDataFolder folder,
                                 SaveFailure onSaveFailure)
    : _fileName(std::move(fileName))
    , _folder(std::move(folder))
    , _onSaveFailure(onSaveFailure) {
    // The length 2 is given because the literal holds a NUL, at which a string_view made from the
    // bare literal would end, leaving only the slash to be searched for.
    if (_fileName.empty() ||
        _fileName.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        throw std::invalid_argument("a save store name must be a bare file name, got \"" +
                                    _fileName + "\"");
    }
    LoadData();
}

std::string DataManagerImpl::Path() const {
    return _folder.FilePath(_fileName + std::string(Extension)).string();
}

std::string DataManagerImpl::CorruptPath() const {
    return Path() + ".corrupt";
}

void DataManagerImpl::LoadData() {
    std::string damage;
    try {
        std::optional<std::string> text = pulley::ReadTextFile(_folder.Files(), Path());
        // With no file, both the known bytes and the loaded text stay unset: the first save then
        // always writes, and damage reports owe no copy.
        if (!text) {
            return;
        }
        std::vector<std::string> repeatedKeys;
        _datas = pulley::ParseStoreJson(*text, &repeatedKeys);
        Logger::Log("File loaded at " + Path(), LogLevel::Verbose, LogSettings());
        _fileBytes = *text;
        // Has to be set before the repeated keys are reported, since a report makes its copy from
        // this text. The line above copies the text first because this one moves it away.
        _loadedText = std::move(text);
        for (const std::string& key : repeatedKeys) {
            ReportDamagedValue(key, "the key is given more than once");
        }
        return;
    } catch (const pulley::FileError& error) {
        damage = error.what();
    } catch (const pulley::StoreFormatError& error) {
        damage = error.what();
    }
    _datas.Clear();
    try {
        MoveDamagedFileAside();
        Logger::Log("Save file at " + Path() + " cannot be loaded (" + damage +
                        "); moved aside to " + CorruptPath() + ", the store starts empty",
                    LogLevel::Error, LogSettings());
    } catch (const pulley::FileError& error) {
        // Remembered so that SaveData moves the file before it writes anything to this path.
        _damagedFileInPlace = true;
        Logger::Log("Save file at " + Path() + " cannot be loaded (" + damage +
                        ") nor moved aside (" + error.what() +
                        "); it is kept, the store starts empty and saving moves it first",
                    LogLevel::Error, LogSettings());
    }
}

void DataManagerImpl::MoveDamagedFileAside() {
    pulley::FileSystem& files = _folder.Files();
    try {
        files.Rename(Path(), CorruptPath());
    } catch (const pulley::FileError& error) {
        if (error.IsNotFound()) {
            return; // gone meanwhile: nothing left to protect
        }
        throw;
    }
    try {
        files.SyncDirectory(_folder.Path());
    } catch (const pulley::FileError&) {
        // The move is done; if a crash undid it, the next start would find the file again.
    }
}

pulley::SubscriptionId DataManagerImpl::SubscribeOnDataSet(DataManagerSet handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onDataSet.Subscribe(std::move(handler));
}

bool DataManagerImpl::UnsubscribeOnDataSet(pulley::SubscriptionId id) {
    return _onDataSet.Unsubscribe(id);
}

// A key whose value is null is in the table but reads as absent here; RemoveData can still remove
// it.
bool DataManagerImpl::HasData(const std::string& key) const {
    const pulley::StoreValue* value = _datas.Find(key);
    return value != nullptr && !value->IsNull();
}

pulley::StoreValue DataManagerImpl::GetData(const std::string& key) const {
    if (!HasData(key)) {
        throw DataManagerError("The " + _fileName +
                               "DataManager does not contains this key. Use HasData() method "
                               "before calling GetData()");
    }
    // Find cannot return null here, since HasData has just found the key.
    return *_datas.Find(key);
}

void DataManagerImpl::SetData(const std::string& key, pulley::StoreValue data) {
    CheckStorable(key, data);
    // The value is copied into the table, not moved, because the handlers receive it next.
    _datas.Set(key, data);
    _onDataSet.Invoke(key, data);
}

void DataManagerImpl::RemoveData(const std::string& key) {
    if (!_datas.Remove(key)) {
        throw DataManagerError("The " + _fileName + "DataManager does not contains this key");
    }
}

void DataManagerImpl::SaveData() {
    const std::string text = pulley::WriteStoreJson(_datas);
    try {
        // A failed move throws into the handler below before the flag is cleared, so the next save
        // starts with the move again.
        if (_damagedFileInPlace) {
            MoveDamagedFileAside(); // throws while it still cannot be moved: never overwrite it
            _damagedFileInPlace = false;
            Logger::Log("Damaged save file at " + Path() + " moved aside to " + CorruptPath(),
                        LogLevel::Error, LogSettings());
        }
        // Held back by nothing: the damaged value itself is of no use to the game.
        KeepCopyOfLoadedFile();
        // Unset bytes compare unequal to any text, so a save after a failed write, a deletion or a
        // start without a file always writes.
        if (_fileBytes != text) {
            WriteFile(text);
        }
    } catch (const pulley::FileError& error) {
        if (_onSaveFailure == SaveFailure::Throw) {
            throw;
        }
        // Three failing saves in a row log one warning; once a save gets through, the flag is
        // cleared and the next failure warns again.
        if (!_saveFailing) {
            _saveFailing = true;
            Logger::Log("Save file at " + Path() + " cannot be written (" + error.what() +
                            "); its values are kept in memory for this run and every later "
                            "save tries again",
                        LogLevel::Warning, LogSettings());
        }
        return;
    }
    _saveFailing = false;
    Logger::Log("File saved at " + Path(), LogLevel::Verbose, LogSettings());
}

void DataManagerImpl::WriteFile(const std::string& text) {
    // Unknown until the write is through: a failure may leave the old text or the new one.
    _fileBytes.reset();
    pulley::ReplaceFileInFolder(_folder.Files(), _folder.Path(), Path(), text,
                                pulley::OldVersion::Kept);
    // Reached only when the replacement did not throw, so the remembered bytes match the file.
    _fileBytes = text;
}

void DataManagerImpl::SetAsideDamagedValue(const std::string& key, const std::string& reason) {
    // Removal doubles as the test for presence: a second call for the same key finds nothing and
    // logs nothing. The file itself keeps the value until the next save.
    if (_datas.Remove(key)) {
        ReportDamagedValue(key, reason);
    }
}

void DataManagerImpl::ReportDamagedValue(const std::string& key, const std::string& reason) {
    std::string copy;
    if (_loadedText) {
        // One copy serves all damaged keys. If the first key's copy succeeds, a second key owes
        // nothing and the call below returns at once; if it failed, the copy is still owed and is
        // tried again.
        _copyOwed = !_copyKept;
        if (const std::optional<std::string> failure = KeepCopyOfLoadedFile()) {
            copy = "; a copy of the file cannot be kept at " + CorruptPath() + " (" + *failure +
                   "), each save tries again";
        } else {
            copy = "; a copy of the file is kept at " + CorruptPath();
        }
    }
    std::string quotedKey;
    pulley::AppendJsonString(quotedKey, key); // keys come from the file: escaped for the log
    const std::string what = "the value of key " + quotedKey + " cannot be used (" + reason + ")";
    Logger::Log("Save file at " + Path() + ": " + what +
                    "; the key reads as absent, so it starts from its default" + copy,
                LogLevel::Warning, LogSettings());
}

std::optional<std::string> DataManagerImpl::KeepCopyOfLoadedFile() {
    if (!_copyOwed) {
        return std::nullopt;
    }
    try {
        // Written from the remembered text, not from the file, which a save may have replaced
        // since. The text is present whenever a copy is owed, because only ReportDamagedValue sets
        // that flag, and only with a loaded text.
        pulley::ReplaceFileAtomically(_folder.Files(), CorruptPath(), *_loadedText);
    } catch (const pulley::FileError& error) {
        return std::string(error.what());
    }
    _copyOwed = false;
    _copyKept = true;
    return std::nullopt;
}

void DataManagerImpl::DeleteSave() {
    if (pulley::FileExists(_folder.Files(), Path())) {
        // Without this, a save of an unchanged table after the deletion would match the remembered
        // bytes and write no file. It comes first so that a deletion that throws also leaves the
        // bytes unknown.
        _fileBytes.reset();
        // The old version a save keeps beside the file goes too (the file's folder sync covers
        // both): a deleted save leaves none of its values behind.
        _folder.Files().Remove(pulley::TemporaryPathFor(Path()));
        pulley::DeleteFileDurably(_folder.Files(), Path());
        // The unreadable file is gone, so the next save has nothing to move aside.
        _damagedFileInPlace = false;
        Logger::Log("File deleted at " + Path(), LogLevel::Verbose, LogSettings());
    } else {
        // A temporary left by a save cut short holds values too.
        _folder.Files().Remove(pulley::TemporaryPathFor(Path()));
        Logger::Log("No save file to delete", LogLevel::Verbose, LogSettings());
    }
}

} // namespace Talvo::PrototypeTemplate
