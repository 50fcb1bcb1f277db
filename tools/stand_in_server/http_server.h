#pragma once
// The two listeners on 127.0.0.1: the REST API and the sync stream, each on its own threads.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "options.h"

namespace httplib {
class Server;
}

namespace standin {

class Backend;

class StandInServer {
public:
    explicit StandInServer(ServerOptions options);
    ~StandInServer();

    // Binds both ports (0 picks a free one) and starts serving; throws when a port is taken.
    void start();
    // Ends every stream and request loop and joins the listener threads.
    void stop();

    int apiPort() const { return apiPort_; }
    // Sync streams open now (all users).
    int openStreams();
    int syncPort() const { return syncPort_; }
    Backend& backend() { return *backend_; }

private:
    void addApiRoutes();
    void addSyncRoutes();
    // Counts a stream of this user in, or answers false when a limit is reached.
    bool admitStream(const std::string& userId);
    void streamEnded(const std::string& userId);

    ServerOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<httplib::Server> api_;
    std::unique_ptr<httplib::Server> sync_;
    std::thread apiThread_;
    std::thread syncThread_;
    int apiPort_ = 0;
    int syncPort_ = 0;
    std::mutex streamsMutex_;
    std::map<std::string, int> streamsByUser_;
    int streams_ = 0;
};

}  // namespace standin
