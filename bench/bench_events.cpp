// The event batch body and the event file for 300 events like the game's: our JSON writer beside
// nlohmann's dump of the same batch, encoding and decoding the event file in memory (and the
// decoder's record graph of it alone, the part of decoding that is not the events'), and the
// durable save (atomic replace with its syncs) on the real file system.
#include "engine/core/file_system.h"
#include "engine/core/nrbf_graph.h"
#include "engine/core/persistent_data_folder.h"
#include "event-kit/event.h"
#include "event-kit/event_file.h"
#include "event-kit/event_storage.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Talvo::Kit::EventKit::Event;
using Talvo::Kit::EventKit::EventFile;
using Talvo::Kit::EventKit::EventValue;

// Builds the same list for a given count on every call, so the benchmarks that use it work on
// equal data and their figures can be compared.
std::vector<Event> GameEvents(int count) {
    std::vector<Event> events;
    events.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The value is itself JSON text, and only levelId varies: event 7 carries "levelId":7.
        const std::string value =
            R"({"app_key":"skyqueue","levelId":)" + std::to_string(i) +
            R"(,"win":true,"total_app_time":1234.5677,"total_played_time":987.654297,)"
            R"("level_time":42.125})";
        // Even indices become end_level and odd ones start_level. Timestamps are one second apart,
        // so event 2 gets 1700000002123, and online is false for every third event, starting with
        // event 0.
        events.push_back(Event::Builder(i % 2 == 0 ? "end_level" : "start_level", value)
                             .Put("installation_id", "0f8fad5b-d9cb-469f-a165-70867728950e")
                             .Put("local_ts_millis", std::int64_t{1700000000123} + i * 1000)
                             .Put("online", i % 3 != 0)
                             .Put("vendor_id", "android-vendor-id")
                             .Put("attribution_id", "4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11")
                             .Put("os_version", "30")
                             .Build());
    }
    return events;
}

// ordered_json keeps insertion order, so each object lists its members in the order Fields()
// yields them rather than sorted by name.
nlohmann::ordered_json AsNlohmann(const std::vector<Event>& events) {
    nlohmann::ordered_json body;
    // The reference points into body, whose members sit in a vector; adding another key to body
    // while list is in use could move the array and leave the reference dangling.
    nlohmann::ordered_json& list = body["events"] = nlohmann::ordered_json::array();
    for (const Event& event : events) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [name, value] : event.Fields()) {
            // There is no default case, so a field of a kind not listed here would be left out of
            // the object.
            switch (value.GetKind()) {
            case EventValue::Kind::Null:
                object[name] = nullptr;
                break;
            case EventValue::Kind::String:
                object[name] = value.AsString();
                break;
            case EventValue::Kind::Integer:
                object[name] = value.AsInteger();
                break;
            case EventValue::Kind::Boolean:
                object[name] = value.AsBoolean();
                break;
            }
        }
        list.push_back(std::move(object));
    }
    return body;
}

void BM_BatchJson(benchmark::State& state) {
    const std::vector<Event> events = GameEvents(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string body = Event::ToJson(events);
        // Each pass encodes the same events, so the last size times the iteration count gives the
        // total bytes for the throughput figure.
        bytes = body.size();
        // Keeps the compiler from discarding a string that nothing else reads.
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BatchJson)->Arg(300);

void BM_BatchJsonNlohmann(benchmark::State& state) {
    // The tree is built once before the loop, so only dump() is timed, whereas BM_BatchJson starts
    // from the events themselves in every pass.
    const nlohmann::ordered_json body = AsNlohmann(GameEvents(static_cast<int>(state.range(0))));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = body.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BatchJsonNlohmann)->Arg(300);

void BM_EventFileWrite(benchmark::State& state) {
    const std::vector<Event> events = GameEvents(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = EventFile::Encode(events);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EventFileWrite)->Arg(300);

void BM_EventFileRead(benchmark::State& state) {
    // Encoding happens once, outside the timing; the loop measures decoding alone.
    const std::string file = EventFile::Encode(GameEvents(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The vector lives inside the loop body, so destroying the decoded events is part of the
        // measured time.
        std::vector<Event> events = EventFile::Decode(file);
        benchmark::DoNotOptimize(events.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_EventFileRead)->Arg(300);

void BM_EventFileGraph(benchmark::State& state) {
    const std::string file = EventFile::Encode(GameEvents(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const pulley::NrbfRecordGraph graph = pulley::DecodeNrbfRecords(file);
        benchmark::DoNotOptimize(graph.objects.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_EventFileGraph)->Arg(300);

void BM_EventFileSave(benchmark::State& state) {
    const std::vector<Event> events = GameEvents(static_cast<int>(state.range(0)));
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Talvo::Kit::EventKit::EventStorage storage(
        pulley::PersistentDataFolder(pulley::DefaultFileSystem(), folder));
    for (auto _ : state) {
        storage.SaveEvents(events);
    }
    std::filesystem::remove_all(folder);
}
// Reported in milliseconds, while the in-memory benchmarks above keep the library's default of
// nanoseconds.
BENCHMARK(BM_EventFileSave)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
