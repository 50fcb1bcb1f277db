// Fuzz driver of the stand-in server: starts it in-process on free loopback ports, signs one user
// up with a business, then sends a bounded number of random requests (known routes with broken,
// deep, huge or random bodies, forged and garbage tokens, odd methods, raw request text on a
// plain socket, and bytes that are not UTF-8 in paths, headers, JSON strings and multipart parts). Every request must get a well-formed answer (an HTTP status line, JSON bodies that
// parse) and none may end in an internal error; afterwards the server must still serve a valid
// upload. A failure prints the seed and the request's number, so a run can be repeated.
//
//   stand_in_fuzz [--seed N] [--count N] [--seconds N]
//   (or STAND_IN_FUZZ_SEED / STAND_IN_FUZZ_COUNT / STAND_IN_FUZZ_SECONDS)
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api_requests.h"
#include "crypto.h"
#include "http_server.h"
#include "testing/memory_temp_dir.h"

using nlohmann::json;

namespace {

// Texts with broken UTF-8 go out as JSON too (the raw-byte bodies carry the broken bytes).
std::string text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The sync side's own body limit (the stream's request is small).
constexpr std::size_t kSyncBodyLimit = 64 * 1024;

// Defaults that stand where neither the environment nor an argument gives a number. The run ends
// after count requests or after the given seconds, whichever comes first, so a slow machine may
// send fewer.
struct Settings {
    std::uint64_t seed = 26;
    long count = 400;
    long seconds = 120;
};

// Takes a whole, non-negative decimal: "12" gives 12, while "12x" stops at the x and "-1" is
// negative, so both are refused. out is written only on success, which lets callers keep their
// defaults, and a null text covers an environment variable that is not set.
bool readNumber(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return false;
    out = value;
    return true;
}

// Environment first, then the arguments over it.
bool readSettings(int argc, char** argv, Settings& s) {
    long n = 0;
    // A missing or malformed variable is passed over and the default stays, whereas a malformed
    // argument below fails the whole call.
    if (readNumber(std::getenv("STAND_IN_FUZZ_SEED"), n)) s.seed = std::uint64_t(n);
    if (readNumber(std::getenv("STAND_IN_FUZZ_COUNT"), n)) s.count = n;
    if (readNumber(std::getenv("STAND_IN_FUZZ_SECONDS"), n)) s.seconds = n;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Arguments come in pairs, and the value is checked before the flag is looked at. A
        // trailing flag without a value therefore fails, known or not.
        if (i + 1 >= argc || !readNumber(argv[i + 1], n)) return false;
        if (flag == "--seed")
            s.seed = std::uint64_t(n);
        else if (flag == "--count")
            s.count = n;
        else if (flag == "--seconds")
            s.seconds = n;
        else
            return false;
        // Steps over the value, so that the loop's own increment lands on the next flag.
        ++i;
    }
    return true;
}

// What signUp obtained from the server. The ids are also mixed into paths and bodies, so that part
// of the random requests name a user and a business that exist.
struct Tokens {
    std::string business;  // a business token of a signed-up owner
    std::string session;   // the same user without a business
    std::string userId;
    std::string businessId;
};

// Makes and sends the random requests, one per call of next, and judges each answer. Every choice
// is drawn from rng_ and no answer influences a draw, so a seed fixes the order of choices.
// Adding, removing or reordering a draw changes what a noted seed and request number stand for.
class Fuzzer {
public:
    // maxBody must be the limit the server was started with: viaClient uses it to tell a refused
    // oversized body from an answer that went missing.
    Fuzzer(std::uint64_t seed, int apiPort, int syncPort, std::size_t maxBody, Tokens tokens)
        : rng_(seed),
          apiPort_(apiPort),
          syncPort_(syncPort),
          maxBody_(maxBody),
          tokens_(std::move(tokens)) {}

    // One random request; an empty answer when it was answered well, else what went wrong.
    std::string next(std::string& described) {
        // Of 100 draws, 0 to 11 go to the raw socket (12%), 12 to 19 to a broken upload (8%) and
        // the other 80% through the HTTP client.
        const int kind = pick(100);
        if (kind < 12) return raw(described);
        if (kind < 20) return brokenUpload(described);
        return viaClient(described);
    }

private:
    // Gives 0 to n - 1. n must be at least 1, as 0 would ask for the range 0 to -1, which the
    // distribution does not allow.
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T>
    const T& oneOf(const std::vector<T>& items) {
        // The list must not be empty. The result is a reference into it, so a caller that passes a
        // temporary list has to copy the item within the same expression, as assigning it to a
        // string does.
        return items[std::size_t(pick(int(items.size())))];
    }

    // maxLength counts pieces, not bytes, and the result may be empty. With 4, up to four pieces
    // are joined, and a single piece such as "DROP TABLE" is ten bytes long.
    std::string randomText(int maxLength) {
        static const std::vector<std::string> pieces = {"a",          "Z",        "0",
                                                        "9",          "-",        "_",
                                                        ".",          "/",        "..",
                                                        "%",          "%00",      "%2e%2e",
                                                        "'",          "\"",       "\\",
                                                        "{",          "}",        "[",
                                                        "]",          ":",        ",",
                                                        " ",          "\t",       "\n",
                                                        "\r\n",       "?",        "&",
                                                        "=",          "#",        "\xe0\xa6\x95",
                                                        "\xff",       "\xc3\x28", "\xed\xa0\x80",
                                                        "null",       "true",     "-1",
                                                        "1e309",      "0x10",     "SELECT",
                                                        "DROP TABLE", ";",        "${x}",
                                                        "<script>"};
        std::string out;
        const int n = pick(maxLength + 1);
        for (int i = 0; i < n; ++i) out += oneOf(pieces);
        return out;
    }

    // A byte sequence that is not UTF-8: stray, overlong, surrogate, out of range or cut short.
    std::string brokenUtf8() {
        static const std::vector<std::string> sequences = {"\xff",         "\xfe\xff",         "\x80",
                                                           "\xc3\x28",     "\xc0\xaf",         "\xe0\x80\xaf",
                                                           "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
                                                           "\xe2\x82",     "\xf0\x9f\x98"};
        return oneOf(sequences);
    }
    // Text with broken sequences among readable pieces.
    std::string brokenText(int maxLength) {
        // brokenText(8) starts with up to four readable pieces, then adds one to three rounds of a
        // broken sequence and up to two more pieces. Starting the loop at 1 ensures that at least
        // one broken sequence is in the text.
        std::string out = randomText(maxLength / 2);
        for (int i = 1 + pick(3); i > 0; --i) out += brokenUtf8() + randomText(2);
        return out;
    }
    // A name with broken sequences but nothing that ends a quoted header value.
    std::string brokenName() {
        std::string out = oneOf(std::vector<std::string>{"scan", "a", "চালান", "x-1"});
        // The empty choice can leave a broken sequence at the very end, directly before the
        // closing quote or the suffix that the caller adds.
        for (int i = 1 + pick(2); i > 0; --i) out += brokenUtf8() + oneOf(std::vector<std::string>{"", "b", "2", "_"});
        return out;
    }
    // JSON text whose strings carry the raw broken bytes that the encoder had replaced.
    std::string withBrokenStrings(std::string jsonText) {
        // These three bytes are U+FFFD in UTF-8, which text() writes in place of bytes it cannot
        // encode. Since no broken sequence holds a quote, a backslash or a control character,
        // putting one here damages the string's encoding but not the JSON around it. Text without
        // the mark comes back unchanged.
        static const std::string replacement = "\xef\xbf\xbd";
        for (auto at = jsonText.find(replacement); at != std::string::npos; at = jsonText.find(replacement, at)) {
            const std::string bytes = brokenUtf8();
            jsonText.replace(at, replacement.size(), bytes);
            // Continues behind the bytes just written, whose length may differ from the three that
            // were replaced.
            at += bytes.size();
        }
        return jsonText;
    }

    // Ids that fit a path segment, odd or not.
    std::string pathSegment() {
        static const std::vector<std::string> fixed = {"x",        "0",
                                                       "-",        "..",
                                                       "%2F",      "%00",
                                                       "a%20b",    "%FF%FE",
                                                       "%C3%28",   "9a1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f",
                                                       "file.jpg", std::string(300, 'a')};
        // Half the segments come from the fixed list. Of the rest, 30% are the user's id (15%
        // overall), then 30% of what remains the business's id (about 10%), and the others are
        // random text stripped to a few plain characters.
        if (chance(50)) return oneOf(fixed);
        if (chance(30)) return tokens_.userId;
        if (chance(30)) return tokens_.businessId;
        std::string s;
        // The cast is needed because isalnum is undefined for negative values, which the bytes
        // above 0x7f would be where char is signed.
        for (char c : randomText(6))
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_') s += c;
        // Filtering can remove everything; the fallback keeps the segment from vanishing, which
        // would turn the path into that of another route.
        return s.empty() ? "y" : s;
    }

    // At depth 0 the choice is limited to the five scalar cases, so the recursion ends.
    // randomJson(4) nests at most four containers around a scalar. Strings may hold broken UTF-8,
    // so the value has to be written with text(), as a plain dump would throw.
    json randomJson(int depth) {
        switch (depth <= 0 ? pick(5) : pick(7)) {
            case 0:
                return nullptr;
            case 1:
                return chance(50);
            case 2:
                return chance(50) ? json(std::int64_t(rng_()))
                                  : json(std::uniform_real_distribution<double>(-1e12, 1e12)(rng_));
            case 3:
                return randomText(12);
            case 4:
                // One in ten of these is a long run of up to 69999 characters, which can by itself
                // exceed the sync side's limit of 65536 bytes. A few of them in one body can also
                // pass the larger API limit.
                return chance(10) ? json(std::string(std::size_t(pick(70000)), 'x')) : json(pathSegment());
            case 5: {
                json a = json::array();
                for (int i = pick(5); i > 0; --i) a.push_back(randomJson(depth - 1));
                return a;
            }
            default: {
                static const std::vector<std::string> keys = {
                    "id",     "txn",           "method",      "location",    "data",    "success",
                    "userId", "businessId",    "phoneNumber", "otp",         "otpType", "pin",
                    "token",  "refresh_token", "client_id",   "buckets",     "name",    "after",
                    "roleId", "userName",      "fileName",    "business_id", "extra"};
                json o = json::object();
                // Keys are drawn with repetition and a later one overwrites an earlier one, so the
                // object may end up with fewer members than the up to five drawn.
                for (int i = pick(6); i > 0; --i) o[oneOf(keys)] = randomJson(depth - 1);
                return o;
            }
        }
    }

    // A body that a route might take, broken in one way or another.
    std::string body(const std::string& path) {
        // One draw decides the kind, and the tests below are cumulative: 8% empty, 6% deeply
        // nested, 8% plain text, 4% random bytes. What is left depends on the path, so the order
        // of the tests sets the shares.
        const int how = pick(100);
        if (how < 8) return "";
        if (how < 14) {  // nesting far beyond any limit
            // The two sizes test different things. 100000 openings of five bytes each make 500000
            // bytes, over the 262144 that main allows, so the size check is what they meet; 33 to
            // 232 levels stay small enough to reach the parser.
            const int depth = chance(50) ? 100000 : 33 + pick(200);
            const std::string open = chance(50) ? "[" : "{\"a\":";
            std::string text;
            for (int i = 0; i < depth; ++i) text += open;
            // Half the texts stop without closing anything, which makes them truncated JSON as
            // well as deep. With brackets and closers the result is valid JSON whose one
            // peculiarity is its depth.
            if (chance(50)) text += std::string(std::size_t(depth), open == "[" ? ']' : '}');
            return text;
        }
        if (how < 22) return randomText(40);  // not JSON
        if (how < 26) {                       // random bytes
            std::string bytes(std::size_t(pick(2048)), '\0');
            for (char& c : bytes) c = char(pick(256));
            return bytes;
        }
        // For this path the draws 26 to 69 (44%) give a batch shaped like a real upload, and a
        // quarter of those carry broken bytes. Higher draws fall through to random JSON.
        if (path == "/api/sync" && how < 70) return chance(25) ? withBrokenStrings(syncBody()) : syncBody();
        if (how < 34) return withBrokenStrings(text(randomJson(4)));
        if (path == "/sync/stream" && how < 60) {
            // Draws 34 to 59 on the stream path give the outline of a real request, with up to
            // three buckets. Mostly correct entries let it get past the first checks, while one in
            // five entries is random JSON.
            json b = {{"client_id", pathSegment()}, {"buckets", json::array()}};
            for (int i = pick(4); i > 0; --i)
                b["buckets"].push_back(chance(80)
                                           ? json{{"name", randomText(3)}, {"after", chance(50) ? "0" : randomText(2)}}
                                           : randomJson(2));
            return text(b);
        }
        return text(randomJson(4));
    }

    // Builds a batch of one to four entries that is mostly well formed, so that it gets past the
    // shape checks and exercises the handling of tables, columns and methods. Unknown tables, odd
    // methods and a column that does not exist are mixed in on purpose.
    std::string syncBody() {
        static const std::vector<std::string> tables = {"parties",
                                                        "products",
                                                        "sales",
                                                        "businesses",
                                                        "users",
                                                        "user_business",
                                                        "menu_permissions",
                                                        "transaction",
                                                        "transaction_detail",
                                                        "nope",
                                                        ""};
        static const std::vector<std::string> methods = {"PUT", "PATCH", "DELETE", "GET", "put", ""};
        static const std::vector<std::string> columns = {
            "name", "business_id", "phone", "is_global", "created_at", "price", "quantity", "no_such_column", "id"};
        json entries = json::array();
        // Shared by the entries of the batch, so they usually belong to one transaction. With only
        // 1000 values, a long run also repeats numbers sent earlier.
        const std::string txn = std::to_string(pick(1000));
        for (int i = 1 + pick(4); i > 0; --i) {
            // Just 50 ids are in use, so later PATCH and DELETE entries have a chance to hit rows
            // that an earlier PUT made. The loop below may still overwrite the id, as "id" is
            // among its columns.
            json data = {{"id", chance(90) ? json("fz-" + std::to_string(pick(50))) : randomJson(1)}};
            for (int c = pick(5); c > 0; --c) {
                const std::string column = oneOf(columns);
                // The real business id is used in 60% of the cases, because rows of a business the
                // token does not belong to would mostly test refusals.
                data[column] = column == "business_id" && chance(60) ? json(tokens_.businessId) : randomJson(1);
            }
            json e = {{"txn", chance(90) ? json(txn) : randomJson(1)},
                      {"method", oneOf(methods)},
                      {"location", oneOf(tables)},
                      {"data", chance(90) ? data : randomJson(2)}};
            if (chance(8)) e["surprise"] = randomJson(1);
            // nlohmann's default object sorts its keys, so the first member is "data" and that is
            // the one removed.
            if (chance(5)) e.erase(e.begin());
            entries.push_back(e);
        }
        return text(entries);
    }

    // Three of the eight cases fall to the default, so 3/8 of the requests carry the valid
    // business token and get past authentication. The others are split evenly between no token,
    // the session token, random text and two altered forms. Changing the last character relies on
    // a token that is not empty, which signUp requires before it succeeds.
    std::string token() {
        switch (pick(8)) {
            case 0:
                return "";
            case 1:
                return tokens_.session;
            case 2:
                return randomText(20);
            case 3: {  // the valid token with its signature changed
                std::string t = tokens_.business;
                t.back() = t.back() == 'A' ? 'B' : 'A';
                return t;
            }
            case 4: {  // another payload under the same signature
                std::string t = tokens_.business;
                const auto dot = t.find('.');
                // Alters the second character after the first dot, which lies in the payload part.
                // Choosing between x and y makes sure that the character really changes.
                if (dot != std::string::npos && dot + 3 < t.size()) t[dot + 2] = t[dot + 2] == 'x' ? 'y' : 'x';
                return t;
            }
            default:
                return tokens_.business;
        }
    }

    struct Target {
        std::string method;
        std::string path;
        // True sends the request to the sync port and allows the "Token" scheme; false sends it to
        // the API port.
        bool sync;
    };

    Target target() {
        // One segment is drawn per request and used in each route that takes an id. The table
        // holds it, so it is built anew on every call and cannot be static.
        const std::string id = pathSegment();
        const std::vector<Target> routes = {
            {"GET", "/api/Auth/findUser/" + id, false},
            {"POST", "/api/Auth/sendOtp", false},
            {"POST", "/api/Auth/verifyOtp", false},
            {"POST", "/api/Auth/login", false},
            {"POST", "/api/Auth/signup", false},
            {"POST", "/api/Auth/logout2", false},
            {"POST", "/api/Auth/refresh-token2", false},
            {"POST", "/api/Auth/business/select2", false},
            {"POST", "/api/Auth/resetPin", false},
            {"PATCH", "/api/Auth/changePin", false},
            {"GET", "/api/Auth/userBusiness/" + id, false},
            {"POST", "/api/Auth/business/create", false},
            {"GET", "/api/BusinessType", false},
            {"GET", "/api/Auth/businessUser/" + id, false},
            {"GET", "/api/Auth/findBusinessUser/" + id, false},
            {"POST", "/api/Auth/user/add", false},
            {"PATCH", "/api/Auth/user/roleChange", false},
            {"DELETE", "/api/Auth/user/" + id, false},
            {"GET", "/api/Auth/verify-referral-code?otherReferralCode=" + id, false},
            {"GET", "/api/ReferralPayment?referral_code=" + id, false},
            {"GET", "/api/ReferralPayment/ReferralPaymentListUnPaid?referral_code=" + id, false},
            {"POST", "/api/ReferralPayment?business_id=" + id + "&referral_code=" + id, false},
            {"GET", "/api/SMSPackage", false},
            {"GET", "/api/SMSPackage/SmsBalance/" + id, false},
            {"GET", "/api/SMSPackage/SmsSentHistories/" + id, false},
            {"GET", "/api/SMSPackage/SmsPurchaseHistories/" + id, false},
            {"POST", "/api/SMSPackage/SMSPreviewList", false},
            {"POST", "/api/SMSPackage/SMSSend", false},
            {"POST", "/api/SMSPackage/SMSPreviewListSales", false},
            {"POST", "/api/SMSPackage/SMSPreviewListPurchase", false},
            {"POST", "/api/Bkash", false},
            {"POST", "/api/Bkash/Verify", false},
            {"GET", "/standin/bkash/checkout?paymentID=" + id, false},
            {"GET", "/standin/bkash/callback?paymentID=" + id + "&status=success", false},
            {"POST", "/api/purchase-invoice-scans/scan", false},
            {"GET", "/api/purchase-invoice-scans/review-list?business_id=" + id + "&status=" + id, false},
            {"POST", "/api/purchase-invoice-scans/confirm-review", false},
            {"DELETE", "/api/purchase-invoice-scans/" + id + "?business_id=" + id, false},
            {"GET", "/standin/scans/" + id + "/file", false},
            {"POST", "/api/sync", false},
            {"POST", "/api/Attachment/Upload?fileName=" + id, false},
            {"GET", "/api/Attachment/Download/" + id, false},
            {"DELETE", "/api/Attachment/Delete/" + id, false},
            {"GET", "/api/Tutorial", false},
            {"PUT", "/api/Product/import", false},
            {"PUT", "/api/import", false},
            {"POST", "/api/Product/check-barcodes", false},
            {"GET", "/no/such/path/" + id, false},
            {"GET", "/write-checkpoint2.json?client_id=" + id, true},
            {"GET", "/write-checkpoint2.json", true},
            {"POST", "/sync/stream", true},
            {"GET", "/sync/stream", true},
        };
        // Each entry has the same chance, so a route's share of the requests is its share of the
        // table. New routes can be added as long as body and viaClient need no special form for
        // them.
        Target t = oneOf(routes);
        // Now and then the wrong method for the path.
        if (chance(10)) t.method = oneOf(std::vector<std::string>{"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"});
        return t;
    }

    // Keeps the log readable: unprintable bytes turn into question marks, and a text of 200 bytes
    // is cut to its first 160 followed by "... (200 bytes)". The size is that of the whole text,
    // not of the part shown.
    static std::string clip(const std::string& text, std::size_t n = 160) {
        std::string out;
        for (char c : text.substr(0, n)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        return text.size() > n ? out + "... (" + std::to_string(text.size()) + " bytes)" : out;
    }

    std::string viaClient(std::string& described) {
        const Target t = target();
        // GET and DELETE normally have no body, but one in ten gets one anyway, to see that the
        // server copes with it.
        const std::string requestBody =
            t.method == "GET" || t.method == "DELETE" ? (chance(10) ? body(t.path) : "") : body(t.path);
        const std::string auth = token();
        const bool multipart =
            t.path.rfind("/api/Attachment/Upload", 0) == 0 || t.path == "/api/purchase-invoice-scans/scan";
        // Set before anything is sent, so that a failure can be reported with its request. Headers
        // added later and the multipart wrapping do not appear in it.
        described = t.method + " " + clip(t.path) + " auth=" + clip(auth, 24) + " body=" + clip(requestBody);

        httplib::Client cli("127.0.0.1", t.sync ? syncPort_ : apiPort_);
        cli.set_connection_timeout(5, 0);
        cli.set_read_timeout(15, 0);
        httplib::Request req;
        req.method = t.method;
        req.path = t.path;
        if (!auth.empty()) req.set_header("Authorization", (t.sync && chance(70) ? "Token " : "Bearer ") + auth);
        // Headers with bytes that are not UTF-8, known ones and others.
        if (chance(15)) req.set_header("X-Fuzz-" + randomText(1) + "a", brokenText(8));
        if (chance(5)) req.set_header("Authorization", "Bearer " + brokenText(12));
        if (chance(5)) req.set_header("Accept-Language", brokenText(4));
        if (multipart && chance(60)) {
            const std::string boundary = "fuzzboundary" + std::to_string(pick(1000));
            req.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
            std::string parts;
            // Most often the business the token is of, as the scan route needs it.
            if (chance(60))
                parts += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"businessId\"\r\n\r\n" +
                         tokens_.businessId + "\r\n";
            // Counts down from at most 2 to 0, giving one to three parts. The part for i == 0
            // comes last.
            for (int i = pick(3); i >= 0; --i) {
                // The last part is most often the file the route looks for.
                const std::string name =
                    i == 0 && chance(70) ? std::string("file")
                    : chance(10)         ? brokenName()
                                         : oneOf(std::vector<std::string>{"file", "businessId", "supplierId", "x"});
                const std::string fileName = chance(35) ? brokenName() + ".pdf" : pathSegment();
                const std::string mediaType = chance(15) ? "image/" + brokenName() : "image/jpeg";
                // A plain field (no file name) whose value is broken text.
                const bool field = chance(20);
                // A part without a file name is read as a plain field, one with a file name as a
                // file. A part named businessId holds the real id in 60% of the cases, whichever
                // of the two it is, so that the request can get beyond the ownership check.
                parts += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"" +
                         (field ? std::string() : "; filename=\"" + fileName + "\"") +
                         "\r\nContent-Type: " + mediaType + "\r\n\r\n" +
                         (name == "businessId" && chance(60) ? tokens_.businessId
                          : field                            ? brokenText(8)
                                                             : requestBody) +
                         "\r\n";
            }
            // One body in five lacks its closing boundary, as if the upload had been cut off.
            if (chance(80)) parts += "--" + boundary + "--\r\n";
            req.body = parts;
        } else {
            req.body = requestBody;
            if (!requestBody.empty()) req.set_header("Content-Type", chance(85) ? "application/json" : randomText(3));
        }
        // A stream that opens stays open: its first bytes are enough.
        bool received = false;
        // Returning false makes the client stop reading and report Canceled. received is what
        // tells this intended stop from a failure; without the receiver, an open stream would hold
        // the call until its time-out.
        if (t.path == "/sync/stream")
            req.content_receiver = [&received](const char*, size_t, uint64_t, uint64_t) {
                received = true;
                return false;
            };
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        const bool sent = cli.send(req, res, error);
        // A stream stopped by the receiver above counts as answered and goes on to the status
        // checks below; other errors are judged here.
        if (!sent && !(error == httplib::Error::Canceled && received)) {
            // A body over the limit is refused (413) before it is read, so the sending end may
            // see the connection go first; the server must then still answer the next request.
            const std::size_t limit = t.sync ? kSyncBodyLimit : maxBody_;
            // Only a write or read error on a body over the limit of the addressed port is
            // excused, for instance 70000 bytes on the sync port, whose limit is 65536. The same
            // error on a smaller body is reported as a missing answer.
            if (req.body.size() > limit && (error == httplib::Error::Write || error == httplib::Error::Read)) {
                // A fresh connection shows whether the server survived. It goes to the API port
                // even when the oversized body went to the sync port.
                httplib::Client probe("127.0.0.1", apiPort_);
                probe.set_read_timeout(15, 0);
                auto alive = probe.Get("/api/BusinessType");
                if (alive && alive->status == 200) return {};
                return "no answer after an oversized body";
            }
            return "no answer (" + httplib::to_string(error) + ")";
        }
        if (res.status < 100 || res.status > 599) return "status " + std::to_string(res.status);
        // Refusals in the 400 range are expected for broken input and pass; 500 and above count as
        // a fault, whatever was sent.
        if (res.status >= 500) return "internal error " + std::to_string(res.status) + ": " + clip(res.body);
        // rfind with position 0 tests for a prefix, so a type followed by a charset matches too. A
        // body taken by the receiver is not in res, so there is nothing to parse in that case.
        if (!received && res.get_header_value("Content-Type").rfind("application/json", 0) == 0 &&
            !json::accept(res.body))
            return "a JSON answer that does not parse: " + clip(res.body);
        return {};
    }

    // A well-formed multipart upload of the business's own token whose names, file names, media
    // types or field values are not UTF-8.
    std::string brokenUpload(std::string& described) {
        const std::string path = oneOf(std::vector<std::string>{
            "/api/purchase-invoice-scans/scan", "/api/Attachment/Upload", "/api/product-excel-import/preview",
            "/api/Attachment/Upload?fileName=" + brokenName()});
        // The Excel route gets its file part under a capitalised name, the other routes in lower
        // case.
        const std::string filePart = path.find("excel") != std::string::npos ? "File" : "file";
        // Picks the one part to break: 0 the file name, 1 the media type, 2 an extra supplierId
        // field, 3 the businessId value, 4 the name of the file part. The last of the paths above
        // carries a broken name in its query besides. Everything else stays valid, so a failure
        // points at that spot.
        const int broken = pick(5);
        httplib::MultipartFormDataItems items = {
            {"businessId", broken == 3 ? brokenName() : tokens_.businessId, "", ""},
            {broken == 4 ? brokenName() : filePart, randomText(20),
             broken == 0 ? brokenName() + ".pdf" : "invoice.pdf", broken == 1 ? "image/" + brokenName() : "image/png"}};
        if (broken == 2) items.push_back({"supplierId", brokenName(), "", ""});
        described = "upload " + clip(path) + " broken part " + std::to_string(broken);
        httplib::Client cli("127.0.0.1", apiPort_);
        cli.set_read_timeout(15, 0);
        const auto res = cli.Post(path.c_str(), {{"Authorization", "Bearer " + tokens_.business}}, items);
        if (!res) return "no answer (" + httplib::to_string(res.error()) + ")";
        if (res->status >= 500) return "internal error " + std::to_string(res->status) + ": " + clip(res->body);
        // Unlike in viaClient, the content type is not consulted: these routes have to answer with
        // JSON, refusals included.
        if (!json::accept(res->body)) return "a JSON answer that does not parse: " + clip(res->body);
        return {};
    }

    // Raw text on a socket: broken request lines, headers and lengths.
    std::string raw(std::string& described) {
        static const std::vector<std::string> lines = {"GET / HTTP/1.1",
                                                       "POST /api/sync HTTP/1.1",
                                                       "GET /api/BusinessType HTTP/1.0",
                                                       "BREW /pot HTTP/1.1",
                                                       "GET  HTTP/1.1",
                                                       "GET /api/BusinessType HTTP/9.9",
                                                       "G\x01T / HTTP/1.1",
                                                       "GET /" + std::string(9000, 'a') + " HTTP/1.1",
                                                       "POST /api/Auth/login HTTP/1.1",
                                                       "GET /%%%% HTTP/1.1"};
        // Paths and queries with raw bytes that are not UTF-8.
        const std::vector<std::string> brokenLines = {
            "GET /api/Auth/findUser/" + brokenText(4) + " HTTP/1.1",
            "GET /api/purchase-invoice-scans/review-list?business_id=" + brokenText(4) + "&status=x HTTP/1.1",
            "GET /api/Attachment/Download/" + brokenText(4) + " HTTP/1.1",
            "DELETE /api/Auth/user/" + brokenText(4) + " HTTP/1.1",
            "GET /write-checkpoint2.json?client_id=" + brokenText(4) + " HTTP/1.1"};
        std::string text = (chance(30) ? oneOf(brokenLines) : oneOf(lines)) + "\r\nHost: 127.0.0.1\r\n";
        // A body always comes as announced (or as announced wrongly), so the server never
        // waits for more than the text holds.
        std::string tail;
        const int extra = pick(4);
        for (int i = 0; i < extra; ++i) {
            switch (pick(5)) {
                case 0:
                    // An empty tail means no body has been announced yet. Together with the search
                    // for the other header, this keeps a length and chunked encoding from being
                    // announced in the same request.
                    if (tail.empty() && text.find("Transfer-Encoding") == std::string::npos) {
                        tail = randomText(8);
                        // One of the five lengths is right. The others are negative, not a number,
                        // too large for 64 bits, or a list of two values.
                        const std::vector<std::string> lengths = {std::to_string(tail.size()), "-1", "abc",
                                                                  "99999999999999999999999",
                                                                  std::to_string(tail.size()) + ", 3"};
                        text += "Content-Length: " + oneOf(lengths) + "\r\n";
                    }
                    break;
                case 1:
                    if (tail.empty() && text.find("Content-Length") == std::string::npos) {
                        text += "Transfer-Encoding: chunked\r\n";
                        // A proper end, a chunk size that is not hexadecimal, one good chunk with
                        // its end, and a size of 18 hex digits, which is 72 bits and overflows a
                        // 64-bit count.
                        tail = oneOf(std::vector<std::string>{"0\r\n\r\n", "zz\r\nab\r\n0\r\n\r\n",
                                                              "3\r\nabc\r\n0\r\n\r\n", "ffffffffffffffffff\r\n"});
                    }
                    break;
                case 2:
                    text += chance(50) ? randomText(4) + ": " + randomText(4) + "\r\n"
                                       : "X-" + brokenText(2) + ": " + brokenText(6) + "\r\n";
                    break;
                case 3:
                    // Up to 19999 bytes in one header line, to meet the server's limits on header
                    // size.
                    text += "X-Long: " + std::string(std::size_t(pick(20000)), 'h') + "\r\n";
                    break;
                default:
                    text += "NoColonHere\r\n";
                    break;
            }
        }
        // A POST without a length is read until the connection ends, i.e. the server's read
        // time-out: right, but slow for a short round.
        if (text.rfind("POST", 0) == 0 && text.find("Content-Length") == std::string::npos &&
            text.find("Transfer-Encoding") == std::string::npos)
            text += "Content-Length: 0\r\n";
        // Asks the server to close once it has answered, so the reading loop below ends promptly.
        // The empty line ends the headers, and the tail follows as the body.
        text += "Connection: close\r\n\r\n" + tail;
        const bool sync = chance(30);
        described = "raw " + clip(text, 120);

        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return "socket: " + std::to_string(errno);
        // Sending and receiving give up after 15 seconds, far above the server's own read time-out
        // of one second that main sets. A server that hangs is thus reported instead of blocking
        // the run.
        timeval tv{15, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(sync ? syncPort_ : apiPort_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            std::size_t sent = 0;
            // send may take just part of the text, so the loop carries on from what was accepted.
            // An error ends the loop without failing the request: the server may refuse early and
            // close, and its answer can still be read.
            while (sent < text.size()) {
                // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
                // SIGPIPE and end the whole driver.
                const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
            char buffer[4096];
            // 64 bytes are more than enough for the status code, so the rest of the answer is left
            // unread. A close, an error or the time-out ends the loop sooner.
            while (answer.size() < 64) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                answer.append(buffer, std::size_t(n));
            }
        }
        ::close(fd);
        // A refused connection, a time-out and a close without an answer all end up here.
        if (answer.empty()) return "no status line";
        // In "HTTP/1.1 200" the version fills positions 5 to 7, a space follows at 8 and the code
        // stands at 9 to 11, so 12 characters are the least a status line needs.
        if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0 ||
            !std::isdigit(static_cast<unsigned char>(answer[9])) ||
            !std::isdigit(static_cast<unsigned char>(answer[10])) ||
            !std::isdigit(static_cast<unsigned char>(answer[11])))
            return "not a status line: " + clip(answer, 40);
        if (answer[9] == '5') return "internal error: " + clip(answer, 40);
        return {};
    }

    std::mt19937_64 rng_;
    int apiPort_;
    int syncPort_;
    std::size_t maxBody_;
    Tokens tokens_;
};

json call(int port, const std::string& method, const std::string& path, const json& body,
          const std::string& token = "") {
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(15, 0);
    return standin::api::call(cli, method, path, body, token);
}

// One owner with a business, through the API like the application.
bool signUp(int port, Tokens& t) {
    const std::string phone = "8801799900001";
    if (call(port, "POST", "/api/Auth/sendOtp", standin::api::sendOtpBody(phone))["success"] != true) return false;
    const json verified = call(port, "POST", "/api/Auth/verifyOtp", standin::api::verifyOtpBody(phone));
    const json signedUp =
        call(port, "POST", "/api/Auth/signup", standin::api::signUpBody(phone, "Fuzz"), verified.value("token", ""));
    t.session = signedUp.value("token", "");
    t.userId = standin::api::claimText(t.session, "sub");
    const json types = call(port, "GET", "/api/BusinessType", nullptr);
    if (!types.is_array() || types.empty()) return false;
    call(port, "POST", "/api/Auth/business/create",
         standin::api::createBusinessBody(t.userId, "Fuzz Shop", types.at(0)["id"]), t.session);
    const json list = call(port, "GET", "/api/Auth/userBusiness/" + t.userId, nullptr, t.session);
    if (!list.contains("userBusiness") || list["userBusiness"].empty()) return false;
    t.businessId = list["userBusiness"].at(0)["businessId"].get<std::string>();
    const json selected = call(port, "POST", "/api/Auth/business/select2",
                               standin::api::selectBusinessBody(t.userId, t.businessId, "fuzz-device"), t.session);
    t.business = selected.value("token", "");
    return !t.business.empty() && !t.session.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!readSettings(argc, argv, settings)) {
        std::cerr << "usage: stand_in_fuzz [--seed N] [--count N] [--seconds N]" << std::endl;
        return 2;
    }
    testing_support::keepTemporaryFilesInMemory();
    const auto dir = std::filesystem::temp_directory_path() / ("stand_in_fuzz_" + standin::randomHex(6));
    std::filesystem::create_directories(dir);
    int failures = 0;
    long sent = 0;
    {
        standin::ServerOptions o = standin::api::loopbackOptions((dir / "server.db").string(), "fuzz-signing-key");
        o.fixedOtp = "12345";
        o.maxOtpSendsPerHour = 1000000;
        o.maxBodyBytes = 256 * 1024;
        o.heartbeatSeconds = 1;
        // A raw request whose length announces more than it sends is answered once the server
        // stops waiting for the rest: a second, not five, per such request.
        o.readTimeoutSeconds = 1;
        o.otpSink = [](const std::string&, int) {};
        standin::StandInServer server(o);
        server.start();
        Tokens tokens;
        if (!signUp(server.apiPort(), tokens)) {
            std::cerr << "stand_in_fuzz: the sign-up before fuzzing failed" << std::endl;
            server.stop();
            std::filesystem::remove_all(dir);
            return 1;
        }
        std::cout << "stand_in_fuzz: seed " << settings.seed << ", up to " << settings.count << " requests in "
                  << settings.seconds << " s" << std::endl;
        Fuzzer fuzzer(settings.seed, server.apiPort(), server.syncPort(), o.maxBodyBytes, tokens);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(settings.seconds);
        for (; sent < settings.count && std::chrono::steady_clock::now() < end; ++sent) {
            std::string described;
            const auto started = std::chrono::steady_clock::now();
            const std::string fault = fuzzer.next(described);
            if (std::getenv("STAND_IN_FUZZ_SLOW") &&
                std::chrono::steady_clock::now() - started > std::chrono::seconds(1))
                std::cerr << "slow request " << sent << ": " << described << std::endl;
            if (fault.empty()) continue;
            ++failures;
            std::cerr << "FAIL seed " << settings.seed << " request " << sent << ": " << fault << "\n  " << described
                      << std::endl;
        }
        // Still alive and still doing its work.
        const json types = call(server.apiPort(), "GET", "/api/BusinessType", nullptr);
        const json uploaded = call(server.apiPort(), "POST", "/api/sync",
                                   json::array({{{"txn", "fuzz-final"},
                                                 {"method", "PUT"},
                                                 {"location", "parties"},
                                                 {"data",
                                                  {{"id", "fuzz-final-party"},
                                                   {"name", "After"},
                                                   {"business_id", tokens.businessId},
                                                   {"created_by", tokens.userId},
                                                   {"created_at", 1}}}}}),
                                   tokens.business);
        if (!types.is_array() || uploaded.value("success", false) != true) {
            ++failures;
            std::cerr << "FAIL seed " << settings.seed
                      << ": the server no longer serves valid requests: " << uploaded.dump() << std::endl;
        }
        server.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::cout << "stand_in_fuzz: " << sent << " requests, " << failures << " failures" << std::endl;
    return failures == 0 ? 0 : 1;
}
