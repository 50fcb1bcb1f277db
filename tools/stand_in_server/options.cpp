/*
 * Turns the environment and the command line into one ServerOptions, or into a text and an exit
 * code for main to use. parseOptions first collects raw strings by flag name, environment before
 * arguments, so a flag replaces the variable for the same setting. A second pass checks and
 * converts what was collected, which puts both sources under the same limits. The signing key and
 * the data file get their defaults last, when neither source has filled them.
 */
#include "options.h"

#include <charconv>

namespace standin {

namespace {
// Development only; a deployment passes its own key. The application never holds any key.
constexpr const char* kDevelopmentKey = "brivano-stand-in-development-signing-key";

// Reads a whole decimal number within min and max, both included. The parse has to reach the end
// of the text: "80x" stops at the x and gives nothing, as do an empty text and a number too large
// for long long.
std::optional<long long> toNumber(const std::string& text, long long min, long long max) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}
}  // namespace

// The defaults in this text are typed by hand; change them together with the initial values in
// ServerOptions.
std::string helpText() {
    return "Usage: stand_in_server [options]\n"
           "\n"
           "Local stand-in for the vendor's server: the REST API under /api and the sync stream.\n"
           "It listens on 127.0.0.1 only and keeps its data in a plain SQLite file.\n"
           "One-time codes are printed on this console instead of being sent by SMS.\n"
           "\n"
           "Options:\n"
           "  --api-port <port>       REST API port (default 5109; 0 picks a free port and prints it)\n"
           "  --sync-port <port>      sync stream port (default 8080; 0 picks a free port and prints it)\n"
           "  --data <file>           SQLite data file (default $XDG_DATA_HOME/brivano_stand_in/server.db)\n"
           "  --signing-key <text>    HS256 key of the issued tokens (default: $BRIVANO_SIGNING_KEY, else a\n"
           "                          development key; never use the development key outside development)\n"
           "  --token-seconds <n>     life of an access token (default 3600)\n"
           "  --heartbeat-seconds <n> interval of the sync stream's token_expires_in lines (default 10)\n"
           "  --fixed-otp <5 digits>  development only: every one-time code is this one\n"
           "  --help                  print this text\n"
           "\n"
           "Environment: BRIVANO_SIGNING_KEY, BRIVANO_API_PORT, BRIVANO_SYNC_PORT, BRIVANO_SERVER_DATA.\n"
           "Stops cleanly on SIGINT or SIGTERM.\n";
}

// An empty variable counts as unset. With no XDG_DATA_HOME and HOME=/home/u the result is
// /home/u/.local/share/brivano_stand_in/server.db; with neither, the path is relative to the
// working directory.
std::string defaultDataFile(const std::map<std::string, std::string>& env) {
    std::string base;
    if (auto it = env.find("XDG_DATA_HOME"); it != env.end() && !it->second.empty())
        base = it->second;
    else if (auto home = env.find("HOME"); home != env.end() && !home->second.empty())
        base = home->second + "/.local/share";
    else
        base = ".";
    return base + "/brivano_stand_in/server.db";
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    ServerOptions o;
    auto fail = [](const std::string& message) {
        return ParsedOptions{std::nullopt, "stand_in_server: " + message + "\nTry --help.\n", 2};
    };
    auto envValue = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
    // Keyed by flag name, so a repeated flag keeps its last value, and a bad BRIVANO_API_PORT is
    // reported under the name --api-port.
    std::map<std::string, std::string> given;
    if (auto v = envValue("BRIVANO_API_PORT")) given["--api-port"] = *v;
    if (auto v = envValue("BRIVANO_SYNC_PORT")) given["--sync-port"] = *v;
    if (auto v = envValue("BRIVANO_SERVER_DATA")) given["--data"] = *v;
    if (auto v = envValue("BRIVANO_SIGNING_KEY")) given["--signing-key"] = *v;

    // A name added here also needs a branch in the second loop; without one its value would be
    // accepted and then ignored.
    static const char* withValue[] = {"--api-port",      "--sync-port",         "--data",     "--signing-key",
                                      "--token-seconds", "--heartbeat-seconds", "--fixed-otp"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return ParsedOptions{std::nullopt, helpText(), 0};
        std::string name = a;
        std::optional<std::string> value;
        // Accepts --name=value and cuts at the first '=', so --data=a=b.db gives the value
        // "a=b.db".
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        bool known = false;
        for (const char* w : withValue) known = known || name == w;
        if (!known) return fail("unknown option " + a);
        if (!value) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            // The next argument is taken as the value whatever it looks like, and moving i keeps
            // the loop from reading it as an option.
            value = args[++i];
        }
        given[name] = *value;
    }
    // The map is walked in name order, so of several bad values the one reported is the first by
    // name, not by position.
    for (const auto& [name, value] : given) {
        if (name == "--api-port" || name == "--sync-port") {
            auto port = toNumber(value, 0, 65535);
            if (!port) return fail(name + " must be a port number from 0 to 65535");
            (name == "--api-port" ? o.apiPort : o.syncPort) = static_cast<int>(*port);
        } else if (name == "--data") {
            o.dataFile = value;
        } else if (name == "--signing-key") {
            if (value.size() < 16) return fail("--signing-key must have at least 16 characters");
            o.signingKey = value;
            o.signingKeyIsDefault = false;
        } else if (name == "--token-seconds") {
            auto n = toNumber(value, 5, 7 * 24 * 3600);
            if (!n) return fail("--token-seconds must be from 5 to 604800");
            o.tokenSeconds = *n;
        } else if (name == "--heartbeat-seconds") {
            auto n = toNumber(value, 1, 3600);
            if (!n) return fail("--heartbeat-seconds must be from 1 to 3600");
            o.heartbeatSeconds = static_cast<int>(*n);
        } else if (name == "--fixed-otp") {
            auto n = toNumber(value, 10000, 99999);
            if (!n) return fail("--fixed-otp must be five digits without a leading zero");
            o.fixedOtp = value;
        }
    }
    // Two zeros are allowed, since each then asks for a free port of its own.
    if (o.apiPort != 0 && o.apiPort == o.syncPort) return fail("--api-port and --sync-port must differ");
    // signingKeyIsDefault is still true on this path, which makes main print its notice about the
    // development key.
    if (o.signingKey.empty()) o.signingKey = kDevelopmentKey;
    if (o.dataFile.empty()) o.dataFile = defaultDataFile(env);
    return ParsedOptions{o, "", 0};
}

}  // namespace standin
