// A journal of what a counter did, in order: its events and its store writes.
#pragma once

#include "template/progress/data_manager_impl.h"
#include "tests/template/progress/store_test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::testing {

struct Journal {
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

/// A progress store in a memory data folder whose writes go into the journal as "store KEY=V".
struct JournaledStore {
    explicit JournaledStore(Journal& journal, const std::string& name = "proto_demo_data")
        : store(std::make_unique<DataManagerImpl>(name, data.folder)) {
        store->SubscribeOnDataSet([&journal](const std::string& key, const pulley::StoreValue& v) {
            journal.Add("store " + key + "=" + std::to_string(pulley::ConvertToInt32(v)));
        });
    }
    MemoryDataFolder data;
    std::unique_ptr<DataManagerImpl> store;
};

} // namespace Talvo::PrototypeTemplate::testing
