/*
 * Stands in for an attribution service by recording each call and keeping a device identifier on
 * disk. The setters only store and record their arguments; StartSdk is the step that touches the
 * file, through LoadOrMakeDeviceId. The customer user id should be set before StartSdk, whose log
 * line reports it. GetAttributionId returns nothing until then.
 */
#include "event-kit/local_attribution_sdk.h"

#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/device/uuid.h"

#include <optional>

namespace Talvo::Kit::EventKit {

namespace {

// Accepts 36 characters with hyphens at 8, 13, 18 and 23 and lower-case hex digits elsewhere.
// Upper-case digits are refused, and so is a trailing newline, which makes the size 37. The
// version digit is not checked. A custom generator must produce this form too, or the next run
// discards the stored identifier as damaged.
bool IsUuidText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

// An empty newId, the default argument, is replaced here, so _newId can be called without a check.
LocalAttributionSdk::LocalAttributionSdk(pulley::PersistentDataFolder folder, IdGenerator newId)
    : _folder(std::move(folder))
    , _newId(newId ? std::move(newId)
                   : IdGenerator([] { return pulley::Uuid::NewRandom().ToString(); })) {}

void LocalAttributionSdk::SetIsDebug(bool debug) {
    _debug = debug;
    _calls.push_back(debug ? "SetIsDebug(true)" : "SetIsDebug(false)");
}

void LocalAttributionSdk::InitSdk(const std::string& developerKey,
                                  const std::string& applicationId) {
    _developerKey = developerKey;
    // The recorded call carries the key itself, the log line below only its length.
    _calls.push_back("InitSdk(" + developerKey + ", " + applicationId + ")");
    pulley::Log::Info("[Attribution] initialised with a developer key of " +
                      std::to_string(developerKey.size()) + " characters, application id '" +
                      applicationId + "'");
}

void LocalAttributionSdk::SetCustomerUserId(const std::string& customerUserId) {
    _customerUserId = customerUserId;
    _calls.push_back("SetCustomerUserId(" + customerUserId + ")");
}

void LocalAttributionSdk::StartSdk() {
    _calls.push_back("StartSdk()");
    // A repeated start in the same run keeps the identifier already held, which matters when it
    // could not be stored: reading again would make a different one.
    if (!_deviceId) {
        _deviceId = LoadOrMakeDeviceId();
    }
    _started = true;
    pulley::Log::Info("[Attribution] started, device " + *_deviceId + ", customer user " +
                      _customerUserId);
}

std::string LocalAttributionSdk::LoadOrMakeDeviceId() {
    pulley::FileSystem& files = _folder.Files();
    const std::filesystem::path path = _folder.FilePath(DeviceIdFileName);
    try {
        if (const std::optional<std::string> text = pulley::ReadTextFile(files, path)) {
            if (IsUuidText(*text)) {
                return *text;
            }
            pulley::Log::Warning("[Attribution] device id file " + path.string() +
                                 " is damaged; a new device id is made");
        }
    } catch (const pulley::FileError& error) {
        pulley::Log::Warning(std::string("[Attribution] ") + error.what() +
                             "; a new device id is made");
    }
    // Reached when the file is missing, damaged or unreadable. Only the last two have logged a
    // warning by now.
    std::string id = _newId();
    try {
        pulley::EnsureFolder(files, _folder.Path());
        // A failure to store is caught below and the new identifier is still returned, so StartSdk
        // has a value to log.
        pulley::ReplaceFileAtomically(files, path, id);
    } catch (const pulley::FileError& error) {
        pulley::Log::Warning(std::string("[Attribution] ") + error.what() +
                             "; the device id lasts for this run only");
    }
    return id;
}

} // namespace Talvo::Kit::EventKit
