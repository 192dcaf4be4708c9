/*
 * Sends requests from a NetServer to HTTP and TLS servers on loopback and checks what each request
 * reports afterwards: status, error text, body and whether anything reached the other side. Most
 * tests share a fixture in which Send hands the request over and stepping frames carries it to its
 * end. Requests the net server refuses, for their URL or because the network is off, are already
 * done when Send returns. The last tests cover the observers told about sends and a routine that
 * waits for a request to complete.
 */
#include "engine/net/net_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stepper.h"
#include "tests/support/test_certificate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pulley {
namespace {

using testing::CannedResponse;
using ::testing::ElementsAre;
using testing::LoopbackHttpServer;
using ::testing::Pair;
using testing::RecordedRequest;

// Members are initialised in declaration order: the world must come first, because both the
// stepper and the net server are built from it.
struct NetFixture : ::testing::Test {
    World world;
    testing::Stepper step{world, 0.02};
    // Each frame may wait up to 20 ms of wall time for socket activity, as fixed stepping does.
    NetServer& net = world.EmplaceServer<NetServer>(world, NetSettings{0.02, true, 5.0});

    /// Steps frames until the request is done (at most ~10 s of wall time).
    void RunUntilDone(const HttpRequest& request) {
        // The frame limit makes a stuck request fail the test instead of hanging the run.
        for (int i = 0; i < 500 && !request.IsDone(); ++i) {
            step.Frame();
        }
        // A fatal assertion in a helper leaves only the helper, so the calling test still goes on
        // to its own expectations.
        ASSERT_TRUE(request.IsDone()) << "the request did not finish";
    }
};

using NetServerTest = NetFixture;

TEST_F(NetServerTest, PostsTheBodyWithExactlyTheHeadersGivenInOrder) {
    // A request is built, handed to the server, and finishes in a later frame's network phase;
    // the response is buffered in full.
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "{\"ok\":true}"); });
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("X-APP-ID", "com.example.game");
    request->SetRequestHeader("User-Agent", "com.example.game-android-1.0");
    // The accented letter is written as its two UTF-8 bytes. The escaped quote ends the second
    // escape; a hex digit placed straight after it would be read as part of the byte.
    request->SetBody("{\"name\":\"caf\xc3\xa9\"}");
    net.Send(request);
    EXPECT_TRUE(request->IsSent());
    EXPECT_FALSE(request->IsDone()) << "nothing completes inside Send";
    RunUntilDone(*request);

    EXPECT_FALSE(request->HasNetworkError());
    EXPECT_FALSE(request->HasHttpError());
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->ResponseText(), "{\"ok\":true}");
    EXPECT_EQ(request->ErrorText(), "");
    // Fatal because the next line indexes the first recorded request.
    ASSERT_EQ(server.RequestCount(), 1u);
    const RecordedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/ev");
    EXPECT_EQ(got.body, "{\"name\":\"caf\xc3\xa9\"}");
    // Host and Content-Length are not set by the test, so they are left out. What remains must
    // match exactly and in order, so any other header added on the way fails the test.
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& header : got.headers) {
        if (header.first != "Host" && header.first != "Content-Length") {
            ours.push_back(header);
        }
    }
    EXPECT_THAT(ours, ElementsAre(Pair("Content-Type", "application/json"),
                                  Pair("X-APP-ID", "com.example.game"),
                                  Pair("User-Agent", "com.example.game-android-1.0")));
    // Counted out: the brace is 1, "name" with its quotes 6, the colon 1, the quoted value 2 + 3 +
    // 2 = 7 and the closing brace 1, which makes 16. Counting characters instead of bytes would
    // give 15.
    EXPECT_EQ(got.Header("Content-Length"), "16") << "UTF-8 bytes: \"caf\" + 2-byte e-acute";
}

TEST_F(NetServerTest, AStatusOutside2xxIsAnHttpErrorWithTheStatusLine) {
    struct Case {
        int status;
        const char* reason;
        bool httpError;
    };
    // 299 is the last status that counts as success. 304 and 399 show that redirects and other 3xx
    // replies are errors too, not only 400 and above.
    for (const Case& c : {Case{404, "Not Found", true}, Case{503, "Service Unavailable", true},
                          Case{399, "Odd", true}, Case{304, "Not Modified", true},
                          Case{204, "No Content", false}, Case{299, "Odd", false}}) {
        // The handler refers to c, which is sound because this server is destroyed at the end of
        // the pass, before c names the next case.
        LoopbackHttpServer server([&](const RecordedRequest&) {
            return CannedResponse::With(c.status, c.reason, "body");
        });
        auto request = std::make_shared<HttpRequest>("POST", server.Url("/ping"));
        net.Send(request);
        RunUntilDone(*request);
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_EQ(request->HasHttpError(), c.httpError) << c.status;
        EXPECT_FALSE(request->HasNetworkError());
        // An error carries the whole status line, for example "HTTP/1.1 404 Not Found"; a success
        // leaves the text empty.
        EXPECT_EQ(request->ErrorText(),
                  c.httpError ? "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason : "");
    }
}

TEST_F(NetServerTest, ARedirectIsNotFollowed) {
    // The 302 names a path the server would accept; the request stops at the 302 all the same.
    LoopbackHttpServer server([](const RecordedRequest& got) {
        if (got.target == "/moved") {
            return CannedResponse::With(200, "OK", "taken");
        }
        CannedResponse response = CannedResponse::With(302, "Found");
        response.headers.emplace_back("Location", "/moved");
        return response;
    });
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    request->SetBody("{}");
    net.Send(request);
    RunUntilDone(*request);
    EXPECT_EQ(request->StatusCode(), 302);
    EXPECT_TRUE(request->HasHttpError());
    EXPECT_EQ(request->ErrorText(), "HTTP/1.1 302 Found");
    // A follow-up request would go out after the first one finished, so a few more frames are
    // stepped before the count is read.
    step.Frames(5);
    EXPECT_EQ(server.RequestCount(), 1u) << "nothing was sent to /moved";
}

TEST_F(NetServerTest, AResponseBodyIsCappedAtOneMebibyte) {
    // 1 << 20 is 1048576 bytes, the same number the error text below names. A body of exactly this
    // size must pass.
    const std::string atTheLimit(std::size_t{1} << 20, 'b');
    LoopbackHttpServer server([&](const RecordedRequest& got) {
        if (got.target == "/endless") {
            CannedResponse response = CannedResponse::With(200, "OK");
            // A body without an end can't finish normally, so the expected error has to come from
            // the size check while data is still arriving.
            response.endlessBody = true;
            return response;
        }
        return CannedResponse::With(200, "OK", atTheLimit);
    });
    auto full = std::make_shared<HttpRequest>("POST", server.Url("/full"));
    net.Send(full);
    RunUntilDone(*full);
    EXPECT_FALSE(full->HasNetworkError()) << full->ErrorText();
    EXPECT_EQ(full->ResponseText().size(), atTheLimit.size()) << "exactly the limit is taken";

    auto endless = std::make_shared<HttpRequest>("POST", server.Url("/endless"));
    net.Send(endless);
    RunUntilDone(*endless);
    EXPECT_TRUE(endless->HasNetworkError());
    EXPECT_FALSE(endless->HasHttpError());
    // The server did answer 200, but once the body is cut off the request reports no status, as
    // with any other network error here.
    EXPECT_EQ(endless->StatusCode(), 0);
    EXPECT_EQ(endless->ErrorText(), "Response body longer than 1048576 bytes");
    EXPECT_TRUE(endless->ResponseText().empty()) << "the part that came is not kept";
    EXPECT_EQ(net.InFlightCount(), 0u);
}

TEST_F(NetServerTest, NoResponseIsANetworkError) {
    // The inner scope takes a port from a live server and then destroys it, leaving a port number
    // this test no longer listens on.
    int closedPort;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    // The first URL has no server behind it; this one has a server that takes the request and
    // gives no response. Both must end in the same state.
    LoopbackHttpServer dropping([](const RecordedRequest&) {
        CannedResponse r;
        r.drop = true;
        return r;
    });
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(closedPort) + "/ev", dropping.Url("/ev")}) {
        auto request = std::make_shared<HttpRequest>("POST", url);
        net.Send(request);
        RunUntilDone(*request);
        EXPECT_TRUE(request->HasNetworkError()) << url;
        EXPECT_FALSE(request->HasHttpError()) << url;
        EXPECT_EQ(request->StatusCode(), 0) << url;
        EXPECT_FALSE(request->ErrorText().empty()) << url;
    }
}

TEST_F(NetServerTest, AbortingInFlightFinishesWithANetworkError) {
    LoopbackHttpServer server([](const RecordedRequest&) {
        CannedResponse r;
        r.hang = true;
        return r;
    });
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    net.Send(request);
    // Waits until the server has recorded the request, so that Abort meets one that has really
    // gone out and is still unanswered.
    for (int i = 0; i < 500 && server.RequestCount() == 0; ++i) {
        step.Frame();
    }
    ASSERT_EQ(server.RequestCount(), 1u);
    // Abort takes effect at once: the checks below hold before another frame is stepped.
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasNetworkError());
    EXPECT_EQ(request->ErrorText(), "Request aborted");
    EXPECT_EQ(net.InFlightCount(), 0u);
    // Later network phases must not finish the request a second time or replace its error text.
    step.Frames(3);
    EXPECT_EQ(request->ErrorText(), "Request aborted");
}

TEST_F(NetServerTest, PlainHttpIsAllowedOnlyToLoopbackHosts) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"https://events.example.com/ev", true}, Case{"http://127.0.0.1:8750/ev", true},
          Case{"http://127.1.2.3/ev", true}, Case{"http://localhost:1/ping", true},
          Case{"http://[::1]:80/", true}, Case{"http://events.example.com/ev", false},
          Case{"http://128.0.0.1/ev", false}, Case{"ftp://127.0.0.1/x", false},
          Case{"not a url", false}}) {
        EXPECT_EQ(NetServer::IsAllowedUrl(c.url), c.allowed) << c.url;
    }
    auto request = std::make_shared<HttpRequest>("POST", "http://events.example.com/ev");
    net.Send(request);
    EXPECT_TRUE(request->IsDone()) << "refused at once, nothing sent";
    EXPECT_TRUE(request->HasNetworkError());
    EXPECT_EQ(request->ErrorText(), "Insecure connection not allowed");
}

/// A real TLS server on an ephemeral loopback port, answering every POST with 200 "ok".
class LoopbackTlsServer {
public:
    // The order matters. A bad certificate throws before the thread exists, since destroying a
    // joinable std::thread ends the program. The handler is set and the port bound before
    // listening starts, and the wait lets a client connect as soon as the constructor returns.
    explicit LoopbackTlsServer(const testing::TestCertificate& certificate)
        : _server(certificate.certificate.c_str(), certificate.key.c_str()) {
        if (!_server.is_valid()) {
            throw std::runtime_error("the TLS server could not load its certificate");
        }
        _server.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
            ++_requests;
            response.set_content("ok", "text/plain");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // stop makes the listening call return; joining first would wait forever.
    ~LoopbackTlsServer() {
        _server.stop();
        _thread.join();
    }
    // The handler and the thread both hold this object's address, so it must stay where it was
    // built.
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    int Port() const { return _port; }
    int RequestCount() const { return _requests.load(); }

private:
    httplib::SSLServer _server;
    // Raised on the server's threads and read from the test's, hence atomic.
    std::atomic<int> _requests{0};
    int _port = 0;
    std::thread _thread;
};

TEST(NetServerTls, HttpsVerifiesTheServer) {
    // A server whose certificate the client does not trust is refused before anything is sent;
    // one it trusts is accepted, unless the certificate names another host.
    testing::ScratchFolder scratch;
    // The certificate names the address the client connects to. The one below names only
    // example.com, which never matches 127.0.0.1.
    const testing::TestCertificate loopback =
        testing::MakeSelfSignedCertificate(scratch.Path(), "loopback", "IP:127.0.0.1");
    const testing::TestCertificate elsewhere =
        testing::MakeSelfSignedCertificate(scratch.Path(), "elsewhere", "DNS:example.com");
    struct Case {
        const char* what;
        const testing::TestCertificate& serverCertificate;
        /// The client's trusted certificates; empty: the system's store.
        std::string trusted;
        bool accepted;
    };
    // In the last case the client trusts the certificate itself, so only the host name check can
    // refuse it.
    const std::vector<Case> cases = {
        {"a certificate nobody vouches for", loopback, "", false},
        {"a trusted certificate for the host", loopback, loopback.certificate.string(), true},
        {"a trusted certificate for another host", elsewhere, elsewhere.certificate.string(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackTlsServer server(c.serverCertificate);
        // The trusted file is part of the settings given at construction, so each case needs a
        // world and net server of its own.
        World world;
        testing::Stepper step(world, 0.02);
        NetSettings settings{0.02, true, 5.0};
        settings.trustedCertificatesFile = c.trusted;
        NetServer& net = world.EmplaceServer<NetServer>(world, settings);
        auto request = std::make_shared<HttpRequest>(
            "POST", "https://127.0.0.1:" + std::to_string(server.Port()) + "/ev");
        request->SetBody("{}");
        net.Send(request);
        for (int i = 0; i < 500 && !request->IsDone(); ++i) {
            step.Frame();
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->HasNetworkError(), !c.accepted) << request->ErrorText();
        EXPECT_EQ(request->StatusCode(), c.accepted ? 200 : 0);
        // A count of 0 shows that the refused request never reached the handler.
        EXPECT_EQ(server.RequestCount(), c.accepted ? 1 : 0);
    }
}

TEST_F(NetServerTest, WhileTheNetworkIsOffRequestsFailAtOnce) {
    LoopbackHttpServer server;
    // The URL is allowed and a server is listening, so only this switch can make the request fail.
    net.SetReachable(false);
    EXPECT_FALSE(net.IsReachable());
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    net.Send(request);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasNetworkError());
    // Shows that the request wasn't merely held back for a later frame.
    step.Frames(2);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(NetServerTest, ARequestIsSentOnce) {
    LoopbackHttpServer server;
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    net.Send(request);
    // The first send is still in flight here; it must survive the refused second one and finish
    // normally below.
    EXPECT_THROW(net.Send(request), std::logic_error);
    RunUntilDone(*request);
}

TEST_F(NetServerTest, SendObserversSeeEveryRequestOnceItHasGoneOutOrBeenRefused) {
    LoopbackHttpServer server;
    struct Seen {
        std::string url;
        bool done;
    };
    std::vector<Seen> seen;
    // Records the state at the moment of the call, because the first request is done by the end of
    // the test. The observer refers to a local vector while the net server belongs to the fixture,
    // so it has to be removed before the test returns.
    const int id = net.AddSendObserver([&](const HttpRequest& request) {
        seen.push_back({request.Url(), request.IsDone()});
    });

    auto sent = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    net.Send(sent);
    auto insecure = std::make_shared<HttpRequest>("POST", "http://example.com/ev");
    net.Send(insecure);
    EXPECT_THROW(net.Send(sent), std::logic_error);
    net.RemoveSendObserver(id);
    // Removing an id that isn't registered does nothing.
    net.RemoveSendObserver(id + 100);
    net.Send(std::make_shared<HttpRequest>("POST", server.Url("/ping")));

    ASSERT_EQ(seen.size(), 2u) << "a refused second send and sends after removal are not seen";
    EXPECT_EQ(seen[0].url, server.Url("/ev"));
    EXPECT_FALSE(seen[0].done) << "in flight";
    EXPECT_EQ(seen[1].url, "http://example.com/ev");
    EXPECT_TRUE(seen[1].done) << "refused at once";
    EXPECT_THROW(net.AddSendObserver({}), std::invalid_argument);
    RunUntilDone(*sent);
}

class Poster : public Behaviour {
public:
    std::vector<std::string> journal;
    // The pointer is taken by value so that the coroutine keeps its own share of the request while
    // it is suspended; a reference could outlive what it refers to.
    Routine Post(std::shared_ptr<HttpRequest> request) {
        GetWorld().GetServer<NetServer>().Send(request);
        journal.push_back("sent");
        co_await request->Completion();
        journal.push_back("done " + std::to_string(request->StatusCode()));
    }
};

TEST_F(NetServerTest, ARoutineCanWaitForARequest) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(201, "Created", ""); });
    Poster& poster = world.CreateObject("Poster").AddComponent<Poster>();
    auto request = std::make_shared<HttpRequest>("POST", server.Url("/ev"));
    poster.StartRoutine(poster.Post(request));
    // Starting the routine runs it up to its first wait, so "sent" is there before any frame is
    // stepped.
    EXPECT_THAT(poster.journal, ElementsAre("sent"));
    RunUntilDone(*request);
    // Stepping stops once the request is done; one more frame gives the waiting routine its turn
    // to resume.
    step.Frame();
    EXPECT_THAT(poster.journal, ElementsAre("sent", "done 201"));
}

} // namespace
} // namespace pulley
