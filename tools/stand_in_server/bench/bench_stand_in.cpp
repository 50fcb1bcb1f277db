// Timed driver (not a test) of the stand-in server in-process on loopback: a 10-line sale upload
// (the "sales" row, 10 "sale_details", the "transaction" row and 10 "transaction_detail" rows)
// applied against a business whose ledger holds 2,000 and then 100,000 stock lines, median of
// 30 each; and 200 parallel kept-alive clients sending 20 requests each.
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "api_requests.h"
#include "backend.h"
#include "crypto.h"
#include "http_server.h"
#include "seed.h"

using nlohmann::json;
using standin::api::call;
namespace api = standin::api;
using Clock = std::chrono::steady_clock;

namespace {

// Sale n takes products (n * 10 + j) % 1000, so 100 sales in a row touch each product once and
// sale 100 starts again at prod-0.
constexpr int kProducts = 1000;
constexpr int kParties = 500;
// Two loops in addSale() run this often, giving 2 * 10 + 2 = 22 entries, and fillTo() counts the
// ledger as sales times this. The fixed totals there (100.0) also assume ten lines of 10.0.
constexpr int kLinesPerSale = 10;

// Fractional milliseconds on the steady clock, so a change of the system time during a run cannot
// distort a sample.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's samples keep their order. An even count is not averaged: 30
// samples give index 15, the 16th smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Filled once by signUp(). Shop keeps a reference to it and the client threads read it in
// parallel, so it must not change after that.
struct Owner {
    std::string token;
    std::string userId;
    std::string businessId;
};

bool signUp(httplib::Client& cli, Owner& owner) {
    const std::string phone = "8801788800001";
    call(cli, "POST", "/api/Auth/sendOtp", api::sendOtpBody(phone));
    const json verified = call(cli, "POST", "/api/Auth/verifyOtp", api::verifyOtpBody(phone));
    const json signedUp =
        call(cli, "POST", "/api/Auth/signup", api::signUpBody(phone, "Bench"), verified.value("token", ""));
    const std::string session = signedUp.value("token", "");
    if (session.empty()) return false;
    owner.userId = api::tokenClaims(session)["sub"].get<std::string>();
    const json types = call(cli, "GET", "/api/BusinessType", nullptr);
    call(cli, "POST", "/api/Auth/business/create",
         api::createBusinessBody(owner.userId, "Bench Shop", types.at(0)["id"]), session);
    owner.businessId =
        call(cli, "GET", "/api/Auth/userBusiness/" + owner.userId, nullptr, session)["userBusiness"].at(0)["businessId"];
    owner.token = call(cli, "POST", "/api/Auth/business/select2",
                       api::selectBusinessBody(owner.userId, owner.businessId, "bench"), session)
                      .value("token", "");
    return !owner.token.empty();
}

// A seeded master row's id, read from the server's file beside it.
std::string masterId(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string id;
    // Opened read-only because the running server owns this file. Any failure on the way leaves
    // the id empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing comes after the text is copied, since it frees the column's memory, and
        // before the close, which refuses while a statement is open. Both calls accept null, and a
        // handle from a failed open must be closed too.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return id;
}

// Builds upload bodies and sends nothing. It holds no counter: the caller passes the sale number
// and must not reuse it, because all row ids derive from it.
class Shop {
public:
    Shop(const Owner& owner, std::string saleType, std::string cashMode)
        : owner_(owner), saleType_(std::move(saleType)), cashMode_(std::move(cashMode)) {}

    // The data arrives by value, so the stamps go into this call's own copy and overwrite equal
    // keys. The txn text is what groups entries into one transaction.
    json entry(const std::string& txn, const char* table, json data) const {
        data["business_id"] = owner_.businessId;
        data["created_by"] = owner_.userId;
        data["created_at"] = 1;
        return {{"txn", txn}, {"method", "PUT"}, {"location", table}, {"data", data}};
    }

    // Must be uploaded before any sale, since sales refer to these product, unit and party ids. It
    // is 2 + 1000 + 500 = 1502 entries in one transaction, with the category and unit ahead of the
    // products that name them.
    json catalogue() const {
        json body = json::array();
        body.push_back(entry("c", "product_categories", {{"id", "cat"}, {"name", "Goods"}, {"is_global", 0}}));
        body.push_back(
            entry("c", "mst_tbl_units", {{"id", "unit"}, {"name", "Piece"}, {"short_name", "pc"}, {"is_global", 0}}));
        for (int p = 0; p < kProducts; ++p)
            body.push_back(entry("c", "products",
                                 {{"id", "prod-" + std::to_string(p)},
                                  {"name", "Product " + std::to_string(p)},
                                  {"barcode", std::string("B") + std::to_string(p)},
                                  {"category_id", "cat"},
                                  {"unit_id", "unit"}}));
        for (int c = 0; c < kParties; ++c)
            body.push_back(entry("c", "parties",
                                 {{"id", "party-" + std::to_string(c)},
                                  {"name", "Customer " + std::to_string(c)},
                                  {"company_name", ""},
                                  {"phone", "01700000000"},
                                  {"address", "Dhaka"},
                                  {"party_type_id", standin::kCustomerPartyTypeId}}));
        return body;
    }

    // One sale as the application uploads it: 22 entries of one transaction.
    void addSale(json& body, const std::string& txn, int n) const {
        // For n = 7 the rows are sale-7, sale-7-l0 to sale-7-l9, sale-7-t and sale-7-d0 to
        // sale-7-d9.
        const std::string id = "sale-" + std::to_string(n);
        const std::string party = "party-" + std::to_string(n % kParties);
        body.push_back(entry(txn, "sales",
                             {{"id", id},
                              {"invoice_no", std::to_string(n)},
                              {"invoice_date", 1},
                              {"total_invoice_amount", 100.0},
                              {"is_quick_sale", 0},
                              {"customer_id", party},
                              {"payment_mode_id", cashMode_}}));
        // Sale 123 starts at 1230 % 1000, so its lines name prod-230 to prod-239.
        for (int j = 0; j < kLinesPerSale; ++j)
            body.push_back(entry(txn, "sale_details",
                                 {{"id", id + "-l" + std::to_string(j)},
                                  {"sale_id", id},
                                  {"product_id", "prod-" + std::to_string((n * kLinesPerSale + j) % kProducts)},
                                  {"unit_id", "unit"},
                                  {"quantity", 1.0},
                                  {"price", 10.0}}));
        // Cash 60 and receivable 40 add up to the invoice's 100, and reference_no points back to
        // the sale row.
        body.push_back(entry(txn, "transaction",
                             {{"id", id + "-t"},
                              {"transaction_type_id", saleType_},
                              {"transaction_date", 1},
                              {"reference_no", id},
                              {"customer_id", party},
                              {"payment_mode_id", cashMode_},
                              {"total_amount", 100.0},
                              {"receivable", 40.0},
                              {"cash", 60.0}}));
        // Uses the same product formula as the sale lines, so detail j and sale line j name the
        // same product.
        for (int j = 0; j < kLinesPerSale; ++j)
            body.push_back(entry(txn, "transaction_detail",
                                 {{"id", id + "-d" + std::to_string(j)},
                                  {"transaction_id", id + "-t"},
                                  {"product_id", "prod-" + std::to_string((n * kLinesPerSale + j) % kProducts)},
                                  {"quantity", 1.0},
                                  {"unit_price", 10.0},
                                  {"total_amount", 10.0}}));
    }

private:
    // A reference, not a copy: the owner must outlive the shop.
    const Owner& owner_;
    std::string saleType_;
    std::string cashMode_;
};

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("bench_stand_in_" + standin::randomHex(6));
    std::filesystem::create_directories(dir);
    standin::ServerOptions o = api::loopbackOptions((dir / "server.db").string(), "bench-signing-key");
    o.fixedOtp = "12345";
    o.maxBodyBytes = 64u * 1024u * 1024u;
    o.otpSink = [](const std::string&, int) {};
    int status = 0;
    {
        standin::StandInServer server(o);
        server.start();
        httplib::Client cli("127.0.0.1", server.apiPort());
        cli.set_keep_alive(true);
        // The request's header and body are two writes too.
        cli.set_tcp_nodelay(true);
        cli.set_read_timeout(300, 0);
        Owner owner;
        if (!signUp(cli, owner)) {
            std::fprintf(stderr, "sign-up failed\n");
            return 1;
        }
        const Shop shop(owner, masterId(o.dataFile, "SELECT id FROM transaction_type WHERE content_key = 'sale'"),
                        masterId(o.dataFile, "SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'"));
        if (call(cli, "POST", "/api/sync", shop.catalogue(), owner.token).value("success", false) != true) {
            std::fprintf(stderr, "catalogue upload refused\n");
            return 1;
        }
        int sales = 0;
        auto fillTo = [&](int lines) {
            const auto started = Clock::now();
            while (sales * kLinesPerSale < lines) {
                json body = json::array();
                const std::string txn = "fill-" + std::to_string(sales);
                for (int i = 0; i < 200 && sales * kLinesPerSale < lines; ++i) shop.addSale(body, txn, sales++);
                if (call(cli, "POST", "/api/sync", body, owner.token).value("success", false) != true) {
                    std::fprintf(stderr, "fill upload refused\n");
                    std::exit(1);
                }
            }
            std::printf("filled to %d stock lines in %.1f s\n", sales * kLinesPerSale, msSince(started) / 1000.0);
        };
        // One 10-line sale, over HTTP and straight into the backend (the lock and the write).
        auto measure = [&](const char* label) {
            std::vector<double> http, apply;
            for (int i = 0; i < 30; ++i) {
                json body = json::array();
                shop.addSale(body, "m-" + std::to_string(sales), sales);
                ++sales;
                const std::string text = body.dump();
                const auto started = Clock::now();
                const auto r = cli.Post("/api/sync", {{"Authorization", "Bearer " + owner.token}}, text,
                                        "application/json");
                http.push_back(msSince(started));
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "measured upload refused: %s\n", r ? r->body.c_str() : "no answer");
                    std::exit(1);
                }
                json direct = json::array();
                shop.addSale(direct, "m-" + std::to_string(sales), sales);
                ++sales;
                const std::string directText = direct.dump();
                const auto applyStarted = Clock::now();
                const standin::Reply reply = server.backend().syncUpload(owner.token, directText);
                apply.push_back(msSince(applyStarted));
                if (reply.status != 200) {
                    std::fprintf(stderr, "direct upload refused: %s\n", reply.body.dump().c_str());
                    std::exit(1);
                }
            }
            std::printf("%-28s apply median %6.2f ms (max %6.2f), over HTTP median %6.2f ms (max %6.2f)\n", label,
                        median(apply), *std::max_element(apply.begin(), apply.end()), median(http),
                        *std::max_element(http.begin(), http.end()));
            return median(apply);
        };

        fillTo(2000);
        const double small = measure("ledger of 2,000 lines:");
        fillTo(100000);
        const double large = measure("ledger of 100,000 lines:");
        std::printf("growth 2,000 -> 100,000 lines: x%.2f\n", large / small);
        if (large > 50.0) {
            std::printf("BUDGET MISSED: a 10-line sale applied in %.2f ms against 100,000 lines (budget 50 ms)\n",
                        large);
            status = 1;
        }

        // 200 kept-alive clients, 20 requests each, all at once.
        constexpr int kClients = 200;
        constexpr int kRequests = 20;
        std::atomic<int> answered{0};
        std::atomic<bool> go{false};
        std::vector<double> slowest(kClients, 0.0);
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.apiPort());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(30, 0);
                const httplib::Headers auth = {{"Authorization", "Bearer " + owner.token}};
                while (!go.load()) std::this_thread::yield();
                for (int r = 0; r < kRequests; ++r) {
                    const auto started = Clock::now();
                    const auto res = r % 2 ? client.Get("/api/BusinessType")
                                           : client.Get(("/api/Auth/userBusiness/" + owner.userId).c_str(), auth);
                    slowest[c] = std::max(slowest[c], msSince(started));
                    if (res && res->status == 200) ++answered;
                }
            });
        const auto started = Clock::now();
        go = true;
        for (auto& t : threads) t.join();
        const double total = msSince(started);
        std::printf("%d clients x %d requests: %d answered in %.0f ms, slowest request %.0f ms\n", kClients,
                    kRequests, answered.load(), total, *std::max_element(slowest.begin(), slowest.end()));
        if (answered.load() != kClients * kRequests || total > 5000.0) {
            std::printf("BUDGET MISSED: every request within 5 s\n");
            status = 1;
        }
        server.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
