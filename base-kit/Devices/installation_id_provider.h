// InstallationIdProvider: the identifier of this installation, made on the first launch and read
// back on every later one from "<data folder>/game_event_iid.dat".
//
// The identifier is a random version 4 UUID in its usual text form (36 characters, lower-case).
// The file holds it as an MS-NRBF stream whose root object is the string: 60 bytes for a
// 36-character identifier. A stored text is returned exactly as read, UUID or not, the empty
// text included, up to 256 bytes of UTF-8: every event carries the identifier, and a longer one
// would make the event file of 300 events too large to read back.
//
// Nothing about the file stops the game. A file that cannot be read or decoded (a stream of
// any other shape, bytes after its end, a longer or malformed text) is moved aside as
// "game_event_iid.dat.corrupt" (nothing is lost), an error is logged, and a new identifier is
// made and stored; new files are written atomically (temporary file, sync, rename). When the
// new identifier cannot be stored (a folder in the way, a full disk), or a damaged file cannot
// be moved aside (it is never written over), the identifier is used for this run all the same,
// one warning says so, and the next start tries again.
#pragma once

#include "engine/core/persistent_data_folder.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Talvo::Kit::BaseKit {

class InstallationIdProvider {
public:
    static constexpr std::string_view kFileName = "game_event_iid.dat";
    /// The longest identifier a file may hold, in bytes of UTF-8.
    static constexpr std::size_t kMaximumIdBytes = 256;
    /// Makes the text of a new identifier.
    using IdGenerator = std::function<std::string()>;

    /// The folder's path, "/" and "game_event_iid.dat".
    static std::string InstallationIdFilePath(const pulley::PersistentDataFolder& folder);
    /// A new random version 4 UUID as text (engine/device/uuid.h).
    static std::string NewRandomId();
    /// The identifier the bytes of an installation id file hold: a stream whose only object is
    /// its root, a string of at most kMaximumIdBytes (engine/core/nrbf_graph.h). Throws
    /// pulley::NrbfFormatError for any other stream, pulley::NrbfTypeMismatchError when the one
    /// object is not a string.
    static std::string DecodeIdFile(std::string_view bytes);

    /// Reads the identifier, or makes and stores a new one (creating the data folder if needed),
    /// as the header comment says. Never throws for the file's sake.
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
