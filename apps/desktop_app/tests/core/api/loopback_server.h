#pragma once
// A small HTTP server on 127.0.0.1 and a free port, run on its own thread for one test.
// Handlers are registered on server() before start(); every request is recorded.
#include <httplib.h>

#include <QString>
#include <QTcpServer>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace api_test {

struct SeenRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // raw "a=b&c=d" form rebuilt from the params
    std::string body;
    httplib::Headers headers;
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
        return {};
    }
    bool hasHeader(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
        return false;
    }
};

class LoopbackServer {
public:
    LoopbackServer() {
        server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            SeenRequest seen{req.method, req.path, {}, req.body, req.headers};
            for (const auto& [key, value] : req.params)
                seen.query += (seen.query.empty() ? "" : "&") + key + "=" + value;
            std::lock_guard lock(mutex_);
            seen_.push_back(std::move(seen));
        });
    }
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    size_t requestCount(const std::string& path) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& r : seen_) n += r.path == path;
        return n;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A loopback port that nobody listens on (bound, read, released).
inline int closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace api_test
