// Every failure family of an API call, from the loopback server to the alert a screen shows;
// the reply readers; retries with back-off on a fake clock; the online status.
#include "core/api/api_call.h"
#include "core/api/api_client.h"
#include "core/api/api_reply.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/network/retry.h"
#include "core/network/status_alert_of_failure.h"
#include "loopback_server.h"
#include "test_support.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <thread>

using namespace core;
using namespace api_test;
using namespace std::chrono_literals;

namespace {

// Checks what the caller is left with when an API call goes wrong: call() asks for the online
// state, sends a request, reads the reply and yields either a value or a NetworkFailure, which is
// then turned into an alert. Later tests take the pieces alone: the mapping of exceptions, the
// reply readers, the retry loop and the connectivity service. Finished futures made by this helper
// stand in for the connectivity probe, so a test picks online or offline without a network.
// FakeClock does the same for retry delays, recording them instead of sleeping.
QFuture<bool> answer(bool online) {
    QPromise<bool> p;
    p.start();
    p.addResult(online);
    // A QPromise destroyed unfinished cancels its future, and a continuation waiting for the
    // answer would then not run.
    p.finish();
    return p.future();
}

// Offers one route for each way a reply can go wrong. Failures below HTTP, such as a refused
// connection or a failed TLS handshake, are produced by the origin given to call() instead.
class FailureFamilies : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/api/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"value":"v"})", "application/json");
        });
        s.Get("/api/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("{}", "application/json");
        });
        s.Get("/api/not-json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>oops</html>", "text/html");
        });
        s.Get("/api/wrong-type", [](const httplib::Request&, httplib::Response& res) {
            // The value is a number where the reader wants text. The token is there to show that
            // the error text built from this reply keeps it out of the log.
            res.set_content(R"({"success":true,"value":5,"token":"LEAK-ME-NOT"})", "application/json");
        });
        s.Get("/api/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
            // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain bracket and cannot
            // continue it. The JSON around it is well formed, so the encoding alone is at fault.
            res.set_content(std::string("{\"value\":\"\xC3\x28\"}"), "application/json");
        });
        s.Get("/api/slow", [](const httplib::Request&, httplib::Response& res) {
            // Sleeps well past the 200 ms transfer limit set in call(). The reply would be valid,
            // so the time-out is the one thing that can fail this request.
            std::this_thread::sleep_for(1500ms);
            res.set_content(R"({"success":true,"value":"late"})", "application/json");
        });
        server.start();
    }

    // The call pattern with a reader that needs a text "value".
    QFuture<QString> call(const QString& origin, const QString& path, bool online = true) {
        client.setTransferTimeout(200ms);
        // A new service for each call, because the online state differs between cases. It is held
        // in a member since runApiCall gets a bare pointer and the work goes on after call()
        // returns. The next call() destroys the old service, so wait for one call to end before
        // starting another.
        connectivity = std::make_unique<ConnectivityService>([online] { return answer(online); }, 0ms);
        // The lambdas may run after call() has returned, so they capture this pointer and the URL
        // by value and no local by reference.
        ApiClient* c = &client;
        const QUrl url(origin + path);
        return runApiCall<QString>(connectivity.get(), Logger::get("TestRepository"), {}, [c, url] {
            // An exception thrown inside the continuation is stored in the future that then()
            // returns, so a reader's complaint takes the same road as a failed transfer.
            return c->getJson(defaultRequestOptions(), url).then([](const ApiResponse& response) {
                const QJsonObject reply = readResponseObject(response);
                // A wrong type ends as "Invalid Response", whereas a body that readResponseObject
                // cannot parse ends as "Invalid Request". replyText supplies the reply for the
                // message with its secrets hidden.
                if (!reply.value("value").isString()) throw InvalidJsonException("Invalid data: " + replyText(reply));
                return reply.value("value").toString();
            });
        });
    }

    // Destruction runs from the bottom up: first the connectivity service, then the client, and
    // the server last.
    LoopbackServer server;
    ApiClient client{ApiEndpoints{QStringLiteral("http://127.0.0.1:1"), {}}};
    std::unique_ptr<ConnectivityService> connectivity;
};

TEST_F(FailureFamilies, EachFamilyMapsToItsTypeMessageAndAlert) {
    struct Case {
        const char* name;
        QString origin;
        QString path;
        bool online;
        NetworkExceptionType type;
        // The failure's own message, which reappears as the detail of the alert; the field named
        // alert holds the main text.
        QString message;
        // Filled for status 500 alone. A 404 or 401 becomes an unknown error and its code is not
        // carried over.
        std::optional<int> status;
        NetworkAlertType alertType;
        QString alert;
    };
    const QString up = server.origin();
    // The port was released a moment ago, so the connection is refused as long as no other program
    // takes it in between.
    const QString down = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
    // The TCP connection succeeds but the server speaks plain HTTP, so the TLS handshake fails.
    // That counts as an invalid response, not as an unreachable server.
    const QString tlsToPlain = QStringLiteral("https://127.0.0.1:%1").arg(server.port());
    const QString serverAccess = "This operation requires server access.";
    // A refused connection, a status 500 and a time-out share the offline-server type and the
    // alert text but keep three different messages. Likewise broken JSON and broken UTF-8 give the
    // same failure.
    const std::vector<Case> cases{
        {"offline client",
         up,
         "/api/ok",
         false,
         NetworkExceptionType::offlineClient,
         "Client Offline",
         {},
         NetworkAlertType::warning,
         "This operation requires internet access."},
        {"server down",
         down,
         "/api/ok",
         true,
         NetworkExceptionType::offlineServer,
         "Server Unreachable",
         {},
         NetworkAlertType::error,
         serverAccess},
        {"status 500", up, "/api/status/500", true, NetworkExceptionType::offlineServer, "Server is unreachable!", 500,
         NetworkAlertType::error, serverAccess},
        {"time-out",
         up,
         "/api/slow",
         true,
         NetworkExceptionType::offlineServer,
         "Server Offline",
         {},
         NetworkAlertType::error,
         serverAccess},
        {"status 404",
         up,
         "/api/status/404",
         true,
         NetworkExceptionType::unknown,
         "Unknown Error",
         {},
         NetworkAlertType::error,
         "An unknown error occurred."},
        {"status 401",
         up,
         "/api/status/401",
         true,
         NetworkExceptionType::unknown,
         "Unknown Error",
         {},
         NetworkAlertType::error,
         "An unknown error occurred."},
        {"not JSON",
         up,
         "/api/not-json",
         true,
         NetworkExceptionType::malformedRequest,
         "Invalid Request",
         {},
         NetworkAlertType::error,
         "Something went wrong with the request."},
        {"malformed UTF-8",
         up,
         "/api/bad-utf8",
         true,
         NetworkExceptionType::malformedRequest,
         "Invalid Request",
         {},
         NetworkAlertType::error,
         "Something went wrong with the request."},
        {"wrong type",
         up,
         "/api/wrong-type",
         true,
         NetworkExceptionType::malformedResponse,
         "Invalid Response",
         {},
         NetworkAlertType::error,
         "Something went wrong with the response."},
        {"TLS client error",
         tlsToPlain,
         "/api/ok",
         true,
         NetworkExceptionType::malformedResponse,
         "Invalid Response",
         {},
         NetworkAlertType::error,
         "Something went wrong with the response."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one server whose records pile up, so the offline check has to compare
        // with the count before the call.
        const size_t sentBefore = server.requests().size();
        // Created anew for each case, so the severe records counted below belong to this call.
        CapturedOutput out;
        const NetworkFailure f = failureOf(awaitFailure(call(c.origin, c.path, c.online)));
        EXPECT_EQ(f.type(), c.type);
        EXPECT_EQ(f.message(), c.message);
        EXPECT_EQ(f.statusCode(), c.status);
        const NetworkFailureAlert alert = networkFailureToAlert(f);
        EXPECT_EQ(alert.type, c.alertType);
        EXPECT_EQ(alert.message, c.alert);
        EXPECT_EQ(alert.detail, c.message);
        EXPECT_EQ(alert.closeType, NetworkAlertCloseType::disabled);
        if (!c.online) {
            EXPECT_EQ(server.requests().size(), sentBefore);  // nothing is sent while offline
        } else {
            // Two log entries would mean that the error was reported again on its way up; none
            // would mean that the cause was lost in the mapping.
            int severe = 0;
            for (const LogRecord& r : out.records())
                severe += r.loggerName == "TestRepository" && r.level == LogLevel::Severe;
            EXPECT_EQ(severe, 1);  // logged once, before the mapping
        }
        EXPECT_FALSE(out.everything().contains("LEAK-ME-NOT"));
    }
}

TEST_F(FailureFamilies, ASuccessfulCallGivesThePayload) {
    // The same call() with nothing wrong: it shows that the failures above come from the cases and
    // not from the fixture.
    EXPECT_EQ(awaitValue(call(server.origin(), "/api/ok")), "v");
}

TEST_F(FailureFamilies, AFormatErrorIsLoggedWithItsMessage) {
    CapturedOutput out;
    // The failure itself is covered above; here just the log record it leaves is of interest.
    awaitFailure(call(server.origin(), "/api/wrong-type"));
    std::vector<LogRecord> severe;
    for (const LogRecord& r : out.records())
        if (r.loggerName == "TestRepository" && r.level == LogLevel::Severe) severe.push_back(r);
    // Guards severe[0] below and repeats that one failure gives one record.
    ASSERT_EQ(severe.size(), 1u);
    EXPECT_TRUE(severe[0].message.startsWith("Invalid data: {")) << severe[0].message.toStdString();
    EXPECT_TRUE(severe[0].message.contains("value: 5"));
    EXPECT_FALSE(severe[0].stackTrace.isEmpty());
}

TEST(ToNetworkFailure, FollowsTheOrderOfTheFamilies) {
    // The auto parameter keeps the concrete type, which make_exception_ptr needs: it copies by
    // static type, so a base class parameter would slice the exception.
    auto map = [](auto e) { return toNetworkFailure(std::make_exception_ptr(e)); };
    EXPECT_EQ(map(SocketException("refused")), NetworkFailure::serverUnreachable());
    EXPECT_EQ(map(HttpClientException("tls")), NetworkFailure::invalidResponse());
    EXPECT_EQ(map(TimeoutException("late")), NetworkFailure::serverOffline());
    // Two kinds of bad reply part here: JSON of the wrong shape is an invalid response, while text
    // that cannot be decoded is an invalid request.
    EXPECT_EQ(map(InvalidJsonException("Invalid json: {}")), NetworkFailure::invalidResponse());
    EXPECT_EQ(map(FormatException("x")), NetworkFailure::invalidRequest());
    // A failure that is already a NetworkFailure passes through unchanged, so mapping twice does
    // no harm.
    EXPECT_EQ(map(NetworkFailure::serverError500()), NetworkFailure::serverError500());
    // From here on different causes share one result, down to an exception from outside the
    // project's own types.
    EXPECT_EQ(map(UnsuccessfulStatusException(403, {})), NetworkFailure::unknownError());
    EXPECT_EQ(map(TokenNotInitializedException()), NetworkFailure::unknownError());
    EXPECT_EQ(map(ApiMessageException("refused")), NetworkFailure::unknownError());
    EXPECT_EQ(map(std::runtime_error("other")), NetworkFailure::unknownError());
    EXPECT_EQ(TokenNotInitializedException().message(), "Token is not initialized.");
    EXPECT_EQ(InvalidTokenException().message(), "Token is invalid.");
}

// Wraps a body into a reply with status 200, so the readers can be tested without a server.
ApiResponse reply(const QByteArray& body) {
    ApiResponse r;
    r.statusCode = 200;
    r.body = body;
    return r;
}

TEST(ReplyReaders, CheckSuccessAndTypes) {
    EXPECT_TRUE(readSyncUploadResult(reply(R"({"success":true})")));
    EXPECT_FALSE(readSyncUploadResult(reply(R"({"success":false})")));
    // The text "true" is not taken for the boolean.
    EXPECT_THROW(readSyncUploadResult(reply(R"({"success":"true"})")), InvalidJsonException);
    try {
        readSyncUploadResult(reply(R"({"ok":1})"));
    } catch (const InvalidJsonException& e) {
        EXPECT_EQ(e.message(), "Invalid json: {ok: 1}");
    }

    // An empty optional means success and a text is the server's reason for refusing. A refusal
    // without a message is neither, so it throws, as shown below.
    EXPECT_EQ(readSuccessOrMessage(reply(R"({"success":true})")), std::nullopt);
    EXPECT_EQ(readSuccessOrMessage(reply(R"({"success":false,"message":"Data sync is not completed"})")),
              QString("Data sync is not completed"));
    try {
        readSuccessOrMessage(reply(R"({"success":false})"));
        ADD_FAILURE() << "no exception";
    } catch (const InvalidJsonException& e) {
        EXPECT_EQ(e.message(), "Invalid data: {success: false}");
    }
    // A decoded reply in an error message never shows a secret.
    try {
        readSuccessOrMessage(reply(R"({"success":"yes","token":"T0KEN"})"));
    } catch (const InvalidJsonException& e) {
        EXPECT_FALSE(e.message().contains("T0KEN"));
    }
    // Valid JSON, but an array where the reader needs an object.
    EXPECT_THROW(readSuccessOrMessage(reply("[1,2]")), FormatException);
    // The bytes 0xFF and 0xFE do not occur in UTF-8 at all.
    EXPECT_THROW(readResponseText(reply("\xff\xfe")), FormatException);
    EXPECT_EQ(readResponseText(reply("দোকান")), QString("দোকান"));
}

// ---- retries on a fake clock ----

struct FakeClock {
    // The delays asked for, in order. The number of entries equals the number of retries.
    std::vector<std::chrono::milliseconds> waits;
    // The wait function keeps a pointer to this clock, so the clock must outlive the retry run. A
    // jitter of 1.0 leaves the delays at their plain values.
    RetryPolicy policy(double jitter = 1.0) {
        RetryPolicy p;
        p.wait = [this](std::chrono::milliseconds d) {
            waits.push_back(d);
            // Hands back a future that is already finished, so the next attempt need not wait for
            // real time to pass.
            QPromise<void> done;
            done.start();
            done.finish();
            return done.future();
        };
        p.jitter = [jitter] { return jitter; };
        return p;
    }
};

TEST(RetryWithDefaults, AnActionThatAlwaysFailsRunsEightTimesAndThrowsTheLastError) {
    FakeClock clock;
    int attempts = 0;
    // The action throws directly instead of returning a failed future. Its return type is written
    // out because a body that just throws would be deduced as void. The number in the text tells
    // which attempt's error comes out at the end.
    QFuture<int> result = retryWithDefaults<int>(
        [&attempts]() -> QFuture<int> { throw SocketException(QString("attempt %1").arg(++attempts)); },
        clock.policy());
    const std::exception_ptr error = awaitFailure(result);
    EXPECT_EQ(attempts, 8);
    EXPECT_EQ(describeException(error).text, "attempt 8");
    using ms = std::chrono::milliseconds;
    // Seven waits for eight attempts, since none follows the last. Each doubles the one before,
    // from 400 ms up to 400 x 64 = 25600 ms, still below the cap.
    EXPECT_EQ(clock.waits, (std::vector<ms>{ms(400), ms(800), ms(1600), ms(3200), ms(6400), ms(12800), ms(25600)}));
}

TEST(RetryWithDefaults, StopsAtTheFirstSuccessAndRetriesFailedFuturesToo) {
    FakeClock clock;
    int attempts = 0;
    QFuture<QString> result = retryWithDefaults<QString>(
        [&attempts]() {
            QPromise<QString> p;
            p.start();
            // Attempts 1 and 2 fail through the future, not by a throw, and attempt 3 succeeds,
            // which makes two waits.
            if (++attempts < 3)
                p.setException(std::make_exception_ptr(NetworkFailure::clientOffline()));
            else
                p.addResult(QStringLiteral("done"));
            p.finish();
            return p.future();
        },
        clock.policy());
    EXPECT_EQ(awaitValue(result), "done");
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(clock.waits.size(), 2u);
}

TEST(RetryWithDefaults, ProgrammingErrorsFailAtOnce) {
    FakeClock clock;
    int attempts = 0;
    QFuture<int> result = retryWithDefaults<int>(
        [&attempts]() -> QFuture<int> {
            ++attempts;
            // A StateError is left out of the retries: one attempt, no wait, and the error goes
            // straight to the caller.
            throw StateError("broken");
        },
        clock.policy());
    EXPECT_TRUE(awaitFailure(result));
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(clock.waits.empty());
}

TEST(RetryDelay, IsVariedByAQuarterAndCappedAtThirtySeconds) {
    using ms = std::chrono::milliseconds;
    // The first delay is 400 ms, so the limits of the jitter give 400 x 0.75 = 300 and 400 x 1.25
    // = 500.
    EXPECT_EQ(retryDelay(1, 0.75), ms(300));
    EXPECT_EQ(retryDelay(1, 1.25), ms(500));
    // 25600 x 1.25 would be 32000 ms, so the cap applies after the jitter. The eighth delay
    // exceeds it even without jitter: 400 x 128 = 51200 ms.
    EXPECT_EQ(retryDelay(7, 1.25), ms(30000));
    EXPECT_EQ(retryDelay(8, 1.0), ms(30000));
    // The jitter is random, so many draws are checked against both limits; one draw could miss a
    // range that is too wide.
    for (int i = 0; i < 200; ++i) {
        const double j = randomRetryJitter();
        ASSERT_GE(j, 0.75);
        ASSERT_LE(j, 1.25);
    }
}

TEST(RetryWithDefaults, WaitsOnTheEventLoopByDefault) {
    // Keeps the real wait function and fixes just the jitter, so this test spends 400 x 0.75 ms of
    // real time and covers what FakeClock replaces.
    RetryPolicy quick = defaultRetryPolicy();
    quick.jitter = [] { return 0.75; };  // 300 ms, then done
    int attempts = 0;
    QFuture<int> result = retryWithDefaults<int>(
        [&attempts]() -> QFuture<int> {
            QPromise<int> p;
            p.start();
            if (++attempts == 1)
                p.setException(std::make_exception_ptr(TimeoutException("late")));
            else
                p.addResult(7);
            p.finish();
            return p.future();
        },
        quick);
    EXPECT_EQ(awaitValue(result), 7);
    EXPECT_EQ(attempts, 2);
}

// ---- online status ----

TEST(ConnectivityService, ProbesTheConfiguredHostAndNeverBlocks) {
    LoopbackServer server;
    server.start();
    // The server has no routes, so being reachable is enough to count as online; no successful
    // reply is needed.
    ConnectivityService reachable(ApiEndpoints{server.origin(), {}});
    EXPECT_TRUE(awaitValue(reachable.checkInternet()));
    ConnectivityService unreachable(ApiEndpoints{QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort()), {}});
    EXPECT_FALSE(awaitValue(unreachable.checkInternet()));

    QObject context;
    // Optional, so that "no answer yet" can be told from the answer "offline".
    std::optional<bool> delivered;
    reachable.checkInternet(&context, [&](bool online) { delivered = online; });
    EXPECT_FALSE(delivered.has_value());  // the answer arrives later, on the event loop
    EXPECT_TRUE(testing_support::waitUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(*delivered);
}

TEST(ConnectivityService, LogsItsCreation) {
    // Must come before the service, whose constructor writes the record.
    CapturedOutput out;
    ConnectivityService service([] { return answer(true); }, 0ms);
    bool logged = false;
    for (const LogRecord& r : out.records())
        logged |= r.loggerName == "ConnectivityService" && r.message == "Instance is initialized.";
    EXPECT_TRUE(logged);
}

TEST(WatchOnlineStatus, ReportsTheCurrentStateOnceThenOnlyChanges) {
    // Runs of equal answers should collapse: three times true, twice false, then true gives the
    // reports true, false, true.
    std::vector<bool> script{true, true, true, false, false, true};
    size_t next = 0;
    // Once the script is used up the last answer repeats, so an extra probe brings no change. The
    // script is captured by reference, which lets the end of the test add another answer.
    ConnectivityService service([&] { return answer(next < script.size() ? script[next++] : script.back()); }, 0ms);
    std::vector<bool> seen;
    auto watch = service.watchOnlineStatus([&](bool online) { seen.push_back(online); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.empty(); }));
    while (next < script.size()) {
        const size_t before = next;
        service.pollNow();
        // Waits until the probe has taken its answer before polling again, so that each poll uses
        // an entry of its own.
        ASSERT_TRUE(testing_support::waitUntil([&] { return next > before; }));
        // The index moves when the probe is called, which can be before the watcher hears of it;
        // this gives queued deliveries a turn.
        QCoreApplication::processEvents();
    }
    // The condition cannot become true, so this runs out its limit of 50 and gives a surplus
    // report time to show up.
    testing_support::waitUntil([] { return false; }, 50);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    // A late subscriber starts from the last known state; an ended watch hears nothing more.
    std::vector<bool> late;
    // The handle must be kept, since letting go of it ends the watch, as the reset of the first
    // one below shows.
    auto second = service.watchOnlineStatus([&](bool online) { late.push_back(online); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !late.empty(); }));
    watch.reset();
    // All six answers are used by now, so the next probe reads this one. It differs from the last
    // known state and must reach the second watcher alone: late grows to two entries while seen
    // stays at three.
    script.push_back(false);
    service.pollNow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return late.size() == 2; }));
    EXPECT_EQ(late, (std::vector<bool>{true, false}));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

}  // namespace

namespace {

TEST(NetworkFailureStatusAlert, CarriesTypeMessageAndDetailIntoTheKitsAlert) {
    // The kit has its own alert types, so the conversion must carry over each field: the kind, the
    // closing behaviour, the text for the user, and the failure's message as the detail.
    const uikit::StatusAlert offline = networkFailureStatusAlert(NetworkFailure::clientOffline());
    EXPECT_EQ(offline.type, uikit::StatusAlertType::warning);
    EXPECT_EQ(offline.closeType, uikit::AlertCloseType::disabled);
    EXPECT_EQ(offline.message, "This operation requires internet access.");
    EXPECT_EQ(offline.detail, QString("Client Offline"));
    EXPECT_FALSE(offline.isEmpty());
    // A second failure of another kind, so a conversion that returned a fixed warning would not
    // pass.
    const uikit::StatusAlert server = networkFailureStatusAlert(NetworkFailure::serverError500());
    EXPECT_EQ(server.type, uikit::StatusAlertType::error);
    EXPECT_EQ(server.message, "This operation requires server access.");
}

}  // namespace
