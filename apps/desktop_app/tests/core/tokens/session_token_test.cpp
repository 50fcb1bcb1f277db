// Obtaining session tokens against a loopback stand-in of the auth API: reuse while valid,
// refresh when expired, business select, one refresh at a time, retries, refusals, and logs
// that never carry a token.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"
#include "loopback_server.h"
#include "test_support.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using namespace core;
using namespace api_test;
using namespace std::chrono_literals;

namespace {

// Stands in for the current time throughout. Expiries are written as offsets from it, so kNow + 60
// is a token with a minute left and kNow - 1 one that has just expired, whatever the real date is.
constexpr qint64 kNow = 1'700'000'000;

// Keeps values in a plain map that tests can fill and inspect directly, beneath the StorageClient
// that normally reads and writes it.
class MemoryStore : public PlatformStore {
public:
    std::optional<QString> read(const QString& key) override {
        // Each failing read uses up one count before it throws, so failReads = 2 means two
        // exceptions and then a normal answer. Writes and removes are not affected.
        if (failReads > 0) {
            --failReads;
            throw StorageClientException(QStringLiteral("The store did not answer."));
        }
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void write(const QString& key, const QString& value) override { values[key] = value; }
    void remove(const QString& key) override { values.erase(key); }
    std::map<QString, QString> values;
    int failReads = 0;
};

// JWT segments are base64url without the trailing "=" signs, so both options are needed for the
// token to be readable.
std::string jwtSegment(const std::string& json) {
    return QByteArray::fromStdString(json)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// The third part is fixed text and not a computed signature, which gives expectNoSecretIn a known
// word to look for. The tag goes into the payload too, so two tokens with the same exp and sub
// still differ. sub and tag are pasted in unescaped and must not contain quotes.
std::string makeJwt(qint64 exp, const std::string& sub = "user-1", const std::string& tag = "") {
    return jwtSegment(R"({"alg":"HS256","typ":"JWT"})") + "." +
           jwtSegment(R"({"sub":")" + sub + R"(","exp":)" + std::to_string(exp) + R"(,"tag":")" + tag + R"("})") +
           ".SIGNATURE" + tag;
}

// A test picks one of these before it makes its request; the handler in SetUp looks at the choice
// anew for each request.
enum class Reply { ok, refuse, noAudience, fail500Twice };

// Runs a real repository, client and storage against a local HTTP server, with the clock, the
// connectivity probe and the retry delays replaced, so that results depend on neither the date nor
// the network outside.
class SessionTokens : public ::testing::Test {
protected:
    // The order matters: the routes are registered before the server starts, the client needs the
    // origin of the started server, and the repository is built last from the client, storage and
    // connectivity objects.
    void SetUp() override {
        auto answer = [this](const httplib::Request&, httplib::Response& res) {
            // Counts requests to both routes, including those that are refused or fail. The number
            // in an issued token is therefore the number of the request: after two 500 replies the
            // third request receives ISSUED-REFRESH-3.
            const int n = ++issued;
            if (reply == Reply::fail500Twice && n <= 2) {
                res.status = 500;
                return;
            }
            // No error status is set here, so the refusal travels in an ordinary successful HTTP
            // reply and can only be recognised from "success":false in the body.
            if (reply == Reply::refuse) {
                res.set_content(R"({"success":false,"message":"Refresh token revoked"})", "application/json");
                return;
            }
            const std::string access = makeJwt(kNow + 3600, "user-1", "ISSUED" + std::to_string(n));
            // The object is left open here so that the audience can still be added; the closing
            // brace comes with set_content.
            std::string body = R"({"success":true,"token":")" + access + R"(","refresh_token":"ISSUED-REFRESH-)" +
                               std::to_string(n) + "\"";
            if (reply != Reply::noAudience) body += R"(,"audience":"brivano-sync")";
            res.set_content(body + "}", "application/json");
        };
        server.server().Post("/api/Auth/refresh-token2", answer);
        server.server().Post("/api/Auth/business/select2", answer);
        server.start();

        // The fixture keeps its own pointer to the store so that a test can check what really
        // reached it, without going through the StorageClient.
        store = std::make_shared<MemoryStore>();
        storage = std::make_unique<StorageClient>(store, QStringLiteral("DATABASE-KEY"), QStringLiteral("install-1"),
                                                  QMap<QString, std::shared_ptr<StorageCacheEntry>>{});
        client = std::make_unique<ApiClient>(ApiEndpoints{server.origin(), server.origin()});
        connectivity = std::make_unique<ConnectivityService>(
            [this] {
                // Counting the probes lets a test tell a request that was stopped for being
                // offline from one that never got as far as asking. The future is already finished
                // when it is returned, so no event has to arrive first.
                ++probes;
                QPromise<bool> p;
                p.start();
                p.addResult(online.load());
                p.finish();
                return p.future();
            },
            0ms);
        repository = std::make_unique<SessionTokenRepository>(*client, *storage, *connectivity);
        // Without this the expiries would be compared with the real time, and a token ending at
        // kNow + 60 would count as long expired.
        repository->setClock([] { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); });
        RetryPolicy instant;
        // Returns a finished future in place of a timer, so retries follow each other without
        // delay. The number of attempts is left at the policy's default, which the offline test
        // relies on.
        instant.wait = [](std::chrono::milliseconds) {
            QPromise<void> p;
            p.start();
            p.finish();
            return p.future();
        };
        // A constant factor removes the randomness from the computed delays.
        instant.jitter = [] { return 1.0; };
        repository->setRetryPolicy(instant);
    }

    // Writes straight to storage, past the repository, as if an earlier run had left the record
    // there. The token is remembered so that expectNoSecretIn can search the output for it.
    void keep(const TokenRecord& record) {
        writeTokenRecord(*storage, record);
        seenTokens << record.token;
    }

    // The STORED marks tell this record apart from the ISSUED ones the server hands out, so a test
    // can see which of the two was sent or returned.
    TokenRecord boundRecord(qint64 exp, const QString& businessId) {
        return TokenRecord{QString::fromStdString(makeJwt(exp, "user-1", "STORED")),
                           RefreshTokenRecord{"STORED-REFRESH", "brivano-sync", businessId}};
    }

    size_t refreshCalls() const { return server.requestCount("/api/Auth/refresh-token2"); }
    size_t selectCalls() const { return server.requestCount("/api/Auth/business/select2"); }

    // The api_test:: qualifier is required, because this member hides the free function of the
    // same name.
    NetworkFailure failureOf(QFuture<TokenRecord> future) { return api_test::failureOf(awaitFailure(future)); }

    // No token, refresh token, database key or stored value in anything printed or logged.
    void expectNoSecretIn(const CapturedOutput& out) {
        const QString all = out.everything();
        for (const char* secret : {"STORED-REFRESH", "ISSUED-REFRESH", "SIGNATURE", "DATABASE-KEY"})
            EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
        // Looks for the payload, the middle part of the token: the header is the same in all
        // tokens from makeJwt and the signature is covered by the word SIGNATURE above. A token
        // without dots has an empty middle part, which any text contains, so tests that keep such
        // a token must not call this. Issued tokens are only searched for if the test adds them to
        // seenTokens.
        for (const QString& token : seenTokens) EXPECT_FALSE(all.contains(token.section('.', 1, 1)));
    }

    // Filters by logger as well as level, so severe records from other parts of the program do not
    // disturb the counts.
    static std::vector<LogRecord> severeOf(const CapturedOutput& out) {
        std::vector<LogRecord> found;
        for (const LogRecord& r : out.records())
            if (r.loggerName == SessionTokenRepository::kLoggerName && r.level == LogLevel::Severe) found.push_back(r);
        return found;
    }

    // Members are destroyed in reverse order, so the repository goes before the objects it was
    // built from, and the server outlives the client that talks to it. Keep new members in an
    // order that preserves this.
    LoopbackServer server;
    // Atomic, like issued, because the handler runs on the HTTP server's threads while the test
    // sets the value on its own.
    std::atomic<Reply> reply{Reply::ok};
    std::atomic<int> issued{0};
    std::atomic<bool> online{true};
    int probes = 0;
    std::shared_ptr<MemoryStore> store;
    std::unique_ptr<StorageClient> storage;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<ConnectivityService> connectivity;
    std::unique_ptr<SessionTokenRepository> repository;
    QStringList seenTokens;
};

TEST_F(SessionTokens, AValidTokenForTheSameBusinessIsReusedWithoutARequest) {
    const TokenRecord stored = boundRecord(kNow + 60, "b1");
    keep(stored);
    const TokenRecord got =
        awaitValue(repository->obtainSessionToken("b1", true, "user-1", {.useCachedIfValid = true}));
    EXPECT_EQ(got, stored);
    EXPECT_EQ(refreshCalls(), 0u);
    // A reused token does not even cost a connectivity check.
    EXPECT_EQ(probes, 0);
}

TEST_F(SessionTokens, AnExpiredTokenIsRefreshedStoredAndReturned) {
    keep(boundRecord(kNow - 1, "b1"));
    CapturedOutput out;
    const TokenRecord got =
        awaitValue(repository->obtainSessionToken("b1", true, "user-1", {.useCachedIfValid = true}));
    seenTokens << got.token;
    ASSERT_EQ(refreshCalls(), 1u);
    // Requests are recorded in order of arrival, so the last one is the refresh that was just
    // counted.
    const SeenRequest sent = server.requests().back();
    EXPECT_EQ(sent.body, R"({"refresh_token":"STORED-REFRESH"})");
    // The refresh token in the body is the only credential; the expired access token is not sent
    // along.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    // Rebuilds the payload segment that makeJwt produces for request 1. The comparison is on
    // encoded text, so the keys must stay in the same order as in makeJwt.
    EXPECT_TRUE(got.token.contains(
        jwtSegment(R"({"sub":"user-1","exp":)" + std::to_string(kNow + 3600) + R"(,"tag":"ISSUED1"})").c_str()));
    // The reply carries no business id, so "b1" comes from the call's own argument and is attached
    // to the new refresh token on the client side.
    EXPECT_EQ(got.refreshTokenRecord, (RefreshTokenRecord{"ISSUED-REFRESH-1", "brivano-sync", "b1"}));
    EXPECT_EQ(readStoredTokenRecord(*storage), got);
    // Reads the JSON from the platform store itself, which proves that the new record was written
    // through and does not just sit in a cache of the StorageClient.
    const QJsonObject kept = QJsonDocument::fromJson(store->values.at("tokenRecord").toUtf8()).object();
    EXPECT_EQ(tokenRecordFromJson(kept), got);
    expectNoSecretIn(out);
}

TEST_F(SessionTokens, ARecordForAnotherBusinessIsNeverReused) {
    // The token has ten minutes left, so the other business id, b2 instead of b1, is the only
    // thing that can force the refresh.
    keep(boundRecord(kNow + 600, "b2"));
    const TokenRecord got =
        awaitValue(repository->obtainSessionToken("b1", true, "user-1", {.useCachedIfValid = true}));
    EXPECT_EQ(refreshCalls(), 1u);
    EXPECT_EQ(got.refreshTokenRecord->businessId, "b1");
}

TEST_F(SessionTokens, BusinessSelectSendsTheBearerAndTheBodyInItsKeyOrder) {
    // There is no refresh token in this record. With false as its second argument,
    // obtainSessionToken takes the business select route, which needs only the access token as
    // bearer.
    const TokenRecord accessOnly{QString::fromStdString(makeJwt(kNow + 600, "user-1", "OTP")), std::nullopt};
    keep(accessOnly);
    CapturedOutput out;
    const TokenRecord got = awaitValue(repository->obtainSessionToken("b9", false, "user-1"));
    seenTokens << got.token;
    ASSERT_EQ(selectCalls(), 1u);
    const SeenRequest sent = server.requests().back();
    // Compared as text, so the key order counts. A QJsonObject would sort the keys and put
    // businessId first. The device id is the install id given to the StorageClient in SetUp.
    EXPECT_EQ(sent.body, R"({"userId":"user-1","businessId":"b9","deviceId":"install-1"})");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + accessOnly.token.toStdString());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(got.refreshTokenRecord, (RefreshTokenRecord{"ISSUED-REFRESH-1", "brivano-sync", "b9"}));
    expectNoSecretIn(out);
}

TEST_F(SessionTokens, TwoConcurrentSerialisedRequestsRefreshOnce) {
    keep(boundRecord(kNow - 1, "b1"));
    // The second request waits for the first and then tests the stored record again. That record
    // now runs until kNow + 3600, so it is reused and no second refresh goes out. Without
    // useCachedIfValid both would refresh, as the next test shows.
    const SessionTokenOptions syncSource{.useCachedIfValid = true, .withRetry = true, .serialise = true};
    QFuture<TokenRecord> first = repository->obtainSessionToken("b1", true, "user-1", syncSource);
    QFuture<TokenRecord> second = repository->obtainSessionToken("b1", true, "user-1", syncSource);
    const TokenRecord a = awaitValue(first);
    const TokenRecord b = awaitValue(second);
    EXPECT_EQ(refreshCalls(), 1u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.refreshTokenRecord->token, "ISSUED-REFRESH-1");
}

// Two refreshes asked for at once (a reconnect and the engine's first token at start-up): the second
// waits for the first and sends the refresh token the first one stored, never the used one again.
TEST_F(SessionTokens, RefreshesAskedForAtOnceGoOneAtATime) {
    keep(boundRecord(kNow - 1, "b1"));
    QFuture<TokenRecord> first = repository->obtainSessionToken("b1", true, "user-1");
    QFuture<TokenRecord> second = repository->obtainSessionToken("b1", true, "user-1");
    const TokenRecord a = awaitValue(first);
    const TokenRecord b = awaitValue(second);
    ASSERT_EQ(refreshCalls(), 2u);
    std::vector<std::string> sent;
    for (const SeenRequest& r : server.requests())
        if (r.path == "/api/Auth/refresh-token2") sent.push_back(r.body);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"refresh_token":"STORED-REFRESH"})",
                                               R"({"refresh_token":"ISSUED-REFRESH-1"})"}));
    EXPECT_EQ(a.refreshTokenRecord->token, "ISSUED-REFRESH-1");
    EXPECT_EQ(b.refreshTokenRecord->token, "ISSUED-REFRESH-2");
    EXPECT_EQ(readStoredTokenRecord(*storage), b);
}

// The services closed while a refresh is in flight and a second waits behind it (the window closed
// and opened again in one process): both fail once the reply arrives, nothing calls into the
// closed repository and the late reply is not stored.
TEST_F(SessionTokens, RequestsInFlightWhenTheRepositoryClosesFailWithoutIt) {
    const TokenRecord stored = boundRecord(kNow - 1, "b1");
    keep(stored);
    QFuture<TokenRecord> first = repository->obtainSessionToken("b1", true, "user-1");
    QFuture<TokenRecord> second = repository->obtainSessionToken("b1", true, "user-1", {.withRetry = true});
    // Closed before either future is awaited. The futures stay usable without the repository and
    // must still finish, or the waits below would not end.
    repository.reset();
    EXPECT_EQ(failureOf(first), NetworkFailure::unknownError());
    EXPECT_EQ(failureOf(second), NetworkFailure::unknownError());
    // Only the first request reached the server. The second was still queued, and its withRetry
    // does not bring about another attempt once the repository is gone.
    EXPECT_EQ(refreshCalls(), 1u);
    EXPECT_EQ(readStoredTokenRecord(*storage), stored);
}

TEST_F(SessionTokens, ARefusedRefreshFailsCleanlyAndKeepsTheStoredRecord) {
    const TokenRecord stored = boundRecord(kNow - 1, "b1");
    keep(stored);
    reply = Reply::refuse;
    CapturedOutput out;
    const NetworkFailure f =
        failureOf(repository->obtainSessionToken("b1", true, "user-1", {.useCachedIfValid = true}));
    // The server's wording does not reach the caller: the failure is the general one, and so is
    // the alert text made from it.
    EXPECT_EQ(f, NetworkFailure::unknownError());
    EXPECT_EQ(networkFailureToAlert(f).message, "An unknown error occurred.");
    // A refusal must not cost the user the stored record, so the old one stays in place, refresh
    // token included.
    EXPECT_EQ(readStoredTokenRecord(*storage), stored);
    const auto logged = severeOf(out);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].error.contains("Refresh token revoked"));  // the server's message only in the log
    expectNoSecretIn(out);
}

TEST_F(SessionTokens, AReplyWithoutAudienceIsAMalformedResponse) {
    keep(boundRecord(kNow - 1, "b1"));
    reply = Reply::noAudience;
    CapturedOutput out;
    const NetworkFailure f = failureOf(repository->obtainSessionToken("b1", true, "user-1"));
    EXPECT_EQ(f, NetworkFailure::invalidResponse());
    const auto logged = severeOf(out);
    ASSERT_EQ(logged.size(), 1u);
    // The log shows the shape of the reply with harmless values such as success, while the tokens
    // in it are withheld. The issued access token never reaches this test, so SIGNATURE and
    // ISSUED-REFRESH are the words that would give it away.
    EXPECT_TRUE(logged[0].message.startsWith("Invalid data: {")) << logged[0].message.toStdString();
    EXPECT_TRUE(logged[0].message.contains("success: true"));
    expectNoSecretIn(out);
}

TEST_F(SessionTokens, ARefreshWithoutARefreshRecordSendsNothing) {
    // The access token is still valid, but without useCachedIfValid a refresh is asked for
    // regardless, and there is no refresh token to send. The call fails before any request is
    // made.
    keep(TokenRecord{QString::fromStdString(makeJwt(kNow + 60)), std::nullopt});
    EXPECT_EQ(failureOf(repository->obtainSessionToken("b1", true, "user-1")), NetworkFailure::unknownError());
    EXPECT_EQ(refreshCalls(), 0u);
    // Nothing stored at all: the same failure.
    storage->storageDelete("tokenRecord");
    // Business select takes its bearer from the stored record, so with nothing stored it has to
    // stop before the request too.
    EXPECT_EQ(failureOf(repository->obtainSessionToken("b1", false, "user-1")), NetworkFailure::unknownError());
    EXPECT_EQ(selectCalls(), 0u);
}

TEST_F(SessionTokens, OfflineFailsAsClientOfflineAfterTheRetries) {
    keep(boundRecord(kNow - 1, "b1"));
    online = false;
    EXPECT_EQ(failureOf(repository->obtainSessionToken("b1", true, "user-1")), NetworkFailure::clientOffline());
    // One attempt makes one probe, and being offline ends the attempt before anything is sent.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(failureOf(repository->obtainSessionToken("b1", true, "user-1", {.withRetry = true})),
              NetworkFailure::clientOffline());
    // With retries the default policy makes eight attempts, each with a fresh probe: 1 from the
    // call above plus 8 gives 9.
    EXPECT_EQ(probes, 1 + 8);
    EXPECT_EQ(refreshCalls(), 0u);
}

TEST_F(SessionTokens, RetriesGetPastPassingServerErrors) {
    keep(boundRecord(kNow - 1, "b1"));
    reply = Reply::fail500Twice;
    const TokenRecord got = awaitValue(repository->obtainSessionToken("b1", true, "user-1", {.withRetry = true}));
    // Requests 1 and 2 got a 500 and request 3 succeeded, hence the number 3 in the refresh token
    // below.
    EXPECT_EQ(refreshCalls(), 3u);
    EXPECT_EQ(got.refreshTokenRecord->token, "ISSUED-REFRESH-3");
    // Without retries the first 500 is the answer.
    reply = Reply::fail500Twice;
    // The handler fails only the requests numbered 1 and 2. Without this reset the next request
    // would be number 4 and would succeed.
    issued = 0;
    EXPECT_EQ(failureOf(repository->obtainSessionToken("b1", true, "user-1")), NetworkFailure::serverError500());
}

TEST_F(SessionTokens, AStoredTokenThatIsNotAJwtFailsTheCacheTestUnmapped) {
    keep(TokenRecord{"not-a-jwt", RefreshTokenRecord{"STORED-REFRESH", "a", "b1"}});
    // Uses awaitFailure and not failureOf, because the exception comes out as it was thrown,
    // without being turned into a NetworkFailure. It arises while the cached token is tested,
    // before any request.
    const std::exception_ptr error =
        awaitFailure(repository->obtainSessionToken("b1", true, "user-1", {.useCachedIfValid = true}));
    EXPECT_THROW(std::rethrow_exception(error), InvalidTokenException);
    EXPECT_EQ(refreshCalls(), 0u);
}

TEST_F(SessionTokens, ReadersAndTheWatchSeeEveryChange) {
    EXPECT_EQ(repository->readTokenRecordOrEmpty(), emptyTokenRecord);
    try {
        repository->requireTokenRecord();
        ADD_FAILURE() << "no error without a record";
    } catch (const TokenNotInitializedException& e) {
        EXPECT_EQ(e.message(), "Token is not initialized.");
    }
    EXPECT_THROW(requireDecodedToken(emptyTokenRecord), TokenNotInitializedException);

    std::vector<TokenRecord> seen;
    StorageSubscription watch = repository->watchTokenRecord([&](const TokenRecord& r) { seen.push_back(r); });
    // The watch reports the current state at once, here the empty record, before anything has
    // changed.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], emptyTokenRecord);
    const TokenRecord bound = boundRecord(kNow + 60, "b1");
    keep(bound);
    storage->storageDelete("tokenRecord");
    // One call on registering, one for the write and one for the delete. Both changes were made
    // directly on the storage, so the watch does not depend on the repository making them.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], bound);
    EXPECT_EQ(seen[2], emptyTokenRecord);
    EXPECT_THROW(repository->requireTokenRecord(), TokenNotInitializedException);
}

TEST_F(SessionTokens, AnUnreadableStoredRecordIsDiscardedWithAWarningThatShowsNothing) {
    CapturedOutput out;
    // A missing key is not the same as a null one: a null refreshTokenRecord is a readable
    // access-only record, whereas this one is refused.
    storage->storageWrite("tokenRecord", QJsonObject{{"token", "STORED-SECRET-VALUE"}});  // no "refreshTokenRecord"
    EXPECT_EQ(readStoredTokenRecord(*storage), std::nullopt);
    EXPECT_EQ(readTokenRecordOrEmpty(*storage), emptyTokenRecord);
    std::vector<TokenRecord> seen;
    StorageSubscription watch = repository->watchTokenRecord([&](const TokenRecord& r) { seen.push_back(r); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], emptyTokenRecord);
    int warnings = 0;
    for (const LogRecord& r : out.records())
        warnings += r.loggerName == "TokenRecord" && r.level == LogLevel::Warning &&
                    r.message == "Cached TokenRecord is unparseable - discarding.";
    // A lower bound, since each of the two direct reads warns and the watch may add warnings of
    // its own.
    EXPECT_GE(warnings, 2);
    EXPECT_FALSE(out.everything().contains("STORED-SECRET-VALUE"));
    EXPECT_TRUE(store->values.count("tokenRecord"));  // nothing is deleted
}

TEST(SessionRequests, PathsAndBodies) {
    // The two origins differ in their port, so the expected 5109 shows that the auth URLs are
    // built from the first one.
    ApiClient client(ApiEndpoints{"https://api.example.com:5109", "https://api.example.com:8080"});
    EXPECT_EQ(authApiBase(client.apiBase()), "https://api.example.com:5109/api/Auth");
    EXPECT_EQ(refreshTokenUrl(client).toString(), "https://api.example.com:5109/api/Auth/refresh-token2");
    EXPECT_EQ(businessSelectUrl(client).toString(), "https://api.example.com:5109/api/Auth/business/select2");
    // The quote inside the token must come out escaped, or the body would no longer be valid JSON.
    EXPECT_EQ(refreshTokenBody(RefreshTokenRecord{"r\"q", "a", "b"}), R"({"refresh_token":"r\"q"})");
    EXPECT_EQ(businessSelectBody("u\"1", "b", "d"), R"({"userId":"u\"1","businessId":"b","deviceId":"d"})");
}

// Only a missing, undecodable or expired token ends the session; a store that fails is asked
// again, and when it keeps failing the session is kept.
TEST(StoredSessionCheck, OnlyAMissingBadOrExpiredTokenEndsTheSessionAndAFailingStoreIsAskedAgain) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC);
    const QString valid = QString::fromStdString(makeJwt(kNow + 60));
    // The refresh record is an explicit null because the reader refuses a record that lacks the
    // key.
    const QString record = QStringLiteral(R"({"token":"%1","refreshTokenRecord":null})");
    struct Case {
        const char* name;
        std::optional<QString> stored;
        int failReads;
        StoredSession expected;
    };
    // Failing to read and reading something bad are kept apart: "42" is valid JSON but no record
    // and ends the session, while a store that keeps throwing gives storeFailed even though a
    // valid token lies in it. A token without exp does not expire.
    const Case cases[] = {
        {"nothing stored", std::nullopt, 0, StoredSession::expired},
        {"valid token", record.arg(valid), 0, StoredSession::valid},
        {"expired token", record.arg(QString::fromStdString(makeJwt(kNow - 1))), 0, StoredSession::expired},
        {"token without exp", record.arg(QString::fromStdString(jwtSegment(R"({"alg":"HS256"})") + "." +
                                                                 jwtSegment(R"({"sub":"u"})") + ".S")),
         0, StoredSession::valid},
        {"not a JWT", record.arg(QStringLiteral("abc")), 0, StoredSession::expired},
        {"not a record", QStringLiteral("42"), 0, StoredSession::expired},
        {"store fails twice, then answers", record.arg(valid), 2, StoredSession::valid},
        {"store keeps failing", record.arg(valid), 3, StoredSession::storeFailed},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<MemoryStore>();
        if (c.stored) store->values[storage_keys::kTokenRecord] = *c.stored;
        StorageClient storage(store, QStringLiteral("DATABASE-KEY"), QStringLiteral("install-1"),
                              QMap<QString, std::shared_ptr<StorageCacheEntry>>{});
        // Set only after the StorageClient exists, so that the count is there for the reads of
        // readStoredSession alone.
        store->failReads = c.failReads;
        // At most three attempts with no pause between them. Two failures leave one attempt that
        // answers; three use up the limit, although a fourth read would have found the valid
        // token.
        EXPECT_EQ(readStoredSession(storage, now, 3, 0ms), c.expected) << c.name;
        EXPECT_EQ(store->failReads, 0) << c.name << ": every failing read was retried up to the limit";
    }
}

}  // namespace
