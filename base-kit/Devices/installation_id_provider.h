// InstallationIdProvider: the identifier of this installation, made on the first launch and read
// back on every later one from "<data folder>/game_event_iid.dat".
//
// The identifier is a random version 4 UUID in its usual text form (36 characters, lower-case).
// The file holds it as an MS-NRBF stream whose root object is the string: 60 bytes for a
// 36-character identifier. A stored text is returned exactly as read, UUID or not.
//
// A file that cannot be read or decoded does not stop the game: it is moved aside as
// "game_event_iid.dat.corrupt" (nothing is lost), an error is logged, and a new identifier is
// made and stored. New files are written atomically (temporary file, sync, rename).
#pragma once

#include "engine/core/persistent_data_folder.h"

#include <functional>
#include <string>
#include <string_view>

namespace Talvo::Kit::BaseKit {

class InstallationIdProvider {
public:
    static constexpr std::string_view kFileName = "game_event_iid.dat";
    /// Makes the text of a new identifier.
    using IdGenerator = std::function<std::string()>;

    /// The folder's path, "/" and "game_event_iid.dat".
    static std::string InstallationIdFilePath(const pulley::PersistentDataFolder& folder);
    /// A new random version 4 UUID as text (engine/device/uuid.h).
    static std::string NewRandomId();

    /// Reads the identifier, or makes and stores a new one (creating the data folder if needed).
    /// Throws pulley::FileError when a new identifier cannot be stored, or a damaged file cannot
    /// be moved aside; no identifier is returned then.
    explicit InstallationIdProvider(pulley::PersistentDataFolder folder,
                                    IdGenerator newId = NewRandomId);

    /// The identifier read or made by the constructor; never touches the file.
    const std::string& GetInstallationId() const { return _installationId; }

private:
    static std::string GetOrGenerateInstallationId(const pulley::PersistentDataFolder& folder,
                                                   const IdGenerator& newId);

    const std::string _installationId;
};

} // namespace Talvo::Kit::BaseKit
