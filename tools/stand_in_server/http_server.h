#pragma once
// The two listeners on 127.0.0.1: the REST API and the sync stream, each on its own threads.
#include <memory>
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
    int syncPort() const { return syncPort_; }
    Backend& backend() { return *backend_; }

private:
    void addApiRoutes();
    void addSyncRoutes();

    ServerOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<httplib::Server> api_;
    std::unique_ptr<httplib::Server> sync_;
    std::thread apiThread_;
    std::thread syncThread_;
    int apiPort_ = 0;
    int syncPort_ = 0;
};

}  // namespace standin
