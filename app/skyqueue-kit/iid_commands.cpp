#include "app/skyqueue-kit/iid_commands.h"

#include "app/skyqueue-kit/kit_error.h"
#include "app/skyqueue-kit/value_text.h"
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/files.h"
#include "engine/core/nrbf_format.h"

#include <optional>
#include <ostream>

namespace skyqueue::kit {

void IidShow(pulley::FileSystem& fileSystem, const std::filesystem::path& file, std::ostream& out) {
    std::optional<std::string> bytes;
    try {
        bytes = pulley::ReadTextFile(fileSystem, file);
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    }
    if (!bytes) {
        throw KitError("no installation id file at " + file.string());
    }
    try {
        out << PrintableText(Talvo::Kit::BaseKit::InstallationIdProvider::DecodeIdFile(*bytes))
            << "\n";
    } catch (const std::runtime_error& error) { // NrbfFormatError, NrbfTypeMismatchError
        throw KitError("damaged installation id file " + file.string() + ": " + error.what());
    }
}

void IidGet(pulley::FileSystem& fileSystem, const std::filesystem::path& dataDir,
            std::ostream& out) {
    // As the game does: a file that cannot be stored is warned about on the error stream, and
    // the identifier printed is the one this run would use.
    const Talvo::Kit::BaseKit::InstallationIdProvider provider(
        pulley::PersistentDataFolder(fileSystem, dataDir));
    out << PrintableText(provider.GetInstallationId()) << "\n";
}

} // namespace skyqueue::kit
