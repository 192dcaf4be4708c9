// Events as the game posts them, and a small collector database whose funnel is worked out by
// hand (FunnelFixture below), shared by the store, funnel and report tests.
#pragma once

#include "tools/analytics/event_store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skyqueue::analytics::testing {

/// One event as the game's event sender writes it: type, value, then the enrichment fields.
inline nlohmann::ordered_json GameEvent(const std::string& installation, const std::string& type,
                                        std::int64_t millis, const std::string& value) {
    return {{"event_type", type},
            {"value", value},
            {"installation_id", installation},
            {"local_ts_millis", millis},
            {"online", true},
            {"vendor_id", "android-vendor-id"},
            {"attribution_id", "attribution-" + installation},
            {"os_version", "30"}};
}

inline nlohmann::ordered_json AppStart(const std::string& player, std::int64_t millis) {
    return GameEvent(player, "application_start", millis,
                     R"({"app_key":"skyqueue","total_app_time":0.0,"total_played_time":0.0})");
}

inline nlohmann::ordered_json AdvertisingId(const std::string& player, std::int64_t millis) {
    return GameEvent(player, "advertising_id", millis, "00000000-0000-0000-0000-000000000000");
}

inline nlohmann::ordered_json StartLevel(const std::string& player, int level,
                                         std::int64_t millis) {
    return GameEvent(player, "start_level", millis,
                     R"({"app_key":"skyqueue","levelId":)" + std::to_string(level) +
                         R"(,"total_app_time":1.5,"total_played_time":1.5})");
}

inline nlohmann::ordered_json EndLevel(const std::string& player, int level, bool win,
                                       double levelSeconds, std::int64_t millis) {
    nlohmann::ordered_json payload = {
        {"app_key", "skyqueue"},   {"levelId", level},           {"win", win},
        {"total_app_time", 100.5}, {"total_played_time", 90.25}, {"level_time", levelSeconds}};
    return GameEvent(player, "end_level", millis, payload.dump());
}

/// The body of a batch: {"events":[...]}.
inline std::string Batch(const std::vector<nlohmann::ordered_json>& events) {
    nlohmann::ordered_json body = {{"events", nlohmann::ordered_json::array()}};
    for (const auto& event : events) {
        body["events"].push_back(event);
    }
    return body.dump();
}

inline CollectedRequest EventPost(std::string body) {
    CollectedRequest request;
    request.receivedAtSeconds = 1700000000.0;
    request.method = "POST";
    request.path = "/ev";
    request.headers = {{"Content-Type", "application/json"},
                       {"X-APP-ID", "com.talvo.skyqueue"},
                       {"X-Device-Type", "android"},
                       {"X-App-Version", "1.0.0"},
                       {"X-App-Key", "fixture-app-key-0123456789"},
                       {"User-Agent", "com.talvo.skyqueue-android-1.0.0"}};
    request.body = std::move(body);
    return request;
}

inline CollectedRequest Ping(const std::string& installation) {
    CollectedRequest request;
    request.receivedAtSeconds = 1700000000.0;
    request.method = "POST";
    request.path = "/ping";
    request.headers = {{"X-Installation-Id", installation},
                       {"X-Server-App-Key", "pilot_titles"},
                       {"X-Device-Type", "android"},
                       {"X-App-Version", "1.0.0"},
                       {"X-Sdk-Version", "pulley-1.00.00"}};
    return request;
}

/// Three players over three levels (levelId 0..2), as the game would have posted them:
///
///   a: one session; level 0 won (10 s); level 1 lost (20 s), then won (30 s); level 2 won
///      (40 s). Its last batch arrives twice (the game re-sent it after a time-out).
///   b: two sessions; level 0 lost (12 s) then won (14 s), the loss and its retry posted after
///      the win (kept offline, so behind the newer event in the batch); level 1 lost (25 s),
///      then started again and left unfinished.
///   c: one session; level 0 won (8 s); level 1 won (22 s); level 2 lost twice (50 s, 60 s).
///   Pings: a 3, b 2, c 1. One malformed /ev body (answered 400) stands beside them.
///
/// By hand, per level (players, starts, wins, losses, retries per player, first-attempt win
/// rate, median and 90th percentile level time, drop-off):
///   level 0: 3, 4, 3, 1, 1/3, 2/3, 11 (8 10 12 14), 13.4, 0
///   level 1: 3, 5, 2, 2, 2/3, 1/3, 23.5 (20 22 25 30), 28.5, 1 (b)
///   level 2: 2, 3, 1, 2, 1/2, 1/2, 50 (40 50 60), 58, 2 (a, c)
/// and 3 players, 4 sessions, 6 pings.
inline void WriteFunnelFixture(const std::filesystem::path& file) {
    EventStore store(file);
    const std::int64_t a = 1'700'000'000'000;
    const std::int64_t b = 1'700'000'500'000;
    const std::int64_t c = 1'700'001'000'000;
    store.Keep(EventPost(
        Batch({AppStart("a", a), AdvertisingId("a", a + 1), StartLevel("a", 0, a + 100)})));
    store.Keep(Ping("a"));
    store.Keep(EventPost(
        Batch({EndLevel("a", 0, true, 10.0, a + 10'100), StartLevel("a", 1, a + 12'000)})));
    const std::string last =
        Batch({EndLevel("a", 1, false, 20.0, a + 32'000), StartLevel("a", 1, a + 34'000),
               EndLevel("a", 1, true, 30.0, a + 64'000), StartLevel("a", 2, a + 66'000),
               EndLevel("a", 2, true, 40.0, a + 106'000)});
    store.Keep(EventPost(last));
    store.Keep(Ping("a"));
    store.Keep(EventPost(last));
    store.Keep(Ping("a"));

    store.Keep(EventPost(Batch({AppStart("b", b), StartLevel("b", 0, b + 100)})));
    store.Keep(Ping("b"));
    store.Keep(EventPost(
        Batch({EndLevel("b", 0, true, 14.0, b + 30'000), EndLevel("b", 0, false, 12.0, b + 12'100),
               StartLevel("b", 0, b + 14'000)})));
    store.Keep(EventPost(
        Batch({AppStart("b", b + 600'000), StartLevel("b", 1, b + 600'100),
               EndLevel("b", 1, false, 25.0, b + 625'100), StartLevel("b", 1, b + 627'000)})));
    store.Keep(Ping("b"));

    store.Keep(EventPost(Batch(
        {AppStart("c", c), StartLevel("c", 0, c + 100), EndLevel("c", 0, true, 8.0, c + 8'100),
         StartLevel("c", 1, c + 10'000), EndLevel("c", 1, true, 22.0, c + 32'000),
         StartLevel("c", 2, c + 34'000), EndLevel("c", 2, false, 50.0, c + 84'000),
         StartLevel("c", 2, c + 86'000), EndLevel("c", 2, false, 60.0, c + 146'000)})));
    store.Keep(Ping("c"));
    store.Keep(EventPost("{\"events\":[{\"event_type\":"));
}

} // namespace skyqueue::analytics::testing
