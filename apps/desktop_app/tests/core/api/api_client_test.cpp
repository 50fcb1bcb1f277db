// The API client against a loopback server: headers, bodies, multipart uploads, interceptors,
// the status check, the request and response logs, and what they must never show.
#include "core/api/api_client.h"
#include "core/api/api_reply.h"
#include "core/foundation/secrets.h"
#include "core/foundation/service_slot.h"
#include "core/network/network_failure.h"
#include "loopback_server.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace core;
using namespace api_test;

namespace {

// Drives ApiClient against a loopback HTTP server and checks both ends: the requests the server
// recorded, and the replies, failures and log lines on the caller's side. A test layers its
// options with requestOptions, calls the client with a full URL, waits on the future through
// awaitValue or awaitFailure, then reads server.requests() or a CapturedOutput. Tests that read
// log lines create the capture before the call. The fixture gives each of its tests a fresh server
// and client; the plain tests after it check body masking, option merging, permitted origins and
// the single instance without that server.
class ApiClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        auto echo = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true})", "application/json");
        };
        s.Get("/api/echo", echo);
        s.Post("/api/echo", echo);
        s.Put("/api/echo", echo);
        s.Patch("/api/echo", echo);
        s.Delete("/api/echo", echo);
        // The digits matched in the path become the status, so a path ending in /404 is answered
        // with 404; matches[0] would be the whole path. The body text serves as a marker that
        // tests look for in exceptions and logs.
        s.Get("/api/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content(R"({"success":false,"message":"refused body"})", "application/json");
        });
        // The secrets sit at the top level and inside an object in an array, under snake_case and
        // camelCase keys, so masking that read just the outer level would let one through.
        s.Post("/api/secret", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"token":"SERVER-ACCESS-TOKEN","refresh_token":"SERVER-REFRESH",)"
                            R"("salt":"$2b$12$SERVERSALTSERVERSALTSE","nested":[{"cipherKey":"SERVER-DB-KEY"}]})",
                            "application/json");
        });
        // The number in the path is the length of the body: 250 gives 250 times x, sent as plain
        // text.
        s.Get("/api/text/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // One string of 1500 characters cannot be broken up by JSON indentation, so the logger has
        // to cut the line itself.
        s.Get("/api/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":")" + std::string(1500, 'y') + R"("})", "application/json");
        });
        // Answers with the parts httplib parsed, keyed by part name, so a test can read from the
        // reply what the server received. Content passes through a UTF-8 QString and survives
        // unchanged if it is valid UTF-8. Two parts of the same name would leave just the last one
        // in the object.
        s.Post("/api/upload", [](const httplib::Request& req, httplib::Response& res) {
            QJsonObject seen;
            for (const auto& [name, file] : req.files)
                seen.insert(QString::fromStdString(name),
                            QJsonObject{{"filename", QString::fromStdString(file.filename)},
                                        {"content", QString::fromStdString(file.content)}});
            res.set_content(QJsonDocument(seen).toJson().toStdString(), "application/json");
        });
        // Binds the port and waits up to about a second (500 polls of 2 ms) for the server to run,
        // so a test body can send at once.
        server.start();
    }

    // Usable after server.start(): before that the port is still 0.
    QUrl url(const QString& path) const { return QUrl(server.origin() + path); }
    // Default options with the interceptors switched off, so a call is neither logged nor checked
    // for its status. The empty list has to be given explicitly, because a field left out keeps
    // the value of the base.
    ApiRequestOptions quiet() const {
        return requestOptions(defaultRequestOptions(), {.interceptors = QList<InterceptorType>{}});
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the server is still up while the client is torn down.
    LoopbackServer server;
    // These endpoints are not the test server. Requests reach the server because the tests pass
    // full URLs from url().
    ApiClient client{ApiEndpoints{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:2")}};
};

TEST_F(ApiClientTest, EveryVerbCarriesTheStandardHeadersAndOnlyGetGoesWithoutContentType) {
    struct Case {
        QString method;
        bool withToken;
    };
    // No case sets a body, so the Content-Type expected below depends on the verb alone: an empty
    // POST or DELETE carries it too.
    const std::vector<Case> cases{{"GET", false}, {"GET", true},   {"POST", false},  {"POST", true},
                                  {"PUT", true},  {"PATCH", true}, {"DELETE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + (c.withToken ? " with token" : " without token"));
        ApiRequestOptions options = quiet();
        if (c.withToken) options = requestOptions(options, {.token = QStringLiteral("abc.def.ghi")});
        // The server keeps its records for the whole loop. Counting them first ties seen.back() to
        // this case, and the check for exactly one more also catches a request sent twice.
        const auto before = server.requests().size();
        const ApiResponse response = awaitValue(client.sendApiRequest(options, c.method, url("/api/echo")));
        EXPECT_EQ(response.statusCode, 200);
        // A copy taken under the server's lock. It needs a name, since r below refers into it and
        // would dangle on a temporary. The record is there by now because httplib runs the
        // post-routing handler before it writes the reply.
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), before + 1);
        const SeenRequest& r = seen.back();
        EXPECT_EQ(QString::fromStdString(r.method), c.method);
        EXPECT_EQ(r.header("Accept"), "application/json");
        if (c.method == "GET")
            EXPECT_FALSE(r.hasHeader("Content-Type"));
        else
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        if (c.withToken)
            EXPECT_EQ(r.header("Authorization"), "Bearer abc.def.ghi");
        else
            EXPECT_FALSE(r.hasHeader("Authorization"));
    }
}

TEST_F(ApiClientTest, WrappersSendTheirVerbAndTheBodyAsUtf8) {
    // Bengali letters next to ASCII: a conversion to Latin-1 on the way would lose them, which
    // plain ASCII would not reveal.
    const QString body = QStringLiteral(R"({"name":"দোকান","qty":3})");
    const ApiRequestOptions options = requestOptions(quiet(), {.body = body});
    awaitValue(client.postJson(options, url("/api/echo")));
    awaitValue(client.putRequest(options, url("/api/echo")));
    awaitValue(client.patchRequest(options, url("/api/echo")));
    awaitValue(client.deleteRequest(quiet(), url("/api/echo")));
    awaitValue(client.getJson(quiet(), url("/api/echo")));
    const auto seen = server.requests();
    // Stops the test here if a request is missing, before the indexing below reads past the end.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[2].method, "PATCH");
    EXPECT_EQ(seen[3].method, "DELETE");
    EXPECT_EQ(seen[4].method, "GET");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QString::fromUtf8(seen[i].body.c_str()), body);
    EXPECT_TRUE(seen[3].body.empty());
}

TEST_F(ApiClientTest, AFileMakesAMultipartPostAndTheJsonBodyIsNotSent) {
    const ApiRequestOptions options =
        requestOptions(quiet(), {.token = QStringLiteral("t.t.t"), .body = QStringLiteral(R"({"x":1})")});
    // The size is given because the data holds a zero byte: 8 letters plus the bytes 0 and 1 make
    // 10. Without it the array would end at the zero.
    const ApiFilePart file{QStringLiteral("file"), QByteArray("JPEGDATA\x00\x01", 10), QStringLiteral("a1.jpg")};
    // Asked for PUT: a request with a file is always a POST.
    const ApiResponse response = awaitValue(client.sendApiRequest(options, QStringLiteral("PUT"), url("/api/upload"),
                                                                  QMap<QString, QString>{{"kind", "image"}}, file));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // rfind with position 0 can match at the very start and nowhere else, so this tests the prefix
    // and leaves the boundary text after it open.
    EXPECT_EQ(seen[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u)
        << seen[0].header("Content-Type");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer t.t.t");
    EXPECT_EQ(seen[0].body.find(R"({"x":1})"), std::string::npos);
    const QJsonObject parts = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(parts["file"].toObject()["filename"].toString(), "a1.jpg");
    // toLatin1 turns each character back into one byte, which is exact here as all ten bytes are
    // below 0x80. The comparison covers the zero byte, so a part cut short there fails.
    EXPECT_EQ(parts["file"].toObject()["content"].toString().toLatin1(), QByteArray("JPEGDATA\x00\x01", 10));
    EXPECT_EQ(parts["kind"].toObject()["content"].toString(), "image");
}

TEST_F(ApiClientTest, StatusCheckLetsTwoHundredsPassAndRefusesTheRest) {
    // The status check runs without the two loggers, so a line found in the capture at the end
    // would have come from the check itself.
    const ApiRequestOptions checkOnly =
        requestOptions(defaultRequestOptions(), {.interceptors = QList{InterceptorType::resolveResponseStatus}});
    CapturedOutput out;
    EXPECT_EQ(awaitValue(client.getJson(checkOnly, url("/api/status/204"))).statusCode, 204);

    const std::exception_ptr notFound = awaitFailure(client.getJson(checkOnly, url("/api/status/404")));
    // std::rethrow_exception must not be given a null pointer, so a call that did not fail ends
    // the test here.
    ASSERT_TRUE(notFound);
    try {
        std::rethrow_exception(notFound);
    } catch (const UnsuccessfulStatusException& e) {
        EXPECT_EQ(e.message(), "Unsuccessful response status code: 404");
        EXPECT_EQ(e.statusCode(), 404);
        EXPECT_TRUE(e.responseBody().contains("refused body"));  // kept for callers, never logged
    }

    // 500 has a result of its own: a NetworkFailure of the offline-server type, where 404 gives an
    // UnsuccessfulStatusException with the body attached.
    const std::exception_ptr serverError = awaitFailure(client.getJson(checkOnly, url("/api/status/500")));
    try {
        std::rethrow_exception(serverError);
    } catch (const NetworkFailure& f) {
        EXPECT_EQ(f.type(), NetworkExceptionType::offlineServer);
        EXPECT_EQ(f.message(), "Server is unreachable!");
        EXPECT_EQ(f.statusCode(), 500);
    }
    EXPECT_TRUE(out.printed().isEmpty()) << out.printed().join('\n').toStdString();

    // Without interceptors nothing is checked.
    EXPECT_EQ(awaitValue(client.getJson(quiet(), url("/api/status/500"))).statusCode, 500);
}

TEST_F(ApiClientTest, RequestLogComesBeforeResponseLogWhateverTheOrderOfTheOptions) {
    // Lists the response logger first, so a client that simply followed the list could not be told
    // from a right one by the default order, but fails here.
    const ApiRequestOptions reversed = requestOptions(
        defaultRequestOptions(), {.interceptors = QList{InterceptorType::logResponse, InterceptorType::logRequest}});
    CapturedOutput out;
    awaitValue(client.postJson(requestOptions(reversed, {.body = QStringLiteral(R"({"a":1})")}), url("/api/echo")));
    const QStringList lines = out.plainLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Interceptor][Request]");
    EXPECT_TRUE(lines.contains("Method: POST"));
    EXPECT_TRUE(lines.contains("URL: " + url("/api/echo").toString()));
    // indexOf gives -1 for a missing line, so the check for more than 0 proves two things: the
    // response heading exists, and it comes after the request heading at index 0.
    const int response = lines.indexOf("[Interceptor][Response]");
    ASSERT_GT(response, 0);
    EXPECT_TRUE(lines.contains("Status: 200 | OK"));
    EXPECT_TRUE(lines.contains("Request: POST " + url("/api/echo").toString()));
    // Each indexOf finds the first match, and a missing body line gives -1 and fails the
    // comparison.
    EXPECT_GT(lines.indexOf("Body: {"), lines.indexOf("Headers: {"));
    // Heading lines are cyan, the others green.
    EXPECT_TRUE(out.printed().first().startsWith("\x1b[36m"));
    EXPECT_TRUE(out.printed().at(1).startsWith("\x1b[32m"));
}

TEST_F(ApiClientTest, ARefusedStatusIsNeverWrittenToTheResponseLog) {
    CapturedOutput out;
    // The default list names the response logger ahead of the status check, yet a refused reply
    // may leave just the request block in the log.
    EXPECT_TRUE(awaitFailure(client.getJson(defaultRequestOptions(), url("/api/status/404"))));
    const QStringList lines = out.plainLines();
    EXPECT_TRUE(lines.contains("[Interceptor][Request]"));
    EXPECT_FALSE(lines.contains("[Interceptor][Response]"));
    EXPECT_FALSE(out.everything().contains("refused body"));
}

TEST_F(ApiClientTest, LogsNeverShowTokensPinsSaltsOrTheDatabaseKey) {
    CapturedOutput out;
    // Each secret has its own text, so a leak is reported by name. They cover both key spellings,
    // a nested object, and a one-time code given as a number instead of a string.
    const QString body = QStringLiteral(
        R"({"userPhone":"8801700000000","pin":"$2b$12$PINHASHPINHASHPINHASHPI","cipherKey":"DB-KEY-44",)"
        R"("refresh_token":"CLIENT-REFRESH","inner":{"otp":55555,"oldPin":"OLD-PIN","newPin":"NEW-PIN"}})");
    const ApiRequestOptions options =
        requestOptions(defaultRequestOptions(), {.token = QStringLiteral("BEARER-SECRET"), .body = body});
    const ApiResponse response = awaitValue(client.postJson(options, url("/api/secret")));
    EXPECT_TRUE(response.body.contains("SERVER-ACCESS-TOKEN"));  // the caller still gets the real reply
    // The second call covers form fields and a file. The token carries over from options, while
    // the body is replaced explicitly, because leaving it out would keep the JSON from the first
    // call.
    awaitValue(client.postJson(requestOptions(options, {.body = QString()}), url("/api/upload"),
                               QMap<QString, QString>{{"pin", "FIELD-PIN"}, {"note", "visible"}},
                               ApiFilePart{"file", "bytes", "f.jpg"}));

    const QString all = out.everything();
    for (const char* secret : {"BEARER-SECRET", "PINHASH", "DB-KEY-44", "CLIENT-REFRESH", "55555", "OLD-PIN", "NEW-PIN",
                               "SERVER-ACCESS-TOKEN", "SERVER-REFRESH", "SERVERSALT", "SERVER-DB-KEY", "FIELD-PIN"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    // Harmless values must still appear. Without these checks a logger that printed nothing, or
    // masked everything, would pass the loop above.
    EXPECT_TRUE(all.contains("8801700000000"));
    EXPECT_TRUE(all.contains("visible"));
    EXPECT_TRUE(all.contains(kSecretMask));
    // The whole header value is replaced, the word Bearer included.
    EXPECT_TRUE(all.contains("\"Authorization\": \"" + kSecretMask + "\""));
}

TEST_F(ApiClientTest, LongBodiesArePrintedInPiecesAndNonJsonBodiesAsAShortPreview) {
    CapturedOutput out;
    awaitValue(client.getJson(defaultRequestOptions(), url("/api/long")));
    QStringList dataPieces;
    for (const QString& line : out.plainLines())
        if (line.contains("yyyy")) dataPieces << line;
    ASSERT_EQ(dataPieces.size(), 2);  // `  "data": "` + 1500 y + `"` is 1512 characters on one line
    EXPECT_EQ(dataPieces[0].size(), 1018);
    // The second piece holds the remaining 494 characters, so the cut neither drops nor repeats
    // one.
    EXPECT_EQ(dataPieces[1].size(), 1512 - 1018);

    out.clear();
    awaitValue(client.getJson(defaultRequestOptions(), url("/api/text/250")));
    // The count states the full length of 250, while the preview stops after 200 characters and
    // the dots mark the cut.
    const QString expected = "Body: <non-JSON body, 250 chars>: " + QString(200, 'x') + "...";
    EXPECT_TRUE(out.plainLines().contains(expected));
}

TEST_F(ApiClientTest, ARedirectToAnotherOriginIsNotFollowed) {
    // Same host but another free port, which is enough to make it a different origin.
    LoopbackServer other;
    other.server().Get("/api/echo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    other.start();
    // The handler is stored in the fixture's server, which outlives this test body, so it takes
    // its own copy of the target.
    const std::string target = other.origin().toStdString() + "/api/echo";
    server.server().Get("/api/moved",
                        [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    const ApiRequestOptions options =
        requestOptions(defaultRequestOptions(), {.token = QStringLiteral("BEARER-SECRET")});
    const std::exception_ptr error = awaitFailure(client.getJson(options, url("/api/moved")));
    EXPECT_THROW(std::rethrow_exception(error), HttpClientException);  // refused as an insecure redirect
    // Had the redirect been followed, the second server would have recorded a request, possibly
    // with the bearer token. An empty record shows that nothing arrived.
    EXPECT_TRUE(other.requests().empty());
}

TEST(PrettyLogBody, IndentsByTwoBlanksAndMasksAtAnyDepth) {
    // The key decides, not the value: the number 1 in the array stays, the "1" under otp becomes
    // the mask. That field lies four levels deep and so is indented by 4 x 2 = 8 blanks.
    EXPECT_EQ(prettyLogBody(R"({"a":{"b":[1,{"otp":"1"}]}})"),
              QStringLiteral(
                  "{\n  \"a\": {\n    \"b\": [\n      1,\n      {\n        \"otp\": \"%1\"\n      }\n    ]\n  }\n}")
                  .arg(kSecretMask));
    // Five characters fit into the preview, so no dots follow.
    EXPECT_EQ(prettyLogBody("plain"), "<non-JSON body, 5 chars>: plain");
    // An empty array still puts its closing bracket on a line of its own.
    EXPECT_EQ(prettyLogBody("[]"), "[\n]");
}

TEST(PrettyLogBody, AnUploadOfSyncedRowsShowsNeitherPinHashNorDatabaseKey) {
    const QString upload =
        R"([{"txn":"1","method":"PATCH","location":"users","data":{"id":"u1","user_name":"Rahim","user_pin":"$2b$12$HASH"}},)"
        R"({"txn":"1","method":"PATCH","location":"users","data":{"id":"u1","cipher_key":"KEY-123"}}])";
    const QString logged = prettyLogBody(upload);
    EXPECT_FALSE(logged.contains("HASH"));
    EXPECT_FALSE(logged.contains("KEY-123"));
    EXPECT_TRUE(logged.contains("Rahim"));
    // One secret in each of the two rows. The exact count also fails if ids, names or the other
    // fields were masked.
    EXPECT_EQ(logged.count(kSecretMask), 2);
}

TEST(RequestOptions, ReplacesOnlyTheGivenFields) {
    const ApiRequestOptions base = defaultRequestOptions();
    // QList compares element by element, so this fixes the order of the defaults as well as their
    // number.
    EXPECT_EQ(base.interceptors, (QList{InterceptorType::logRequest, InterceptorType::logResponse,
                                        InterceptorType::resolveResponseStatus}));
    EXPECT_FALSE(base.token);
    EXPECT_FALSE(base.body);
    const ApiRequestOptions withToken = requestOptions(base, {.token = QStringLiteral("t")});
    // Names the body alone, so the token from the step before and the interceptors of the base
    // have to come through both merges.
    const ApiRequestOptions withBoth = requestOptions(withToken, {.body = QStringLiteral("{}")});
    EXPECT_EQ(withBoth.token, QStringLiteral("t"));
    EXPECT_EQ(withBoth.body, QStringLiteral("{}"));
    EXPECT_EQ(withBoth.interceptors, base.interceptors);
    EXPECT_NE(withBoth, withToken);
    EXPECT_EQ(requestOptions(withToken, {}), withToken);
}

TEST(ApiClientOrigins, PlainHttpIsRefusedUnlessTheHostIsLoopback) {
    struct Case {
        const char* origin;
        bool allowed;
    };
    // https passes for a remote host, and http passes for three spellings of loopback. The private
    // network address is not loopback and is refused, and ftp is refused even on loopback, so
    // scheme and host both count.
    for (const Case& c : {Case{"https://api.example.com:5109", true}, Case{"http://127.0.0.1:5109", true},
                          Case{"http://localhost:5109", true}, Case{"http://[::1]:5109", true},
                          Case{"http://api.example.com:5109", false}, Case{"http://10.0.0.5:5109", false},
                          Case{"ftp://127.0.0.1", false}}) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(ApiClient::isAllowedOrigin(QUrl(c.origin)), c.allowed);
        // The second endpoint is the same https address in each case, which leaves the first one
        // to decide whether the constructor throws.
        const ApiEndpoints endpoints{QString::fromLatin1(c.origin), QStringLiteral("https://sync.example.com:8080")};
        if (c.allowed)
            EXPECT_NO_THROW(ApiClient{endpoints});
        else
            EXPECT_THROW(ApiClient{endpoints}, AppException);
    }
    // A single request to such an address is refused before anything is sent.
    ApiClient client{ApiEndpoints{QStringLiteral("https://api.example.com"), {}}};
    // The client was built on a permitted origin, so the refusal must come from checking the URL
    // of the single request.
    EXPECT_TRUE(awaitFailure(client.getJson(defaultRequestOptions(), QUrl("http://203.0.113.9:5109/api/x"))));
}

TEST(ApiClientInstance, GuardsItsSingleInstanceAndLogsItsCreation) {
    // The slot is shared by the whole process, so an instance left by an earlier test would break
    // the check below that none exists yet.
    ServiceSlot<ApiClient>::resetForTests();
    CapturedOutput out;
    try {
        ApiClient::instance();
        FAIL() << "no error before creation";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "ApiClient has not been initialized!");
    }
    const ApiEndpoints endpoints{QStringLiteral("http://127.0.0.1:5109"), QStringLiteral("http://127.0.0.1:8080")};
    ApiClient& client = ApiClient::create(endpoints);
    EXPECT_EQ(&ApiClient::instance(), &client);
    // The path is joined to the first endpoint, not to the second one on port 8080.
    EXPECT_EQ(client.apiUrl("/api/Auth/login").toString(), "http://127.0.0.1:5109/api/Auth/login");
    try {
        ApiClient::create(endpoints);
        FAIL() << "a second creation passed";
    } catch (const UnsupportedError& e) {
        EXPECT_EQ(e.message(), "ApiClient has already been initialized!");
    }
    // Each matching record adds 1. The total stays at 1 although create() ran twice, so the
    // refused second call logs no creation.
    int created = 0;
    for (const LogRecord& r : out.records())
        created += r.loggerName == "ApiClient" && r.message == "Instance is initialized." && r.level == LogLevel::Info;
    EXPECT_EQ(created, 1);
    // Empties the slot again so that later tests do not find this instance.
    ServiceSlot<ApiClient>::resetForTests();
}

}  // namespace
