/*
 * Construction does all the work: it reads and decodes the stored text, and when there is none, or
 * it is damaged, calls the generator and writes the result to disk. The helper is static and runs
 * from the initialiser list because the member it fills is const.
 */
#include "base-kit/Devices/installation_id_provider.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/nrbf_reader.h"
#include "engine/core/nrbf_writer.h"
#include "engine/device/uuid.h"

#include <optional>

namespace Talvo::Kit::BaseKit {

std::string
InstallationIdProvider::InstallationIdFilePath(const pulley::PersistentDataFolder& folder) {
    return folder.FilePath(kFileName).string();
}

std::string InstallationIdProvider::NewRandomId() {
    return pulley::Uuid::NewRandom().ToString();
}

// The comma operator checks `newId` before the helper runs. Otherwise an empty function would go
// unnoticed while a stored identifier is readable, and fail only when a new one is needed.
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
        // An empty result is not damage: `damage` stays empty, so the rename is skipped and a new
        // identifier is made.
        if (const std::optional<std::string> bytes = pulley::ReadTextFile(files, path)) {
            return pulley::DecodeNrbfStringRoot(*bytes);
        }
    } catch (const pulley::FileError& error) {
        damage = error.what();
    } catch (const pulley::NrbfFormatError& error) {
        damage = error.what();
    } catch (const pulley::NrbfTypeMismatchError& error) {
        damage = error.what();
    }
    if (!damage.empty()) {
        // Kept aside, never overwritten: if the move fails the error reaches the caller.
        const std::string aside = path + ".corrupt";
        files.Rename(path, aside);
        try {
            files.SyncDirectory(folder.Path());
        } catch (const pulley::FileError&) {
            // The move is done; a crash undoing it would only bring the damaged file back.
        }
        pulley::Log::Error("Installation id file at " + path + " cannot be decoded (" + damage +
                           "); moved aside to " + aside + ", a new identifier is made");
    }
    std::string id = newId();
    pulley::EnsureFolder(files, folder.Path());
    // Stored before it is returned, so a failed write throws instead of handing out an identifier
    // that the next launch could not find.
    pulley::ReplaceFileAtomically(files, path, pulley::EncodeNrbfStringRoot(id));
    return id;
}

} // namespace Talvo::Kit::BaseKit
