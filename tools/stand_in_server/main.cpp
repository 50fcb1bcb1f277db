// stand_in_server: the local stand-in for the vendor's REST API and sync service.
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <map>
#include <pthread.h>

#include "http_server.h"
#include "options.h"

extern char** environ;

int main(int argc, char** argv) {
    std::map<std::string, std::string> env;
    // Entries have the form NAME=value. The split is at the first '=', so a value may itself
    // contain that sign.
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        if (auto eq = entry.find('='); eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    const auto parsed = standin::parseOptions(std::vector<std::string>(argv + 1, argv + argc), env);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.text;
        return parsed.exitCode;
    }
    // Signals are taken by sigwait below, so no listener thread is interrupted by them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so the block has to be in
    // place before server.start() launches the listeners.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Without this, writing to a connection the peer has closed could end the whole process; now
    // the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const auto& o = *parsed.options;
        // A bare file name such as "server.db" has an empty parent path, and then there is no
        // folder to create.
        const auto folder = std::filesystem::path(o.dataFile).parent_path();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
        standin::StandInServer server(o);
        server.start();
        if (o.signingKeyIsDefault)
            std::cout << "[stand_in_server] signing tokens with the development key (set BRIVANO_SIGNING_KEY)"
                      << std::endl;
        std::cout << "[stand_in_server] data file: " << o.dataFile << std::endl;
        // The ports are asked of the server, not of the options, because a configured 0 is
        // replaced by a real port in start().
        std::cout << "[stand_in_server] API on http://127.0.0.1:" << server.apiPort() << std::endl;
        std::cout << "[stand_in_server] sync on http://127.0.0.1:" << server.syncPort() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        std::cout << "[stand_in_server] stopping" << std::endl;
        server.stop();
    } catch (const std::exception& e) {
        // A port already taken ends here with exit code 1; bad options have left earlier with 2.
        std::cerr << "stand_in_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
