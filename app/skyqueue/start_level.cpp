/*
 * Changes one entry of the saved progress: opens the store, replaces the level number and saves. A
 * negative level is refused before the store is opened, so it leaves the folder untouched.
 */
#include "app/skyqueue/start_level.h"

#include "template/flow/demo_graph.h"
#include "template/progress/data_manager_impl.h"
#include "template/progress/level_impl.h"

#include <stdexcept>
#include <string>

namespace skyqueue {

void WriteSavedLevel(const pulley::PersistentDataFolder& folder, std::int32_t level) {
    using Talvo::PrototypeTemplate::Demo::DemoGraph;
    if (level < 0) {
        throw std::invalid_argument("a saved level number is 0 or more, not " +
                                    std::to_string(level));
    }
    // Thrown: the run asked for this level and must not start from another one.
    Talvo::PrototypeTemplate::DataManagerImpl store(
        std::string(DemoGraph::ProtoDataFileName), folder,
        Talvo::PrototypeTemplate::DataManagerImpl::SaveFailure::Throw);
    // Built just to supply its key, so that the key's spelling is not repeated here.
    const Talvo::PrototypeTemplate::LevelImpl counter{std::string(DemoGraph::LevelName)};
    store.SetData(counter.LevelKey(), pulley::StoreValue(level));
    store.SaveData();
}

} // namespace skyqueue
