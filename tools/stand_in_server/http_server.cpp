/*
 * Runs two HTTP servers on the loopback address over one shared Backend: one for the application's
 * API, one for sync streams and write checkpoints. The constructor sets limits and registers the
 * routes, start() binds both ports and gives each server a thread, and stop() ends both. Most
 * routes just unpack the token, path or body, call one Backend method and hand its Reply to
 * send(). A sync stream instead passes a series of checks, takes a slot under streamsMutex_, and
 * then loops in a content provider until it ends and gives the slot back.
 */
#include "http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <stdexcept>

#include "json_limits.h"
#include "backend.h"

namespace standin {

namespace {
// Both servers bind here, so other machines cannot reach them; the same text also goes into the
// addresses handed to the backend.
constexpr const char* kHost = "127.0.0.1";
// A kept-alive connection holds its worker until it goes idle (2 s), so the pool is sized for
// a few hundred clients at once; a client beyond it waits for one to go idle.
constexpr std::size_t kApiWorkers = 512;
// Sync-side workers kept for everything but streams.
constexpr std::size_t kRequestWorkers = 32;

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    // A text that came in as raw bytes (a path, a name) never makes the answer fail.
    res.set_content(reply.body.dump(-1, ' ', false, ojson::error_handler_t::replace), "application/json");
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, at most U+10FFFF.
bool isUtf8(const std::string& text) {
    // Walks the text one character at a time: the lead byte gives the length, the following bytes
    // add six bits each, and the finished code point is checked for range. An empty text passes.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++p;
            // ASCII bytes stand alone and need none of the checks below.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // 0xC0 and 0xC1 are left out of the range because they could only start an overlong
            // form. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            // Lands here for a continuation byte without a lead, for 0xC0 and 0xC1, and for 0xF5
            // and above.
            return false;
        }
        // The character needs extra + 1 bytes: a three-byte lead with two bytes left gives 2 <= 2
        // and is refused, which also keeps p[i] inside the text.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        // The lead byte alone does not settle these cases: E0 80 80 gives 0 (overlong), ED A0 80
        // gives 0xD800 (a surrogate), F4 90 80 80 gives 0x110000 (too high). Two-byte forms need
        // no check, since their lead starts at 0xC2.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

// The parts of a multipart request that become texts: names, file names, media types and the
// values of plain fields (file contents stay bytes).
bool multipartIsUtf8(const httplib::Request& req) {
    for (const auto& [key, part] : req.files) {
        if (!isUtf8(key) || !isUtf8(part.name) || !isUtf8(part.filename) || !isUtf8(part.content_type)) return false;
        // An empty file name is what marks a part as a plain field, so its content is checked as
        // text too.
        if (part.filename.empty() && !isUtf8(part.content)) return false;
    }
    return true;
}

void refuseNonUtf8(httplib::Response& res) {
    send(res, {400, ojson{{"success", false}, {"message", "The request is not valid UTF-8"}}});
}

std::string tokenOf(const httplib::Request& req, const char* scheme) {
    // A missing header, another scheme or a scheme with nothing after it all give an empty string,
    // which the routes pass on as the token. The scheme is compared with its exact letter case.
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = std::string(scheme) + " ";
    if (header.size() > prefix.size() && header.compare(0, prefix.size(), prefix) == 0)
        return header.substr(prefix.size());
    return {};
}

std::string bearer(const httplib::Request& req) { return tokenOf(req, "Bearer"); }

// An upload without one multipart part named "file", or with a text that is not UTF-8, is answered
// with its refusal here.
bool refusedFileUpload(const httplib::Request& req, httplib::Response& res) {
    // True means that the answer is already written and the route must return at once. The
    // presence of the part is tested first, so routes can read "file" without asking again.
    if (!req.is_multipart_form_data() || !req.has_file("file")) {
        send(res, {400, ojson{{"success", false}, {"message", "Expected one multipart file part named file"}}});
        return true;
    }
    if (!multipartIsUtf8(req)) {
        refuseNonUtf8(res);
        return true;
    }
    return false;
}

using Handler = httplib::Server::Handler;

// Routes the backend answers from one call: with the request's body, the caller's token, or both;
// or the caller's token and the path's first capture.
template <class Call>
Handler withBody(Backend& b, Call call) {
    // The handler keeps a reference to the backend and a copy of the member pointer, so the
    // backend has to outlive the server that holds the handler.
    return [&b, call](const httplib::Request& req, httplib::Response& res) { send(res, (b.*call)(req.body)); };
}
template <class Call>
Handler withToken(Backend& b, Call call) {
    return [&b, call](const httplib::Request& req, httplib::Response& res) { send(res, (b.*call)(bearer(req))); };
}
template <class Call>
Handler withTokenAndBody(Backend& b, Call call) {
    return [&b, call](const httplib::Request& req, httplib::Response& res) {
        send(res, (b.*call)(bearer(req), req.body));
    };
}
template <class Call>
Handler withTokenAndCapture(Backend& b, Call call) {
    return [&b, call](const httplib::Request& req, httplib::Response& res) {
        // matches[0] is the whole path; matches[1] is the first group in the route's pattern.
        send(res, (b.*call)(bearer(req), req.matches[1]));
    };
}

void installCommon(httplib::Server& server, std::size_t maxBody) {
    // Sets what both servers share. A body above this limit ends as status 413, which gets its
    // text from the error handler below.
    server.set_payload_max_length(maxBody);
    // An answer's header and body go out as two writes: without this the second waits for the
    // client's delayed acknowledgement (about 40 ms a request).
    server.set_tcp_nodelay(true);
    // An exception that escapes a route ends here: its text goes to the log, and the client gets a
    // fixed message without the details.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {}
        // Something thrown that is not a std::exception is logged with the initial "unknown
        // error".
        std::cerr << "[stand_in_server] request failed: " << what << std::endl;
        res.status = 500;
        res.set_content(R"({"success":false,"message":"Internal server error"})", "application/json");
    });
    // Paths and query values become texts of answers and stored rows: bytes that are not
    // UTF-8 are refused before any route sees them.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        bool ok = isUtf8(req.path);
        for (const auto& [key, value] : req.params) ok = ok && isUtf8(key) && isUtf8(value);
        // Unhandled lets the normal routing go on; Handled means the answer in res is final and no
        // route runs.
        if (ok) return httplib::Server::HandlerResponse::Unhandled;
        refuseNonUtf8(res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Replies the routes did not give a body (unknown path, oversized body) still say what went wrong.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // This handler also runs for error answers that a route wrote itself; without this test it
        // would replace their messages with the general ones.
        if (!res.body.empty()) return;
        const char* message = res.status == 404   ? "Not found"
                              : res.status == 413 ? "The request body is too large"
                                                  : "Bad request";
        res.set_content(ojson{{"success", false}, {"message", message}}.dump(), "application/json");
    });
}
}  // namespace

// The backend is built from options_, since the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so options_ must stay declared before backend_.
StandInServer::StandInServer(ServerOptions options)
    : options_(std::move(options)),
      backend_(std::make_unique<Backend>(options_)),
      api_(std::make_unique<httplib::Server>()),
      sync_(std::make_unique<httplib::Server>()) {
    installCommon(*api_, options_.maxBodyBytes);
    // Each kept-alive connection holds a worker until it goes idle: enough workers for many
    // clients, idle connections let go soon, and a client that stops sending is dropped.
    api_->new_task_queue = [] { return new httplib::ThreadPool(kApiWorkers); };
    api_->set_keep_alive_timeout(2);
    // Limits how long a worker waits for the next bytes of a request that has begun; the
    // keep-alive timeout above covers the pause between requests.
    api_->set_read_timeout(options_.readTimeoutSeconds, 0);
    api_->set_write_timeout(5, 0);
    // Requests on this side carry a client id and a list of bucket positions at most, so 64 KiB
    // replaces the configured body limit.
    installCommon(*sync_, 64 * 1024);
    // Every stream holds a worker for its life. Streams are capped below the pool's size, so the
    // workers beyond the cap are always there for write checkpoints and refused streams.
    const std::size_t syncWorkers = std::size_t(std::max(1, options_.maxStreams)) + kRequestWorkers;
    // The size is captured by value because the library calls this when it starts to listen, after
    // the constructor has returned.
    sync_->new_task_queue = [syncWorkers] { return new httplib::ThreadPool(syncWorkers); };
    sync_->set_keep_alive_timeout(2);
    sync_->set_read_timeout(options_.readTimeoutSeconds, 0);
    sync_->set_write_timeout(5, 0);
    // The routes go in before start(), because the workers read the route tables without a lock
    // once the servers listen.
    addApiRoutes();
    addSyncRoutes();
}

// A std::thread destroyed while still joinable would end the program, so the threads are joined
// here even if the owner never called stop().
StandInServer::~StandInServer() { stop(); }

// Both ports are bound before either thread starts, so a port that is taken shows up as an
// exception in the caller and not inside a thread.
void StandInServer::start() {
    auto bind = [](httplib::Server& server, int port) {
        socket_t listening = INVALID_SOCKET;
        // The library does not hand out its listening socket, so the options callback, which runs
        // during the bind, notes it down.
        server.set_socket_options([&listening](socket_t sock) {
            httplib::default_socket_options(sock);
            listening = sock;
        });
        // Port 0 asks the system for a free port, and the number it chose comes back; a fixed port
        // comes back as itself, and failure is -1.
        const int bound = port == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, port) ? port : -1);
        // The callback above refers to a local variable, so it is replaced before that variable
        // goes out of scope.
        server.set_socket_options(httplib::default_socket_options);
        // The library listens with a backlog of 5: a burst of clients would wait for the kernel's
        // connection retries (1 s, 3 s, 7 s, ...). Listening again only widens the queue.
        if (bound >= 0 && listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
        return bound;
    };
    // This holds the real port even when 0 was asked for. Handlers read it to build addresses, so
    // it is set before the API thread starts.
    apiPort_ = bind(*api_, options_.apiPort);
    if (apiPort_ < 0)
        throw std::runtime_error("cannot listen on " + std::string(kHost) + ":" + std::to_string(options_.apiPort));
    syncPort_ = bind(*sync_, options_.syncPort);
    if (syncPort_ < 0) {
        api_->stop();
        throw std::runtime_error("cannot listen on " + std::string(kHost) + ":" + std::to_string(options_.syncPort));
    }
    // Each thread stays in its accept loop until stop(). The wait below makes at most 500 pauses
    // of 2 ms, about one second, and then start() returns in either case.
    apiThread_ = std::thread([this] { api_->listen_after_bind(); });
    syncThread_ = std::thread([this] { sync_->listen_after_bind(); });
    // stop() only reaches a loop that runs, so wait (bounded) until both do.
    for (int i = 0; i < 500 && !(api_->is_running() && sync_->is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void StandInServer::stop() {
    // The backend goes first: open streams see stopping() on their next round and finish. The
    // joins below wait for the workers, so a stream that went on would hold them up.
    backend_->stop();
    api_->stop();
    sync_->stop();
    // The joinable() tests allow a second call, and a call without a start() before it.
    if (apiThread_.joinable()) apiThread_.join();
    if (syncThread_.joinable()) syncThread_.join();
}

int StandInServer::openStreams() {
    std::lock_guard lock(streamsMutex_);
    return streams_;
}

bool StandInServer::admitStream(const std::string& userId) {
    // Test and count happen under one lock, so two requests cannot both take the last slot. Each
    // true returned here has to be matched by one streamEnded() for the same user.
    std::lock_guard lock(streamsMutex_);
    int& mine = streamsByUser_[userId];
    // Either cap is enough to refuse: with 2 streams allowed per user, a third is refused even
    // while the total has room.
    if (streams_ >= options_.maxStreams || mine >= options_.maxStreamsPerUser) {
        // The lookup above creates an entry of 0 for a new user; it is removed again so that
        // refused users do not pile up in the map.
        if (mine == 0) streamsByUser_.erase(userId);
        return false;
    }
    ++mine;
    ++streams_;
    return true;
}

void StandInServer::streamEnded(const std::string& userId) {
    std::lock_guard lock(streamsMutex_);
    --streams_;
    auto it = streamsByUser_.find(userId);
    // The entry goes with the user's last stream, so the map holds just the users who have one
    // open.
    if (it != streamsByUser_.end() && --it->second <= 0) streamsByUser_.erase(it);
}

void StandInServer::addApiRoutes() {
    auto& s = *api_;
    Backend& b = *backend_;
    // Each ([^/]+) takes exactly one path segment, and a pattern must match the whole path, so a
    // longer path does not fall into a shorter route.
    s.Get(R"(/api/Auth/findUser/([^/]+))",
          [&b](const httplib::Request& req, httplib::Response& res) { send(res, b.findUser(req.matches[1])); });
    s.Post("/api/Auth/sendOtp", withBody(b, &Backend::sendOtp));
    s.Post("/api/Auth/verifyOtp", withBody(b, &Backend::verifyOtp));
    s.Post("/api/Auth/login", withTokenAndBody(b, &Backend::login));
    s.Post("/api/Auth/signup", withTokenAndBody(b, &Backend::signup));
    s.Post("/api/Auth/logout2", withBody(b, &Backend::logout));
    s.Post("/api/Auth/refresh-token2", withBody(b, &Backend::refreshToken));
    s.Post("/api/Auth/business/select2", withTokenAndBody(b, &Backend::selectBusiness));
    s.Post("/api/Auth/resetPin", withTokenAndBody(b, &Backend::resetPin));
    s.Patch("/api/Auth/changePin", withTokenAndBody(b, &Backend::changePin));
    s.Get(R"(/api/Auth/userBusiness/([^/]+))", withTokenAndCapture(b, &Backend::userBusinesses));
    s.Post("/api/Auth/business/create", withTokenAndBody(b, &Backend::createBusiness));
    s.Delete(R"(/api/Auth/business/([^/]+))", withTokenAndCapture(b, &Backend::deleteBusiness));
    s.Get("/api/BusinessType", [&b](const httplib::Request&, httplib::Response& res) { send(res, b.businessTypes()); });
    s.Get(R"(/api/Auth/businessUser/([^/]+))", withTokenAndCapture(b, &Backend::businessUsers));
    s.Get(R"(/api/Auth/findBusinessUser/([^/]+))", withTokenAndCapture(b, &Backend::findBusinessUser));
    s.Post("/api/Auth/user/add", withTokenAndBody(b, &Backend::addBusinessUser));
    s.Patch("/api/Auth/user/roleChange", withTokenAndBody(b, &Backend::changeBusinessUserRole));
    s.Delete(R"(/api/Auth/user/([^/]+))", withTokenAndCapture(b, &Backend::deleteBusinessUser));

    s.Get("/api/Auth/verify-referral-code", [&b](const httplib::Request& req, httplib::Response& res) {
        send(res, b.verifyReferralCode(req.get_param_value("otherReferralCode")));
    });
    s.Get("/api/ReferralPayment", [&b](const httplib::Request& req, httplib::Response& res) {
        // This route and the unpaid list below share one backend method; the last argument is the
        // only difference.
        send(res, b.referrals(bearer(req), req.get_param_value("referral_code"), true));
    });
    s.Get("/api/ReferralPayment/ReferralPaymentListUnPaid", [&b](const httplib::Request& req, httplib::Response& res) {
        send(res, b.referrals(bearer(req), req.get_param_value("referral_code"), false));
    });
    s.Post("/api/ReferralPayment", [&b](const httplib::Request& req, httplib::Response& res) {
        // The two ids come from the request's parameters, not from a JSON body.
        send(res, b.withdrawReferralEarnings(bearer(req), req.get_param_value("business_id"),
                                             req.get_param_value("referral_code")));
    });

    s.Get("/api/SMSPackage", withToken(b, &Backend::smsBundles));
    s.Get(R"(/api/SMSPackage/SmsBalance/([^/]+))", withTokenAndCapture(b, &Backend::smsBalance));
    s.Get(R"(/api/SMSPackage/SmsSentHistories/([^/]+))", withTokenAndCapture(b, &Backend::smsSentHistory));
    s.Get(R"(/api/SMSPackage/SmsPurchaseHistories/([^/]+))", withTokenAndCapture(b, &Backend::smsPurchaseHistory));
    s.Post("/api/SMSPackage/SMSPreviewList", withTokenAndBody(b, &Backend::smsPreviews));
    s.Post("/api/SMSPackage/SMSSend", withTokenAndBody(b, &Backend::smsSend));
    // The captured word tells the backend which kind of voucher it is. Since the whole path must
    // match, SMSPreviewListPurchaseOrder is captured as PurchaseOrder although Purchase stands
    // earlier in the list.
    s.Post(R"(/api/SMSPackage/SMSPreviewList(Sales|PaymentReceive|PartyPayment|SaleReturn|Purchase|PurchaseOrder))",
           [&b](const httplib::Request& req, httplib::Response& res) {
               send(res, b.voucherSms(bearer(req), req.matches[1], req.body));
           });
    s.Post("/api/Bkash", [this, &b](const httplib::Request& req, httplib::Response& res) {
        // The port is read through this at the time of the request: the routes are registered in
        // the constructor, before start() knows which port it got.
        send(res, b.createBkashPayment(bearer(req), req.body, "http://" + std::string(kHost) + ":" + std::to_string(apiPort_)));
    });
    s.Post("/api/Bkash/Verify", withTokenAndBody(b, &Backend::verifyBkashPayment));
    // The local checkout page: its two links lead to the return address the application watches.
    s.Get("/standin/bkash/checkout", [](const httplib::Request& req, httplib::Response& res) {
        // The id is written into the page and its links without escaping, so everything but
        // letters and digits is dropped first: "ab-1<2" becomes "ab12".
        std::string id;
        for (char c : req.get_param_value("paymentID"))
            if (std::isalnum(static_cast<unsigned char>(c))) id += c;
        res.set_content("<!doctype html><html><body><h1>bKash (stand-in)</h1><p>Payment " + id +
                            "</p><p><a id=\"pay\" href=\"/standin/bkash/callback?paymentID=" + id +
                            "&status=success\">Pay</a> <a id=\"cancel\" href=\"/standin/bkash/callback?paymentID=" +
                            id + "&status=cancel\">Cancel</a></p></body></html>",
                        "text/html");
    });
    s.Get("/standin/bkash/callback", [&b](const httplib::Request& req, httplib::Response& res) {
        // Any status other than "success", a missing one included, counts as cancelled.
        const bool paid = req.get_param_value("status") == "success";
        // The backend is told the outcome here; its answer says whether it knows the payment,
        // which decides between 200 and 404.
        const bool known = b.finishBkashPayment(req.get_param_value("paymentID"), paid);
        res.status = known ? 200 : 404;
        res.set_content(known ? (paid ? "<html><body>Payment complete</body></html>"
                                      : "<html><body>Payment cancelled</body></html>")
                              : "<html><body>Unknown payment</body></html>",
                        "text/html");
    });

    s.Post("/api/purchase-invoice-scans/scan", [&b](const httplib::Request& req, httplib::Response& res) {
        if (refusedFileUpload(req, res)) return;
        // A field that was not sent becomes an empty string, and the backend is left to judge it.
        const auto field = [&](const char* name) {
            return req.has_file(name) ? req.get_file_value(name).content : std::string();
        };
        const auto file = req.get_file_value("file");
        send(res, b.uploadInvoiceScan(bearer(req), field("businessId"), field("supplierId"), file.filename,
                                      file.content, file.content_type));
    });
    s.Get("/api/purchase-invoice-scans/review-list", [&b](const httplib::Request& req, httplib::Response& res) {
        send(res, b.listInvoiceScans(bearer(req), req.get_param_value("business_id"), req.get_param_value("status")));
    });
    s.Post("/api/purchase-invoice-scans/confirm-review", withTokenAndBody(b, &Backend::confirmInvoiceReview));
    s.Delete(R"(/api/purchase-invoice-scans/([^/]+))", [&b](const httplib::Request& req, httplib::Response& res) {
        // The scan's id comes from the path, the business from the query.
        send(res, b.deleteInvoiceScan(bearer(req), req.matches[1], req.get_param_value("business_id")));
    });
    // The scanned file itself; its random id is what grants access.
    s.Get(R"(/standin/scans/([0-9a-f-]+)/file)", [&b](const httplib::Request& req, httplib::Response& res) {
        // File answers bypass send(): the content goes out as raw bytes with its own media type,
        // not as JSON.
        const FileReply reply = b.invoiceScanFile(req.matches[1]);
        res.status = reply.status;
        res.set_content(reply.content, reply.contentType.c_str());
    });

    s.Post("/api/sync", [&b](const httplib::Request& req, httplib::Response& res) {
        // One copy of the switches serves the whole request. They apply in a fixed order: the
        // delay first, then the answers given in place of the upload, and last the one that
        // follows a real upload.
        const UploadFaults faults = b.uploadFaults();
        if (faults.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
        if (faults.forcedStatus != 0) {
            send(res, {faults.forcedStatus, ojson{{"success", false}, {"message", "Fault switched on by a test"}}});
            return;
        }
        // Looks for the text anywhere in the raw body, so one matching row refuses the whole
        // upload.
        if (!faults.refuseContaining.empty() && req.body.find(faults.refuseContaining) != std::string::npos) {
            send(res, {403, ojson{{"success", false}, {"message", "Refused by a test: " + faults.refuseContaining}}});
            return;
        }
        // A 200 whose body reports failure, for clients that must look beyond the status; nothing
        // reaches syncUpload().
        if (faults.answerFailure) {
            send(res, {200, ojson{{"success", false}}});
            return;
        }
        const Reply applied = b.syncUpload(bearer(req), req.body);
        // Here the upload has already gone through the backend and just its answer is replaced, so
        // a client that retries sends the same data a second time.
        if (faults.loseAnswer) {
            send(res, {500, ojson{{"success", false}, {"message", "Fault switched on by a test"}}});
            return;
        }
        send(res, applied);
    });

    s.Post("/api/Attachment/Upload", [&b](const httplib::Request& req, httplib::Response& res) {
        if (refusedFileUpload(req, res)) return;
        const auto file = req.get_file_value("file");
        // A fileName parameter wins over the name in the multipart part, even when its value is
        // empty.
        const std::string name = req.has_param("fileName") ? req.get_param_value("fileName") : file.filename;
        send(res, b.uploadAttachment(bearer(req), name, file.content, file.content_type));
    });
    s.Get(R"(/api/Attachment/Download/([^/]+))", [&b](const httplib::Request& req, httplib::Response& res) {
        // Unlike the scan file route, this one passes the caller's token on.
        const FileReply reply = b.downloadAttachment(bearer(req), req.matches[1]);
        res.status = reply.status;
        res.set_content(reply.content, reply.contentType.c_str());
    });
    s.Delete(R"(/api/Attachment/Delete/([^/]+))", withTokenAndCapture(b, &Backend::deleteAttachment));
    s.Get("/api/Tutorial", [this, &b](const httplib::Request& req, httplib::Response& res) {
        // As with the payment address, the port has to be read per request.
        send(res, b.tutorials(bearer(req), "http://" + std::string(kHost) + ":" + std::to_string(apiPort_)));
    });
    // Both paths the application's pieces name for the ready-to-use data import.
    for (const char* path : {"/api/Product/import", "/api/import"})
        s.Put(path, [&b](const httplib::Request& req, httplib::Response& res) {
            // The body is passed on as it came; both paths lead to the same method.
            send(res, b.productImport(bearer(req), req.body));
        });
    // The spreadsheet import; a test's forced answer stands in for any of the three.
    auto forcedImportAnswer = [&b](httplib::Response& res) {
        // Returns true once it has answered. It runs before the token and the upload are looked
        // at, so a forced answer comes even for a request that would be refused. The handlers copy
        // this lambda, as the local variable ends with this method.
        const ImportFaults faults = b.importFaults();
        if (faults.forcedStatus == 0) return false;
        res.status = faults.forcedStatus;
        // The forced body goes out exactly as it was set, without passing through a JSON value.
        res.set_content(faults.forcedBody, "application/json");
        return true;
    };
    s.Get("/api/product-excel-import/template", [&b, forcedImportAnswer](const httplib::Request& req,
                                                                          httplib::Response& res) {
        if (forcedImportAnswer(res)) return;
        const FileReply reply = b.productImportTemplate(bearer(req));
        res.status = reply.status;
        res.set_content(reply.content, reply.contentType.c_str());
    });
    s.Post("/api/product-excel-import/preview", [&b, forcedImportAnswer](const httplib::Request& req,
                                                                          httplib::Response& res) {
        if (forcedImportAnswer(res)) return;
        // The part is called "File" with a capital here, and names are matched exactly, so
        // refusedFileUpload(), which looks for "file", does not fit.
        if (!req.is_multipart_form_data() || !req.has_file("File")) {
            send(res, {400, ojson{{"success", false}, {"message", "Expected one multipart file part named File"}}});
            return;
        }
        if (!multipartIsUtf8(req)) {
            refuseNonUtf8(res);
            return;
        }
        // Just the bytes are passed on; the part's file name and media type play no role.
        send(res, b.productImportPreview(bearer(req), req.get_file_value("File").content));
    });
    s.Post("/api/product-excel-import/confirm", [&b, forcedImportAnswer](const httplib::Request& req,
                                                                          httplib::Response& res) {
        if (forcedImportAnswer(res)) return;
        send(res, b.productImportConfirm(bearer(req), req.body));
    });
    s.Post("/api/Product/check-barcodes", withTokenAndBody(b, &Backend::checkBarcodes));
}

void StandInServer::addSyncRoutes() {
    auto& s = *sync_;
    Backend& b = *backend_;
    // The "Token" scheme is tried first and "Bearer" is the fallback.
    auto streamToken = [](const httplib::Request& req) {
        std::string t = tokenOf(req, "Token");
        return t.empty() ? tokenOf(req, "Bearer") : t;
    };
    s.Get("/write-checkpoint2.json", [&b, streamToken](const httplib::Request& req, httplib::Response& res) {
        send(res, b.writeCheckpoint(streamToken(req), req.get_param_value("client_id")));
    });
    s.Post("/sync/stream", [this, &b, streamToken](const httplib::Request& req, httplib::Response& res) {
        // The checks run in the order token (401), membership (403), body (400), stream cap (429).
        // The slot is taken last, so none of the earlier returns has to give one back.
        auto claims = b.streamClaims(streamToken(req));
        if (!claims) {
            send(res, {401, ojson{{"success", false}, {"message", "Invalid or expired token"}}});
            return;
        }
        if (!b.stillMember(*claims)) {
            send(res, {403, ojson{{"success", false}, {"message", "The user is not a member of this business"}}});
            return;
        }
        // The client's request: its id and, per bucket it holds, the last op id it has.
        const auto body = parseRequestJson(req.body.empty() ? std::string("{}") : req.body);
        // An empty body was read as {}, and a missing bucket list is accepted too: the cursor then
        // starts without any positions.
        if (!body.is_object() || (body.contains("buckets") && !body["buckets"].is_array())) {
            send(res, {400, ojson{{"success", false}, {"message", "Malformed JSON body"}}});
            return;
        }
        // The provider below runs after this handler has returned and is called many times, so the
        // cursor lives in shared ownership and keeps its place between calls.
        auto state = std::make_shared<StreamCursor>();
        if (body.contains("client_id") && body["client_id"].is_string())
            state->clientId = body["client_id"].get<std::string>();
        for (const auto& bucket : body.value("buckets", nlohmann::json::array())) {
            try {
                // The position arrives as a string, "42" for 42. A missing key, a value of another
                // type or a text that does not start with a number throws and becomes the 400
                // below. If a bucket is named twice, the later entry counts.
                state->after[bucket.at("name").get<std::string>()] = std::stoll(bucket.at("after").get<std::string>());
            } catch (const std::exception&) {
                send(res, {400, ojson{{"success", false}, {"message", "Missing or invalid key: buckets"}}});
                return;
            }
        }
        const Claims streamed = *claims;
        // From here on the slot is held, and the last callback given to the content provider
        // returns it, however the stream ends.
        if (!admitStream(streamed.userId)) {
            send(res, {429, ojson{{"success", false}, {"message", "Too many open sync streams"}}});
            return;
        }
        const auto beat = std::chrono::seconds(b.options().heartbeatSeconds);
        // The first heartbeat is due one full interval after the stream opens. The time is shared
        // because each round has to see what the previous one set.
        auto nextBeat =
            std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now() + beat);
        // The library calls the provider again and again until it reports done or returns false.
        // One call is one round: check, send the lines, perhaps a heartbeat, then wait for a
        // change.
        res.set_chunked_content_provider(
            "application/x-ndjson",
            [&b, state, streamed, beat, nextBeat](size_t, httplib::DataSink& sink) {
                // One JSON text per line, as the media type asks; false means that the client can
                // no longer be written to.
                auto write = [&](const std::string& line) {
                    const std::string text = line + "\n";
                    return sink.write(text.data(), text.size());
                };
                // A member removed from the business loses its open streams at once.
                if (b.stopping() || !b.stillMember(streamed)) {
                    sink.done();
                    return true;
                }
                // Read before the lines are collected: a change that lands in between is newer
                // than this number, whereas a number read afterwards would already include it and
                // the wait could pass over it.
                const std::int64_t revision = b.revision();
                std::vector<std::string> lines;
                try {
                    lines = b.streamLines(streamed, *state);
                } catch (const std::exception& e) {
                    std::cerr << "[stand_in_server] stream failed: " << e.what() << std::endl;
                    return false;  // the client sees the stream end and reconnects
                }
                for (const auto& line : lines)
                    if (!write(line)) return false;
                const auto now = std::chrono::steady_clock::now();
                // The token's remaining life is looked at with the heartbeat. With expiresAt 1000
                // and the clock at 1003, left is -3: the client is sent 0 and the stream is
                // closed.
                if (now >= *nextBeat) {
                    const std::int64_t left = streamed.expiresAt - b.nowSeconds();
                    if (!write(ojson{{"token_expires_in", std::max<std::int64_t>(left, 0)}}.dump())) return false;
                    *nextBeat = now + beat;
                    if (left <= 0) {
                        sink.done();  // the client fetches a new token and reconnects
                        return true;
                    }
                }
                // Sleeps until something changes or the next heartbeat is due. The cast cuts off
                // fractions of a millisecond, so one is added: 1.7 ms would become 1 and wake too
                // early, while 2 reaches the beat.
                b.waitForChange(revision, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::min<std::chrono::steady_clock::duration>(
                                                  *nextBeat - std::chrono::steady_clock::now(), beat)) +
                                              std::chrono::milliseconds(1));
                // True without done() asks the library for another round.
                return true;
            },
            [this, user = streamed.userId](bool) { streamEnded(user); });
    });
}

}  // namespace standin
