/*
 * Settles the installation's identifier once, while the object is built. The constructor hands the
 * folder and generator to GetOrGenerateInstallationId, which tries the stored file through
 * DecodeIdFile and otherwise makes and stores a new text. A local damage message carries the
 * outcome of the read: empty, it leads straight to generating; filled, it first sends the old file
 * aside.
 */
#include "base-kit/Devices/installation_id_provider.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/nrbf_format.h"
#include "engine/core/nrbf_graph.h"
#include "engine/core/nrbf_writer.h"
#include "engine/device/uuid.h"

#include <fmt/format.h>

#include <new>
#include <optional>

namespace Talvo::Kit::BaseKit {

std::string
InstallationIdProvider::InstallationIdFilePath(const pulley::PersistentDataFolder& folder) {
    return folder.FilePath(kFileName).string();
}

std::string InstallationIdProvider::NewRandomId() {
    return pulley::Uuid::NewRandom().ToString();
}

std::string InstallationIdProvider::DecodeIdFile(std::string_view bytes) {
    const std::string_view id = pulley::DecodeNrbfStringRoot(bytes);
    // 256 bytes pass, 257 throw. Only reading enforces this, so a custom generator must keep
    // within it too: a longer text would be stored and then rejected at the next start.
    if (id.size() > kMaximumIdBytes) {
        throw pulley::NrbfFormatError(
            fmt::format("an installation id of {} bytes (at most {})", id.size(), kMaximumIdBytes));
    }
    return std::string(id);
}

// The comma expression checks the generator before any file is touched, so an empty one fails even
// when a stored identifier would have made it unnecessary.
InstallationIdProvider::InstallationIdProvider(pulley::PersistentDataFolder folder,
                                               IdGenerator newId)
    : _installationId(
          (Utils::Precondition::CheckNotNull(newId), GetOrGenerateInstallationId(folder, newId))) {}

std::string
InstallationIdProvider::GetOrGenerateInstallationId(const pulley::PersistentDataFolder& folder,
                                                    const IdGenerator& newId) {
    pulley::FileSystem& files = folder.Files();
    const std::string path = InstallationIdFilePath(folder);
    std::string damage;
    try {
        // A missing file yields no value and leaves `damage` empty, so a first launch skips the
        // move aside and goes on to generate.
        if (const std::optional<std::string> bytes = pulley::ReadTextFile(files, path)) {
            return DecodeIdFile(*bytes);
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so its handler has to come first to be
        // chosen.
        damage = "out of memory while reading it";
    } catch (const std::exception& error) { // a file error, or any failure to decode
        damage = error.what();
    }
    if (!damage.empty()) {
        // Kept aside, never overwritten: if the move fails the file stays for the next start.
        const std::string aside = path + ".corrupt";
        try {
            files.Rename(path, aside);
        } catch (const pulley::FileError& error) {
            pulley::Log::Warning("Installation id file at " + path + " cannot be decoded (" +
                                 damage + ") nor moved aside (" + error.what() +
                                 "); a new identifier is used for this run, the next start "
                                 "tries again");
            // Returning here skips the write below, which would replace the file still sitting at
            // `path`.
            return newId();
        }
        try {
            files.SyncDirectory(folder.Path());
        } catch (const pulley::FileError&) {
            // The move is done; a crash undoing it would only bring the damaged file back.
        }
        pulley::Log::Error("Installation id file at " + path + " cannot be decoded (" + damage +
                           "); moved aside to " + aside + ", a new identifier is made");
    }
    // Made outside the try block, so an exception from the generator reaches the caller, while a
    // file error while storing is only logged.
    std::string id = newId();
    try {
        pulley::EnsureFolder(files, folder.Path());
        pulley::ReplaceFileAtomically(files, path, pulley::EncodeNrbfStringRoot(id));
    } catch (const pulley::FileError& error) {
        pulley::Log::Warning("Installation id file at " + path + " cannot be written (" +
                             error.what() +
                             "); the new identifier is used for this run, the next start tries "
                             "again");
    }
    return id;
}

} // namespace Talvo::Kit::BaseKit
