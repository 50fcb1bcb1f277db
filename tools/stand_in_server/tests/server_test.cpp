// The stand-in server driven over real HTTP on free loopback ports.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "api_requests.h"
#include "backend.h"
#include "crypto.h"
#include "http_server.h"
#include "seed.h"
#include "store.h"
#include "xlsx.h"

using nlohmann::json;

namespace {

// The server under test receives this key through loopbackOptions, and the refusal test signs its
// expired token with it too. That token therefore fails for its exp alone, while the forged one is
// signed with a different key and has time left.
const std::string kKey = "test-signing-key-of-the-stand-in";
// The client stores bcrypt hashes of PINs (sign-up, reset, change) and signs in with the PIN,
// which the server checks against the stored hash (a low cost keeps the tests quick).
const std::string kPinText = "1234";
const std::string kOtherPinText = "5678";
// Hashed once while the test binary starts and then shared, because several tests compare the
// stored user_pin, or the first part of it, with exactly this text. The PIN constants above must
// stay in this file and before it, since these globals are initialised from top to bottom.
const std::string kPin = standin::bcryptHash(kPinText, 4);
const std::string kOtherPin = standin::bcryptHash(kOtherPinText, 4);

// One answer as the tests see it. A status of 0 means that no HTTP answer came back at all, so a
// comparison with an expected status such as 403 fails instead of passing by accident. The
// unparsed text is kept beside the JSON for failure messages and for checks on how a number was
// written.
struct HttpReply {
    int status = 0;
    json body;
    std::string raw;
};

// Reads the claims from the token text with no key passed in, so tests can look at sub,
// business_id, role_id and exp of whatever the server issued.
json payloadOf(const std::string& token) { return standin::api::tokenClaims(token); }

// POSTs `body` to the sync stream on `port` with `token` (and, with `jsonBody`, its content type),
// reading for at most `readSeconds`, and hands each line of the answer to `onLine` until it
// answers false. Answers the transport's error: Success where the server ended the stream.
httplib::Error readStreamLines(int port, const std::string& token, const std::string& body, int readSeconds,
                               bool jsonBody, const std::function<bool(json)>& onLine) {
    httplib::Client cli("127.0.0.1", port);
    // httplib applies this limit to one wait for more bytes. A stream that keeps sending heartbeat
    // lines restarts it, so for a busy stream it is onLine answering false, or the server closing,
    // that ends the read.
    cli.set_read_timeout(readSeconds, 0);
    // The request is put together by hand and passed to send(), which lets one POST carry a body
    // and also hand its answer to content_receiver piece by piece. A plain Post call that waits
    // for the whole answer would not return while the stream stays open.
    httplib::Request req;
    req.method = "POST";
    req.path = "/sync/stream";
    req.set_header("Authorization", "Token " + token);
    if (jsonBody) req.set_header("Content-Type", "application/json");
    req.body = body;
    // Network pieces need not end where lines end, so an unfinished line waits here for the rest.
    // The pieces {"a":1}\n{"b" and :2}\n give onLine first {"a":1}, then nothing until the second
    // piece arrives, then {"b":2}.
    std::string buffer;
    req.content_receiver = [&](const char* data, size_t len, uint64_t, uint64_t) {
        buffer.append(data, len);
        for (auto pos = buffer.find('\n'); pos != std::string::npos; pos = buffer.find('\n')) {
            json line = json::parse(buffer.substr(0, pos));
            // Erasing pos + 1 characters takes the line break along with the line. If it stayed,
            // the next search would find it at position 0 and the parser would be given an empty
            // text.
            buffer.erase(0, pos + 1);
            // Answering false makes httplib give up the transfer, and send() then reports an error
            // other than Success. Callers can so tell a stream they left from one the server
            // ended. Lines still in the buffer at that moment are dropped.
            if (!onLine(std::move(line))) return false;
        }
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    // The result of send() is left aside because the error argument says the same and more. An
    // answer with a refusing status still counts as Success here, as the transport did its work.
    cli.send(req, res, error);
    return error;
}

// What one signed-up user holds. signUpWithBusiness fills all four members and leaves the business
// token in token; SecurityTest::signUp stops after the sign-up, so there token is the session
// token and refresh and businessId stay empty.
struct Session {
    std::string userId;
    std::string token;  // session, then business token
    std::string refresh;
    std::string businessId;
};

// Gives each test its own running server with a fresh data file, and the requests a client would
// send to it. SetUp starts the server and TearDown removes it with its folder, so tests share no
// rows and can reuse phone numbers. Writes go through post and call, and reads mostly through the
// sync stream, where opsOf and rowsOf rebuild the tables a client would hold. A test normally
// begins with signUpWithBusiness, because party needs the token that it remembers.
class StandInServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part of the name keeps test processes that run at the same time out of each
        // other's data files.
        dir_ = std::filesystem::temp_directory_path() / ("stand_in_test_" + standin::randomHex(6));
        std::filesystem::create_directories(dir_);
        standin::ServerOptions o = standin::api::loopbackOptions((dir_ / "server.db").string(), kKey);
        // One heartbeat a second keeps the tests quick that wait for such a line, and bounds how
        // long a HeldStream takes to notice that it should stop, as it looks at its flag when
        // bytes arrive.
        o.heartbeatSeconds = 1;
        // The limit is 262144 bytes. The oversized case sends 300 * 1024 = 307200 and must get
        // 413, while the deepest nesting case has 200000 brackets and a short wrapper, which fits,
        // so its 400 comes from the nesting and not from the size. Lowering the limit would change
        // what that case tests.
        o.maxBodyBytes = 256 * 1024;
        // One-time codes reach the tests through this callback, not through the HTTP answer. The
        // server may call it from a thread of its own, hence the lock that codeFor takes as well.
        // It holds the fixture's this pointer, so the server has to be gone before the fixture's
        // members are.
        o.otpSink = [this](const std::string& phone, int code) {
            std::lock_guard lock(otpMutex_);
            codes_[phone] = code;
        };
        // Runs after the common settings so that a derived fixture can override them, and before
        // the server is built so that its values count. The call works as a virtual one because
        // SetUp runs after construction has finished.
        adjust(o);
        // Kept after adjust, so restartAfter brings up a server with the same limits, key, code
        // callback and data file. With the same key, tokens issued before a restart are still
        // accepted after it.
        options_ = o;
        server_ = std::make_unique<standin::StandInServer>(o);
        server_->start();
    }
    // Stops the server, lets `edit` change its data file, and starts it again on the same file.
    void restartAfter(const std::function<void(standin::Store&)>& edit) {
        // The server is stopped and destroyed before the file is opened for editing, so that the
        // edit and the server do not work on it together and the next start finds finished data.
        server_->stop();
        server_.reset();
        {
            // The inner block ends the life of this Store before the new server opens the same
            // file. A reference to the store or its rows must not be kept beyond the edit
            // callback.
            standin::Store store(options_.dataFile);
            edit(store);
        }
        // The new server may listen on other ports than the old one. The helpers ask server_ for
        // its port on each request, so they follow; an httplib client made before the restart
        // would not.
        server_ = std::make_unique<standin::StandInServer>(options_);
        server_->start();
    }
    // Hook for derived fixtures that need other limits, such as a two-second token life. It is
    // called once per test, before the server exists, so an override must not touch server_.
    virtual void adjust(standin::ServerOptions&) {}
    standin::ServerOptions options_;

    // The server goes first: it has its data file in the folder, and its code callback uses codes_
    // and otpMutex_. Streams held by a test are local objects and have already ended by now.
    void TearDown() override {
        server_->stop();
        server_.reset();
        std::error_code ignored;
        // The error_code form does not throw, so a folder that cannot be removed leaves litter
        // behind but does not turn a passed test into a failed one.
        std::filesystem::remove_all(dir_, ignored);
    }

    // One request with the named method. Port 0 stands for the API port, and tests pass syncPort()
    // for the stream path. The body is sent for PATCH, PUT and POST and ignored for GET and
    // DELETE; a method name not listed goes out as a POST.
    HttpReply call(const std::string& method, const std::string& path, const std::string& body = "",
                   const std::string& token = "", int port = 0) {
        httplib::Client cli("127.0.0.1", port ? port : server_->apiPort());
        cli.set_read_timeout(10, 0);
        httplib::Headers headers = {{"Accept", "application/json"}};
        // With an empty token the header is left out altogether, which is how the 401 cases ask
        // without credentials.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"      ? cli.Get(path.c_str(), headers)
                            : method == "DELETE" ? cli.Delete(path.c_str(), headers)
                            : method == "PATCH"  ? cli.Patch(path.c_str(), headers, body, "application/json")
                            : method == "PUT"    ? cli.Put(path.c_str(), headers, body, "application/json")
                                                 : cli.Post(path.c_str(), headers, body, "application/json");
        HttpReply reply;
        // No connection or a time-out gives the default reply, with status 0 and a null body.
        if (!r) return reply;
        reply.status = r->status;
        reply.raw = r->body;
        // The third argument turns exceptions off: an answer that is not JSON becomes a discarded
        // value instead of ending the test here, and the text stays readable in raw.
        reply.body = json::parse(r->body, nullptr, false);
        return reply;
    }
    // Takes a JSON value, so what it sends is well formed by construction. Tests that need broken
    // or deeply nested text use call with a string.
    HttpReply post(const std::string& path, const json& body, const std::string& token = "") {
        return call("POST", path, body.dump(), token);
    }

    // Gives the newest code for the phone, since the callback overwrites the older one. A phone
    // that was sent no code makes at() throw, which fails the test at this point and not later
    // with a wrong code.
    int codeFor(const std::string& phone) {
        std::lock_guard lock(otpMutex_);
        return codes_.at(phone);
    }

    // Requests a code and trades it for a token that proves control of the phone. Type 1 is used
    // for a phone that is about to sign up, type 0 for a registered one that signs in or resets
    // its PIN. A code works once, so a further token needs another call, and codes per phone are
    // limited.
    std::string verifiedToken(const std::string& phone, int type) {
        const auto sent = post("/api/Auth/sendOtp", standin::api::sendOtpBody(phone, type));
        EXPECT_EQ(sent.body["success"], true) << sent.raw;
        const auto verified = post("/api/Auth/verifyOtp", standin::api::verifyOtpBody(phone, codeFor(phone), type));
        EXPECT_EQ(verified.body["success"], true) << verified.raw;
        // A refusal has already been recorded by the checks above. The empty token then makes the
        // following request go out without credentials.
        return verified.body.value("token", "");
    }

    // The whole sign-up road up to a selected business (of the first business type, or the one
    // with this content key).
    Session signUpWithBusiness(const std::string& phone, const std::string& businessName,
                               const std::string& typeKey = "") {
        // Each step needs the one before: the code token allows the sign-up, the sign-up gives a
        // session token, that token creates and lists businesses, and selecting one trades it for
        // a business token and a refresh token. Skipping the last step would leave a token whose
        // stream carries no business rows.
        Session s;
        const std::string otpToken = verifiedToken(phone, 1);
        const auto signedUp =
            post("/api/Auth/signup", standin::api::signUpBody(phone, "Owner " + phone, kPin), otpToken);
        EXPECT_EQ(signedUp.body["success"], true) << signedUp.raw;
        s.token = signedUp.body.value("token", "");
        // The user's id is taken from the sub claim of the new token, and the later requests send
        // it back in their bodies and paths.
        s.userId = payloadOf(s.token)["sub"].get<std::string>();
        const auto types = call("GET", "/api/BusinessType");
        json type = types.body.at(0);
        // Starts from the first type and replaces it when a content key matches. A key that
        // matches nothing leaves the first type in place without a failure, so a misspelt typeKey
        // shows up later, in what the test expects of the business.
        for (const auto& t : types.body)
            if (!typeKey.empty() && t["contentKey"] == typeKey) type = t;
        const auto created = post("/api/Auth/business/create",
                                  standin::api::createBusinessBody(s.userId, businessName, type["id"]), s.token);
        EXPECT_EQ(created.body["success"], true) << created.raw;
        // The id of the new business is looked up in the user's list. The user has just signed up,
        // so the first entry is the business created a few lines above.
        const auto list = call("GET", "/api/Auth/userBusiness/" + s.userId, "", s.token);
        s.businessId = list.body["userBusiness"].at(0)["businessId"].get<std::string>();
        const auto selected =
            post("/api/Auth/business/select2",
                 standin::api::selectBusinessBody(s.userId, s.businessId, "device-" + phone), s.token);
        EXPECT_EQ(selected.body["success"], true) << selected.raw;
        // From here on the Session holds the business token and the session token is gone. Tests
        // that later select another business for this user send this token for it.
        s.token = selected.body.value("token", "");
        s.refresh = selected.body.value("refresh_token", "");
        // The first business token of the test is remembered so that party can read the seeded
        // party types without being passed a session.
        if (anyToken_.empty()) anyToken_ = s.token;
        return s;
    }

    // Reads the stream until `checkpoints` checkpoints completed; onComplete runs after each one.
    std::vector<json> readStream(const std::string& token, const json& body, int checkpoints,
                                 const std::function<void(int)>& onComplete = {}) {
        std::vector<json> lines;
        int done = 0;
        // A wait of up to ten seconds for new bytes is enough, since heartbeats arrive every
        // second. The returned lines include those heartbeats, so callers should look lines up by
        // their key and not by a fixed position.
        readStreamLines(server_->syncPort(), token, body.dump(), 10, true, [&](json line) {
            lines.push_back(std::move(line));
            // The line has been moved into the vector, so it is examined there; the parameter is
            // no longer usable.
            if (lines.back().contains("checkpoint_complete")) {
                ++done;
                // Runs on the reading thread before the next line is handed over. A write made
                // here is therefore later than the checkpoint just completed, and its rows must
                // come with a following one.
                if (onComplete) onComplete(done);
                // Answering false closes the connection from this side. Without it the stream
                // would go on with heartbeats until the token runs out.
                if (done >= checkpoints) return false;
            }
            return true;
        });
        return lines;
    }

    // The ops of the "data" lines, in stream order.
    static std::vector<json> opsOf(const std::vector<json>& lines) {
        // Flattens the stream. A line such as {"data":{"bucket":"global[]","data":[op1,op2]}}
        // gives two entries, each with the bucket name copied onto it, because an op does not name
        // its bucket itself and rowsOf, resumeFrom and the checksum test need it.
        std::vector<json> ops;
        for (const auto& line : lines) {
            if (!line.contains("data")) continue;
            for (const auto& op : line["data"]["data"]) {
                json o = op;
                o["bucket"] = line["data"]["bucket"];
                // The row travels as JSON text inside the op. Parsing it here turns
                // "{\"name\":\"A\"}" into an object, so tests can write op["data"]["name"]. Ops
                // without a row, such as removals, keep no data member.
                if (o.contains("data") && o["data"].is_string()) o["data"] = json::parse(o["data"].get<std::string>());
                ops.push_back(std::move(o));
            }
        }
        return ops;
    }
    // Rows of a table in the streamed ops, keyed by id: a row is held while any bucket holds it
    // (the last op of each bucket wins).
    static std::map<std::string, json> rowsOf(const std::vector<json>& lines, const std::string& table) {
        // The key is the pair of row id and bucket. If a row was put in two buckets and is removed
        // from one, one entry goes and the other still counts, so the row stays in the result.
        // Keyed by id alone, that removal would wrongly make the row vanish.
        std::map<std::pair<std::string, std::string>, json> held;
        for (const auto& op : opsOf(lines)) {
            if (op["object_type"] != table) continue;
            const auto key = std::make_pair(op["object_id"].get<std::string>(), op["bucket"].get<std::string>());
            // A PUT replaces the earlier version of the row in that bucket, and any other op takes
            // it out. The ops must be fed in stream order for this to give the final state.
            if (op["op"] == "PUT")
                held[key] = op["data"];
            else
                held.erase(key);
        }
        std::map<std::string, json> rows;
        // Brings the buckets together into one row per id. The map is sorted by id and then by
        // bucket, so where several buckets hold a row the copy of the last bucket name is the one
        // kept.
        for (auto& [key, row] : held) rows[key.first] = row;
        return rows;
    }
    // The bucket names of the first checkpoint line.
    static std::set<std::string> bucketsOf(const std::vector<json>& lines) {
        std::set<std::string> names;
        for (const auto& line : lines)
            if (line.contains("checkpoint")) {
                // contains looks for the exact key, so checkpoint_complete lines are passed over.
                // The names come from the announcement, which means that a bucket is listed even
                // if it sent no rows.
                for (const auto& b : line["checkpoint"]["buckets"]) names.insert(b["bucket"].get<std::string>());
                break;
            }
        return names;
    }
    // The request of a client that holds, per bucket, every op up to the last it was sent.
    static json resumeFrom(const std::vector<json>& lines, const std::string& clientId) {
        std::map<std::string, std::string> after;
        // Later ops overwrite earlier ones, leaving the id of the last op seen in each bucket. The
        // ids stay text, as they came. A bucket that sent no op is not mentioned in the request at
        // all.
        for (const auto& op : opsOf(lines)) after[op["bucket"].get<std::string>()] = op["op_id"].get<std::string>();
        json buckets = json::array();
        for (auto& [name, opId] : after) buckets.push_back({{"name", name}, {"after", opId}});
        return {{"client_id", clientId}, {"buckets", buckets}, {"include_checksum", true}, {"raw_data", true}};
    }
    // An empty bucket list says that the client holds nothing, and the server then sends
    // everything the token may see. The other members match those of resumeFrom, so the two
    // requests differ in the starting point alone.
    static json freshRequest(const std::string& clientId) {
        return {{"client_id", clientId}, {"buckets", json::array()}, {"include_checksum", true}, {"raw_data", true}};
    }
    // Opens a new stream from nothing, reads one full checkpoint and returns one table. It shows
    // what a client with this token would hold, not what the database contains, so a missing row
    // can mean either not stored or not visible. Tests call it after a write has been answered.
    std::map<std::string, json> snapshot(const std::string& token, const std::string& table) {
        return rowsOf(readStream(token, freshRequest("c1"), 1), table);
    }
    // Looks the id up by content key, as the ids of most seeded types are not constants here. An
    // unknown key gives an empty text, which a test should check before building rows with it.
    std::string typeId(const std::string& token, const std::string& key) {
        for (const auto& [id, row] : snapshot(token, "transaction_type"))
            if (row["content_key"] == key) return id;
        return {};
    }

    // Builds the body of /api/sync. Every entry gets the same txn, since an upload that mixes two
    // is refused with 400. Within a test a user takes a fresh txn for each new change; two users
    // may both send "1", and both uploads are expected to be stored.
    static json upload(const std::string& txn, std::vector<std::tuple<std::string, std::string, json>> entries) {
        json body = json::array();
        for (auto& [method, location, data] : entries)
            body.push_back({{"txn", txn}, {"method", method}, {"location", location}, {"data", data}});
        return body;
    }
    // A customer of the business (the party type is a seeded one, read on first use).
    json party(const std::string& id, const std::string& business, const std::string& name) {
        // Read on first use and then kept for the rest of the test. The request needs anyToken_,
        // so a signUpWithBusiness must have happened before. Parties named as suppliers also get
        // the customer type here, because the balance tests tell the sides apart by customer_id
        // and supplier_id.
        if (partyTypeId_.empty())
            for (const auto& [typeId, row] : snapshot(anyToken_, "party_types"))
                if (row["content_key"] == "customer") partyTypeId_ = typeId;
        return {{"id", id},           {"name", name},
                {"company_name", ""}, {"phone", "01700000000"},
                {"address", "Dhaka"}, {"party_type_id", partyTypeId_},
                {"business_id", business}, {"created_by", "u"},
                {"created_at", 1}};
    }
    // A product of the business with its own category and unit, all three in one upload.
    json productWithCatalogue(const std::string& txn, const std::string& id, const std::string& business) {
        // The columns the three rows share. Each id is derived from the product's id, for example
        // cat-prod and unit-prod for prod, so several products can be made in one test without
        // clashing.
        const json common = {{"business_id", business}, {"created_by", "u"}, {"created_at", 1}, {"is_global", 0}};
        json category = common, unit = common, product = common;
        category.update({{"id", "cat-" + id}, {"name", "Category " + id}});
        unit.update({{"id", "unit-" + id}, {"name", "Piece " + id}, {"short_name", "pc"}});
        // The product row goes out without is_global, like the other product rows in these tests.
        // A column that the server does not know would have the whole upload refused with 400.
        product.erase("is_global");
        product.update({{"id", id}, {"name", "Product " + id}, {"barcode", "b-" + id}, {"category_id", "cat-" + id},
                        {"unit_id", "unit-" + id}});
        return upload(txn, {{"PUT", "product_categories", category},
                            {"PUT", "mst_tbl_units", unit},
                            {"PUT", "products", product}});
    }
    // The user added to the owner's business in the role (its id looked up in roles_, which the test fills).
    void admit(const Session& owner, const std::string& userId, const std::string& role) {
        // The caller's token must belong to someone who may manage users. roles_.at throws when
        // the test has not filled the map from the roles table first.
        const auto added = post(
            "/api/Auth/user/add",
            {{"userId", userId}, {"userName", "M"}, {"roleId", roles_.at(role)}, {"businessId", owner.businessId}},
            owner.token);
        // A failed ASSERT leaves this helper and not the test that called it. The test carries on
        // with the failure recorded, which is why one caller asks HasFailure() before it opens a
        // stream.
        ASSERT_EQ(added.body["success"], true) << added.raw;
    }
    // The member's business token for the owner's business.
    std::string join(const Session& owner, const Session& member, const std::string& role) {
        // Membership comes first, since selecting a business one does not belong to is answered
        // with 403. The member then selects it with a token of its own; that token stays valid,
        // and the returned one carries the owner's business and the given role.
        admit(owner, member.userId, role);
        const auto joined =
            post("/api/Auth/business/select2",
                 {{"userId", member.userId}, {"businessId", owner.businessId}, {"deviceId", "d-" + member.userId}},
                 member.token);
        EXPECT_EQ(joined.body["success"], true) << joined.raw;
        return joined.body.value("token", "");
    }

    // Empty until a test fills it from the roles rows of a stream; admit and join read it.
    std::map<std::string, std::string> roles_;  // role name to id, as a test reads them
    std::filesystem::path dir_;
    // Business token of the first signUpWithBusiness of the test, whoever that user was. It serves
    // for reading seeded rows.
    std::string anyToken_;
    std::string partyTypeId_;
    // Declared before the mutex and the codes, so by itself it would be destroyed after them while
    // its callback still refers to both. TearDown resets it earlier, and that order has to stay.
    std::unique_ptr<standin::StandInServer> server_;
    // Guards codes_, which the server's callback writes and the test thread reads.
    std::mutex otpMutex_;
    std::map<std::string, int> codes_;
};

// Follows a new shop from an unknown phone to its first sync and checks that the first checkpoint
// alone is enough to start working. Tables whose exact content matters are compared as whole sets,
// others by the presence of the needed keys, so a further setting or transaction type does not
// break the test but a further payment mode does.
TEST_F(StandInServerTest, SignUpRoadEndsWithTheBusinessRowsOnTheStream) {
    EXPECT_EQ(call("GET", "/api/Auth/findUser/8801711000001").body["success"], false);
    const Session s = signUpWithBusiness("8801711000001", "Rahim Store");
    EXPECT_EQ(call("GET", "/api/Auth/findUser/8801711000001").body["success"], true);

    // The claims decide what the stream serves: the bucket names expected below are built from
    // sub, business_id and role_id.
    const json claims = payloadOf(s.token);
    EXPECT_EQ(claims["sub"], s.userId);
    EXPECT_EQ(claims["business_id"], s.businessId);
    EXPECT_TRUE(claims["exp"].is_number_integer());
    EXPECT_TRUE(claims["role_id"].is_string());

    const auto lines = readStream(s.token, freshRequest("c1"), 1);
    ASSERT_FALSE(lines.empty());
    // Four buckets exactly: the shared masters, the business, the user and the role. A bucket name
    // carries its parameter as a JSON list, as in user["<id>"], and global[] has none. Comparing
    // the whole set also catches a bucket too many, which would mean rows the token should not
    // get.
    EXPECT_EQ(bucketsOf(lines),
              (std::set<std::string>{"global[]", "business[\"" + s.businessId + "\"]", "user[\"" + s.userId + "\"]",
                                     "role[\"" + claims["role_id"].get<std::string>() + "\"]"}));
    const auto businesses = rowsOf(lines, "businesses");
    ASSERT_EQ(businesses.size(), 1u);
    EXPECT_EQ(businesses.begin()->first, s.businessId);
    EXPECT_EQ(businesses.begin()->second["business_name"], "Rahim Store");
    EXPECT_EQ(rowsOf(lines, "users").count(s.userId), 1u);
    EXPECT_EQ(rowsOf(lines, "user_packages").at(s.userId)["business_id"], s.businessId);
    EXPECT_EQ(rowsOf(lines, "user_business").size(), 1u);
    EXPECT_FALSE(rowsOf(lines, "settings_details").empty());
    // The business settings a sale reads.
    std::set<std::string> settingKeys;
    // Keys are gathered into a set and looked up one by one, so a failure names the missing
    // switch.
    for (const auto& [id, row] : rowsOf(lines, "settings_details")) settingKeys.insert(row["content_key"]);
    // Every business switch the screens and invoices read has its row, so the settings show it.
    for (const char* key :
         {"send_sms", "credit_limit", "manage_stock", "installment", "note", "product_image",
          "sale_show_item_wise_discount", "purchase_show_item_wise_discount", "item_wise_note", "show_item_wise_vat",
          "over_invoice", "batch_wise_stock", "show_sales_price", "opening_balance", "allow_invoice_preview",
          "is_using_barcode_reader", "service_sales", "show_discount", "shop_name", "shop_logo", "show_title",
          "show_QR_code", "show_payment_mode", "show_item_alphabetical_order", "show_sales_note_in_invoice",
          "show_signature", "show_brand_in_sales", "show_date", "show_shop_address", "show_terms_conditions",
          "business_email", "logo_water_mark", "business_services", "delivery_challan", "show_seal",
          "show_invoice_note"})
        EXPECT_EQ(settingKeys.count(key), 1u) << key;

    std::set<std::string> payModes, types;
    for (const auto& [id, row] : rowsOf(lines, "mst_tbl_payment_mode")) payModes.insert(row["content_key"]);
    EXPECT_EQ(payModes, (std::set<std::string>{"cash", "bank", "mobile_banking", "due"}));
    for (const auto& [id, row] : rowsOf(lines, "transaction_type")) types.insert(row["content_key"]);
    for (const char* key : {"sale", "purchase", "sale_return", "purchase_return", "payment_received", "party_payment",
                            "cash_in", "cash_out", "expense", "other_income", "product_opening_entry", "product_damage",
                            "customer_opening", "supplier_opening"})
        EXPECT_EQ(types.count(key), 1u) << key;
    // Checks the fixed id itself and not merely that some row has the key purchase, because other
    // tests write money rows with this constant.
    EXPECT_EQ(rowsOf(lines, "transaction_type").count(standin::kPurchaseTypeId), 1u);
    // The process test at the end of the file expects the same number from /api/BusinessType, so a
    // change to the seeded types has to be made in both places.
    EXPECT_EQ(rowsOf(lines, "business_types").size(), 28u);
    EXPECT_EQ(rowsOf(lines, "business_types").count(standin::kReuseProductShopTypeId), 1u);
    // The business's walk-in customer and general supplier come from the server, each of its type.
    const auto parties = rowsOf(lines, "parties");
    ASSERT_EQ(parties.size(), 2u);
    std::map<std::string, std::string> typeKeyById;
    // A party row names its type by id. This map turns the id into the content key, so the
    // comparison below does not depend on generated ids.
    for (const auto& [id, row] : rowsOf(lines, "party_types")) typeKeyById[id] = row["content_key"].get<std::string>();
    std::map<std::string, std::string> typeOfGeneral;
    for (const auto& [id, row] : parties) {
        EXPECT_EQ(row["phone"], "N/A");
        typeOfGeneral[row["name"].get<std::string>()] = typeKeyById[row["party_type_id"].get<std::string>()];
    }
    EXPECT_EQ(typeOfGeneral, (std::map<std::string, std::string>{{"General Customer", "customer"},
                                                                  {"General Supplier", "supplier"}}));
    EXPECT_EQ(rowsOf(lines, "party_types").size(), 2u);
    // One permission row per menu: only the token's role.
    const auto permissions = rowsOf(lines, "menu_permissions");
    // Equal sizes mean one permission per menu. If the rows of a second role came along there
    // would be more permissions than menus, and the loop below would also meet a foreign role_id.
    EXPECT_EQ(permissions.size(), rowsOf(lines, "menus").size());
    for (const auto& [id, row] : permissions) EXPECT_EQ(row["role_id"], claims["role_id"]);
}

// A data file from before a settings row was seeded: on start every business gets the rows it
// lacks, with the new business's values, and the rows it has keep the values its shop chose.
TEST_F(StandInServerTest, OnStartAnExistingBusinessGetsTheSettingsRowsItLacks) {
    const Session s = signUpWithBusiness("8801711000031", "Old Shop");
    // Opens a new stream on each call, so the same lambda reads the settings before and after the
    // restarts. The token stays good because the restarted server has the same key and data file.
    auto valuesOf = [this, &s] {
        std::map<std::string, json> values;
        for (const auto& [id, row] : rowsOf(readStream(s.token, freshRequest("c-settings"), 1), "settings_details"))
            if (row["business_id"] == s.businessId) values[row["content_key"].get<std::string>()] = row["value"];
        return values;
    };
    const auto seeded = valuesOf();
    ASSERT_EQ(seeded.size(), standin::seededSettings().size());
    EXPECT_EQ(seeded.at("shop_name"), 1) << "a new shop's receipts carry its name";
    EXPECT_EQ(seeded.at("show_shop_address"), 1);

    restartAfter([&](standin::Store& store) {
        const auto& table = *store.table("settings_details");
        // Setting rows have generated ids, so the row is found by business and key. at(0) throws
        // if the key is not seeded, which stops the edit before it changes the wrong thing.
        auto idOf = [&](const char* key) {
            return store.query("SELECT id FROM settings_details WHERE business_id = ? AND content_key = ?",
                               {s.businessId, key})
                .at(0)["id"]
                .get<std::string>();
        };
        // Makes the file look older: with n seeded rows, n - 3 are left. The changed shop_name, 1
        // to 0, plays the part of a shop's own choice. A start that rewrote all settings would
        // restore the count and still fail on that value.
        for (const char* key : {"printer_devices", "thermal_paper_size", "auto_drawer_open"})
            store.removeRow(table, idOf(key));
        store.patchRow(table, idOf("shop_name"), {{"value", 0}});
    });
    const auto migrated = valuesOf();
    EXPECT_EQ(migrated.size(), seeded.size());
    for (const char* key : {"printer_devices", "thermal_paper_size", "auto_drawer_open"})
        EXPECT_EQ(migrated.count(key), 1u) << key;
    // The row was really gone, so its value must come from the same defaults a new business gets.
    EXPECT_EQ(migrated.at("thermal_paper_size"), seeded.at("thermal_paper_size"));
    EXPECT_EQ(migrated.at("shop_name"), 0) << "a shop's own choice stays";

    // The empty edit still stops and starts the server, which is the second start that must not
    // insert the rows again.
    restartAfter([](standin::Store&) {});
    EXPECT_EQ(valuesOf().size(), seeded.size()) << "a second start adds nothing";
}

// Goes through sign-in for a registered user: first the tries that must fail, then the good one,
// then what the resulting token may read. A token from sign-in names no business yet, so the
// stream is checked to hold the user's rows and the shared tables but nothing of the shop.
TEST_F(StandInServerTest, SignInChecksThePinAgainstTheHashAndReturnsTheSalt) {
    const Session s = signUpWithBusiness("8801711000002", "Karim Traders");
    const std::string otpToken = verifiedToken("8801711000002", 0);
    const auto verified =
        post("/api/Auth/verifyOtp", {{"phoneNumber", "8801711000002"}, {"otp", 12345}, {"otpType", 0}});
    EXPECT_EQ(verified.body["success"], false);  // the code was used up

    // Takes the PIN as typed, not a hash. The same otpToken serves the refused tries and the
    // accepted one, so a wrong PIN must not use the token up.
    auto login = [&](const std::string& pin, const std::string& token) {
        return post("/api/Auth/login", {{"userPhone", "8801711000002"}, {"pin", pin}, {"cipherKey", "local-key"}},
                    token);
    };
    EXPECT_EQ(login(kOtherPinText, otpToken).body["success"], false);
    // The stored hash itself, as a copy of the server's file or a synced users row holds it, is no PIN.
    EXPECT_EQ(login(kPin, otpToken).body["success"], false);
    EXPECT_EQ(login(kPinText, "").status, 401);
    const auto ok = login(kPinText, otpToken);
    ASSERT_EQ(ok.body["success"], true) << ok.raw;
    EXPECT_EQ(payloadOf(ok.body["token"])["sub"], s.userId);
    // No business_id claim: signing in and choosing a business are two steps, and the second is
    // what adds business and role to the token.
    EXPECT_EQ(payloadOf(ok.body["token"]).count("business_id"), 0u);

    // Before a business is chosen the stream serves the user's own rows and the masters only.
    const auto userLines = readStream(ok.body["token"], freshRequest("c2"), 1);
    // The business and role buckets are absent. The user_business row is in the user's own bucket,
    // so a client can list the businesses to choose from before selecting one.
    EXPECT_EQ(bucketsOf(userLines), (std::set<std::string>{"global[]", "user[\"" + s.userId + "\"]"}));
    EXPECT_EQ(rowsOf(userLines, "users").count(s.userId), 1u);
    EXPECT_EQ(rowsOf(userLines, "user_business").size(), 1u);
    EXPECT_TRUE(rowsOf(userLines, "businesses").empty());
    EXPECT_TRUE(rowsOf(userLines, "settings_details").empty());
    EXPECT_TRUE(rowsOf(userLines, "menu_permissions").empty());
    EXPECT_FALSE(rowsOf(userLines, "transaction_type").empty());

    // A code token of another phone proves nothing.
    signUpWithBusiness("8801711000003", "Other");
    // The token is genuine but was earned with another phone, so the answer is 403 and not the 401
    // of a missing token.
    EXPECT_EQ(login(kPinText, verifiedToken("8801711000003", 0)).status, 403);

    // The salt of the next sign-in is the stored hash's first 29 characters.
    post("/api/Auth/sendOtp", {{"phoneNumber", "8801711000002"}, {"signature", "Brivano"}, {"otpType", 0}});
    const auto again = post("/api/Auth/verifyOtp",
                            {{"phoneNumber", "8801711000002"}, {"otp", codeFor("8801711000002")}, {"otpType", 0}});
    // A bcrypt text begins with 7 characters for version and cost, followed by 22 of salt,
    // together 29. The rest is the hash proper and must not be in the answer.
    EXPECT_EQ(again.body["salt"], kPin.substr(0, 29));
}

// Checks two separate limits: how many codes a phone may request and how many wrong guesses a code
// survives.
TEST_F(StandInServerTest, OneTimeCodesAreLimited) {
    const std::string phone = "8801711000004";
    auto send = [&] {
        return post("/api/Auth/sendOtp", {{"phoneNumber", phone}, {"signature", "Brivano"}, {"otpType", 1}});
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send().body["success"], true);
    const auto fourth = send();
    EXPECT_EQ(fourth.body["success"], false);
    EXPECT_EQ(fourth.body["message"], "Maximum OTP attempts reached");
    // Five wrong codes burn the code: the right one no longer works.
    const int code = codeFor(phone);
    // The wrong guess stays a five-digit number whatever the code is: 41234 becomes 41235, and
    // 99999 becomes 10000 instead of the six-digit 100000. The guess is thus refused for being
    // wrong and not for its form.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(post("/api/Auth/verifyOtp",
                       {{"phoneNumber", phone}, {"otp", code == 99999 ? 10000 : code + 1}, {"otpType", 1}})
                      .body["success"],
                  false);
    // The correct code now fails as well. Without this limit a short number could be found by
    // trying.
    EXPECT_EQ(post("/api/Auth/verifyOtp", {{"phoneNumber", phone}, {"otp", code}, {"otpType", 1}}).body["success"],
              false);
    // Sign-in codes only for registered phones.
    EXPECT_EQ(post("/api/Auth/sendOtp", {{"phoneNumber", "8801711000099"}, {"signature", "Brivano"}, {"otpType", 0}})
                  .body["success"],
              false);
}

// A refresh token is good for one use and brings its successor. The test uses the first, tries it
// again, then logs out with the second and tries that too, so both ways of ending a token are
// covered.
TEST_F(StandInServerTest, RefreshTokensRotateAndLogoutRevokes) {
    const Session s = signUpWithBusiness("8801711000005", "Shop");
    const auto first = post("/api/Auth/refresh-token2", {{"refresh_token", s.refresh}});
    ASSERT_EQ(first.body["success"], true) << first.raw;
    for (const char* key : {"token", "refresh_token", "audience"}) EXPECT_TRUE(first.body[key].is_string()) << key;
    // The new token still belongs to the selected business, so a refresh does not send the user
    // back to choosing one.
    EXPECT_EQ(payloadOf(first.body["token"])["business_id"], s.businessId);
    EXPECT_NE(first.body["refresh_token"], s.refresh);
    EXPECT_EQ(post("/api/Auth/refresh-token2", {{"refresh_token", s.refresh}}).body["success"], false);  // used up
    EXPECT_EQ(post("/api/Auth/logout2", {{"refresh_token", first.body["refresh_token"]}}).body["success"], true);
    EXPECT_EQ(post("/api/Auth/refresh-token2", {{"refresh_token", first.body["refresh_token"]}}).body["success"],
              false);
}

// The stored hash moves from kPin to kOtherPin by the reset and back to kPin by the change. Each
// check relies on the state left by the one before, so the order matters.
TEST_F(StandInServerTest, PinResetAndChange) {
    const Session s = signUpWithBusiness("8801711000006", "Shop");
    // A business token shows that someone is signed in, not that the phone was just confirmed, and
    // is refused. The reset asks for the token of a one-time code.
    EXPECT_EQ(post("/api/Auth/resetPin", {{"userPhone", "8801711000006"}, {"newPin", kOtherPin}}, s.token).status, 403);
    const std::string otpToken = verifiedToken("8801711000006", 0);
    EXPECT_EQ(
        post("/api/Auth/resetPin", {{"userPhone", "8801711000006"}, {"newPin", kOtherPin}}, otpToken).body["success"],
        true);
    // The old PIN goes as typed and the new one as a hash. Mixing them up is what the second
    // refused call tries: it sends the stored hash as the old PIN.
    auto change = [&](const std::string& oldPin, const std::string& newPin) {
        return call("PATCH", "/api/Auth/changePin",
                    json{{"userId", s.userId}, {"oldPin", oldPin}, {"newPin", newPin}}.dump(), s.token);
    };
    EXPECT_EQ(change(kPinText, kPin).body["success"], false);
    EXPECT_EQ(change(kOtherPin, kPin).body["success"], false) << "the stored hash is not the old PIN";
    EXPECT_EQ(change(kOtherPinText, kPin).body["success"], true);
    // The hash arrives on the stream exactly as it was sent, so the server neither hashes it again
    // nor alters it.
    EXPECT_EQ(snapshot(s.token, "users").at(s.userId)["user_pin"], kPin);
}

// A client that loses an answer repeats the upload, and by then later changes may be stored. The
// sequence is 5, 6, 5 again: the repeat must be answered with success, or the client would go on
// sending it, yet must leave the row alone.
TEST_F(StandInServerTest, AnUploadSentTwiceIsAppliedOnce) {
    const Session s = signUpWithBusiness("8801711000007", "Shop");
    const json first = upload("5", {{"PUT", "parties", party("p1", s.businessId, "First name")}});
    // Compares the whole body, so an additional member in the answer would fail the test.
    ASSERT_EQ(post("/api/sync", first, s.token).body, json({{"success", true}}));
    ASSERT_EQ(post("/api/sync", upload("6", {{"PATCH", "parties", {{"id", "p1"}, {"name", "Second name"}}}}), s.token)
                  .body["success"],
              true);
    // The answer to the first upload was lost; the client sends it again.
    EXPECT_EQ(post("/api/sync", first, s.token).body["success"], true);
    // If upload 5 had been applied again, the name would be back at First name.
    EXPECT_EQ(snapshot(s.token, "parties").at("p1")["name"], "Second name");

    // A delete in a later transaction removes the row.
    ASSERT_EQ(post("/api/sync", upload("7", {{"DELETE", "parties", {{"id", "p1"}}}}), s.token).body["success"], true);
    EXPECT_EQ(snapshot(s.token, "parties").count("p1"), 0u);
}

// Makes the server refuse uploads on request and checks that such a refusal leaves no trace. The
// same body with the same txn is sent three times: a refused upload must not be remembered as
// done, or the final try would be taken for a repeat and its row lost.
TEST_F(StandInServerTest, UploadFaultsKeepTheTransactionUnapplied) {
    const Session s = signUpWithBusiness("8801711000022", "Shop");
    const json body = upload("9", {{"PUT", "parties", party("faulty", s.businessId, "F")}});
    // The number of the newest logged op serves as a witness: if it has not moved, no row was
    // written, whichever table one might look at.
    const auto before = server_->backend().latestOpId();
    server_->backend().setUploadFaults({500, false, 0});
    EXPECT_EQ(post("/api/sync", body, s.token).status, 500);
    // This fault answers 200 with success false, so a client that looks at the status alone would
    // take the upload for stored.
    server_->backend().setUploadFaults({0, true, 0});
    const auto refused = post("/api/sync", body, s.token);
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.body, json({{"success", false}}));
    EXPECT_EQ(server_->backend().latestOpId(), before);
    server_->backend().setUploadFaults({});
    EXPECT_EQ(post("/api/sync", body, s.token).body["success"], true);
    EXPECT_EQ(snapshot(s.token, "parties").count("faulty"), 1u);
}

// Writes a purchase, a sale, a payment and a deletion, and after them reads the two summary tables
// that the server works out itself. The expected numbers follow from the rows uploaded here, so
// changing a quantity or amount means working the later figures out again.
TEST_F(StandInServerTest, SummariesFollowTheLedgerRows) {
    const Session s = signUpWithBusiness("8801711000008", "Shop");
    const std::string sale = typeId(s.token, "sale");
    const std::string received = typeId(s.token, "payment_received");
    ASSERT_EQ(post("/api/sync", productWithCatalogue("0", "prod", s.businessId), s.token).body["success"], true);
    ASSERT_EQ(post("/api/sync",
                   upload("00", {{"PUT", "parties", party("customer", s.businessId, "Customer")},
                                 {"PUT", "parties", party("supplier", s.businessId, "Supplier")}}),
                   s.token)
                  .body["success"],
              true);
    // The fixed columns of a money row; extra brings the party and the amounts. update overwrites
    // on equal keys, so extra could also replace one of the defaults.
    auto money = [&](const std::string& id, const std::string& type, json extra) {
        json row = {{"id", id},
                    {"transaction_type_id", type},
                    {"transaction_date", 1},
                    {"business_id", s.businessId},
                    {"created_by", s.userId},
                    {"created_at", 1}};
        row.update(extra);
        return row;
    };
    // The unit price is derived from the total: 500 / 10 = 50 for the purchase line and 100 / 4 =
    // 25 for the sale line. qty must not be zero.
    auto line = [&](const std::string& id, const std::string& txId, double qty, double total) {
        return json{{"id", id},
                    {"transaction_id", txId},
                    {"product_id", "prod"},
                    {"quantity", qty},
                    {"unit_price", total / qty},
                    {"total_amount", total},
                    {"business_id", s.businessId},
                    {"created_by", s.userId},
                    {"created_at", 1}};
    };
    // Ten pieces for 500, of which 300 is paid in cash and 200 stays payable to the supplier.
    ASSERT_EQ(post("/api/sync",
                   upload("1", {{"PUT", "transaction",
                                 money("t1", standin::kPurchaseTypeId,
                                       {{"supplier_id", "supplier"}, {"payable", 200.0}, {"cash", 300.0}})},
                                {"PUT", "transaction_detail", line("d1", "t1", 10, 500)}}),
                   s.token)
                  .body["success"],
              true);
    // Four pieces for 100, of which 70 is paid and 30 stays receivable from the customer.
    ASSERT_EQ(
        post("/api/sync",
             upload("2", {{"PUT", "transaction",
                           money("t2", sale, {{"customer_id", "customer"}, {"receivable", 30.0}, {"cash", 70.0}})},
                          {"PUT", "transaction_detail", line("d2", "t2", 4, 100)}}),
             s.token)
            .body["success"],
        true);

    auto stock = snapshot(s.token, "product_stock_summary");
    ASSERT_EQ(stock.size(), 1u);
    const json p = stock.begin()->second;
    EXPECT_EQ(p["product_id"], "prod");
    // 10 bought less 4 sold leaves 6. The stock is valued at the purchase price of 50, not at the
    // sale price of 25, so 6 * 50 gives the 300 checked below.
    EXPECT_DOUBLE_EQ(p["current_stock"].get<double>(), 6.0);
    EXPECT_DOUBLE_EQ(p["total_purchase_qty"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(p["total_sales_qty"].get<double>(), 4.0);
    EXPECT_DOUBLE_EQ(p["stock_unit_price"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(p["stock_value"].get<double>(), 300.0);

    // Summary rows have ids of their own, so they are arranged by party here. Each call reads a
    // new snapshot, which lets the same lambda be used before and after the payment.
    auto balances = [&] {
        std::map<std::string, json> byParty;
        for (auto& [id, row] : snapshot(s.token, "party_balance_summary")) byParty[row["party_id"]] = row;
        return byParty;
    };
    auto b = balances();
    EXPECT_DOUBLE_EQ(b.at("customer")["net_receivable"].get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(b.at("supplier")["net_payable"].get<double>(), 200.0);

    // The customer pays the due; a sale line is deleted: both tables follow.
    ASSERT_EQ(
        post("/api/sync",
             upload("3", {{"PUT", "transaction", money("t3", received, {{"customer_id", "customer"}, {"cash", 30.0}})},
                          {"DELETE", "transaction_detail", {{"id", "d2"}}}}),
             s.token)
            .body["success"],
        true);
    EXPECT_DOUBLE_EQ(balances().at("customer")["net_receivable"].get<double>(), 0.0);
    // With the sale line d2 deleted the stock is back at 10. The summary therefore has to be
    // worked out on deletions too, not merely increased and reduced by new lines.
    EXPECT_DOUBLE_EQ(snapshot(s.token, "product_stock_summary").begin()->second["current_stock"].get<double>(), 10.0);

    // The summaries are the server's: a client cannot write them.
    EXPECT_EQ(
        post("/api/sync",
             upload("4", {{"PATCH", "product_stock_summary", {{"id", stock.begin()->first}, {"current_stock", 99.0}}}}),
             s.token)
            .status,
        403);
}

// Sends one faulty request after another and expects a fitting status, a JSON answer with a
// message, and an unchanged store. The cases are independent of each other because none of them
// may write anything.
TEST_F(StandInServerTest, BadInputIsRefusedAndNothingIsStored) {
    const Session s = signUpWithBusiness("8801711000009", "Shop");
    const Session other = signUpWithBusiness("8801711000010", "Other");
    ASSERT_EQ(
        post("/api/sync", upload("1", {{"PUT", "parties", party("theirs", other.businessId, "Theirs")}}), other.token)
            .body["success"],
        true);
    const auto before = server_->backend().latestOpId();

    // Signed with the server's own key and ten seconds past its end, so time is the one thing
    // wrong with it. The token below has ten minutes left and a foreign signature. Each thus tests
    // one check alone.
    const std::string expiredToken = standin::signJwt(
        {{"sub", s.userId}, {"kind", "business"}, {"business_id", s.businessId}, {"exp", std::time(nullptr) - 10}},
        kKey);
    const std::string forgedToken = standin::signJwt(
        {{"sub", s.userId}, {"kind", "business"}, {"business_id", s.businessId}, {"exp", std::time(nullptr) + 600}},
        "another-key-entirely");
    // A valid party row as text. It serves inside oneEntry and, sent bare, as the upload that is
    // an object instead of a list.
    const std::string good = party("mine", s.businessId, "Mine").dump();
    // A complete, acceptable upload. The 401 cases use it so that the token is the reason for the
    // refusal.
    const std::string oneEntry =
        std::string("[") + R"({"txn":"1","method":"PUT","location":"parties","data":)" + good + "}]";
    const std::string big(300 * 1024, 'x');

    // One refused request: what is wrong with it, for the failure message, then the request itself
    // and the status expected.
    struct Case {
        const char* what;
        std::string method, path, body, token;
        int status;
    };
    // The statuses follow a pattern: 400 for a request that cannot be understood, 401 for a
    // missing or bad token, 403 for a known caller who may not do this, 404 for something that
    // does not exist and 413 for size. The half good case begins with a row that would be accepted
    // on its own, so it shows that an upload is stored whole or not at all.
    const std::vector<Case> cases = {
        {"malformed JSON", "POST", "/api/Auth/sendOtp", "{\"phoneNumber\": ", "", 400},
        {"missing key", "POST", "/api/Auth/verifyOtp", R"({"phoneNumber": "8801711000009", "otpType": 0})", "", 400},
        {"code as text", "POST", "/api/Auth/verifyOtp",
         R"({"phoneNumber": "8801711000009", "otp": "12345", "otpType": 0})", "", 400},
        {"bad phone", "GET", "/api/Auth/findUser/12ab", "", "", 400},
        {"no token", "POST", "/api/sync", oneEntry, "", 401},
        {"expired token", "POST", "/api/sync", oneEntry, expiredToken, 401},
        {"forged token", "POST", "/api/sync", oneEntry, forgedToken, 401},
        {"unknown business", "POST", "/api/Auth/business/select2",
         json{{"userId", s.userId}, {"businessId", "no-such-business"}, {"deviceId", "d"}}.dump(), s.token, 404},
        {"another's business", "POST", "/api/Auth/business/select2",
         json{{"userId", s.userId}, {"businessId", other.businessId}, {"deviceId", "d"}}.dump(), s.token, 403},
        {"oversized body", "POST", "/api/sync", big, s.token, 413},
        {"upload not a list", "POST", "/api/sync", good, s.token, 400},
        {"unknown table", "POST", "/api/sync", upload("1", {{"PUT", "no_table", {{"id", "x"}}}}).dump(), s.token, 400},
        {"unknown column", "POST", "/api/sync",
         upload("1", {{"PATCH", "parties", {{"id", "mine"}, {"colour", "red"}}}}).dump(), s.token, 400},
        {"wrong value type", "POST", "/api/sync",
         upload("1", {{"PATCH", "parties", {{"id", "mine"}, {"opening_balance", "ten"}}}}).dump(), s.token, 400},
        {"bad method", "POST", "/api/sync", upload("1", {{"MERGE", "parties", {{"id", "mine"}}}}).dump(), s.token, 400},
        {"two txns", "POST", "/api/sync",
         json::array(
             {{{"txn", "1"}, {"method", "PUT"}, {"location", "parties"}, {"data", party("a", s.businessId, "A")}},
              {{"txn", "2"}, {"method", "PUT"}, {"location", "parties"}, {"data", party("b", s.businessId, "B")}}})
             .dump(),
         s.token, 400},
        {"row of another business", "POST", "/api/sync",
         upload("1", {{"PUT", "parties", party("x", other.businessId, "X")}}).dump(), s.token, 403},
        {"change another's row", "POST", "/api/sync",
         upload("1", {{"PATCH", "parties", {{"id", "theirs"}, {"name", "Mine now"}}}}).dump(), s.token, 403},
        // A valid first entry is not kept when a later one is refused.
        {"half good", "POST", "/api/sync",
         upload("1", {{"PUT", "parties", party("mine", s.businessId, "Mine")},
                      {"PUT", "roles", {{"id", "r"}, {"name", "boss"}}}})
             .dump(),
         s.token, 403},
        {"stream without token", "POST", "/sync/stream", "{}", "", 401},
        {"unknown key in an entry", "POST", "/api/sync",
         R"([{"txn":"1","method":"PUT","location":"parties","data":)" + good + R"(,"extra":1}])", s.token, 400},
        // Nesting that would exhaust the stack of anything recursing over it.
        {"deeply nested upload", "POST", "/api/sync",
         R"([{"txn":"1","method":"PUT","location":"parties","data":{"id":"deep","name":)" + std::string(100000, '[') +
             std::string(100000, ']') + "}}]",
         s.token, 400},
        {"deeply nested object", "POST", "/api/Auth/sendOtp", std::string(50000, '[') + std::string(50000, ']'), "",
         400},
        {"deeply nested stream body", "POST", "/sync/stream", std::string(20000, '[') + std::string(20000, ']'),
         s.token, 400},
    };
    for (const auto& c : cases) {
        // The stream is served on a port of its own; call takes 0 as the API port.
        const int port = c.path == "/sync/stream" ? server_->syncPort() : 0;
        const auto reply = call(c.method, c.path, c.body, c.token, port);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        // The default is the opposite of what is expected, so an answer without a success member
        // fails the check instead of slipping through.
        EXPECT_EQ(reply.body.value("success", true), false) << c.what;
        EXPECT_TRUE(reply.body.contains("message")) << c.what;
    }
    EXPECT_EQ(server_->backend().latestOpId(), before);
    EXPECT_EQ(snapshot(other.token, "parties").at("theirs")["name"], "Theirs");
}

// Three members of one business with different roles send uploads. Their tokens stay the same
// while the membership of one is removed, so the last part shows that the server looks at the
// current membership and not at what the token says.
TEST_F(StandInServerTest, TheMembersCurrentRoleDecidesWhatItsUploadsMayChange) {
    const Session owner = signUpWithBusiness("8801711000031", "Shop");
    const Session staff = signUpWithBusiness("8801711000032", "Staff's shop");
    const Session viewer = signUpWithBusiness("8801711000033", "Viewer's shop");
    // Role ids are generated, so they are read from the owner's stream and kept by name for admit
    // and join.
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles_[row["name"]] = id;
    const std::string staffToken = join(owner, staff, "staff_role");
    const std::string viewerToken = join(owner, viewer, "viewer_role");
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "parties", party("p1", owner.businessId, "P")}}), owner.token)
                  .body["success"],
              true);

    // The token is held by pointer to one of the local strings above, which outlive the table.
    struct Case {
        const char* what;
        const std::string* token;
        json body;
        int status;
    };
    const json rename =
        upload("2", {{"PATCH", "businesses", {{"id", owner.businessId}, {"business_name", "Renamed"}}}});
    // Used for the viewer and for staff. Both must be refused, since a later case edits p1 and the
    // final check reads its name.
    const json remove = upload("3", {{"DELETE", "parties", {{"id", "p1"}}}});
    // Staff may add and edit but not delete; a viewer may write nothing of the business, yet may
    // still change its own user row, which belongs to the person and not to the shop.
    const std::vector<Case> cases = {
        {"viewer adds a party", &viewerToken, upload("4", {{"PUT", "parties", party("v", owner.businessId, "V")}}),
         403},
        {"viewer renames the business", &viewerToken, rename, 403},
        {"viewer deletes a party", &viewerToken, remove, 403},
        {"staff deletes a party", &staffToken, remove, 403},
        {"staff adds a party", &staffToken, upload("5", {{"PUT", "parties", party("s", owner.businessId, "S")}}), 200},
        {"staff edits a party", &staffToken, upload("6", {{"PATCH", "parties", {{"id", "p1"}, {"name", "Edited"}}}}),
         200},
        {"viewer edits the own user row", &viewerToken,
         upload("7", {{"PATCH", "users", {{"id", viewer.userId}, {"user_name", "V"}}}}), 200},
    };
    for (const auto& c : cases) {
        const auto reply = post("/api/sync", c.body, *c.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        // One line covers both kinds of case: success must be true exactly where 200 is expected.
        // A missing member counts as false.
        EXPECT_EQ(reply.body.value("success", false), c.status == 200) << c.what;
    }
    auto parties = snapshot(owner.token, "parties");
    EXPECT_EQ(parties.count("v"), 0u);
    EXPECT_EQ(parties.count("s"), 1u);
    EXPECT_EQ(parties.at("p1")["name"], "Edited");

    // Removed from the business, the staff member's still valid token writes nothing more.
    ASSERT_EQ(call("DELETE", "/api/Auth/user/" + staff.userId, "", owner.token).body["success"], true);
    const auto afterRemoval =
        post("/api/sync", upload("8", {{"PUT", "parties", party("late", owner.businessId, "L")}}), staffToken);
    EXPECT_EQ(afterRemoval.status, 403) << afterRemoval.raw;
    EXPECT_EQ(snapshot(owner.token, "parties").count("late"), 0u);
}

// Two businesses and one file. The foreign caller must neither read nor delete it, and the owner's
// read comes after the foreign delete, so it also proves that the delete did nothing.
TEST_F(StandInServerTest, AnAttachmentIsReachedOnlyFromItsOwnBusiness) {
    const Session a = signUpWithBusiness("8801711000034", "A Shop");
    const Session b = signUpWithBusiness("8801711000035", "B Shop");
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const httplib::Headers asA = {{"Authorization", "Bearer " + a.token}};
    const httplib::Headers asB = {{"Authorization", "Bearer " + b.token}};
    const std::string name = "9a1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.jpg";
    const httplib::MultipartFormDataItems file = {{"file", "picture of A", name, "image/jpeg"}};
    ASSERT_EQ(cli.Post(("/api/Attachment/Upload?fileName=" + name).c_str(), asA, file)->status, 200);

    // The answer is 404, the same as for a name that does not exist, so it does not tell the
    // caller that another business has such a file.
    EXPECT_EQ(cli.Get(("/api/Attachment/Download/" + name).c_str(), asB)->status, 404);
    EXPECT_EQ(cli.Delete(("/api/Attachment/Delete/" + name).c_str(), asB)->status, 404);
    const auto mine = cli.Get(("/api/Attachment/Download/" + name).c_str(), asA);
    EXPECT_EQ(mine->status, 200);
    EXPECT_EQ(mine->body, "picture of A");
    EXPECT_EQ(cli.Delete("/api/Attachment/Delete/no-such-file.jpg", asA)->status, 404);
    EXPECT_EQ(cli.Delete(("/api/Attachment/Delete/" + name).c_str(), asA)->status, 200);
    // The second delete finds nothing, which shows that the first one took the file away.
    EXPECT_EQ(cli.Delete(("/api/Attachment/Delete/" + name).c_str(), asA)->status, 404);
}

// Opens 200 connections that all ask to be kept alive. The clients stay in their vector until the
// end, so idle connections remain open while others still wait; a server that gave each one a
// thread for as long as it stays open could leave the last ones unanswered.
TEST_F(StandInServerTest, ManyKeptAliveClientsAreAllServed) {
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto cli = std::make_unique<httplib::Client>("127.0.0.1", server_->apiPort());
        cli->set_keep_alive(true);
        // Generous: only a server that keeps idle connections' workers busy for long misses it.
        cli->set_read_timeout(30, 0);
        clients.push_back(std::move(cli));
    }
    // The threads only count good answers, and the one expectation is made after all have been
    // joined. A missing answer is seen as a number below 200.
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (auto& cli : clients)
        threads.emplace_back([&answered, c = cli.get()] {
            auto r = c->Get("/api/BusinessType");
            if (r && r->status == 200) ++answered;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), kClients);
}

// Checks the separation of two shops on a full read, on an open stream while both write, and on
// two API paths. The rows of B are looked for by known ids and by any business_id other than A's.
TEST_F(StandInServerTest, ATokenOfOneBusinessNeverSeesAnothersRows) {
    const Session a = signUpWithBusiness("8801711000011", "A Shop");
    const Session b = signUpWithBusiness("8801711000012", "B Shop");
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "parties", party("party-a", a.businessId, "A")}}), a.token)
                  .body["success"],
              true);
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "parties", party("party-b", b.businessId, "B")}}), b.token)
                  .body["success"],
              true);

    // Rows whose business_id is missing or null are let through, as shared tables have such rows.
    // Where a business is named it must be A.
    auto checkOnlyA = [&](const std::vector<json>& lines) {
        for (const auto& op : opsOf(lines)) {
            EXPECT_NE(op["object_id"], b.businessId);
            EXPECT_NE(op["object_id"], b.userId);
            EXPECT_NE(op["object_id"], "party-b");
            if (op.contains("data") && op["data"].contains("business_id") && op["data"]["business_id"].is_string()) {
                EXPECT_EQ(op["data"]["business_id"], a.businessId) << op.dump();
            }
        }
    };
    const auto full = readStream(a.token, freshRequest("c"), 1);
    EXPECT_EQ(rowsOf(full, "parties").count("party-a"), 1u);
    checkOnlyA(full);

    // Live: while A's stream is open, B and A both write; A's next checkpoints carry only A's row.
    bool sawA = false;
    // Three checkpoints are awaited. The first ends the initial load, and then B writes. The
    // second has to arrive although nothing of A has changed, because A's own write waits for it;
    // the third brings that write. A server that stayed silent on foreign changes would leave this
    // read waiting.
    const auto live = readStream(a.token, freshRequest("c"), 3, [&](int n) {
        if (n == 1)
            post("/api/sync", upload("2", {{"PUT", "parties", party("party-b2", b.businessId, "B2")}}), b.token);
        if (n == 2)
            post("/api/sync", upload("2", {{"PUT", "parties", party("party-a2", a.businessId, "A2")}}), a.token);
    });
    checkOnlyA(live);
    std::vector<json> afterFirst;
    // Starting at 1 leaves out the first line alone, so rows of the initial load are still
    // included. That does no harm, because party-a2 did not exist before the second checkpoint.
    for (std::size_t i = 1; i < live.size(); ++i) afterFirst.push_back(live[i]);
    for (const auto& op : opsOf(afterFirst)) sawA = sawA || op["object_id"] == "party-a2";
    EXPECT_TRUE(sawA);

    // Nor can A's token read B's users or act on B's business.
    EXPECT_EQ(call("GET", "/api/Auth/businessUser/" + b.businessId, "", a.token).status, 403);
    EXPECT_EQ(call("DELETE", "/api/Auth/business/" + b.businessId, "", a.token).body["success"], false);
}

// Reads everything, adds one row, and resumes from the position reached. The test then compares
// counts and checksums of the resumed checkpoint with the ops actually received in the two reads,
// and finally reads from the start again.
TEST_F(StandInServerTest, StreamResumesFromTheLastOpAndServesWriteCheckpoints) {
    const Session s = signUpWithBusiness("8801711000013", "Shop");
    const auto first = readStream(s.token, freshRequest("c"), 1);
    // Op ids are numbers sent as text, so they go through stoll before being compared; as texts,
    // "9" would come after "10".
    const std::string last = first.back()["checkpoint_complete"]["last_op_id"];
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "parties", party("later", s.businessId, "Later")}}), s.token)
                  .body["success"],
              true);

    // A write checkpoint of this client, reached once the stream has sent every op logged before it.
    httplib::Client cli("127.0.0.1", server_->syncPort());
    // A write checkpoint belongs to a client, so a request without client_id is refused with 400.
    EXPECT_EQ(cli.Get("/write-checkpoint2.json", {{"Authorization", "Token " + s.token}})->status, 400);
    const auto wc = cli.Get("/write-checkpoint2.json?client_id=c", {{"Authorization", "Token " + s.token}});
    ASSERT_TRUE(wc);
    const std::string writeCheckpoint = json::parse(wc->body)["data"]["write_checkpoint"];
    EXPECT_GT(std::stoll(writeCheckpoint), 0);

    // Resuming from what it holds, the client gets the new row only; the checkpoint's buckets
    // carry the checksums and counts of everything, and the write checkpoint is there.
    const auto next = readStream(s.token, resumeFrom(first, "c"), 1);
    ASSERT_TRUE(next.front().contains("checkpoint"));
    EXPECT_EQ(next.front()["checkpoint"]["write_checkpoint"], writeCheckpoint);
    EXPECT_GT(std::stoll(next.back()["checkpoint_complete"]["last_op_id"].get<std::string>()), std::stoll(last));
    const auto parties = rowsOf(next, "parties");
    EXPECT_EQ(parties.size(), 1u);
    EXPECT_EQ(parties.count("later"), 1u);
    EXPECT_EQ(rowsOf(next, "transaction_type").size(), 0u);  // nothing old again
    std::int64_t counted = 0;
    for (const auto& bucket : next.front()["checkpoint"]["buckets"]) counted += bucket["count"].get<std::int64_t>();
    // The announced count covers what the client already held and what it gets now. For instance,
    // 500 ops held and 1 new must be announced as 501, not as 1.
    EXPECT_EQ(counted, std::int64_t(opsOf(first).size() + opsOf(next).size()));

    // Each bucket's checksum is the sum of its ops' checksums (32 bits, wrapping).
    std::map<std::string, std::uint32_t> sums;
    // Unsigned 32-bit addition wraps by definition, which matches the rule: 4294967295 plus 2
    // gives 1. A wider type would drift from the announced value after the first overflow.
    for (const auto& op : opsOf(first)) sums[op["bucket"]] += op["checksum"].get<std::uint32_t>();
    for (const auto& op : opsOf(next)) sums[op["bucket"]] += op["checksum"].get<std::uint32_t>();
    // All announced buckets are compared, including those that got nothing new. A bucket without
    // any op is created in sums with 0.
    for (const auto& bucket : next.front()["checkpoint"]["buckets"])
        EXPECT_EQ(bucket["checksum"].get<std::uint32_t>(), sums[bucket["bucket"]]) << bucket.dump();

    // A client that holds nothing gets everything again.
    const auto other = readStream(s.token, freshRequest("d"), 1);
    // A fresh read returns as many ops as the first and the resumed read together, so resuming
    // neither lost nor repeated one.
    EXPECT_EQ(opsOf(other).size(), opsOf(first).size() + opsOf(next).size());

    // A heartbeat tells the time left on the token.
    std::vector<json> lines;
    // This request uses the other form the stream accepts: a single last_op_id for all buckets,
    // without a JSON content type. Reading stops at the first line that has the remaining time.
    readStreamLines(server_->syncPort(), s.token,
                    json{{"last_op_id", next.back()["checkpoint_complete"]["last_op_id"]}}.dump(), 5, false,
                    [&](json line) {
                        lines.push_back(std::move(line));
                        return !lines.back().contains("token_expires_in");
                    });
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(lines.back().contains("token_expires_in"));
    EXPECT_GT(lines.back()["token_expires_in"].get<long long>(), 3000);
}

// Takes one employee through the whole membership: found by phone, added, working in the shop,
// given another role, removed. The owner's own membership is checked to be fixed, as owner_role
// cannot be handed out and the owner cannot be removed.
TEST_F(StandInServerTest, BusinessUsersAndRoles) {
    const Session owner = signUpWithBusiness("8801711000014", "Shop");
    const Session staff = signUpWithBusiness("8801711000015", "Staff's own shop");
    std::map<std::string, std::string> roles;
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles[row["name"]] = id;

    const auto found = call("GET", "/api/Auth/findBusinessUser/8801711000015", "", owner.token);
    ASSERT_EQ(found.body["success"], true);
    EXPECT_EQ(found.body["user"]["id"], staff.userId);
    auto add = [&](const std::string& role) {
        return post(
            "/api/Auth/user/add",
            {{"userId", staff.userId}, {"userName", "Staff"}, {"roleId", role}, {"businessId", owner.businessId}},
            owner.token);
    };
    EXPECT_EQ(add(roles.at("owner_role")).body["success"], false);
    EXPECT_EQ(add(roles.at("staff_role")).body["success"], true);
    // The same call as before, refused because the user is now a member. A change of role has its
    // own path.
    EXPECT_EQ(add(roles.at("staff_role")).body["success"], false);  // already a member

    auto users = call("GET", "/api/Auth/businessUser/" + owner.businessId, "", owner.token);
    ASSERT_EQ(users.body["businessUser"].size(), 2u);
    EXPECT_EQ(users.body["businessUser"][1]["roleName"], "staff_role");

    // The staff member works in the owner's business with the staff role's permissions.
    const auto joined =
        post("/api/Auth/business/select2",
             {{"userId", staff.userId}, {"businessId", owner.businessId}, {"deviceId", "staff-device"}}, staff.token);
    ASSERT_EQ(joined.body["success"], true) << joined.raw;
    // A last_op_id of 0 asks for everything from the start, like an empty bucket list.
    const auto staffLines = readStream(joined.body["token"], {{"last_op_id", "0"}}, 1);
    for (const auto& [id, row] : rowsOf(staffLines, "menu_permissions"))
        EXPECT_EQ(row["role_id"], roles.at("staff_role"));
    EXPECT_EQ(rowsOf(staffLines, "businesses").count(owner.businessId), 1u);

    EXPECT_EQ(call("PATCH", "/api/Auth/user/roleChange",
                   json{{"userId", staff.userId},
                        {"userName", "Staff"},
                        {"roleId", roles.at("viewer_role")},
                        {"businessId", owner.businessId}}
                       .dump(),
                   owner.token)
                  .body["success"],
              true);
    // The refreshed token carries the new role, and with it another set of stream buckets.
    const auto refreshed = post("/api/Auth/refresh-token2", {{"refresh_token", joined.body["refresh_token"]}});
    ASSERT_EQ(refreshed.body["success"], true);
    EXPECT_EQ(payloadOf(refreshed.body["token"])["role_id"], roles.at("viewer_role"));
    const auto viewerLines = readStream(refreshed.body["token"], {{"last_op_id", "0"}}, 1);
    // The role bucket's name contains the role id, so a new role means a new bucket. A client then
    // drops the old permissions with the old bucket and loads the new ones.
    EXPECT_NE(bucketsOf(viewerLines), bucketsOf(staffLines));
    for (const auto& [id, row] : rowsOf(viewerLines, "menu_permissions")) {
        EXPECT_EQ(row["role_id"], roles.at("viewer_role"));
        EXPECT_EQ(row["is_write"], 0);
    }
    // The staff member's list now holds both businesses.
    EXPECT_EQ(call("GET", "/api/Auth/userBusiness/" + staff.userId, "", staff.token).body["userBusiness"].size(), 2u);
    EXPECT_EQ(call("DELETE", "/api/Auth/user/" + owner.userId, "", owner.token).body["success"], false);
    EXPECT_EQ(call("DELETE", "/api/Auth/user/" + staff.userId, "", owner.token).body["success"], true);
    EXPECT_EQ(call("GET", "/api/Auth/businessUser/" + owner.businessId, "", owner.token).body["businessUser"].size(),
              1u);
}

// A client that was up to date before the deletion must learn that the rows are gone, so the read
// resumes from its position instead of starting anew. A fresh read could not show removals of rows
// it never held.
TEST_F(StandInServerTest, DeletingABusinessRemovesItsRowsFromTheStream) {
    const Session s = signUpWithBusiness("8801711000016", "Closing");
    ASSERT_EQ(
        post("/api/sync", upload("1", {{"PUT", "parties", party("p", s.businessId, "P")}}), s.token).body["success"],
        true);
    const auto before = readStream(s.token, freshRequest("c"), 1);
    ASSERT_EQ(call("DELETE", "/api/Auth/business/" + s.businessId, "", s.token).body["success"], true);
    // The old business token still opens the stream after the deletion; otherwise the removals
    // could not reach the device.
    const auto after = readStream(s.token, resumeFrom(before, "c"), 1);
    std::set<std::string> removed;
    for (const auto& op : opsOf(after))
        if (op["op"] == "REMOVE") removed.insert(op["object_id"]);
    EXPECT_EQ(removed.count("p"), 1u);
    EXPECT_EQ(removed.count(s.businessId), 1u);
    // The refresh token ends with the business, so no new token for it can be had.
    EXPECT_EQ(post("/api/Auth/refresh-token2", {{"refresh_token", s.refresh}}).body["success"], false);
}

// Stores, repeats, reads, deletes and reads again one file. The texts Duplicate and Object not
// found are checked along with the status, so changing the wording of these answers breaks the
// test.
TEST_F(StandInServerTest, AttachmentsAnswerDuplicateAndObjectNotFound) {
    const Session s = signUpWithBusiness("8801711000017", "Shop");
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const httplib::Headers auth = {{"Authorization", "Bearer " + s.token}};
    const std::string name = "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.jpg";
    // The length is given explicitly: 4 bytes that are not text and the 8 characters of " picture"
    // make 12. The bytes above 127 show that the content is passed through unchanged and not
    // treated as UTF-8.
    const httplib::MultipartFormDataItems file = {
        {"file", std::string("\xff\xd8\xff\xe0 picture", 12), name, "image/jpeg"}};
    auto first = cli.Post(("/api/Attachment/Upload?fileName=" + name).c_str(), auth, file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    auto second = cli.Post(("/api/Attachment/Upload?fileName=" + name).c_str(), auth, file);
    EXPECT_EQ(second->status, 409);
    EXPECT_NE(second->body.find("Duplicate"), std::string::npos);
    auto got = cli.Get(("/api/Attachment/Download/" + name).c_str(), auth);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, std::string("\xff\xd8\xff\xe0 picture", 12));
    EXPECT_EQ(cli.Delete(("/api/Attachment/Delete/" + name).c_str(), auth)->status, 200);
    auto gone = cli.Get(("/api/Attachment/Download/" + name).c_str(), auth);
    EXPECT_EQ(gone->status, 404);
    EXPECT_NE(gone->body.find("Object not found"), std::string::npos);
    // Both names aim at the data file one level up. %5C decodes to a backslash, which stays part
    // of the name and is refused as such with 400. %2F decodes to a slash, for which 404 is
    // expected.
    EXPECT_EQ(cli.Get("/api/Attachment/Download/..%5Cserver.db", auth)->status, 400);
    EXPECT_EQ(cli.Get("/api/Attachment/Download/..%2Fserver.db", auth)->status, 404);
    EXPECT_EQ(cli.Get(("/api/Attachment/Download/" + name).c_str())->status, 401);
}

// Checks mainly the types of the members, not their values: a text that came as null or a number
// that came as text would fail here. The second half covers two small product calls.
TEST_F(StandInServerTest, TutorialsAndImportAnswerTheClientsShape) {
    const Session s = signUpWithBusiness("8801711000018", "Shop");
    const auto t = call("GET", "/api/Tutorial?DeviceType=0", "", s.token);
    ASSERT_EQ(t.body["success"], true);
    ASSERT_FALSE(t.body["tutorial"].empty());
    for (const char* key :
         {"id", "title", "titleContentKey", "videoUrl", "videoThumbnailUrl", "groupTitle", "groupContentKey"})
        EXPECT_TRUE(t.body["tutorial"][0][key].is_string()) << key;
    EXPECT_TRUE(t.body["tutorial"][0]["itemOrder"].is_number_integer());
    const auto imported = call("PUT", "/api/Product/import", json{{"business_id", s.businessId}}.dump(), s.token);
    EXPECT_EQ(imported.status, 200);
    // For this business the import may have nothing to copy, so just the type of success is
    // checked. The import itself has its own test.
    EXPECT_TRUE(imported.body["success"].is_boolean());
    EXPECT_EQ(call("PUT", "/api/Product/import", json{{"business_id", "other"}}.dump(), s.token).status, 403);
    EXPECT_EQ(call("PUT", "/api/import", json{{"business_id", s.businessId}}.dump(), s.token).status, 200);

    json product = {{"id", "prod-1"},         {"barcode", "ABC-123"}, {"name", "Soap"}, {"business_id", s.businessId},
                    {"created_by", s.userId}, {"created_at", 1}};
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "products", product}}), s.token).body["success"], true);
    // The stored barcode is ABC-123. The first entry matches once spaces and letter case are
    // ignored, the second matches nothing, and the third is the first one again.
    const auto checked =
        post("/api/Product/check-barcodes", {{"barcodes", {" abc-123 ", "NEW-1", "abc-123"}}}, s.token);
    ASSERT_EQ(checked.body["success"], true);
    // The barcode is reported once, in the spelling in which it was first sent. Braces around a
    // single text make a list of one element here.
    EXPECT_EQ(checked.body["duplicates"], json({" abc-123 "}));
    const Session other = signUpWithBusiness("8801711000025", "Other");
    // The same barcode is free for another business, so the check has to look within the caller's
    // own products.
    EXPECT_EQ(post("/api/Product/check-barcodes", {{"barcodes", {"ABC-123"}}}, other.token).body["duplicates"],
              json::array());
}

// Covers who may start the import, what it copies, and what happens when it runs again. The point
// throughout is that copied rows must refer to each other and to the target business, and never to
// the source from which they were taken.
TEST_F(StandInServerTest, ImportByBusinessTypeCopiesTheSourceCatalogueIntoTheTokensBusiness) {
    const Session owner = signUpWithBusiness("8801711000041", "Grocer", standin::kCatalogueBusinessTypeKey);
    const Session viewer = signUpWithBusiness("8801711000042", "Viewer's shop");
    const Session books = signUpWithBusiness("8801711000043", "Books", "book_shop");
    // Exactly one type has a source business; the others have null. The owner's shop is of that
    // type and the book shop is not.
    for (const auto& [id, row] : snapshot(owner.token, "business_types"))
        EXPECT_EQ(row["source_business_id"],
                  row["content_key"] == standin::kCatalogueBusinessTypeKey ? json(standin::kCatalogueBusinessId)
                                                                           : json(nullptr))
            << row["content_key"];
    std::map<std::string, std::string> roles;
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles[row["name"]] = id;
    ASSERT_EQ(post("/api/Auth/user/add",
                   {{"userId", viewer.userId}, {"userName", "V"}, {"roleId", roles.at("viewer_role")},
                    {"businessId", owner.businessId}},
                   owner.token)
                  .body["success"],
              true);
    const std::string viewerToken =
        post("/api/Auth/business/select2",
             {{"userId", viewer.userId}, {"businessId", owner.businessId}, {"deviceId", "d-viewer"}}, viewer.token)
            .body.value("token", "");
    // The business's own category of the same name is used, not copied.
    json spices = {{"id", "own-spices"}, {"name", "spices "}, {"is_parent", 1},          {"is_global", 0},
                   {"business_id", owner.businessId}, {"created_by", owner.userId}, {"created_at", 1}};
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "product_categories", spices}}), owner.token).body["success"], true);

    const std::string body = json{{"business_id", owner.businessId}}.dump();
    const auto before = server_->backend().latestOpId();
    // One refused import with its expected status. The requests run before the good import, so any
    // row they wrote would be noticed in the op number.
    struct Refused {
        const char* what;
        std::string token, body;
        int status;
    };
    for (const Refused& r : {Refused{"no token", "", body, 401},
                             Refused{"another business", owner.token, json{{"business_id", books.businessId}}.dump(), 403},
                             Refused{"no business id", owner.token, "{}", 400},
                             Refused{"not an object", owner.token, "[1]", 400},
                             Refused{"a viewer", viewerToken, body, 403}})
        EXPECT_EQ(call("PUT", "/api/Product/import", r.body, r.token).status, r.status) << r.what;
    EXPECT_EQ(server_->backend().latestOpId(), before) << "a refused import writes nothing";
    // Nothing to copy is not an error of the request: the status is 200 and success is false.
    const auto none = call("PUT", "/api/Product/import", json{{"business_id", books.businessId}}.dump(), books.token);
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body["success"], false) << "a type without a source business has nothing to copy";
    EXPECT_TRUE(snapshot(books.token, "products").empty());

    const auto imported = call("PUT", "/api/Product/import", body, owner.token);
    ASSERT_EQ(imported.body["success"], true) << imported.raw;
    EXPECT_EQ(imported.body["products_created"], 4);

    const auto lines = readStream(owner.token, freshRequest("c1"), 1);
    const auto products = rowsOf(lines, "products");
    const auto categories = rowsOf(lines, "product_categories");
    const auto brands = rowsOf(lines, "product_brands");
    const auto units = rowsOf(lines, "mst_tbl_units");
    ASSERT_EQ(products.size(), 4u);
    std::map<std::string, json> byName;
    for (const auto& [id, row] : products) {
        EXPECT_EQ(row["business_id"], owner.businessId);
        EXPECT_EQ(row["created_by"], owner.userId);
        EXPECT_EQ(row["opening_stock"], 0.0);
        byName[row["name"].get<std::string>()] = row;
    }
    // Runs over three tables by pointer to avoid copying the maps. A row still carrying the source
    // business here would mean that it was passed on instead of copied.
    for (const auto* table : {&categories, &brands, &units})
        for (const auto& [id, row] : *table)
            EXPECT_NE(row["business_id"], standin::kCatalogueBusinessId) << "the source business stays off the stream";
    const json rice = byName.at("Chinigura Rice");
    EXPECT_EQ(rice["barcode"], "GROC-0001");
    EXPECT_EQ(rice["sale_price"], 135.0);
    // Follows the references from the rice to its category and on to the parent. Both must be
    // copies in the owner's business; a parent_id still pointing to the source row would make at()
    // throw, because that row is not on the stream.
    const json aromatic = categories.at(rice["category_id"].get<std::string>());
    EXPECT_EQ(aromatic["name"], "Aromatic Rice");
    EXPECT_EQ(aromatic["business_id"], owner.businessId);
    EXPECT_EQ(categories.at(aromatic["parent_id"].get<std::string>())["name"], "Rice");
    EXPECT_EQ(categories.at(aromatic["parent_id"].get<std::string>())["business_id"], owner.businessId);
    EXPECT_EQ(brands.at(rice["brand_id"].get<std::string>())["name"], "Pran");
    EXPECT_EQ(units.at(rice["unit_id"].get<std::string>())["is_global"], 1) << "a global unit is used as it is";
    // The sack is a unit of the source business and must be copied, unlike the unit of the rice
    // above, which is shared by all.
    const json sack = units.at(byName.at("Miniket Rice 25kg")["unit_id"].get<std::string>());
    EXPECT_EQ(sack["name"], "Sack");
    EXPECT_EQ(sack["business_id"], owner.businessId);
    EXPECT_TRUE(byName.at("Miniket Rice 25kg")["brand_id"].is_null());
    EXPECT_EQ(byName.at("Turmeric Powder 200g")["category_id"], "own-spices");

    // A second import finds every product by its barcode and adds nothing.
    const auto again = call("PUT", "/api/import", body, owner.token);
    // The second run goes through the other path, /api/import, and must recognise what the first
    // one made. All four are counted as skipped, and the number of categories shows that these
    // were not copied twice either.
    ASSERT_EQ(again.body["success"], true) << again.raw;
    EXPECT_EQ(again.body["products_created"], 0);
    EXPECT_EQ(again.body["products_skipped"], 4);
    EXPECT_EQ(snapshot(owner.token, "products").size(), 4u);
    EXPECT_EQ(snapshot(owner.token, "product_categories").size(), categories.size());
}

// One user signs up with another's code, and the code's owner then asks who did. The referred user
// has no business, so the list must fill the business field with a text all the same.
TEST_F(StandInServerTest, ReferralsListTheUsersWhoSignedUpWithTheCode) {
    const Session owner = signUpWithBusiness("8801711000019", "Shop");
    // Each user's own code is a column of the users row and is read from the stream here, not from
    // an API answer.
    const std::string code = snapshot(owner.token, "users").at(owner.userId)["own_referral_code"];
    EXPECT_EQ(call("GET", "/api/Auth/verify-referral-code?otherReferralCode=" + code).body["success"], true);
    EXPECT_EQ(call("GET", "/api/Auth/verify-referral-code?otherReferralCode=NOPE").body["success"], false);

    const std::string otpToken = verifiedToken("8801711000020", 1);
    ASSERT_EQ(
        post("/api/Auth/signup",
             {{"otherReferralCode", code}, {"userName", "Referred"}, {"userPhone", "8801711000020"}, {"pin", kPin}},
             otpToken)
            .body["success"],
        true);
    const auto all =
        call("GET", "/api/ReferralPayment/ReferralPaymentListUnPaid?referral_code=" + code, "", owner.token);
    ASSERT_EQ(all.body["success"], true);
    ASSERT_EQ(all.body["referralList"].size(), 1u);
    // The members are checked for their exact JSON types: the price must be a real, the date an
    // integer and the flag a boolean.
    const json item = all.body["referralList"][0];
    EXPECT_EQ(item["userName"], "Referred");
    for (const char* key : {"userId", "userName", "userAddress", "userPhone", "businessId", "packageId", "packageName"})
        EXPECT_TRUE(item[key].is_string()) << key;
    EXPECT_TRUE(item["packagePrice"].is_number_float());
    EXPECT_TRUE(item["expiryDate"].is_number_integer());
    EXPECT_TRUE(item["isSubscribed"].is_boolean());
    // Looks at the unparsed text, since the decimal point is what matters: 0.0 has to be written
    // out and not shortened to 0.
    EXPECT_NE(all.raw.find("\"packagePrice\":0.0"), std::string::npos);  // a real, never an integer literal

    EXPECT_EQ(call("GET", "/api/ReferralPayment?referral_code=" + code, "", owner.token).body["referralList"].size(),
              0u);
    const auto withdraw = call(
        "POST", "/api/ReferralPayment?business_id=" + owner.businessId + "&referral_code=" + code, "", owner.token);
    EXPECT_EQ(withdraw.body["success"], false);
    EXPECT_TRUE(withdraw.body["data"].is_string());
    // Someone else's code is not the caller's to read.
    const Session other = signUpWithBusiness("8801711000021", "Other");
    EXPECT_EQ(call("GET", "/api/ReferralPayment?referral_code=" + code, "", other.token).status, 403);
}

// Goes from no credit to a paid bundle to two sent messages. The balance is read again after the
// main steps, and each refused step is tried before the one that makes it possible: sending before
// buying, verifying before paying.
TEST_F(StandInServerTest, SmsCreditIsBoughtThroughTheCheckoutAndSpentBySending) {
    const Session s = signUpWithBusiness("8801711000023", "Shop");
    auto balance = [&] {
        return call("GET", "/api/SMSPackage/SmsBalance/" + s.businessId, "", s.token).body["smsBalance"];
    };
    EXPECT_EQ(balance()["remainingSMSBalance"], 0);
    const json party = {{"partyId", "p1"},
                        {"partyName", "Karim"},
                        {"previousDue", 10.0},
                        {"invoiceAmount", 100.0},
                        {"paidAmount", 60.0},
                        {"dueAmount", 50.0},
                        {"mobileNumber", "8801800000001"}};
    const json voucher = {{"user_id", s.userId}, {"business_id", s.businessId}, {"parties_id", json::array({party})}};
    EXPECT_EQ(post("/api/SMSPackage/SMSPreviewListSales", voucher, s.token).body["success"], false);  // no credit yet

    const auto bundles = call("GET", "/api/SMSPackage", "", s.token);
    const json bundle = bundles.body["smsPackage"].at(0);
    EXPECT_NE(bundles.raw.find("\"packagePrice\":50.0"), std::string::npos);  // reals keep their decimal point
    const auto payment = post("/api/Bkash", {{"callBackUrl", "string"},
                                             {"payerReference", s.businessId},
                                             {"amount", "50.0"},
                                             {"merchantInvoiceNumber", "INV-1"}},
                              s.token);
    const std::string url = payment.body["bkashUrl"];
    // paymentID= has 10 characters, so the id starts that far behind the place found and runs to
    // the end of the address. It has to be the last parameter for this to work.
    const std::string paymentId = url.substr(url.find("paymentID=") + 10);
    const json verify = {
        {"paymentID", paymentId}, {"userId", s.userId}, {"packageId", bundle["id"]}, {"purchaseType", 0}};
    EXPECT_EQ(post("/api/Bkash/Verify", verify, s.token).body["success"], false);  // not paid yet

    httplib::Client cli("127.0.0.1", server_->apiPort());
    // The client is already bound to host and port, so the part before /standin is cut off and the
    // path alone is requested.
    const auto page = cli.Get(url.substr(url.find("/standin")).c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("status=success"), std::string::npos);
    // Calling this address plays the part of the customer pressing pay. Until then a verification
    // must fail.
    EXPECT_EQ(cli.Get(("/standin/bkash/callback?paymentID=" + paymentId + "&status=success").c_str())->status, 200);
    EXPECT_EQ(post("/api/Bkash/Verify", verify, s.token).body["success"], true);
    // A payment adds credit once. The balance below equals a single bundle, which would show a
    // second credit.
    EXPECT_EQ(post("/api/Bkash/Verify", verify, s.token).body["success"], false);  // credited once
    EXPECT_EQ(balance()["remainingSMSBalance"], bundle["packageBalance"]);

    EXPECT_EQ(post("/api/SMSPackage/SMSPreviewListSales", voucher, s.token).body["success"], true);
    // This call returns the wording for a later sending and uses no credit, unlike
    // SMSPreviewListSales above, which already sent its message.
    const auto previews = post(
        "/api/SMSPackage/SMSPreviewList",
        {{"user_id", s.userId},
         {"business_id", s.businessId},
         {"parties_id",
          json::array(
              {{{"partyId", "p1"}, {"partyName", "Karim"}, {"dueAmount", 50.0}, {"mobileNumber", "8801800000001"}}})}},
        s.token);
    ASSERT_EQ(previews.body["success"], true);
    EXPECT_EQ(previews.body["smsMessage"][0]["to"], "8801800000001");
    EXPECT_EQ(post("/api/SMSPackage/SMSSend", previews.body["smsMessage"], s.token).body["success"], true);
    // One message from SMSPreviewListSales and one from SMSSend make 2. If the plain preview
    // counted as well, this would be 3.
    EXPECT_EQ(balance()["totalSMSSent"], 2);
    const auto sent = call("GET", "/api/SMSPackage/SmsSentHistories/" + s.businessId, "", s.token);
    ASSERT_EQ(sent.body["smsSent"].size(), 2u);
    EXPECT_TRUE(sent.body["smsSent"][0]["sentDate"].is_number_integer());
    const auto bought = call("GET", "/api/SMSPackage/SmsPurchaseHistories/" + s.businessId, "", s.token);
    ASSERT_EQ(bought.body["smsPurchase"].size(), 1u);
    EXPECT_TRUE(bought.body["smsPurchase"][0]["trxAmount"].is_number_float());
    // The bound is 10 to the power 11. Present times are near 1.7 * 10^9 in seconds and 1.7 *
    // 10^12 in milliseconds, so it separates the two clearly.
    EXPECT_LT(bought.body["smsPurchase"][0]["trxDate"].get<long long>(), 100000000000LL);  // seconds, not milliseconds
    // Another business's credit is not this token's.
    const Session other = signUpWithBusiness("8801711000024", "Other");
    EXPECT_EQ(call("GET", "/api/SMSPackage/SmsBalance/" + s.businessId, "", other.token).status, 403);
}

// The business's own templates word its SMS: the server fills their tokens; a kind without one
// keeps the server's default wording.
TEST_F(StandInServerTest, AnSmsIsWordedByTheBusinessesTemplateWithItsTokensFilled) {
    // Credit is bought first, because without it the calls that send are refused and there would
    // be no text to compare. After that two templates are stored and three kinds of message are
    // requested.
    const Session s = signUpWithBusiness("8801711000029", "Karim Store");
    const auto bundles = call("GET", "/api/SMSPackage", "", s.token);
    const json bundle = bundles.body["smsPackage"].at(0);
    const auto payment = post("/api/Bkash", {{"callBackUrl", "string"},
                                             {"payerReference", s.businessId},
                                             {"amount", "50.0"},
                                             {"merchantInvoiceNumber", "INV-2"}},
                        s.token);
    const std::string url = payment.body["bkashUrl"];
    const std::string paymentId = url.substr(url.find("paymentID=") + 10);
    httplib::Client cli("127.0.0.1", server_->apiPort());
    ASSERT_EQ(cli.Get(("/standin/bkash/callback?paymentID=" + paymentId + "&status=success").c_str())->status, 200);
    ASSERT_EQ(post("/api/Bkash/Verify",
                   {{"paymentID", paymentId}, {"userId", s.userId}, {"packageId", bundle["id"]}, {"purchaseType", 0}},
                   s.token)
                  .body["success"],
              true);
    // Makes one upload entry for a template of this business. The tuple has the order that upload
    // expects: method, table, row.
    auto templateRow = [&](const std::string& id, const std::string& type, const std::string& message) {
        return std::tuple<std::string, std::string, json>{
            "PUT", "sms_template",
            {{"id", id}, {"sms_type", type}, {"message", message}, {"is_global", 0}, {"business_id", s.businessId},
             {"created_by", s.userId}, {"created_at", 1}}};
    };
    // Sales and due messages get a template and purchases do not, so the purchase call below shows
    // the server's default wording.
    ASSERT_EQ(post("/api/sync",
                   upload("t1", {templateRow("tpl-sales", "sales",
                                             "[SHOP_NAME]: bill [INVOICE_AMOUNT], paid [PAID_AMOUNT], due "
                                             "[CURRENT_DUE_AMOUNT] (was [PREVIOUS_DUE_AMOUNT])"),
                                 templateRow("tpl-due", "due_message", "Please pay [CURRENT_DUE_AMOUNT] to [SHOP_NAME]")}),
                   s.token)
                  .body["success"],
              true);
    // The amounts belong together: 10 owed before plus 120 billed less 100 paid leaves 30.
    const json party = {{"partyId", "p1"},      {"partyName", "Karim"},  {"previousDue", 10.0},
                        {"invoiceAmount", 120.0}, {"paidAmount", 100.0}, {"dueAmount", 30.0},
                        {"mobileNumber", "8801800000001"}};
    const json voucher = {{"user_id", s.userId}, {"business_id", s.businessId}, {"parties_id", json::array({party})}};
    ASSERT_EQ(post("/api/SMSPackage/SMSPreviewListSales", voucher, s.token).body["success"], true);
    ASSERT_EQ(post("/api/SMSPackage/SMSPreviewListPurchase", voucher, s.token).body["success"], true);
    const auto sent = call("GET", "/api/SMSPackage/SmsSentHistories/" + s.businessId, "", s.token);
    ASSERT_EQ(sent.body["smsSent"].size(), 2u);
    // Collected into a set so that the order of the history does not matter.
    std::set<std::string> texts;
    for (const auto& m : sent.body["smsSent"]) texts.insert(m["textMessage"].get<std::string>());
    // Each marker is replaced by its value with two decimals: [INVOICE_AMOUNT] with 120.0 becomes
    // 120.00. The shop's name comes from the business itself, as the request does not contain it.
    EXPECT_TRUE(texts.count("Karim Store: bill 120.00, paid 100.00, due 30.00 (was 10.00)")) << sent.raw;
    EXPECT_TRUE(texts.count("Dear Karim, invoice 120.00 Tk, paid 100.00 Tk, due 30.00 Tk. Karim Store")) << sent.raw;
    const auto previews = post("/api/SMSPackage/SMSPreviewList", voucher, s.token);
    ASSERT_EQ(previews.body["success"], true);
    EXPECT_EQ(previews.body["smsMessage"][0]["message"], "Please pay 30.00 to Karim Store");
}

// Sending spends the business's credit and needs a role that may write; a payment is verified only
// with the token of the business that created it; an amount is a finite decimal.
// Every device opens a synced file name inside its attachments folder: only plain names are taken.
TEST_F(StandInServerTest, UploadsRefuseFileNamesThatLeaveTheAttachmentsFolder) {
    // A refused name must be caught in both columns that hold one, the image of a business and the
    // attachment of a party. Ordinary names follow as a counter-check.
    const Session s = signUpWithBusiness("8801711000044", "Shop");
    const std::int64_t before = server_->backend().latestOpId();
    int txn = 10;
    // The names cover climbing out with dots, absolute paths of two systems, a network share, a
    // subfolder, the parent folder alone and a hidden file.
    for (const std::string name : {"../../../../x", "/etc/passwd", "\\\\host\\share\\x", "C:\\x", "a/b.jpg",
                                   "..", ".hidden"}) {
        json withImage = {{"id", s.businessId}, {"image", name}};
        // The counter grows with each upload, so seven names use 11 to 24. The accepted uploads at
        // the end take 99 and 100 and cannot be mistaken for repeats.
        EXPECT_EQ(post("/api/sync", upload(std::to_string(++txn), {{"PATCH", "businesses", withImage}}), s.token).status,
                  400)
            << name;
        json withAttachment = party("p-" + std::to_string(txn), s.businessId, "P");
        withAttachment["attachment"] = name;
        EXPECT_EQ(post("/api/sync", upload(std::to_string(++txn), {{"PUT", "parties", withAttachment}}), s.token).status,
                  400)
            << name;
    }
    EXPECT_EQ(server_->backend().latestOpId(), before) << "nothing of them was stored";
    json plain = party("p-plain", s.businessId, "P");
    // A name without an extension is accepted, and the one with .png below shows that a single dot
    // inside a name is fine too.
    plain["attachment"] = "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f";
    EXPECT_EQ(post("/api/sync", upload("99", {{"PUT", "parties", plain}}), s.token).body["success"], true);
    EXPECT_EQ(post("/api/sync",
                   upload("100", {{"PATCH", "businesses", {{"id", s.businessId}, {"image", "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.png"}}}}),
                   s.token)
                  .body["success"],
              true);
}

// Tries the payment and message calls with no token, a stranger's token and a viewer's token.
// Refused attempts come before the successful one, so they also have to leave the payment and the
// credit untouched.
TEST_F(StandInServerTest, SmsAndPaymentsAskForTheirRights) {
    const Session owner = signUpWithBusiness("8801711000041", "Shop");
    const Session viewer = signUpWithBusiness("8801711000042", "Viewer's shop");
    const Session stranger = signUpWithBusiness("8801711000043", "Other shop");
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles_[row["name"]] = id;
    const std::string viewerToken = join(owner, viewer, "viewer_role");

    // The payer is fixed to the owner's business. With the stranger's token the request is thus
    // for a business that the token does not cover.
    auto createPayment = [&](const std::string& amount, const std::string& token) {
        return post("/api/Bkash",
                    {{"callBackUrl", "string"},
                     {"payerReference", owner.businessId},
                     {"amount", amount},
                     {"merchantInvoiceNumber", "INV-" + amount}},
                    token);
    };
    // Most of these would pass a lenient number parser: 0x32 is 50 in hexadecimal, 5e1 is 50 in
    // exponent form, and 1e309 lies above the largest double of about 1.8e308. Amounts that are
    // zero are refused as well.
    for (const std::string amount : {"inf", "1e309", "0x32", "nan", "-50", "5e1", " 50", "50 ", "+50", "", "1.2.3",
                                     "0", "0.00"})
        EXPECT_EQ(createPayment(amount, owner.token).status, 400) << "amount \"" << amount << "\"";
    EXPECT_EQ(createPayment("50.0", "").status, 401) << "no token";
    EXPECT_EQ(createPayment("50.0", stranger.token).status, 403) << "another business's token";
    const auto payment = createPayment("50.0", owner.token);
    ASSERT_EQ(payment.status, 200) << payment.raw;
    const std::string url = payment.body["bkashUrl"];
    const std::string paymentId = url.substr(url.find("paymentID=") + 10);
    httplib::Client cli("127.0.0.1", server_->apiPort());
    ASSERT_EQ(cli.Get(("/standin/bkash/callback?paymentID=" + paymentId + "&status=success").c_str())->status, 200);

    const std::string bundle = call("GET", "/api/SMSPackage", "", owner.token).body["smsPackage"].at(0)["id"];
    // User and token are separate parameters so that a test can let them disagree.
    auto verify = [&](const std::string& userId, const std::string& token) {
        return post("/api/Bkash/Verify",
                    {{"paymentID", paymentId}, {"userId", userId}, {"packageId", bundle}, {"purchaseType", 0}}, token);
    };
    EXPECT_EQ(verify(stranger.userId, "").status, 401) << "no token";
    // Here user and token fit together, but the payment was created for another business. In the
    // next line the payment's rightful user is named by somebody else's token. Both get 403, for
    // different reasons.
    EXPECT_EQ(verify(stranger.userId, stranger.token).status, 403) << "the payer of another business";
    EXPECT_EQ(verify(owner.userId, stranger.token).status, 403) << "someone else's user id";
    ASSERT_EQ(verify(owner.userId, owner.token).body["success"], true);
    const auto bought = call("GET", "/api/SMSPackage/SmsPurchaseHistories/" + owner.businessId, "", owner.token);
    ASSERT_EQ(bought.body["smsPurchase"].size(), 1u);
    EXPECT_EQ(bought.body["smsPurchase"][0]["userId"], owner.userId);

    const json message = json::array(
        {{{"partyId", "p1"}, {"partyName", "Karim"}, {"to", "8801800000001"}, {"message", "Your due is 50 Tk."}}});
    const json party = {{"partyId", "p1"},          {"partyName", "Karim"},     {"previousDue", 10.0},
                        {"invoiceAmount", 100.0},   {"paidAmount", 60.0},       {"dueAmount", 50.0},
                        {"mobileNumber", "8801800000001"}};
    // Names the viewer as the user, so the refusal comes from the role and not from a user id that
    // does not match the token.
    const json voucher = {
        {"user_id", viewer.userId}, {"business_id", owner.businessId}, {"parties_id", json::array({party})}};
    EXPECT_EQ(post("/api/SMSPackage/SMSSend", message, viewerToken).status, 403);
    EXPECT_EQ(post("/api/SMSPackage/SMSPreviewListSales", voucher, viewerToken).status, 403);
    auto balance = [&] {
        return call("GET", "/api/SMSPackage/SmsBalance/" + owner.businessId, "", owner.token).body["smsBalance"];
    };
    EXPECT_EQ(balance()["totalSMSSent"], 0) << "the viewer spent nothing";
    EXPECT_EQ(post("/api/SMSPackage/SMSSend", message, owner.token).body["success"], true);
    EXPECT_EQ(balance()["totalSMSSent"], 1);
}

// A scan is uploaded, listed for review, corrected, confirmed and deleted. The two products exist
// beforehand so that the three scanned lines can show the three outcomes of matching.
TEST_F(StandInServerTest, InvoiceScansAreReadKeptReviewedAndDeleted) {
    const Session s = signUpWithBusiness("8801711000027", "Pharmacy");
    for (const char* id : {"prod-a", "prod-b"}) {
        const json product = {{"id", id},
                              {"barcode", std::string("code-") + id},
                              {"name", std::string("Name ") + id},
                              {"business_id", s.businessId},
                              {"created_by", s.userId},
                              {"created_at", 1}};
        ASSERT_EQ(post("/api/sync", upload(id, {{"PUT", "products", product}}), s.token).body["success"], true);
    }
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const httplib::Headers auth = {{"Authorization", "Bearer " + s.token}};
    // A part with an empty file name and type is sent as an ordinary field. The business id
    // travels in the form here and not in JSON.
    const httplib::MultipartFormDataItems form = {{"businessId", s.businessId, "", ""},
                                                  {"file", "%PDF-1.4 invoice", "invoice.pdf", "application/pdf"}};
    const auto uploaded = cli.Post("/api/purchase-invoice-scans/scan", auth, form);
    ASSERT_TRUE(uploaded);
    const json scan = json::parse(uploaded->body);
    ASSERT_EQ(scan["success"], true) << uploaded->body;
    EXPECT_TRUE(scan["item_count"].is_number_integer());
    // Asks for the key before its value: supplier_id has to be present and null, which is not the
    // same as missing.
    EXPECT_TRUE(scan.contains("supplier_id") && scan["supplier_id"].is_null());
    EXPECT_TRUE(scan.contains("template_key"));
    EXPECT_EQ(scan["invoice"]["items"].size(), 3u);
    // This request carries no Authorization header, so the address alone has to be enough to open
    // the file.
    EXPECT_EQ(cli.Get(scan["source_file_url"].get<std::string>().c_str())->body, "%PDF-1.4 invoice");

    // Reads the list again on each call, so the same lambda shows the scan moving from one status
    // to the other.
    auto list = [&](const char* status) {
        return call("GET", "/api/purchase-invoice-scans/review-list?business_id=" + s.businessId + "&status=" + status,
                    "", s.token)
            .body["data"];
    };
    const json pending = list("needs_review");
    ASSERT_EQ(pending.size(), 1u);
    std::set<std::string> statuses;
    for (const auto& line : pending[0]["items"]) statuses.insert(line["match_status"]);
    EXPECT_EQ(statuses, (std::set<std::string>{"matched", "suggested", "not_found"}));
    EXPECT_EQ(pending[0]["items"][0]["product_id"], "prod-a");
    EXPECT_EQ(pending[0]["items"][0]["product_match_source"], "supplier_product_mapping");

    // The third line is the one that the review will assign to prod-b. Its id comes from the list,
    // as the confirmation refers to lines by scan_item_id.
    const std::string unknownLine = pending[0]["items"][2]["scan_item_id"];
    const json review = {
        {"scan_id", scan["scan_id"]},
        {"business_id", s.businessId},
        {"supplier_id", "sup"},
        {"supplier_name", "Sup"},
        {"status", "reviewed"},
        {"updated_by", s.userId},
        {"notes", "checked"},
        {"items",
         json::array({{{"scan_item_id", unknownLine}, {"product_id", "prod-b"}, {"corrected_quantity", 3.0}}})}};
    ASSERT_EQ(post("/api/purchase-invoice-scans/confirm-review", review, s.token).body["success"], true);
    EXPECT_TRUE(list("needs_review").empty());
    const json reviewed = list("reviewed");
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0]["items"][2]["product_id"], "prod-b");
    EXPECT_DOUBLE_EQ(reviewed[0]["items"][2]["corrected_quantity"].get<double>(), 3.0);
    // Confirming twice is answered with success, so a client that lost the first answer can repeat
    // it.
    EXPECT_EQ(post("/api/purchase-invoice-scans/confirm-review", review, s.token).body["success"],
              true);  // again is fine

    const Session other = signUpWithBusiness("8801711000028", "Other");
    // The other business's token names the right scan and the right business and is still refused.
    // The same request with the owner's token then succeeds.
    EXPECT_EQ(call("DELETE",
                   "/api/purchase-invoice-scans/" + scan["scan_id"].get<std::string>() + "?business_id=" + s.businessId,
                   "", other.token)
                  .status,
              403);
    EXPECT_EQ(call("DELETE",
                   "/api/purchase-invoice-scans/" + scan["scan_id"].get<std::string>() + "?business_id=" + s.businessId,
                   "", s.token)
                  .body["success"],
              true);
    EXPECT_TRUE(list("reviewed").empty());
}

// The spreadsheet import: the template, the classified preview and the import of the sent rows.
TEST_F(StandInServerTest, ProductImportPreviewsClassifiesAndImportsAWorkbook) {
    // Builds a workbook whose rows each show one verdict, reads the preview, sends the usable rows
    // to be imported, and sends them again. The sheet's numbers return in many of the expectations
    // below, so a changed cell has to be followed through to the end.
    const Session s = signUpWithBusiness("8801711000029", "Grocer");
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const httplib::Headers auth = {{"Authorization", "Bearer " + s.token}};
    EXPECT_EQ(cli.Get("/api/product-excel-import/template")->status, 401);
    const auto blank = cli.Get("/api/product-excel-import/template", auth);
    ASSERT_EQ(blank->status, 200);
    // The template is read back with the project's own reader and must consist of the header row
    // alone. That row is used below as the head of the test sheet.
    const auto header = standin::readXlsx(blank->body);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->size(), 1u);
    EXPECT_EQ(header->front(), standin::productImportHeaders());
    EXPECT_EQ(header->front().size(), 11u);

    const json old = {{"id", "prod-old"},      {"barcode", "OLD-1"},  {"name", "Old soap"}, {"business_id", s.businessId},
                      {"created_by", s.userId}, {"created_at", 1}};
    ASSERT_EQ(post("/api/sync", upload("old", {{"PUT", "products", old}}), s.token).body["success"], true);

    using standin::XlsxRow;
    // The header is row 1, so the rows added below are numbered from 2, which are the row_no
    // values expected later.
    std::vector<XlsxRow> sheet = {XlsxRow(header->front().begin(), header->front().end())};
    auto row = [](std::vector<standin::XlsxCell> cells) { return XlsxRow(std::move(cells)); };
    const std::string e;
    // Row 2 is a new product with all columns filled. Row 3 has the barcode of the stored product,
    // differing in spaces and case, and becomes an update.
    sheet.push_back(row({"Grocery", "Rice", "Acme", e, "Miniket Rice", "kg", "RICE-1", 60.0, 70.0, 65.0, 10.0}));
    sheet.push_back(row({"Grocery", e, e, e, "Old soap", "pcs", " old-1 ", 20.0, 25.0, 22.0}));
    // Row 4 has the barcode of row 2 in lower case. Rows 5 and 6 each have one fault, a missing
    // category and a price that is text; row 7 is blank, and row 8 has characters that XML must
    // escape.
    sheet.push_back(row({"Grocery", e, e, e, "Rice again", "kg", "rice-1", 1.0}));
    sheet.push_back(row({e, e, e, e, "No category", "pcs"}));
    sheet.push_back(row({"Grocery", e, e, e, "Bad price", "pcs", e, "abc"}));
    sheet.push_back(row({e, e, e}));
    sheet.push_back(row({"Grocery", e, e, e, "Salt & <Iodised>", "Piece", e, 30.0, 40.0, 35.0, 5.0}));
    // The part is called File with a capital. A request that names it file is refused further
    // down.
    auto preview = [&](const std::string& content) {
        const httplib::MultipartFormDataItems form = {{"File", content, "products.xlsx", "application/octet-stream"}};
        const auto r = cli.Post("/api/product-excel-import/preview", auth, form);
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    const json read = preview(standin::writeXlsx(sheet));
    ASSERT_EQ(read["success"], true) << read.dump();
    // Seven rows were written and the blank one is not counted: 3 valid, 2 invalid and 1 duplicate
    // make 6.
    EXPECT_EQ(read["total_rows"], 6);
    EXPECT_EQ(read["valid_rows"], 3);
    EXPECT_EQ(read["invalid_rows"], 2);
    // Arranged by row number so that the checks do not depend on positions, which shift after a
    // skipped blank row. A null in the second place means that there is no reason for an error.
    std::map<int, std::pair<std::string, json>> statuses;
    for (const auto& r : read["rows"]) statuses[r["row_no"].get<int>()] = {r["status"], r["error_reason"]};
    EXPECT_EQ(statuses[2], std::make_pair(std::string("imported"), json()));
    EXPECT_EQ(statuses[3], std::make_pair(std::string("updated"), json()));
    EXPECT_EQ(statuses[4], std::make_pair(std::string("skipped_duplicate"), json("Same barcode as row 2")));
    EXPECT_EQ(statuses[5], std::make_pair(std::string("failed"), json("Category is required")));
    EXPECT_EQ(statuses[6], std::make_pair(std::string("failed"), json("Purchase Price must be a number")));
    EXPECT_EQ(statuses.count(7), 0u) << "a blank row is no row";
    EXPECT_EQ(statuses[8], std::make_pair(std::string("imported"), json()));
    EXPECT_EQ(read["rows"][0]["purchase_price"], 60.0);
    // Position 5 is the sixth row kept and comes from sheet row 8. Its name has to survive writing
    // and reading with & and < intact.
    EXPECT_EQ(read["rows"][5]["product_name"], "Salt & <Iodised>");

    // Workbooks that cannot be read answer success false; a request without the part is refused.
    EXPECT_EQ(preview("not a zip at all")["success"], false);
    // A readable workbook whose header is not that of the template is turned down as well.
    EXPECT_EQ(preview(standin::writeXlsx({XlsxRow{std::string("Name"), std::string("Unit")}}))["success"], false);
    EXPECT_EQ(cli.Post("/api/product-excel-import/preview", auth,
                       httplib::MultipartFormDataItems{{"file", "x", "a.xlsx", ""}})->status,
              400);

    json rows = json::array();
    // Keeps rows 2, 3 and 8 and takes off the three members that state the preview's verdict,
    // leaving the values themselves.
    for (const auto& r : read["rows"]) {
        if (r["status"] != "imported" && r["status"] != "updated") continue;
        json sent = r;
        for (const char* k : {"status", "action", "error_reason"}) sent.erase(k);
        rows.push_back(sent);
    }
    EXPECT_EQ(post("/api/product-excel-import/confirm", {{"business_id", "another"}, {"user_id", s.userId}, {"rows", rows}},
                   s.token)
                  .status,
              403);
    // The quantity is sent as the text "10" instead of the number. It is refused with 400 before
    // anything is stored, as the counts of the good import show.
    json mistyped = rows;
    mistyped[0]["opening_qty"] = "10";
    EXPECT_EQ(post("/api/product-excel-import/confirm",
                   {{"business_id", s.businessId}, {"user_id", s.userId}, {"rows", mistyped}}, s.token)
                  .status,
              400);
    // The body names a user who does not exist, yet the import succeeds. The check on created_by
    // below shows whose id is used instead.
    const auto done =
        post("/api/product-excel-import/confirm", {{"business_id", s.businessId}, {"user_id", "someone-else"}, {"rows", rows}},
             s.token);
    ASSERT_EQ(done.body["success"], true) << done.raw;
    // Rice and salt are new and the soap is updated. The two categories are Grocery and, below it,
    // Rice; the two opening entries are for 10 of rice and 5 of salt, as the soap row has no
    // opening quantity.
    EXPECT_EQ(done.body["imported"], 2);
    EXPECT_EQ(done.body["updated"], 1);
    EXPECT_EQ(done.body["failed"], 0);
    EXPECT_EQ(done.body["categories_created"], 2);
    EXPECT_EQ(done.body["units_created_or_matched"], 2);
    EXPECT_EQ(done.body["products_created"], 2);
    EXPECT_EQ(done.body["opening_stock_entries_created"], 2);
    ASSERT_EQ(done.body["rows"].size(), 3u);
    EXPECT_EQ(done.body["rows"][1]["product_id"], "prod-old");

    const auto lines = readStream(s.token, freshRequest("c1"), 1);
    const auto products = rowsOf(lines, "products");
    const std::string riceId = done.body["rows"][0]["product_id"].get<std::string>();
    ASSERT_TRUE(products.count(riceId));
    const json& rice = products.at(riceId);
    EXPECT_EQ(rice["is_manage_stock"], 1);
    EXPECT_EQ(rice["created_by"], s.userId) << "the user comes from the token";
    EXPECT_EQ(products.at("prod-old")["sale_price"], 22.0);
    const auto categories = rowsOf(lines, "product_categories");
    ASSERT_TRUE(categories.count(rice["category_id"].get<std::string>()));
    // The product refers to the subcategory, and the main category is reached through its
    // parent_id.
    const json& sub = categories.at(rice["category_id"].get<std::string>());
    EXPECT_EQ(sub["name"], "Rice");
    EXPECT_EQ(categories.at(sub["parent_id"].get<std::string>())["name"], "Grocery");
    int openingLines = 0;
    for (const auto& [id, line] : rowsOf(lines, "transaction_detail"))
        if (line["product_id"] == riceId) {
            ++openingLines;
            EXPECT_EQ(line["quantity"], 10.0);
            // The opening line is valued at the purchase price: 10 * 60 = 600. With the sale price
            // of 65 it would be 650.
            EXPECT_EQ(line["total_amount"], 600.0);
        }
    EXPECT_EQ(openingLines, 1);
    bool summarised = false;
    for (const auto& [id, summary] : rowsOf(lines, "product_stock_summary"))
        if (summary["product_id"] == riceId) summarised = summary["current_stock"] == 10.0;
    EXPECT_TRUE(summarised) << "the stock summary counts the opening line";

    // Sent again, the same rows now update the products they made, and add no second opening stock.
    const auto again = post("/api/product-excel-import/confirm", {{"business_id", s.businessId}, {"rows", rows}}, s.token);
    ASSERT_EQ(again.body["success"], true) << again.raw;
    EXPECT_EQ(again.body["imported"], 0);
    EXPECT_EQ(again.body["updated"], 3);
    EXPECT_EQ(again.body["opening_stock_entries_created"], 0);
}

// ---------------------------------------------------------------- what a caller may write

class SecurityTest : public StandInServerTest {
protected:
    // A signed-up user without a business of its own.
    Session signUp(const std::string& phone) {
        // Uses up one code of type 1. The token it returns names no business, and join can trade
        // it for one of another owner's business.
        Session s;
        const auto signedUp =
            post("/api/Auth/signup", standin::api::signUpBody(phone, "User " + phone, kPin), verifiedToken(phone, 1));
        EXPECT_EQ(signedUp.body["success"], true) << signedUp.raw;
        s.token = signedUp.body.value("token", "");
        s.userId = payloadOf(s.token)["sub"].get<std::string>();
        return s;
    }
    // Asks the owner's member list for a user's role. No value means that the user is not a
    // member, which lets a test tell a removed user from one with an unexpected role.
    std::optional<std::string> roleOf(const Session& owner, const std::string& userId) {
        const auto list = call("GET", "/api/Auth/businessUser/" + owner.businessId, "", owner.token);
        EXPECT_EQ(list.body["success"], true) << list.raw;
        for (const auto& u : list.body["businessUser"])
            if (u["id"] == userId) return u["roleId"].get<std::string>();
        return std::nullopt;
    }
};

// Sends nine kinds of request as five callers and compares the outcome with a table of who may do
// what. Each caller gets target users of its own, because a successful call changes the target and
// would spoil the case for the next caller. At the end the stored rows are read once more to show
// that refusals left them alone.
TEST_F(SecurityTest, GuardedColumnsAndUserManagementFollowTheCallersRole) {
    const Session owner = signUpWithBusiness("8801712000001", "Guarded shop");
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles_[row["name"]] = id;
    const Session victim = signUp("8801712000002");

    struct Caller {
        std::string role;  // "" for the owner; "removed" for a member no longer in the business
        Session session;
        std::string token;
    };
    std::vector<Caller> callers;
    // The owner is entered as owner_role, the same name that the sets of allowed roles use.
    callers.push_back({"owner_role", owner, owner.token});
    // Gives each user a phone of the same length. The four further callers take 10 to 13 and the
    // fifteen target users 14 to 28, so the number stays at two digits and clear of the owner and
    // the victim.
    int phone = 10;
    for (const char* role : {"admin_role", "staff_role", "viewer_role", "removed"}) {
        Caller c{role, signUp("88017120000" + std::to_string(phone++)), ""};
        // A member to be removed has to join first; it does so as staff and keeps a token that has
        // not run out.
        c.token = join(owner, c.session, std::string(role) == "removed" ? "staff_role" : role);
        callers.push_back(c);
    }
    // Relies on "removed" being the last entry of the list above.
    ASSERT_EQ(call("DELETE", "/api/Auth/user/" + callers.back().session.userId, "", owner.token).body["success"],
              true);

    // Per caller: a user to add, a staff member whose role it changes and one it removes.
    std::map<std::string, Session> toAdd, toChange, toRemove;
    for (const auto& c : callers) {
        toAdd[c.role] = signUp("88017120000" + std::to_string(phone++));
        toChange[c.role] = signUp("88017120000" + std::to_string(phone++));
        toRemove[c.role] = signUp("88017120000" + std::to_string(phone++));
        // The users whose role is changed or who are removed begin as staff. A later viewer_role
        // thus shows that the change took place, and staff_role that it was refused.
        admit(owner, toChange[c.role].userId, "staff_role");
        admit(owner, toRemove[c.role].userId, "staff_role");
    }

    const std::string victimReferral = "ABCD1234";
    struct Case {
        std::string what;
        std::function<HttpReply(const Caller&)> send;
        std::set<std::string> allowed;  // roles answered with success; every other one is refused
        int refusedStatus;
    };
    const std::set<std::string> managers = {"owner_role", "admin_role"};
    // The removed caller is in neither set, so it is expected to be refused everywhere.
    const std::set<std::string> members = {"owner_role", "admin_role", "staff_role", "viewer_role"};
    // Makes a case that changes the caller's own users row. The inner lambda copies txn and
    // columns, since both are gone by the time the case runs; only the id is filled in per caller.
    // Callers share a txn because they are different users.
    auto patchOwnRow = [&](const std::string& txn, json columns) {
        return [=, this](const Caller& c) {
            json row = columns;
            row["id"] = c.session.userId;
            return post("/api/sync", upload(txn, {{"PATCH", "users", row}}), c.token);
        };
    };
    // The four guarded columns are refused for everyone, the owner included, although the name in
    // the same row may be changed by any member.
    const std::vector<Case> cases = {
        {"upload a new phone", patchOwnRow("p", {{"user_phone", "8801712000002"}}), {}, 403},
        {"upload another referral code", patchOwnRow("r", {{"own_referral_code", victimReferral}}), {}, 403},
        {"upload a new PIN without the old one", patchOwnRow("n", {{"user_pin", kOtherPin}}), {}, 403},
        {"upload another referrer", patchOwnRow("o", {{"other_referral_code", victimReferral}}), {}, 403},
        {"upload the own name", patchOwnRow("u", {{"user_name", "Renamed"}}), members, 403},
        {"upload the business's name",
         [&](const Caller& c) {
             return post("/api/sync",
                         upload("b", {{"PATCH", "businesses",
                                       {{"id", owner.businessId}, {"business_name", "Renamed by " + c.role}}}}),
                         c.token);
         },
         managers, 403},
        {"add a user",
         [&](const Caller& c) {
             return post("/api/Auth/user/add",
                         {{"userId", toAdd.at(c.role).userId},
                          {"userName", "New"},
                          {"roleId", roles_.at("viewer_role")},
                          {"businessId", owner.businessId}},
                         c.token);
         },
         managers, 403},
        {"change a user's role",
         [&](const Caller& c) {
             return call("PATCH", "/api/Auth/user/roleChange",
                         json{{"userId", toChange.at(c.role).userId},
                              {"userName", "Changed"},
                              {"roleId", roles_.at("viewer_role")},
                              {"businessId", owner.businessId}}
                             .dump(),
                         c.token);
         },
         managers, 403},
        {"remove a user",
         [&](const Caller& c) { return call("DELETE", "/api/Auth/user/" + toRemove.at(c.role).userId, "", c.token); },
         managers, 403},
    };
    for (const auto& testCase : cases)
        for (const auto& c : callers) {
            // Roles missing from the allowed set must be refused, so a case needs to list its
            // permitted ones alone.
            const bool allowed = testCase.allowed.count(c.role) > 0;
            const auto before = server_->backend().latestOpId();
            const HttpReply reply = testCase.send(c);
            const std::string what = testCase.what + " as " + c.role + ": " + reply.raw;
            if (allowed) {
                EXPECT_EQ(reply.status, 200) << what;
                EXPECT_EQ(reply.body.value("success", false), true) << what;
                // A permitted request has to move the op number, which shows that it really stored
                // something and was not just answered with success.
                EXPECT_GT(server_->backend().latestOpId(), before) << what;
            } else {
                EXPECT_EQ(reply.status, testCase.refusedStatus) << what;
                EXPECT_EQ(reply.body.value("success", true), false) << what;
                EXPECT_EQ(server_->backend().latestOpId(), before) << what << " (something was stored)";
            }
        }

    // What the refused requests would have changed is as it was.
    const auto stored = snapshot(owner.token, "users").at(owner.userId);
    EXPECT_EQ(stored["user_phone"], "8801712000001");
    EXPECT_EQ(stored["user_pin"], kPin);
    EXPECT_EQ(stored["user_name"], "Renamed");
    EXPECT_NE(stored["own_referral_code"], victimReferral);
    // Owner and admin both renamed the business, and the admin came second in the list of callers.
    EXPECT_EQ(snapshot(owner.token, "businesses").at(owner.businessId)["business_name"], "Renamed by admin_role");
    // For a manager the three targets are now added, changed to viewer and removed. For the others
    // they are not a member, still staff and still a member.
    for (const auto& c : callers) {
        const bool manager = managers.count(c.role) > 0;
        EXPECT_EQ(roleOf(owner, toAdd.at(c.role).userId).has_value(), manager) << c.role;
        EXPECT_EQ(roleOf(owner, toChange.at(c.role).userId),
                  std::optional<std::string>(roles_.at(manager ? "viewer_role" : "staff_role")))
            << c.role;
        EXPECT_EQ(roleOf(owner, toRemove.at(c.role).userId).has_value(), !manager) << c.role;
    }
    // The phone stays the victim's alone: signing in with it reaches the victim.
    EXPECT_EQ(call("GET", "/api/Auth/findUser/8801712000002").body["success"], true);
}

// A PUT replaces a whole row, and here it leaves the guarded columns out. They must keep their
// values instead of becoming empty, as a user without phone or PIN could not sign in any more.
TEST_F(SecurityTest, AWholeRowUploadOfTheOwnUserKeepsTheGuardedColumns) {
    const Session s = signUpWithBusiness("8801712000101", "Shop");
    const json before = snapshot(s.token, "users").at(s.userId);
    json row = {{"id", s.userId}, {"user_name", "New name"}, {"city", "Khulna"}};
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "users", row}}), s.token).body["success"], true);
    const json after = snapshot(s.token, "users").at(s.userId);
    EXPECT_EQ(after["user_name"], "New name");
    EXPECT_EQ(after["city"], "Khulna");
    for (const char* column : {"user_phone", "user_pin", "own_referral_code", "other_referral_code"})
        EXPECT_EQ(after[column], before[column]) << column;
    // The stored values themselves may be sent back, as a client's whole row does.
    row["user_phone"] = before["user_phone"];
    row["user_pin"] = before["user_pin"];
    // Guarded columns may be present as long as they equal what is stored; it is a different value
    // that is refused. A client that sends its complete row can therefore still change the name.
    EXPECT_EQ(post("/api/sync", upload("2", {{"PATCH", "users", row}}), s.token).body["success"], true);
}

// Checks what happens to uploads that depend on a row the server does not have. 404 answers an
// edit without a row, 409 a reference to a row that does not exist, and 403 a reference to a row
// of another business.
TEST_F(SecurityTest, APatchOfAMissingRowAndADanglingReferenceAreRefused) {
    const Session s = signUpWithBusiness("8801712000201", "Shop");
    const Session other = signUpWithBusiness("8801712000202", "Other shop");
    const std::string sale = typeId(s.token, "sale");
    ASSERT_EQ(post("/api/sync", upload("o", {{"PUT", "parties", party("theirs", other.businessId, "T")}}), other.token)
                  .body["success"],
              true);
    // Takes the customer as a parameter, because the cases differ in whom the money row refers to.
    auto money = [&](const std::string& id, const std::string& customer) {
        return json{{"id", id},          {"transaction_type_id", sale}, {"transaction_date", 1},
                    {"customer_id", customer}, {"business_id", s.businessId}, {"created_by", s.userId},
                    {"created_at", 1},   {"total_amount", 10.0}};
    };
    auto line = [&](const std::string& id, const std::string& transactionId) {
        return json{{"id", id},
                    {"transaction_id", transactionId},
                    {"quantity", 1.0},
                    {"business_id", s.businessId},
                    {"created_by", s.userId},
                    {"created_at", 1}};
    };
    // The client's order: a row refused, then edits and rows that lean on it.
    server_->backend().setUploadFaults({0, false, 0, false, "refused-party"});
    ASSERT_EQ(post("/api/sync", upload("1", {{"PUT", "parties", party("refused-party", s.businessId, "R")}}), s.token)
                  .status,
              403);
    server_->backend().setUploadFaults({});
    struct Case {
        const char* what;
        json body;
        int status;
    };
    const std::vector<Case> cases = {
        {"edit of the refused row", upload("2", {{"PATCH", "parties", {{"id", "refused-party"}, {"name", "E"}}}}), 404},
        {"edit of a row never sent", upload("3", {{"PATCH", "transaction", {{"id", "nothing"}, {"note", "n"}}}}), 404},
        {"money row of the refused party", upload("4", {{"PUT", "transaction", money("t1", "refused-party")}}), 409},
        {"stock row of a missing money row", upload("5", {{"PUT", "transaction_detail", line("d1", "t-missing")}}),
         409},
        {"money row of another business's party", upload("6", {{"PUT", "transaction", money("t2", "theirs")}}), 403},
        {"a good row with a bad one", upload("7", {{"PUT", "parties", party("fine", s.businessId, "F")},
                                                   {"PUT", "transaction", money("t3", "refused-party")}}),
         409},
    };
    for (const auto& c : cases) {
        const auto before = server_->backend().latestOpId();
        const auto reply = post("/api/sync", c.body, s.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        EXPECT_EQ(reply.body.value("success", true), false) << c.what;
        EXPECT_EQ(server_->backend().latestOpId(), before) << c.what << " (something was stored)";
    }
    // The good party was sent together with a money row that refers to the refused one, so it must
    // not have been kept.
    EXPECT_EQ(snapshot(s.token, "parties").count("fine"), 0u);

    // References met within one upload, in any order, and an empty text for none, are fine.
    ASSERT_EQ(post("/api/sync",
                   upload("8", {{"PUT", "transaction_detail", line("d2", "t4")},
                                {"PUT", "transaction", money("t4", "")},
                                {"PUT", "parties", party("p", s.businessId, "P")},
                                {"PATCH", "transaction", {{"id", "t4"}, {"customer_id", "p"}}}}),
                   s.token)
                  .body["success"],
              true);
    EXPECT_EQ(snapshot(s.token, "transaction_detail").count("d2"), 1u);
}

// Sends byte sequences that are not UTF-8 in each place where a text could be stored or echoed.
// JSON answers have to be UTF-8, so such a text has to be refused with 400 at the entrance and not
// fail when the answer is written.
TEST_F(SecurityTest, TextsThatAreNotUtf8AreRefusedWithoutAnInternalError) {
    const Session s = signUpWithBusiness("8801712000301", "Shop");
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const httplib::Headers auth = {{"Authorization", "Bearer " + s.token}};
    // The bytes FF and FE do not occur in UTF-8 at all, and C3 announces a second byte that does
    // not follow.
    const std::string bad = "inv\xff\xfeoice\xc3.pdf";
    struct Case {
        const char* what;
        httplib::MultipartFormDataItems form;
    };
    // The field has C0 AF, an overlong form of the slash, and the media type has ED A0 80, which
    // encodes a surrogate. Both look like multi-byte characters and are still not allowed in
    // UTF-8, so a check of the first byte alone would miss them.
    const std::vector<Case> cases = {
        {"file name", {{"businessId", s.businessId, "", ""}, {"file", "%PDF-1.4", bad, "application/pdf"}}},
        {"field", {{"businessId", "\xc0\xaf", "", ""}, {"file", "%PDF-1.4", "a.pdf", "application/pdf"}}},
        {"media type", {{"businessId", s.businessId, "", ""}, {"file", "%PDF-1.4", "a.pdf", "image/\xed\xa0\x80"}}},
    };
    for (const auto& c : cases) {
        const auto r = cli.Post("/api/purchase-invoice-scans/scan", auth, c.form);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 400) << c.what << ": " << r->body;
        EXPECT_EQ(json::parse(r->body, nullptr, false).value("success", true), false) << c.what;
    }
    const auto query = cli.Get("/api/purchase-invoice-scans/review-list?business_id=%FF%FE&status=x", auth);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->status, 400);
    // %C3%28 decodes to a lead byte followed by an opening bracket, which cannot be its second
    // byte.
    const auto path = cli.Get("/api/Auth/findUser/%C3%28", auth);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->status, 400);
    // A header is only read, never answered: bytes in it reach no answer.
    const auto header = cli.Get("/api/BusinessType", {{"X-Name", "\xff\xfe"}, {"Authorization", "Bearer \xff"}});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->status, 200);
    // A proper name is still kept as it was sent.
    const auto good = cli.Post("/api/purchase-invoice-scans/scan", auth,
                               httplib::MultipartFormDataItems{{"businessId", s.businessId, "", ""},
                                                               {"file", "%PDF-1.4", "চালান.pdf", "application/pdf"}});
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200) << good->body;
}

// A viewer and a removed member try to import, and afterwards the owner sends the same rows. The
// owner's success shows that the rows were fine and that the refusals were about the caller.
TEST_F(SecurityTest, TheSpreadsheetImportIsOnlyForMembersWithTheWriteRight) {
    const Session owner = signUpWithBusiness("8801712000401", "Shop");
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles_[row["name"]] = id;
    const Session viewer = signUp("8801712000402");
    const Session removed = signUp("8801712000403");
    const std::string viewerToken = join(owner, viewer, "viewer_role");
    const std::string removedToken = join(owner, removed, "staff_role");
    ASSERT_EQ(call("DELETE", "/api/Auth/user/" + removed.userId, "", owner.token).body["success"], true);

    // One complete row in the shape the preview returns, with null for the columns left blank.
    const json rows = json::array({{{"row_no", 2},
                                    {"category", "Grocery"},
                                    {"sub_category", nullptr},
                                    {"brand", nullptr},
                                    {"generic_name", nullptr},
                                    {"product_name", "Rice"},
                                    {"unit", "kg"},
                                    {"barcode", "RICE-9"},
                                    {"purchase_price", 60.0},
                                    {"mrp_price", 70.0},
                                    {"sale_price", 65.0},
                                    {"opening_qty", 5.0}}});
    auto confirm = [&](const std::string& token, const std::string& userId) {
        return post("/api/product-excel-import/confirm",
                    {{"business_id", owner.businessId}, {"user_id", userId}, {"rows", rows}}, token);
    };
    httplib::Client cli("127.0.0.1", server_->apiPort());
    const auto headers = standin::productImportHeaders();
    // A workbook with the header row alone is enough, since the question is who may open the
    // preview.
    const std::string workbook = standin::writeXlsx({standin::XlsxRow(headers.begin(), headers.end())});
    for (const auto& [who, token, userId] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"viewer", viewerToken, viewer.userId},
                                                                        {"removed", removedToken, removed.userId}}) {
        const auto before = server_->backend().latestOpId();
        const auto reply = confirm(token, userId);
        EXPECT_EQ(reply.status, 403) << who << ": " << reply.raw;
        EXPECT_EQ(server_->backend().latestOpId(), before) << who;
        const auto preview =
            cli.Post("/api/product-excel-import/preview", {{"Authorization", "Bearer " + token}},
                     httplib::MultipartFormDataItems{{"File", workbook, "p.xlsx", "application/octet-stream"}});
        ASSERT_TRUE(preview);
        // Looking at a preview writes nothing, so a viewer may do it. Someone who is no longer a
        // member may not even do that.
        EXPECT_EQ(preview->status, who == "removed" ? 403 : 200) << who << ": " << preview->body;
    }
    const auto done = confirm(owner.token, owner.userId);
    EXPECT_EQ(done.body["success"], true) << done.raw;
    EXPECT_EQ(done.body["imported"], 1);
}

// A purchase return's money row carries what the supplier still owes back as "receivable" and
// what it paid beyond the goods as "advance_receive": one nets against the purchase's payable,
// the other adds to it, as the party reports of the application count them.
TEST_F(SecurityTest, APurchaseReturnNetsAgainstTheSuppliersPayable) {
    // Three money rows of one supplier are followed through its balance, with the expected result
    // worked out by hand at each step.
    const Session s = signUpWithBusiness("8801712000501", "Shop");
    const std::string purchaseReturn = typeId(s.token, "purchase_return");
    ASSERT_FALSE(purchaseReturn.empty());
    ASSERT_EQ(post("/api/sync", upload("p", {{"PUT", "parties", party("supplier", s.businessId, "S")}}), s.token)
                  .body["success"],
              true);
    auto money = [&](const std::string& id, const std::string& type, json amounts) {
        json row = {{"id", id},           {"transaction_type_id", type}, {"transaction_date", 1},
                    {"supplier_id", "supplier"}, {"business_id", s.businessId}, {"created_by", s.userId},
                    {"created_at", 1}};
        row.update(amounts);
        return row;
    };
    // Folds both columns into one number: what the supplier owes less what is owed to it. A
    // negative result means that the shop owes. Without a summary row it is 0.
    auto balance = [&] {
        for (auto& [id, row] : snapshot(s.token, "party_balance_summary"))
            if (row["party_id"] == "supplier")
                return row["net_receivable"].get<double>() - row["net_payable"].get<double>();
        return 0.0;
    };
    // Bought 100 on due; returned goods of 40 with nothing paid back: 60 still owed to the supplier.
    ASSERT_EQ(post("/api/sync",
                   upload("1", {{"PUT", "transaction",
                                 money("buy", standin::kPurchaseTypeId, {{"total_amount", 100.0}, {"payable", 100.0}})}}),
                   s.token)
                  .body["success"],
              true);
    ASSERT_EQ(post("/api/sync",
                   upload("2", {{"PUT", "transaction",
                                 money("back", purchaseReturn, {{"total_amount", 40.0}, {"receivable", 40.0}})}}),
                   s.token)
                  .body["success"],
              true);
    // 40 receivable less 100 payable gives -60.
    EXPECT_DOUBLE_EQ(balance(), -60.0);
    // The return edited: the supplier paid 70 for goods of 40, so 30 more is owed to it.
    ASSERT_EQ(post("/api/sync",
                   upload("3", {{"PATCH", "transaction",
                                 {{"id", "back"}, {"receivable", 0.0}, {"cash", 70.0}, {"advance_receive", 30.0}}}}),
                   s.token)
                  .body["success"],
              true);
    // After the edit the receivable of 40 is gone and an advance of 30 counts against the shop: 0
    // - 100 - 30 = -130. A summary that kept the old row's amount would give -90.
    EXPECT_DOUBLE_EQ(balance(), -130.0);
}

// Runs the server with a token life of two seconds. Everything a test does with a token, opening
// the stream included, has to begin within that time.
class ShortTokenTest : public StandInServerTest {
protected:
    void adjust(standin::ServerOptions& o) override { o.tokenSeconds = 2; }
};

// A stream is authorised when it opens and could otherwise outlive its token. The reader below
// accepts every line, so the server or the time-out is what ends it, and the returned error tells
// which.
TEST_F(ShortTokenTest, TheStreamEndsWhenItsTokenExpires) {
    const Session s = signUpWithBusiness("8801711000026", "Shop");
    std::vector<json> lines;
    const auto started = std::chrono::steady_clock::now();
    const httplib::Error error =
        readStreamLines(server_->syncPort(), s.token, R"({"last_op_id": "0"})", 8, false, [&](json line) {
            lines.push_back(std::move(line));
            return true;
        });
    EXPECT_EQ(error, httplib::Error::Success);  // ended by the server, not by the read time-out
    // Well above the token's two seconds and below the read limit of eight, so a slow machine does
    // not fail the test and a time-out cannot pass it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    ASSERT_FALSE(lines.empty());
    // The last line tells the client that no time is left, so it can fetch a new token and does
    // not take the end for a lost connection.
    EXPECT_EQ(lines.back(), json({{"token_expires_in", 0}}));
    // The expired token opens no new stream.
    EXPECT_EQ(call("POST", "/sync/stream", "{}", s.token, server_->syncPort()).status, 401);
}

// A sync stream held open on its own thread until told to stop (each heartbeat line gives it a
// chance to end) or until the server ends it.
class HeldStream {
public:
    // Returns at once; the connection is made on the new thread. Tests must therefore wait with
    // eventually until the stream shows up. The thread keeps the this pointer, so the object must
    // stay where it is, and collections hold it by unique_ptr.
    HeldStream(int port, std::string token) {
        thread_ = std::thread([this, port, token = std::move(token)] {
            httplib::Client cli("127.0.0.1", port);
            // Far longer than the one-second heartbeat, so a quiet stream does not end through
            // this limit.
            cli.set_read_timeout(30, 0);
            httplib::Request req;
            req.method = "POST";
            req.path = "/sync/stream";
            req.set_header("Authorization", "Token " + token);
            req.body = "{}";
            req.content_receiver = [this](const char* data, size_t len, uint64_t, uint64_t) {
                // Counts line ends, which gives the number of complete lines even if a piece stops
                // in the middle of one. The tests use it as a sign that the stream is running.
                lines_ += std::count(data, data + len, '\n');
                // The flag is looked at when bytes arrive, so stopping can take until the next
                // heartbeat. Answering false makes send() report an error, and endedByServer_ then
                // stays false.
                return !stop_.load();
            };
            httplib::Response res;
            httplib::Error error = httplib::Error::Success;
            cli.send(req, res, error);
            status_ = res.status;
            endedByServer_ = error == httplib::Error::Success;
            // Set last, so whoever sees ended() as true also finds the final status and the way it
            // ended.
            ended_ = true;
        });
    }
    ~HeldStream() {
        // The flag has to be set before the join, or the thread would go on reading and the join
        // would wait for the server to end the stream.
        stop_ = true;
        thread_.join();
    }
    bool ended() const { return ended_.load(); }
    bool endedByServer() const { return endedByServer_.load(); }
    // Stays 0 until the stream has ended, because the status is copied after send() returns. It
    // says nothing about a stream that is still open.
    int status() const { return status_.load(); }
    int lines() const { return lines_.load(); }

private:
    // Written by the owner and read by the thread; the other values go the opposite way. All are
    // atomic because no lock is shared.
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> endedByServer_{false};
    std::atomic<int> status_{0};
    std::atomic<int> lines_{0};
    std::thread thread_;
};

// Polls until the condition holds or the limit passes. The condition is tested before the clock,
// so one that becomes true during the last short sleep still counts. The limit is generous because
// a passing test does not wait for it.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The token of a removed member has not run out, so closing the stream has to come from the change
// of membership. The test checks the open stream first, then new connections with the same token,
// and last that the owner is still served.
TEST_F(StandInServerTest, ARemovedMembersOpenStreamClosesAndNoNewOneOpens) {
    const Session owner = signUpWithBusiness("8801711000041", "Shop");
    const Session staff = signUpWithBusiness("8801711000042", "Staff's shop");
    for (auto& [id, row] : snapshot(owner.token, "roles")) roles_[row["name"]] = id;
    const std::string staffToken = join(owner, staff, "staff_role");
    ASSERT_FALSE(HasFailure()) << "the member joins the owner's business";

    HeldStream open(server_->syncPort(), staffToken);
    // Waits for a first line before the removal. Without it the member might be removed before the
    // stream had opened, and the test would see a refused connection instead of a closed one.
    ASSERT_TRUE(eventually([&] { return open.lines() > 0; })) << "the member's stream runs";
    ASSERT_EQ(call("DELETE", "/api/Auth/user/" + staff.userId, "", owner.token).body["success"], true);
    ASSERT_TRUE(eventually([&] { return open.ended(); })) << "the open stream closes";
    // Tells the server's own ending from a broken connection or a time-out. The status below is
    // 200 because the stream had been accepted before the removal.
    EXPECT_TRUE(open.endedByServer());
    EXPECT_EQ(open.status(), 200);

    EXPECT_EQ(call("POST", "/sync/stream", "{}", staffToken, server_->syncPort()).status, 403);
    httplib::Client cli("127.0.0.1", server_->syncPort());
    EXPECT_EQ(cli.Get("/write-checkpoint2.json?client_id=c", {{"Authorization", "Token " + staffToken}})->status, 403);
    EXPECT_EQ(cli.Get("/write-checkpoint2.json?client_id=c", {{"Authorization", "Token " + owner.token}})->status, 200);
}

// Small limits make it possible to fill the sync side with a few threads. The total of 3 is one
// above the limit of 2 per user, which leaves a place that one user alone cannot take.
class StreamLimitTest : public StandInServerTest {
protected:
    void adjust(standin::ServerOptions& o) override {
        o.maxStreamsPerUser = 2;
        o.maxStreams = 3;
    }
};

// Fills the places step by step: two by one user, the third by another. It then checks that other
// requests on the same port are still answered and that a place becomes free when a stream ends.
TEST_F(StreamLimitTest, OneUserCannotHoldTheSyncSideAndWriteCheckpointsAreAlwaysAnswered) {
    const Session greedy = signUpWithBusiness("8801711000043", "Greedy");
    const Session other = signUpWithBusiness("8801711000044", "Other");
    std::vector<std::unique_ptr<HeldStream>> held;
    for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<HeldStream>(server_->syncPort(), greedy.token));
    // The streams open on threads of their own, so the count is waited for. Only at 2 is the
    // user's limit really reached for what follows.
    ASSERT_TRUE(eventually([&] { return server_->openStreams() == 2; }));

    // Many more streams of the same user: each refused at once, none held.
    std::vector<std::unique_ptr<HeldStream>> refused;
    // Seventy attempts are far more than the server allows open. If refused requests were kept
    // waiting instead of answered, ended() would not become true in time.
    for (int i = 0; i < 70; ++i) refused.push_back(std::make_unique<HeldStream>(server_->syncPort(), greedy.token));
    for (auto& r : refused) {
        ASSERT_TRUE(eventually([&] { return r->ended(); }));
        EXPECT_EQ(r->status(), 429);
    }
    EXPECT_EQ(server_->openStreams(), 2);

    // Another user still gets a stream, up to the limit of all streams.
    held.push_back(std::make_unique<HeldStream>(server_->syncPort(), other.token));
    ASSERT_TRUE(eventually([&] { return server_->openStreams() == 3; }));
    // This user has one stream of the two allowed, so the refusal can come from the limit for all
    // streams alone.
    EXPECT_EQ(call("POST", "/sync/stream", "{}", other.token, server_->syncPort()).status, 429);

    // With every stream slot taken, write checkpoints of everybody are answered.
    std::atomic<int> answered{0};
    std::vector<std::thread> askers;
    // Uneven numbers ask as the first user and even ones as the second, with a client id each.
    // Both users have streams open, and the second is at the overall limit at this moment.
    for (int i = 0; i < 24; ++i)
        askers.emplace_back([&, i] {
            httplib::Client cli("127.0.0.1", server_->syncPort());
            cli.set_read_timeout(30, 0);
            const std::string& token = i % 2 ? greedy.token : other.token;
            auto r = cli.Get(("/write-checkpoint2.json?client_id=c" + std::to_string(i)).c_str(),
                             {{"Authorization", "Token " + token}});
            if (r && r->status == 200) ++answered;
        });
    for (auto& t : askers) t.join();
    EXPECT_EQ(answered.load(), 24);

    // A stream that ends gives its slot back.
    held.erase(held.begin());
    ASSERT_TRUE(eventually([&] { return server_->openStreams() == 2; }));
    // The user who had reached its limit gets a place again, which shows that the count per user
    // went down as well as the total.
    held.push_back(std::make_unique<HeldStream>(server_->syncPort(), greedy.token));
    ASSERT_TRUE(eventually([&] { return server_->openStreams() == 3; }));
}

// Runs the real program as a child process, which the other tests do not do: it covers the command
// line, the lines printed at the start and the handling of SIGTERM.
TEST(StandInServerProcess, ListensOnLoopbackAndStopsOnSigterm) {
    const auto dir = std::filesystem::temp_directory_path() / ("stand_in_proc_" + standin::randomHex(6));
    std::filesystem::create_directories(dir);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // From here two processes run the same code. The child branch must end in execl or _exit, or a
    // second copy of the test run would carry on.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        const std::string data = (dir / "server.db").string();
        // Port 0 lets the system choose free ports, so the real numbers have to be read from the
        // output. The list of arguments must end with a null pointer of type char*, because a
        // variadic function receives it without conversion.
        execl(STAND_IN_SERVER_PATH, "stand_in_server", "--api-port", "0", "--sync-port", "0", "--data", data.c_str(),
              static_cast<char*>(nullptr));
        // Reached if the program could not be started. _exit skips the cleanup and the buffered
        // output inherited from the test process.
        _exit(127);
    }
    // The parent gives up its copy of the writing end. Otherwise fgets would wait for ever after a
    // child that died early, since the pipe would never report its end.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    int apiPort = 0, syncPort = 0;
    char buffer[512];
    // Reads up to ten lines and stops as soon as both ports are known, so it does not wait for a
    // line that the server has no reason to print.
    for (int i = 0; i < 10 && (!apiPort || !syncPort) && fgets(buffer, sizeof buffer, stream); ++i) {
        // Both patterns are tried on each line. sscanf leaves the variable alone when the fixed
        // text differs, so the order of the two lines does not matter and a port already found is
        // not lost.
        std::sscanf(buffer, "[stand_in_server] API on http://127.0.0.1:%d", &apiPort);
        std::sscanf(buffer, "[stand_in_server] sync on http://127.0.0.1:%d", &syncPort);
    }
    ASSERT_GT(apiPort, 0);
    ASSERT_GT(syncPort, 0);
    httplib::Client cli("127.0.0.1", apiPort);
    auto types = cli.Get("/api/BusinessType");
    ASSERT_TRUE(types);
    EXPECT_EQ(json::parse(types->body).size(), 28u);
    kill(pid, SIGTERM);
    int status = 0;
    // waitpid with WNOHANG answers 0 while the child is still running, and 100 rounds of 50 ms
    // give it five seconds. Once it has ended, the call collects it and fills status.
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // True for a process that returned by itself and false for one that the signal killed. The
    // server therefore has to catch SIGTERM, shut down and leave with code 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(stream);
    std::filesystem::remove_all(dir);
}

}  // namespace
