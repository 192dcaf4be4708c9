// The level funnel over a collector database of 300,000 events: simulated players who play from
// level 1, win less often as the levels get harder and give up after three losses of a level in
// a row, their events stored through the collector's own store in batches of the game's shape.
#include "tools/analytics/collector_database.h"
#include "tools/analytics/event_store.h"
#include "tools/analytics/funnel.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace skyqueue::analytics;

constexpr std::size_t kEvents = 300'000;
constexpr std::size_t kEventsPerRequest = 100;
constexpr int kPingsPerPlayer = 12;

nlohmann::ordered_json Event(const std::string& player, const char* type, std::int64_t millis,
                             const nlohmann::ordered_json& payload) {
    return {{"event_type", type},
            {"value", payload.dump()},
            {"installation_id", player},
            {"local_ts_millis", millis},
            {"online", true},
            {"vendor_id", "android-vendor-id"},
            {"attribution_id", "4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11"},
            {"os_version", "30"}};
}

/// Builds the database once; it is removed when the program ends.
class FunnelDatabase {
public:
    FunnelDatabase()
        : _file(std::filesystem::temp_directory_path() /
                ("bench-funnel-" + std::to_string(::getpid()) + ".db")) {
        EventStore store(_file);
        std::mt19937 random(18);
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        nlohmann::ordered_json batch = nlohmann::ordered_json::array();
        const auto keep = [&](nlohmann::ordered_json event) {
            batch.push_back(std::move(event));
            ++_events;
            if (batch.size() == kEventsPerRequest || _events == kEvents) {
                CollectedRequest request;
                request.method = "POST";
                request.path = "/ev";
                request.body = nlohmann::ordered_json{{"events", batch}}.dump();
                store.Keep(request);
                batch = nlohmann::ordered_json::array();
            }
        };
        for (int p = 0; _events < kEvents; ++p) {
            const std::string player = "player-" + std::to_string(p);
            std::int64_t millis = 1'700'000'000'000 + p * 10'000'000LL;
            const double skill = std::clamp(0.7 + 0.2 * (chance(random) - 0.5), 0.0, 1.0);
            keep(Event(
                player, "application_start", millis,
                {{"app_key", "skyqueue"}, {"total_app_time", 0.0}, {"total_played_time", 0.0}}));
            int losses = 0;
            for (int level = 0; level < 30 && losses < 3 && _events < kEvents;) {
                millis += 2'000;
                keep(Event(player, "start_level", millis,
                           {{"app_key", "skyqueue"},
                            {"levelId", level},
                            {"total_app_time", 1.0},
                            {"total_played_time", 1.0}}));
                const bool win = chance(random) < skill - 0.015 * level;
                const double seconds = 15.0 + level + 20.0 * chance(random);
                millis += static_cast<std::int64_t>(seconds * 1000);
                if (_events == kEvents) {
                    break;
                }
                keep(Event(player, "end_level", millis,
                           {{"app_key", "skyqueue"},
                            {"levelId", level},
                            {"win", win},
                            {"total_app_time", 1.0},
                            {"total_played_time", 1.0},
                            {"level_time", seconds}}));
                losses = win ? 0 : losses + 1;
                level += win ? 1 : 0;
            }
            for (int ping = 0; ping < kPingsPerPlayer; ++ping) {
                _pings.push_back(player);
            }
        }
        // The pings in one go: the funnel only counts them.
        Database database = OpenCollectorDatabase(_file);
        Transaction transaction(database);
        Statement insert = database.Prepare(
            "INSERT INTO requests (received_at, method, path, status, installation_id, body) "
            "VALUES (0, 'POST', '/ping', 200, ?1, x'')");
        for (const std::string& player : _pings) {
            insert.Reset();
            insert.BindText(1, player);
            insert.Step();
        }
        insert.Reset();
        transaction.Commit();
    }
    ~FunnelDatabase() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(_file.string() + suffix);
        }
    }
    const std::filesystem::path& File() const { return _file; }
    std::size_t Events() const { return _events; }

private:
    std::filesystem::path _file;
    std::size_t _events = 0;
    std::vector<std::string> _pings;
};

void BM_FunnelQuery(benchmark::State& state) {
    static FunnelDatabase fixture;
    Database database = OpenCollectorDatabaseForReading(fixture.File());
    Funnel funnel;
    for (auto _ : state) {
        funnel = ReadFunnel(database);
        benchmark::DoNotOptimize(funnel);
    }
    state.counters["events"] = static_cast<double>(fixture.Events());
    state.counters["players"] = static_cast<double>(funnel.players);
    state.counters["levels"] = static_cast<double>(funnel.levels.size());
}
BENCHMARK(BM_FunnelQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
