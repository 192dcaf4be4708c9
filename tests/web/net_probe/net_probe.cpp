// The web build's NetServer (the browser's fetch) against a loopback server, in a real browser:
// tests/browser/fetch_transport.test.mjs serves this page beside the server's answers, loads it
// with ?server=ORIGIN and checks window.netProbeResults, one entry per case below. The page
// only reports what each request ended as; the test holds the expectations.
#include "engine/core/world.h"
#include "engine/net/http_request.h"
#include "engine/net/net_server.h"
#include "engine/platform/web/web_backend.h"
#include "tests/support/stepper.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using pulley::HttpRequest;

// The probe keeps its own share of the request after sending it, so the outcome can still be read
// once the request is over.
struct Case {
    std::string name;
    std::shared_ptr<HttpRequest> request;
    /// Aborted by the probe on this frame (0: never).
    int abortAtFrame = 0;
};

/// The response body cap the probe's server is given, small enough to pass quickly.
constexpr std::size_t kMaxResponseBytes = 64 * 1024;
// 1200 frames, which is 20 seconds of world time at the probe's step of 1/60.
constexpr int kMostFrames = 20 * 60;

// The order of the members matters: net refers to a server created inside world, and step is built
// on world too, so world must come first.
struct Probe {
    pulley::World world;
    pulley::NetServer& net;
    pulley::testing::Stepper step{world, 1.0 / 60.0};
    std::vector<Case> cases;
    int frame = 0;

    static pulley::NetSettings Settings() {
        pulley::NetSettings settings;
        settings.maxResponseBytes = kMaxResponseBytes;
        settings.connectTimeoutSeconds = 1.0;
        return settings;
    }
    Probe()
        : net(world.EmplaceServer<pulley::NetServer>(world, Settings())) {}

    // The request is sent before it is moved into the list; after the move the parameter is empty.
    void Add(std::string name, std::shared_ptr<HttpRequest> request, int abortAtFrame = 0) {
        net.Send(request);
        cases.push_back({std::move(name), std::move(request), abortAtFrame});
    }
    bool AllDone() const {
        for (const Case& c : cases) {
            if (!c.request->IsDone()) {
                return false;
            }
        }
        return true;
    }
    // The object is keyed by the case's name, so names must be unique: a second case with the same
    // name would replace the first.
    std::string Results() const {
        nlohmann::json results = nlohmann::json::object();
        for (const Case& c : cases) {
            const HttpRequest& r = *c.request;
            nlohmann::json headers = nlohmann::json::object();
            for (const auto& [name, value] : r.ResponseHeaders()) {
                headers[name] = value;
            }
            results[c.name] = {{"done", r.IsDone()},
                               {"networkError", r.HasNetworkError()},
                               {"httpError", r.HasHttpError()},
                               {"status", r.StatusCode()},
                               {"errorText", r.ErrorText()},
                               {"body", r.ResponseText()},
                               {"headers", headers}};
        }
        // The last argument escapes non-ASCII characters, since the text is pasted into a script.
        // The -1 keeps it on one line.
        return results.dump(-1, ' ', true);
    }
};

std::shared_ptr<HttpRequest> Get(const std::string& url) {
    return std::make_shared<HttpRequest>("GET", url);
}

} // namespace

int main() {
    // Shared with the frame callback, which holds its own reference, so the probe does not depend
    // on main's local variable to stay alive.
    auto probe = std::make_shared<Probe>();
    // Copied into a string at once: the returned pointer is good only until the next call of that
    // function.
    const std::string query = emscripten_run_script_string(
        "new URLSearchParams(window.location.search).get('server') || ''");
    const std::string& server = query;

    probe->Add("ok", Get(server + "/ok"));
    auto echo = std::make_shared<HttpRequest>("POST", server + "/echo");
    echo->SetRequestHeader("Content-Type", "application/json");
    echo->SetRequestHeader("X-Probe-Header", "sent");
    echo->SetBody(R"({"events":[]})");
    probe->Add("echo", echo);
    probe->Add("missing", Get(server + "/status/404"));
    probe->Add("refused", Get(server + "/status/503"));
    probe->Add("redirect", Get(server + "/redirect"));
    probe->Add("endless", Get(server + "/endless"));
    probe->Add("exact", Get(server + "/exact"));
    probe->Add("stall", Get(server + "/stall"));
    // The added query gives this request a URL other than the "stall" case's, though both ask for
    // the same path. It is aborted on frame 3.
    probe->Add("aborted", Get(server + "/stall?abort"), 3);
    probe->Add("insecure", Get("http://example.com/ok"));
    // Reachability is off only around this one Send and back on before the first frame, so the
    // cases sent earlier are stepped with the network reachable.
    probe->net.SetReachable(false);
    probe->Add("offline", Get(server + "/ok"));
    probe->net.SetReachable(true);

    pulley::RunOnAnimationFrames([probe] {
        // Counted up before the comparison, so the first frame is 1 and an abortAtFrame of 0 can
        // never match.
        ++probe->frame;
        for (Case& c : probe->cases) {
            if (c.abortAtFrame == probe->frame) {
                c.request->Abort();
            }
        }
        // Stepped after the aborts, so an abort is already in place when the world runs this
        // frame.
        probe->step.Frame();
        // True asks for another frame. At the limit the results go out even with requests still
        // open, and those show "done" as false.
        if (!probe->AllDone() && probe->frame < kMostFrames) {
            return true;
        }
        // Set once, at the very end, so a page that waits for the variable to appear sees complete
        // results.
        emscripten_run_script(("window.netProbeResults = " + probe->Results() + ";").c_str());
        return false;
    });
    return 0;
}
