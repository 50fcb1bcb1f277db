#pragma once
// The requests of an owner's road through the stand-in server's API as the application sends them
// (an OTP sent and verified, the sign-up, a business made and selected), a JSON request to it and
// the claims of the tokens it signs: what its tests, its fuzz driver, its bench and the
// application's server tests walk before their own calls.
#include "crypto.h"
#include "options.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace standin::api {

using json = nlohmann::json;

// A server for one run on this machine: on ports the system picks, its rows in `dataFile`, its
// tokens signed with `signingKey` (not the default key).
inline ServerOptions loopbackOptions(const std::string& dataFile, const std::string& signingKey) {
    ServerOptions o;
    o.apiPort = 0;
    o.syncPort = 0;
    o.dataFile = dataFile;
    o.signingKey = signingKey;
    o.signingKeyIsDefault = false;
    return o;
}

// The PIN every road signs up with, hashed as the application sends it.
inline constexpr const char* kRoadPinHash = "$2b$12$abcdefghijklmnopqrstuuQ3LvJ6cN0aBcDeFgHiJkLmNoPqRsTu";

// A GET (or else a POST of the JSON body) with the bearer token when given; the reply's JSON, null
// when no reply came, discarded when it was no JSON.
inline json call(httplib::Client& cli, const std::string& method, const std::string& path, const json& body,
                 const std::string& bearer = "") {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    auto r = method == "GET" ? cli.Get(path.c_str(), headers)
                             : cli.Post(path.c_str(), headers, body.dump(), "application/json");
    return r ? json::parse(r->body, nullptr, false) : json();
}

// The claims a signed token carries (its middle part); discarded when they do not read.
inline json tokenClaims(const std::string& token) {
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    if (first == std::string::npos || second == std::string::npos) return json(json::value_t::discarded);
    const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    return payload ? json::parse(*payload, nullptr, false) : json(json::value_t::discarded);
}

// One text claim of the token ("sub": the user); empty when it has none.
inline std::string claimText(const std::string& token, const char* name) {
    const json claims = tokenClaims(token);
    return claims.is_object() && claims.contains(name) && claims[name].is_string() ? claims[name].get<std::string>()
                                                                                   : std::string();
}

// POST /api/Auth/sendOtp: a one-time code of the type (1 signs up) to the phone.
inline json sendOtpBody(const std::string& phone, int otpType = 1) {
    return {{"phoneNumber", phone}, {"signature", "Brivano"}, {"otpType", otpType}};
}

// POST /api/Auth/verifyOtp: the code the phone got (the fixed one of a test server by default).
inline json verifyOtpBody(const std::string& phone, int otp = 12345, int otpType = 1) {
    return {{"phoneNumber", phone}, {"otp", otp}, {"otpType", otpType}};
}

// POST /api/Auth/signup with the verified code's token: the owner, without a referral code.
inline json signUpBody(const std::string& phone, const std::string& userName, const std::string& pin = kRoadPinHash) {
    return {{"otherReferralCode", ""}, {"userName", userName}, {"userPhone", phone}, {"pin", pin}};
}

// POST /api/Auth/business/create with the session token: a business in Dhaka of the type.
inline json createBusinessBody(const std::string& userId, const std::string& name, const json& typeId) {
    return {{"userId", userId}, {"businessName", name}, {"businessAddress", "Dhaka"}, {"businessTypeId", typeId}};
}

// POST /api/Auth/business/select2 with the session token: the business chosen on the device.
inline json selectBusinessBody(const std::string& userId, const std::string& businessId, const std::string& deviceId) {
    return {{"userId", userId}, {"businessId", businessId}, {"deviceId", deviceId}};
}

}  // namespace standin::api
