#pragma once
// Settings of the stand-in server: command-line flags over environment variables over defaults.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ServerOptions {
    int apiPort = 5109;  // 0: any free port, printed at start
    int syncPort = 8080;
    std::string dataFile;    // empty: the default file below the user's data folder
    std::string signingKey;  // HS256 key of the tokens
    bool signingKeyIsDefault = true;
    std::int64_t tokenSeconds = 3600;    // life of an access token
    std::int64_t otpTokenSeconds = 600;  // life of the token of a verified one-time code
    std::int64_t refreshSeconds = 30 * 24 * 3600;
    int heartbeatSeconds = 10;  // "token_expires_in" lines on the sync stream
    std::size_t maxBodyBytes = 8u * 1024u * 1024u;
    int readTimeoutSeconds = 5;  // a request that stops arriving is answered or dropped after this
    int maxStreamsPerUser = 8;  // open sync streams of one user; more are answered 429
    int maxStreams = 48;        // open sync streams in all; the sync side keeps workers beyond these
    int maxOtpSendsPerHour = 3;
    int maxOtpTries = 5;
    std::string fixedOtp;  // development only: every code is this one
    // Seen by tests: each one-time code the server "sends" (phone, code).
    std::function<void(const std::string&, int)> otpSink;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;  // nothing: print text and exit with exitCode
    std::string text;
    int exitCode = 0;
};

std::string helpText();
std::string defaultDataFile(const std::map<std::string, std::string>& env);
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);

}  // namespace standin
