#include "backend.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>

#include "backend_impl.h"
#include "json_limits.h"
#include "crypto.h"
#include "database/schema/schema_model.h"
#include "database/schema/sync_schema.h"
#include "seed.h"

namespace standin {

namespace {

using json = nlohmann::json;

// A refusal by the rules of the service, read by the client from a 2xx reply.
Reply refusal(const std::string& message) { return {200, ojson{{"success", false}, {"message", message}}}; }

// Returns the value only for a JSON integer; a missing key, the text "5" and the number 5.0 all
// end in a 400 that names the key.
std::int64_t integerKey(const json& o, const char* key) {
    if (!o.contains(key) || !o[key].is_number_integer())
        throw BadRequest{400, std::string("Missing or invalid key: ") + key};
    return o[key].get<std::int64_t>();
}

// Accepts 6 to 15 digits and nothing else, so a number written with a leading plus sign or with
// spaces is refused. The length test also catches the empty text, for which all_of alone would be
// true.
void requirePhone(const std::string& phone) {
    const bool digits = std::all_of(phone.begin(), phone.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!digits || phone.size() < 6 || phone.size() > 15) throw BadRequest{400, "Invalid phone number"};
}

// Table names go through this because one of them, transaction, is an SQL keyword. Quotes inside
// the name are not escaped, so it is meant for names from the schema.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The lookup result is dereferenced without a test, so the name must be that of a table the store
// keeps; the callers here pass fixed names.
const database::SyncTable& tableOf(Store& store, const char* name) { return *store.table(name); }

// Flags arrive as JSON booleans from an upload and as numbers from the database, and both forms
// count. Null and text are false, even the text "1".
bool truthy(const json& v) { return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() != 0); }

// Eight upper-case hex digits, the code a new user hands to others.
std::string referralCode() {
    std::string code = randomHex(4);
    // toupper is defined only for values of unsigned char and EOF, hence the inner cast. Digits
    // pass through unchanged: "3fa0" becomes "3FA0".
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

// Opens the store and seeds the master data in one transaction. When seeding throws, the
// transaction is rolled back and the exception goes on to the caller, so no Backend comes into
// being over half-written master data.
Backend::Backend(ServerOptions options) : options_(std::move(options)) {
    store_ = std::make_unique<Store>(options_.dataFile);
    store_->begin();
    try {
        seedMasterData(*store_, nowMillis());
        store_->commit();
    } catch (...) {
        store_->rollback();
        throw;
    }
    // Set after the commit, so that the ops of the seeding and of earlier runs do not count as
    // news at the first notifyOps.
    latestOp_ = store_->latestOpId();
}

Backend::~Backend() = default;

// Seconds are the unit of token, one-time code and refresh token expiry. The created_at and
// updated_at columns of rows take nowMillis instead, so the two must not be mixed in one
// comparison.
std::int64_t Backend::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Compares the store's newest op id with the one last published and wakes the waiting streams only
// when it differs, so a call that logged no op disturbs nobody.
void Backend::notifyOps() {
    const std::int64_t latest = store_->latestOpId();
    if (latest != latestOp_.load()) {
        {
            // latestOp_ can be read without a lock, yet it changes under waitMutex_. Otherwise a
            // thread in waitForChange could test its condition just before the change, fall asleep
            // just after the notify and miss it until its timeout.
            std::lock_guard lock(waitMutex_);
            latestOp_ = latest;
        }
        opsChanged_.notify_all();
    }
}

// The widest of the three token checks: it lets one-time code tokens pass along with session and
// business tokens. A caller that needs a certain kind, such as signup, must test kind itself, and
// userId may be empty.
Claims Backend::anyTokenClaims(const std::string& bearer) {
    auto claims = verify(bearer);
    if (!claims) throw BadRequest{401, "Invalid or expired token"};
    return *claims;
}

// Refuses one-time code tokens, so the returned userId is not empty. A session token passes, and
// the one issued at sign-in names no business, so callers must be ready for an empty businessId.
Claims Backend::signedInClaims(const std::string& bearer) {
    auto claims = verify(bearer);
    if (!claims || claims->kind == "otp") throw BadRequest{401, "Invalid or expired token"};
    return *claims;
}

// For calls that act inside the business the token was issued for. verify refuses a business token
// that lacks a user or a business, so both ids are filled in here. Membership is not looked up;
// callers do that themselves.
Claims Backend::businessClaims(const std::string& bearer) {
    auto claims = verify(bearer);
    if (!claims || claims->kind != "business") throw BadRequest{401, "Invalid or expired token"};
    return *claims;
}

// Turns a token into Claims, or into nothing when it is empty, fails verifyJwt or lacks what its
// kind needs. It uses the signing key and the clock but no stored rows, so it cannot tell whether
// the user, the membership or the role still exists.
std::optional<Claims> Backend::verify(const std::string& token) {
    if (token.empty()) return std::nullopt;
    auto payload = verifyJwt(token, options_.signingKey, nowSeconds());
    if (!payload) return std::nullopt;
    Claims c;
    // A missing claim and one that is not text both read as the empty text, which the checks
    // further down treat as absent.
    auto text = [&](const char* key) {
        return payload->contains(key) && (*payload)[key].is_string() ? (*payload)[key].get<std::string>()
                                                                     : std::string();
    };
    c.kind = text("kind");
    c.userId = text("sub");
    c.phone = text("phone");
    c.businessId = text("business_id");
    c.roleId = text("role_id");
    c.deviceId = text("device_id");
    if (payload->contains("otp_type") && (*payload)["otp_type"].is_number_integer())
        c.otpType = (*payload)["otp_type"].get<int>();
    // Relies on exp being present as an integer; issueToken writes it into each token it signs.
    c.expiresAt = (*payload)["exp"].get<std::int64_t>();
    // These three tests set up what the callers rely on: the kind is one of three, session and
    // business tokens have a user, and a business token has a business. A one-time code token may
    // lack a user, because a phone that is signing up has none yet.
    if (c.kind != "otp" && c.kind != "session" && c.kind != "business") return std::nullopt;
    if (c.kind != "otp" && c.userId.empty()) return std::nullopt;
    if (c.kind == "business" && c.businessId.empty()) return std::nullopt;
    return c;
}

// Signs the claims with an expiry counted from now: issued at 1000 with a life of 300, the token
// carries exp 1300. Empty optional claims are left out instead of written as empty text, and
// verify reads both the same way.
std::string Backend::issueToken(const Claims& c, std::int64_t lifeSeconds) {
    const std::int64_t now = nowSeconds();
    ojson claims = {{"sub", c.userId}, {"iat", now}, {"exp", now + lifeSeconds}, {"kind", c.kind}};
    if (!c.phone.empty()) claims["phone"] = c.phone;
    // Type 0 is a real code type, so the test is for a negative value and not for zero.
    if (c.otpType >= 0) claims["otp_type"] = c.otpType;
    if (!c.businessId.empty()) claims["business_id"] = c.businessId;
    if (!c.roleId.empty()) claims["role_id"] = c.roleId;
    if (!c.deviceId.empty()) claims["device_id"] = c.deviceId;
    // The random id makes two tokens differ even when they are issued for the same claims within
    // one second.
    claims["jti"] = randomHex(8);
    return signJwt(claims, options_.signingKey);
}

// The phone is compared as the exact stored text. The result is a copy of the whole row, user_pin
// included, so callers choose which fields go into a reply.
std::optional<ojson> Backend::userByPhone(const std::string& phone) {
    auto rows = store_->query("SELECT * FROM users WHERE user_phone = ?", {phone});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Looks the membership up at the time of the call. A token can outlive the membership it was
// issued under, so calls that touch a business ask here again instead of relying on the token
// alone.
std::optional<ojson> Backend::membership(const std::string& userId, const std::string& businessId) {
    auto rows =
        store_->query("SELECT * FROM user_business WHERE user_id = ? AND business_id = ?", {userId, businessId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Write and delete rights of the member's current role: what any of its menu permissions grants.
Backend::Rights Backend::rightsInBusiness(const std::string& userId, const std::string& businessId) {
    Rights rights;
    auto member = membership(userId, businessId);
    // A member without a role leaves with member still unset, so syncUpload treats that user like
    // someone who does not belong to the business.
    if (!member || !(*member)["role_id"].is_string()) return rights;
    rights.member = true;
    // MAX folds all menus of the role into one row: one menu with write only and another with
    // delete only give both rights. A role without permissions gives NULL, which COALESCE turns
    // into 0, thus no rights.
    auto rows = store_->query(
        "SELECT COALESCE(MAX(is_write), 0) AS w, COALESCE(MAX(is_delete), 0) AS d "
        "FROM menu_permissions WHERE role_id = ?",
        {(*member)["role_id"].get<std::string>()});
    if (!rows.empty()) {
        rights.write = truthy(rows.front()["w"]);
        rights.remove = truthy(rows.front()["d"]);
    }
    return rights;
}

// Gives 0 for a role that does not exist or has no integer level. The routes that hand out roles
// take 0 for "Unknown role", so a stored role needs a level other than 0 to be assignable.
std::int64_t Backend::roleLevel(const std::string& roleId) {
    auto rows = store_->query("SELECT auth_level FROM roles WHERE id = ?", {roleId});
    if (rows.empty() || !rows.front()["auth_level"].is_number_integer()) return 0;
    return rows.front()["auth_level"].get<std::int64_t>();
}

// Refresh tokens are random texts kept only as digests; each refresh replaces the one used.
ojson Backend::issueBusinessSession(const std::string& userId, const std::string& businessId,
                                    const std::string& deviceId) {
    auto member = membership(userId, businessId);
    Claims c;
    c.kind = "business";
    c.userId = userId;
    c.businessId = businessId;
    // The role as it is at this moment goes into the token, where streamLines uses it to pick the
    // role's bucket. Write and delete rights are read from the stored rows at each upload instead.
    // Without a membership the role stays empty and is left out of the token.
    c.roleId = member ? (*member)["role_id"].get<std::string>() : std::string();
    c.deviceId = deviceId;
    const std::string refresh = randomHex(32);
    // The row ties the token to user, business and device, which is all that refreshToken needs to
    // issue the next session. The plain text leaves only in the reply below and cannot be read
    // back from the table.
    store_->run(
        "INSERT INTO srv_refresh_tokens (token_hash, user_id, business_id, device_id, expires_at) VALUES (?, ?, ?, ?, "
        "?)",
        {sha256Hex(refresh), userId, businessId, deviceId, nowSeconds() + options_.refreshSeconds});
    return ojson{{"success", true},
                 {"token", issueToken(c, options_.tokenSeconds)},
                 {"refresh_token", refresh},
                 {"audience", "brivano"}};
}

// ---------------------------------------------------------------- accounts

Reply Backend::findUser(const std::string& phone) {
    // Needs no token. A malformed phone is a 400, while a well-formed but unknown one gets a 200
    // whose success is false, so clients must look into the body and not only at the status.
    return inTransaction([&]() -> Reply {
        requirePhone(phone);
        if (userByPhone(phone)) return success({{"message", "User exists"}});
        return refusal("User not found");
    });
}

Reply Backend::sendOtp(const std::string& body) {
    return inTransaction([&]() -> Reply {
        const json o = parseObject(body);
        const std::string phone = textKey(o, "phoneNumber");
        requirePhone(phone);
        // Called only for its check that the key is present in the expected form; the value is not
        // used.
        textKey(o, "signature", true);
        const std::int64_t type = integerKey(o, "otpType");
        if (type != 0 && type != 1) throw BadRequest{400, "Missing or invalid key: otpType"};
        // The type decides which phones qualify: type 0 needs a phone that already has a user,
        // type 1 needs one that has none.
        const bool known = userByPhone(phone).has_value();
        if (type == 0 && !known) return refusal("User not found");
        if (type == 1 && known) return refusal("User already exists");
        const std::int64_t now = nowSeconds();
        // Counts the sends of the last 3600 seconds, a sliding window and not a clock hour. With
        // maxOtpSendsPerHour at 5, five codes go out, and the sixth request is refused until the
        // oldest send leaves the window.
        auto sends = store_->query("SELECT COUNT(*) AS n FROM srv_otp_sends WHERE phone = ? AND sent_at > ?",
                                   {phone, now - 3600});
        if (sends.front()["n"].get<std::int64_t>() >= options_.maxOtpSendsPerHour)
            return refusal("Maximum OTP attempts reached");
        // A configured fixedOtp replaces the random code. std::stoi throws when the text does not
        // start with a number or the number does not fit an int, so the option must hold a plain
        // number.
        const int code = options_.fixedOtp.empty() ? randomOtpCode() : std::stoi(options_.fixedOtp);
        // The code lasts 300 seconds. INSERT OR REPLACE puts it in place of a row with the same
        // key, with the count of wrong tries back at 0.
        store_->run("INSERT OR REPLACE INTO srv_otp (phone, otp_type, code, expires_at, tries) VALUES (?, ?, ?, ?, 0)",
                    {phone, type, code, now + 300});
        // Logged only after the checks above have passed, so refused requests do not use up the
        // hourly allowance.
        store_->run("INSERT INTO srv_otp_sends (phone, sent_at) VALUES (?, ?)", {phone, now});
        std::cout << "[OTP] code for +" << phone << ": " << code << std::endl;
        // The hook is optional. It runs inside the transaction, before the reply is returned.
        if (options_.otpSink) options_.otpSink(phone, code);
        return success({{"message", "OTP sent"}});
    });
}

// Trades a correct code for a short-lived "otp" token that login, signup and resetPin accept as
// proof of the phone. Wrong, expired and unknown codes are answered with a 200 whose success is
// false.
Reply Backend::verifyOtp(const std::string& body) {
    return inTransaction([&]() -> Reply {
        const json o = parseObject(body);
        const std::string phone = textKey(o, "phoneNumber");
        requirePhone(phone);
        const std::int64_t code = integerKey(o, "otp");
        const std::int64_t type = integerKey(o, "otpType");
        auto rows = store_->query("SELECT * FROM srv_otp WHERE phone = ? AND otp_type = ?", {phone, type});
        // No row and an expired row get the same answer. The comparison is strict: a code with
        // expires_at 1300 still works at 1300 and is refused at 1301.
        if (rows.empty() || rows.front()["expires_at"].get<std::int64_t>() < nowSeconds())
            return refusal("OTP expired. Please request a new code");
        // Both sides are integers. With maxOtpTries at 3, the first two wrong codes store tries 1
        // and 2, and the third deletes the row; from then on even the right code is answered as
        // expired.
        if (rows.front()["code"].get<std::int64_t>() != code) {
            const std::int64_t tries = rows.front()["tries"].get<std::int64_t>() + 1;
            if (tries >= options_.maxOtpTries)
                store_->run("DELETE FROM srv_otp WHERE phone = ? AND otp_type = ?", {phone, type});
            else
                store_->run("UPDATE srv_otp SET tries = ? WHERE phone = ? AND otp_type = ?", {tries, phone, type});
            return {200, ojson{{"success", false}, {"message", "Invalid OTP"}}};
        }
        // Deleting the row on success makes the code usable once.
        store_->run("DELETE FROM srv_otp WHERE phone = ? AND otp_type = ?", {phone, type});
        auto user = userByPhone(phone);
        Claims c;
        c.kind = "otp";
        c.phone = phone;
        c.otpType = static_cast<int>(type);
        // Empty for a phone that is signing up, which verify allows for this kind of token alone.
        c.userId = user ? (*user)["id"].get<std::string>() : std::string();
        ojson salt = nullptr;
        // The first 29 characters of a bcrypt hash are the version, the cost and the 22 characters
        // of salt: 4 + 2 + 1 + 22. The length test keeps a shorter text from being passed off as a
        // salt; without a usable hash the reply carries null.
        if (user && (*user)["user_pin"].is_string() && (*user)["user_pin"].get_ref<const std::string&>().size() >= 29)
            salt = (*user)["user_pin"].get<std::string>().substr(0, 29);
        return success(
            {{"token", issueToken(c, options_.otpTokenSeconds)}, {"salt", salt}, {"message", "OTP verified"}});
    });
}

// Needs both a token and the PIN. The token must belong to the phone or to its user, and the PIN
// must match the stored hash. The reply is a session token without a business; selectBusiness
// trades it for a business token.
Reply Backend::login(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = anyTokenClaims(bearer);
        const json o = parseObject(body);
        const std::string phone = textKey(o, "userPhone");
        const std::string pin = textKey(o, "pin");
        const std::string cipherKey = textKey(o, "cipherKey", true);
        auto user = userByPhone(phone);
        if (!user) return refusal("User not found");
        const std::string userId = (*user)["id"].get<std::string>();
        // The code token proves the phone; any later token proves the user.
        const bool proven =
            (claims.kind == "otp" && claims.phone == phone) || (claims.kind != "otp" && claims.userId == userId);
        if (!proven) throw BadRequest{403, "The token does not belong to this phone"};
        const std::string stored =
            (*user)["user_pin"].is_string() ? (*user)["user_pin"].get<std::string>() : std::string();
        // The client sends the PIN; the stored hash alone (a copy of this file, a synced row) signs no one in.
        if (!bcryptMatches(pin, stored)) return refusal("PIN code is not verified.");
        // The row is written only when the key differs, so signing in again with the same key
        // leaves the row and its updated_at alone.
        if ((*user)["cipher_key"] != json(cipherKey))
            store_->patchRow(tableOf(*store_, "users"), userId,
                             {{"cipher_key", cipherKey}, {"updated_at", nowMillis()}});
        Claims session;
        session.kind = "session";
        session.userId = userId;
        return success({{"token", issueToken(session, options_.tokenSeconds)}, {"message", "Signed in"}});
    });
}

Reply Backend::signup(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = anyTokenClaims(bearer);
        const json o = parseObject(body);
        const std::string referral = textKey(o, "otherReferralCode", true);
        const std::string name = textKey(o, "userName");
        const std::string phone = textKey(o, "userPhone");
        const std::string pin = textKey(o, "pin");
        requirePhone(phone);
        // The token must come from a code of type 1 sent to this very phone. A code of type 0, or
        // one for another phone, does not open an account.
        if (claims.kind != "otp" || claims.phone != phone || claims.otpType != 1)
            throw BadRequest{403, "The phone has not been verified for sign-up"};
        // Asked again although sendOtp has already refused known phones: the phone may have been
        // signed up between the code and this call.
        if (userByPhone(phone)) return refusal("User already exists");
        // The text is stored as it arrives, so it must already be a hash. 29 characters is the
        // least from which verifyOtp can cut a salt.
        if (pin.size() < 29) throw BadRequest{400, "Missing or invalid key: pin"};
        const std::string userId = newUuid();
        const std::int64_t now = nowMillis();
        // The user is recorded as their own creator, and an empty referral code is stored as null,
        // so it does not count as a code.
        store_->putRow(tableOf(*store_, "users"), userId,
                       {{"user_name", name},
                        {"user_phone", phone},
                        {"user_pin", pin},
                        {"other_referral_code", referral.empty() ? json(nullptr) : json(referral)},
                        {"own_referral_code", referralCode()},
                        {"created_by", userId},
                        {"created_at", now}});
        // The user_packages row has the user's id as its own id, so selectBusiness can look it up
        // directly. It names no business until one is selected.
        store_->putRow(tableOf(*store_, "user_packages"), userId, {{"business_id", nullptr}});
        Claims session;
        session.kind = "session";
        session.userId = userId;
        return success({{"token", issueToken(session, options_.tokenSeconds)}, {"message", "Signed up"}});
    });
}

// Works with the refresh token alone, without a bearer token. run returns the number of deleted
// rows, so 0 means that no such token was stored. Tokens already issued keep working until their
// expiry, since verify does not look at this table.
Reply Backend::logout(const std::string& body) {
    return inTransaction([&]() -> Reply {
        const json o = parseObject(body);
        const std::string refresh = textKey(o, "refresh_token");
        if (store_->run("DELETE FROM srv_refresh_tokens WHERE token_hash = ?", {sha256Hex(refresh)}) == 0)
            return refusal("Invalid refresh token");
        return success({{"message", "Signed out"}});
    });
}

Reply Backend::refreshToken(const std::string& body) {
    return inTransaction([&]() -> Reply {
        const json o = parseObject(body);
        const std::string refresh = textKey(o, "refresh_token");
        const std::string hash = sha256Hex(refresh);
        auto rows = store_->query("SELECT * FROM srv_refresh_tokens WHERE token_hash = ?", {hash});
        if (rows.empty()) return refusal("Invalid refresh token");
        // The row goes before the checks below, and issueBusinessSession stores the digest of a
        // new token, so a successful refresh leaves the old one unusable. The row's values were
        // already fetched and remain available in rows.
        store_->run("DELETE FROM srv_refresh_tokens WHERE token_hash = ?", {hash});
        const ojson r = rows.front();
        if (r["expires_at"].get<std::int64_t>() < nowSeconds()) return refusal("Refresh token expired");
        const std::string userId = r["user_id"].get<std::string>();
        const std::string businessId = r["business_id"].get<std::string>();
        // Membership is checked at each refresh, so a user who was removed cannot extend a session
        // by way of a token issued earlier.
        if (!membership(userId, businessId)) return refusal("The user is no longer a member of this business");
        return {200, issueBusinessSession(userId, businessId, r["device_id"].get<std::string>())};
    });
}

// Turns a session token, or a token for another business, into a token for the chosen business. An
// unknown business is a 404 and is tested before membership, so the 403 below means that the
// business exists but the user is not in it.
Reply Backend::selectBusiness(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        const json o = parseObject(body);
        const std::string userId = textKey(o, "userId");
        const std::string businessId = textKey(o, "businessId");
        const std::string deviceId = textKey(o, "deviceId", true);
        if (userId != claims.userId) throw BadRequest{403, "The token does not belong to this user"};
        if (!store_->row(tableOf(*store_, "businesses"), businessId)) throw BadRequest{404, "Unknown business"};
        if (!membership(userId, businessId)) throw BadRequest{403, "The user is not a member of this business"};
        // The current business reaches the client as its "user_packages" row.
        auto& packages = tableOf(*store_, "user_packages");
        auto current = store_->row(packages, userId);
        // Written only when the choice changes, so selecting the current business again does not
        // rewrite the row.
        if (!current || (*current)["business_id"] != json(businessId))
            store_->putRow(packages, userId, {{"business_id", businessId}});
        return {200, issueBusinessSession(userId, businessId, deviceId)};
    });
}

// Replaces a forgotten PIN: the one-time code token stands in for the old one, so its phone must
// equal the phone in the body. The new PIN must have the same minimum length as at sign-up, since
// it too is stored as it arrives.
Reply Backend::resetPin(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = anyTokenClaims(bearer);
        const json o = parseObject(body);
        const std::string phone = textKey(o, "userPhone");
        const std::string pin = textKey(o, "newPin");
        if (claims.kind != "otp" || claims.phone != phone) throw BadRequest{403, "The phone has not been verified"};
        auto user = userByPhone(phone);
        if (!user) return refusal("User not found");
        if (pin.size() < 29) throw BadRequest{400, "Missing or invalid key: newPin"};
        store_->patchRow(tableOf(*store_, "users"), (*user)["id"].get<std::string>(),
                         {{"user_pin", pin}, {"updated_at", nowMillis()}});
        return success({{"message", "PIN reset"}});
    });
}

// The counterpart of resetPin for someone who is signed in. oldPin is checked against the stored
// hash, while newPin is stored as given and so must already be a hash of at least 29 characters.
Reply Backend::changePin(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        const json o = parseObject(body);
        const std::string userId = textKey(o, "userId");
        const std::string oldPin = textKey(o, "oldPin");
        const std::string newPin = textKey(o, "newPin");
        if (userId != claims.userId) throw BadRequest{403, "The token does not belong to this user"};
        auto user = store_->row(tableOf(*store_, "users"), userId);
        if (!user) throw BadRequest{404, "Unknown user"};
        const std::string stored =
            (*user)["user_pin"].is_string() ? (*user)["user_pin"].get<std::string>() : std::string();
        if (!bcryptMatches(oldPin, stored)) return refusal("Old PIN does not match");
        if (newPin.size() < 29) throw BadRequest{400, "Missing or invalid key: newPin"};
        store_->patchRow(tableOf(*store_, "users"), userId, {{"user_pin", newPin}, {"updated_at", nowMillis()}});
        return success({{"message", "PIN changed"}});
    });
}

Reply Backend::userBusinesses(const std::string& bearer, const std::string& userId) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        if (userId != claims.userId) throw BadRequest{403, "The token does not belong to this user"};
        // The inner join leaves out memberships whose business no longer exists. The left joins
        // keep a business whose type or role cannot be found and show an empty text there.
        // Ordering by id as well keeps the list steady when two businesses share a created_at.
        auto rows = store_->query(
            "SELECT ub.user_id, b.id AS business_id, b.business_name, b.business_phone, b.business_address, "
            "COALESCE(bt.name, '') AS business_type, COALESCE(r.name, '') AS role_name FROM user_business ub "
            "JOIN businesses b ON b.id = ub.business_id LEFT JOIN business_types bt ON bt.id = b.business_type_id "
            "LEFT JOIN roles r ON r.id = ub.role_id WHERE ub.user_id = ? ORDER BY b.created_at, b.id",
            {userId});
        ojson list = ojson::array();
        for (auto& r : rows)
            list.push_back({{"userId", r["user_id"]},
                            {"businessId", r["business_id"]},
                            {"businessName", r["business_name"]},
                            {"businessPhone", r["business_phone"]},
                            {"businessAddress", r["business_address"]},
                            {"businessType", r["business_type"]},
                            {"roleName", r["role_name"]}});
        return success({{"userBusiness", list}});
    });
}

// Any signed-in user may create a business, but only in their own name. The steps build on each
// other: the business row, then the creator's membership as owner, then the default rows; the
// business can be selected afterwards with selectBusiness.
Reply Backend::createBusiness(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        const json o = parseObject(body);
        const std::string userId = textKey(o, "userId");
        const std::string name = textKey(o, "businessName");
        const std::string address = textKey(o, "businessAddress", true);
        const std::string typeId = textKey(o, "businessTypeId");
        if (userId != claims.userId) throw BadRequest{403, "The token does not belong to this user"};
        auto user = store_->row(tableOf(*store_, "users"), userId);
        if (!user) throw BadRequest{404, "Unknown user"};
        if (!store_->row(tableOf(*store_, "business_types"), typeId)) return refusal("Unknown business type");
        const std::string ownerRole = roleIdByName(*store_, "owner_role");
        const std::string businessId = newUuid();
        const std::int64_t now = nowMillis();
        store_->putRow(tableOf(*store_, "businesses"), businessId,
                       {{"business_name", name},
                        {"business_phone", (*user)["user_phone"]},
                        {"business_address", address},
                        {"business_type_id", typeId},
                        {"created_by", userId},
                        {"created_at", now}});
        // Without this row the creator would not count as a member, and selectBusiness would
        // refuse the new business to its own owner.
        store_->putRow(tableOf(*store_, "user_business"), newUuid(),
                       {{"user_id", userId},
                        {"business_id", businessId},
                        {"role_id", ownerRole},
                        {"user_name", (*user)["user_name"]}});
        seedBusinessDefaults(*store_, businessId, userId, now);
        return success({{"message", "Business created"}, {"businessId", businessId}});
    });
}

Reply Backend::deleteBusiness(const std::string& bearer, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        if (!store_->row(tableOf(*store_, "businesses"), businessId)) throw BadRequest{404, "Unknown business"};
        // The business comes from the request, so a session token is enough. The test for a
        // missing member stands first because the role is read from that row. The role's level
        // must reach that of owner_role.
        auto member = membership(claims.userId, businessId);
        if (!member ||
            roleLevel((*member)["role_id"].get<std::string>()) < roleLevel(roleIdByName(*store_, "owner_role")))
            return refusal("Only the owner can delete a business");
        // Covers the tables whose scope ties rows to a business and skips the rest. Rows go one at
        // a time through removeRow, the same path that a synced deletion takes, instead of one
        // DELETE per table.
        for (const auto* t : store_->tables()) {
            const TableScope scope = tableScope(*t);
            if (scope != TableScope::Business && scope != TableScope::UserOrBusiness) continue;
            // query returns all ids before the first removal, so the loop does not read from a
            // table while it shrinks.
            for (auto& r : store_->query("SELECT id FROM " + quoted(t->name) + " WHERE business_id = ?", {businessId}))
                store_->removeRow(*t, r["id"].get<std::string>());
        }
        auto& packages = tableOf(*store_, "user_packages");
        for (auto& r : store_->query("SELECT id FROM user_packages WHERE business_id = ?", {businessId}))
            store_->putRow(packages, r["id"].get<std::string>(), {{"business_id", nullptr}});
        store_->removeRow(tableOf(*store_, "businesses"), businessId);
        // With the digests gone, no member can refresh a session for the deleted business.
        store_->run("DELETE FROM srv_refresh_tokens WHERE business_id = ?", {businessId});
        return success({{"message", "Business deleted"}});
    });
}

// Needs no token and answers with a bare array, not with the object carrying success that the
// other account calls return.
Reply Backend::businessTypes() {
    return inTransaction([&]() -> Reply {
        ojson list = ojson::array();
        for (auto& t : store_->query("SELECT id, name, content_key FROM business_types ORDER BY name"))
            list.push_back({{"id", t["id"]}, {"name", t["name"]}, {"contentKey", t["content_key"]}});
        return {200, list};
    });
}

namespace {
// Only id has to be present. The other fields become an empty text when they are absent or null,
// so clients need not handle null. Because fields are picked by name, the rest of a user's row,
// such as user_pin, stays out of the reply.
ojson businessUserJson(const ojson& r) {
    auto text = [&](const char* k) { return r.contains(k) && r[k].is_string() ? r[k] : ojson(""); };
    return {{"id", r["id"]},
            {"userName", text("user_name")},
            {"userPhone", text("user_phone")},
            {"billingAddress", text("billing_address")},
            {"roleName", text("role_name")},
            {"roleId", text("role_id")}};
}
}  // namespace

Reply Backend::businessUsers(const std::string& bearer, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        if (!store_->row(tableOf(*store_, "businesses"), businessId)) throw BadRequest{404, "Unknown business"};
        if (!membership(claims.userId, businessId)) throw BadRequest{403, "The user is not a member of this business"};
        ojson list = ojson::array();
        // The name given to the member in this business goes before the one in the account.
        // Members with the highest role level come first; a member whose role is not found has a
        // NULL level, which SQLite sorts last in descending order.
        for (auto& r : store_->query("SELECT u.id, COALESCE(ub.user_name, u.user_name) AS user_name, u.user_phone, "
                                     "u.billing_address, r.name AS role_name, ub.role_id FROM user_business ub "
                                     "JOIN users u ON u.id = ub.user_id LEFT JOIN roles r ON r.id = ub.role_id "
                                     "WHERE ub.business_id = ? ORDER BY r.auth_level DESC, u.user_name",
                                     {businessId}))
            list.push_back(businessUserJson(r));
        return success({{"businessUser", list}});
    });
}

Reply Backend::findBusinessUser(const std::string& bearer, const std::string& phone) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        requirePhone(phone);
        auto user = userByPhone(phone);
        if (!user) return refusal("User not found");
        // A copy, so that the two role fields expected by businessUserJson can be added. They are
        // empty because the lookup is by phone and not within a business.
        ojson r = *user;
        r["role_name"] = "";
        r["role_id"] = "";
        return success({{"user", businessUserJson(r)}});
    });
}

// The caller must hold a token for the same business as in the body, still be a member and have
// write rights on the user_management menu. The person to add must already have an account; no
// account is created here.
Reply Backend::addBusinessUser(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseObject(body);
        const std::string userId = textKey(o, "userId");
        const std::string userName = textKey(o, "userName", true);
        const std::string roleId = textKey(o, "roleId");
        const std::string businessId = textKey(o, "businessId");
        if (businessId != claims.businessId) throw BadRequest{403, "The token belongs to another business"};
        auto caller = membership(claims.userId, businessId);
        if (!caller) throw BadRequest{403, "The user is not a member of this business"};
        if (!menuRights(claims.userId, businessId, "user_management").write)
            throw BadRequest{403, "Permission Required!"};
        if (!store_->row(tableOf(*store_, "users"), userId)) return refusal("User not found");
        const std::int64_t level = roleLevel(roleId);
        if (level == 0) return refusal("Unknown role");
        // Two limits: the role may not stand above the caller's own, and it must stay below the
        // owner's. With the owner at 100 and the caller at 50, roles up to 50 can be given; the
        // owner can give up to 99, so no second owner arises here.
        if (level > roleLevel((*caller)["role_id"].get<std::string>()) ||
            level >= roleLevel(roleIdByName(*store_, "owner_role")))
            return refusal("This role cannot be given");
        // Keeps one membership row per user and business, which membership relies on when it
        // returns the first row found.
        if (membership(userId, businessId)) return refusal("The user is already a member of this business");
        store_->putRow(
            tableOf(*store_, "user_business"), newUuid(),
            {{"user_id", userId}, {"business_id", businessId}, {"role_id", roleId}, {"user_name", userName}});
        return success({{"message", "User added"}});
    });
}

// Takes the same right and the same limits as addBusinessUser, for someone who is already a
// member. The role is changed in the existing row, so its id and the member's name stay as they
// are.
Reply Backend::changeBusinessUserRole(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseObject(body);
        const std::string userId = textKey(o, "userId");
        textKey(o, "userName", true);
        const std::string roleId = textKey(o, "roleId");
        const std::string businessId = textKey(o, "businessId");
        if (businessId != claims.businessId) throw BadRequest{403, "The token belongs to another business"};
        auto caller = membership(claims.userId, businessId);
        auto target = membership(userId, businessId);
        if (!caller) throw BadRequest{403, "The user is not a member of this business"};
        if (!menuRights(claims.userId, businessId, "user_management").write)
            throw BadRequest{403, "Permission Required!"};
        if (!target) return refusal("User not found");
        const std::int64_t owner = roleLevel(roleIdByName(*store_, "owner_role"));
        // Tested on the present role, before the new one is looked at, so an owner cannot be
        // lowered, not even by themselves.
        if (roleLevel((*target)["role_id"].get<std::string>()) >= owner)
            return refusal("The owner's role cannot be changed");
        const std::int64_t level = roleLevel(roleId);
        if (level == 0) return refusal("Unknown role");
        if (level > roleLevel((*caller)["role_id"].get<std::string>()) || level >= owner)
            return refusal("This role cannot be given");
        store_->patchRow(tableOf(*store_, "user_business"), (*target)["id"].get<std::string>(), {{"role_id", roleId}});
        return success({{"message", "Role changed"}});
    });
}

// The business comes from the token and only the user from the request, so a member of another
// business is simply not found. The call needs the delete right on user_management, not the write
// right.
Reply Backend::deleteBusinessUser(const std::string& bearer, const std::string& userId) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        auto caller = membership(claims.userId, claims.businessId);
        auto target = membership(userId, claims.businessId);
        if (!caller) throw BadRequest{403, "The user is not a member of this business"};
        if (!menuRights(claims.userId, claims.businessId, "user_management").remove)
            throw BadRequest{403, "Permission Required!"};
        if (!target) return refusal("User not found");
        const std::int64_t owner = roleLevel(roleIdByName(*store_, "owner_role"));
        if (roleLevel((*target)["role_id"].get<std::string>()) >= owner) return refusal("The owner cannot be removed");
        // A caller may remove members of the same or a lower level, but not of a higher one.
        if (roleLevel((*caller)["role_id"].get<std::string>()) < roleLevel((*target)["role_id"].get<std::string>()))
            return refusal("Permission Required!");
        store_->removeRow(tableOf(*store_, "user_business"), (*target)["id"].get<std::string>());
        // Without this the removed user would still hold refresh tokens for the business. Those
        // for their other businesses stay.
        store_->run("DELETE FROM srv_refresh_tokens WHERE user_id = ? AND business_id = ?",
                    {userId, claims.businessId});
        auto& packages = tableOf(*store_, "user_packages");
        auto current = store_->row(packages, userId);
        // The user's current choice is cleared only when it is this business; a choice of another
        // business stays.
        if (current && (*current)["business_id"] == json(claims.businessId))
            store_->putRow(packages, userId, {{"business_id", nullptr}});
        return success({{"message", "User removed"}});
    });
}

// ---------------------------------------------------------------- referrals

Reply Backend::verifyReferralCode(const std::string& code) {
    return inTransaction([&]() -> Reply {
        // An empty code is a malformed request with a 400, while a code that belongs to nobody is
        // a normal negative answer with a 200.
        if (code.empty()) throw BadRequest{400, "Missing or invalid key: otherReferralCode"};
        if (store_->query("SELECT id FROM users WHERE own_referral_code = ?", {code}).empty())
            return refusal("Invalid referral code");
        return success({{"message", "Valid referral code"}});
    });
}

Reply Backend::referrals(const std::string& bearer, const std::string& code, bool unpaidEarningsOnly) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        auto user = store_->row(tableOf(*store_, "users"), claims.userId);
        // A user may list only the people who signed up with their own code. A stored null never
        // equals the given text, so a user without a code gets the 403 too.
        if (!user || (*user)["own_referral_code"] != json(code))
            throw BadRequest{403, "The referral code is not the user's own"};
        ojson list = ojson::array();
        // No packages are sold here, so no referral is subscribed and none has earnings to pay.
        if (!unpaidEarningsOnly) {
            // The inner query picks the business that the person joined first, going by rowid, and
            // gives an empty text when there is none. The people come in the order in which they
            // signed up.
            for (auto& r :
                 store_->query("SELECT u.id, u.user_name, u.user_phone, COALESCE(u.billing_address, '') AS address, "
                               "COALESCE((SELECT ub.business_id FROM user_business ub WHERE ub.user_id = u.id "
                               "ORDER BY ub.rowid LIMIT 1), '') AS business_id FROM users u "
                               "WHERE u.other_referral_code = ? ORDER BY u.created_at, u.id",
                               {code}))
                list.push_back({{"userId", r["id"]},
                                {"userName", r["user_name"]},
                                {"userAddress", r["address"]},
                                {"userPhone", r["user_phone"]},
                                {"businessId", r["business_id"]},
                                {"packageId", ""},
                                {"packageName", ""},
                                {"packagePrice", 0.0},
                                {"expiryDate", 0},
                                {"isSubscribed", false}});
        }
        return success({{"referralList", list}});
    });
}

Reply Backend::withdrawReferralEarnings(const std::string& bearer, const std::string& businessId,
                                        const std::string& code) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        auto user = store_->row(tableOf(*store_, "users"), claims.userId);
        if (!user || (*user)["own_referral_code"] != json(code))
            throw BadRequest{403, "The referral code is not the user's own"};
        // The business is optional; membership is tested only when one is given.
        if (!businessId.empty() && !membership(claims.userId, businessId))
            throw BadRequest{403, "The user is not a member of this business"};
        // The text goes under "data" and not "message", which is why the refusal helper is not
        // used here.
        return {200, ojson{{"success", false}, {"data", "No earnings to withdraw"}}};
    });
}

// ---------------------------------------------------------------- sync upload

namespace {
// recomputeSummaries writes the two summary tables, and the account routes write user_packages. An
// uploaded value would compete with theirs, so syncUpload refuses these tables.
bool isServerKept(const std::string& table) {
    return table == "product_stock_summary" || table == "party_balance_summary" || table == "user_packages";
}

// Columns of the user's own row that only the account routes may change (sign-up, the PIN
// routes); an upload may carry them only with the value already stored.
const std::set<std::string>& guardedUserColumns() {
    static const std::set<std::string> columns = {"user_phone", "user_pin", "own_referral_code",
                                                  "other_referral_code"};
    return columns;
}

// An upload checked for its shape, before the lock is taken.
struct CheckedUpload {
    json entries;
    // The one txn that all entries share. It becomes part of the key by which a repeated upload is
    // recognised.
    std::string txn;
};

// Uses the compiled-in schema and not the store, so it can run without the lock. Once it returns,
// syncUpload can read method, location, data and id of each entry without further tests, because a
// missing or wrong one has already ended in a 400.
CheckedUpload checkUploadShape(const std::string& body) {
    CheckedUpload upload;
    upload.entries = parseRequestJson(body);
    const json& entries = upload.entries;
    if (entries.is_discarded()) throw BadRequest{400, "Malformed JSON body"};
    if (!entries.is_array() || entries.empty()) throw BadRequest{400, "The body must be a non-empty JSON array"};
    const auto& tables = database::syncSchemaTables();
    for (const auto& e : entries) {
        if (!e.is_object()) throw BadRequest{400, "Every entry must be a JSON object"};
        // Unknown keys are refused and not ignored, so a misspelt key shows up as an error instead
        // of a silently lost value.
        for (const auto& [key, value] : e.items())
            if (key != "txn" && key != "method" && key != "location" && key != "data")
                throw BadRequest{400, "Unknown key in an entry: " + key};
        const std::string t = textKey(e, "txn");
        if (upload.txn.empty())
            upload.txn = t;
        else if (t != upload.txn)
            throw BadRequest{400, "All entries of one upload must share one txn"};
        const std::string method = textKey(e, "method");
        if (method != "PUT" && method != "PATCH" && method != "DELETE")
            throw BadRequest{400, "Invalid method: " + method};
        const std::string location = textKey(e, "location");
        // Tables marked localOnly get the same answer as tables that do not exist, since their
        // rows are not meant to leave the device.
        const auto found = std::find_if(tables.begin(), tables.end(),
                                        [&](const database::SyncTable& st) { return location == st.name; });
        if (found == tables.end() || found->localOnly) throw BadRequest{400, "Unknown table: " + location};
        if (!e.contains("data") || !e["data"].is_object()) throw BadRequest{400, "Missing or invalid key: data"};
        textKey(e["data"], "id");
        // Each column must be in the schema and its value must fit the column's type, for a DELETE
        // as well as for the writes. The id is skipped because it was checked just above.
        for (const auto& [column, value] : e["data"].items()) {
            if (column == "id") continue;
            const auto* c = found->column(column.c_str());
            if (!c) throw BadRequest{400, "Unknown column: " + location + "." + column};
            if (!valueFitsColumn(value, c->type)) throw BadRequest{400, "Invalid value for " + location + "." + column};
        }
    }
    return upload;
}

// An absent column, a null and a value that is not text all read as empty, so checkReferences has
// one case for "no value".
std::string uploadCellText(const ojson& row, const char* column) {
    return row.contains(column) && row[column].is_string() ? row[column].get<std::string>() : std::string();
}
}  // namespace

namespace {
// Attachment names are ids with an optional extension; nothing that could name a path.
bool validFileName(const std::string& name) {
    // Slashes and backslashes fail the character test. A leading dot and two dots in a row are
    // refused separately, because the dot itself is allowed for extensions. "a1b2.jpg" passes;
    // ".a", "a..b" and "a/b" do not.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; }) &&
           name.find("..") == std::string::npos;
}

// The column of a synced table that holds a stored file's name, or none.
const char* attachmentColumnOf(const std::string& table) {
    // Built once, on the first call. A table that is not listed yields a null pointer, and
    // syncUpload then makes no file name check, so a new synced table with a file column needs an
    // entry here.
    static const std::map<std::string, const char*> columns = {
        {"businesses", "image"},          {"contra", "attachment"},
        {"expenses", "attachment"},       {"note_entry", "attachment"},
        {"others_income", "attachment"},  {"parties", "attachment"},
        {"party_receive_payments", "attachment"}, {"products", "image"},
        {"purchase_returns", "attachment"}, {"purchases", "attachment"},
        {"sale_returns", "attachment"},   {"sales", "attachment"},
        {"transaction_cash_in", "attachment"}, {"transaction_cash_out", "attachment"},
        {"users", "image"},
    };
    const auto it = columns.find(table);
    return it == columns.end() ? nullptr : it->second;
}
}  // namespace

// Like rightsInBusiness, but for one menu, found by its content key. No membership, no role or no
// matching permission row all give no rights.
Backend::MenuRights Backend::menuRights(const std::string& userId, const std::string& businessId,
                                        const std::string& menuKey) {
    MenuRights rights;
    auto member = membership(userId, businessId);
    if (!member || !(*member)["role_id"].is_string()) return rights;
    auto rows = store_->query(
        "SELECT COALESCE(MAX(p.is_read), 0) AS r, COALESCE(MAX(p.is_write), 0) AS w, COALESCE(MAX(p.is_delete), 0) AS "
        "d FROM menu_permissions p JOIN menus m ON m.id = p.menu_id WHERE p.role_id = ? AND m.content_key = ?",
        {(*member)["role_id"].get<std::string>(), menuKey});
    if (!rows.empty()) {
        // Write and delete count only together with read: a role with write but without read on
        // the menu gets nothing.
        rights.read = truthy(rows.front()["r"]);
        rights.write = rights.read && truthy(rows.front()["w"]);
        rights.remove = rights.read && truthy(rows.front()["d"]);
    }
    return rights;
}

// Applies a batch of row changes in the order sent, so an entry sees what the earlier ones wrote.
// Each entry is checked for role, scope and file name just before it is written. References are
// checked and summaries recomputed after the last entry, and the upload's key is stored at the
// very end.
Reply Backend::syncUpload(const std::string& bearer, const std::string& body) {
    // Parsing, the shape checks and the digest need no data: they run before the lock.
    CheckedUpload upload;
    std::string digest;
    try {
        upload = checkUploadShape(body);
        // The digest is taken from the parsed JSON written out again, so spacing and the order of
        // keys within an object do not change it. The order of the entries does.
        digest = sha256Hex(upload.entries.dump());
    } catch (const BadRequest& e) {
        // A bad token is told first, as the client refreshes it before anything else.
        const auto claims = verify(bearer);
        // verify needs only the token, the key and the clock, so it can be called here, outside
        // the transaction.
        if (!claims || claims->kind == "otp")
            return {401, ojson{{"success", false}, {"message", "Invalid or expired token"}}};
        return {e.status, ojson{{"success", false}, {"message", e.message}}};
    }
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        const json& entries = upload.entries;

        // The same transaction sent again (a retry after a lost answer) is applied once. The
        // content is part of the key, so a device whose counter restarts is not taken for a retry.
        const std::string key = claims.userId + "|" + claims.deviceId + "|" + upload.txn + "|" + digest;
        if (!store_->query("SELECT key FROM srv_applied_txn WHERE key = ?", {key}).empty()) return success();

        // Empty for a session token that names no business. Such an upload can change the user's
        // own row and nothing else, as the checks for the other scopes below refuse it.
        const std::string& business = claims.businessId;
        // Read once, so that all entries of one upload follow the same setting.
        const bool anyFileName = uploadFaults().anyFileName;
        // The membership as it is now, not as the token was issued: a removed member or a
        // lowered role loses its rights at once.
        const Rights rights = business.empty() ? Rights{} : rightsInBusiness(claims.userId, business);
        if (!business.empty() && !rights.member) throw BadRequest{403, "The user is not a member of this business"};
        // Gathers the products and parties whose totals this upload can move, so that only their
        // summary rows are recomputed and not those of the whole business.
        SummaryKeys summaryKeys;
        bool ledgerTouched = false;
        auto addKey = [](std::set<std::string>& keys, const ojson& row, const char* column) {
            if (row.contains(column) && row[column].is_string()) keys.insert(row[column].get<std::string>());
        };
        // Rows written by this upload, checked for their references once all are applied.
        std::vector<std::pair<const database::SyncTable*, std::string>> written;
        for (const auto& e : entries) {
            const std::string method = e["method"].get<std::string>();
            const auto& table = *store_->table(e["location"].get<std::string>());
            const std::string name = table.name;
            // A copy, because the id is taken out and the guarded user columns may be filled in
            // before the row is written.
            json data = e["data"];
            const std::string id = data["id"].get<std::string>();
            data.erase("id");
            // Read before the write: it shows who owned the row and which product or party it
            // counted for, and neither can be learnt afterwards.
            const auto existing = store_->row(table, id);
            const TableScope scope = tableScope(table);
            // Rows of the business need a right of the member's role: delete for a DELETE, write
            // for a PUT or PATCH. The user's own row is outside the business and needs no role.
            if (scope == TableScope::Business || scope == TableScope::BusinessRow) {
                if (method == "DELETE" && !rights.remove)
                    throw BadRequest{403, "The role may not delete rows of " + name};
                if (method != "DELETE" && !rights.write)
                    throw BadRequest{403, "The role may not change rows of " + name};
            }
            switch (scope) {
                case TableScope::Business: {
                    if (isServerKept(name)) throw BadRequest{403, "The table " + name + " is kept by the server"};
                    if (business.empty()) throw BadRequest{403, "Select a business before uploading its rows"};
                    // Looks at the stored row and not at the uploaded data. Otherwise an entry
                    // that carries the caller's own business but the id of another business's row
                    // would take that row over.
                    if (existing && (*existing)["business_id"] != json(business))
                        throw BadRequest{403, "The row " + name + "/" + id + " belongs to another business"};
                    // A PUT writes the whole row and so has to name the business, whereas a PATCH
                    // may leave it out and is refused only if it names a different one.
                    if (method == "PUT" && data.value("business_id", json(nullptr)) != json(business))
                        throw BadRequest{403, "The row " + name + "/" + id + " must carry the token's business"};
                    if (method == "PATCH" && data.contains("business_id") && data["business_id"] != json(business))
                        throw BadRequest{403, "The row " + name + "/" + id + " cannot move to another business"};
                    if (data.contains("is_global") && truthy(data["is_global"]))
                        throw BadRequest{403, "Global rows of " + name + " are kept by the server"};
                    break;
                }
                case TableScope::BusinessRow:
                    // The row's id is the business itself here, so it is compared with the token
                    // directly. Removing a business has its own route, deleteBusiness.
                    if (business.empty() || id != business || method == "DELETE")
                        throw BadRequest{403, "Only the token's business row can be changed"};
                    if (!menuRights(claims.userId, business, "business_management").write)
                        throw BadRequest{403, "The role may not change the business"};
                    break;
                case TableScope::UserRow:
                    if (name != "users" || id != claims.userId || method == "DELETE")
                        throw BadRequest{403, "Only the signed-in user's row can be changed"};
                    for (const auto& column : guardedUserColumns()) {
                        // For a user without a stored row the comparison is with null. A client
                        // may therefore send these columns back unchanged, but not with a new
                        // value.
                        const json stored = existing ? json((*existing)[column]) : json(nullptr);
                        if (data.contains(column) && data[column] != stored)
                            throw BadRequest{403, "The column users." + column + " is changed only by its own route"};
                        // A whole-row write keeps them as they are.
                        if (method == "PUT") data[column] = stored;
                    }
                    break;
                default:
                    throw BadRequest{403, "The table " + name + " is kept by the server"};
            }
            // A file name that every device opens inside its attachments folder: a plain name only.
            if (const char* column = attachmentColumnOf(name); column && data.contains(column) && !anyFileName) {
                // Null and the empty text mean that the row has no file, so both pass without the
                // name check.
                const json& file = data[column];
                if (!file.is_null() && (!file.is_string() || (!file.get_ref<const std::string&>().empty() &&
                                                              !validFileName(file.get<std::string>()))))
                    throw BadRequest{400, "Invalid file name in " + name + "." + column};
            }
            // A PATCH changes a stored row; one whose row was never stored (its PUT refused) is
            // refused too, so the client sets it aside instead of believing it synced.
            if (method == "PATCH" && !existing)
                throw BadRequest{404, "The row " + name + "/" + id + " does not exist"};

            // Keys come from the stored row as well as from the new data. If a line moves from
            // product A to product B, A's stock must be recomputed too, and only the stored row
            // still names A. A DELETE may carry nothing but the id, so there the stored row is the
            // only source.
            if (name == "transaction_detail") {
                ledgerTouched = true;
                if (existing) addKey(summaryKeys.products, *existing, "product_id");
                addKey(summaryKeys.products, data, "product_id");
            } else if (name == "transaction") {
                ledgerTouched = true;
                // The same holds for parties: the one named before the change loses the amount and
                // the one named after it gains it.
                if (existing) {
                    addKey(summaryKeys.parties, *existing, "customer_id");
                    addKey(summaryKeys.parties, *existing, "supplier_id");
                }
                addKey(summaryKeys.parties, data, "customer_id");
                addKey(summaryKeys.parties, data, "supplier_id");
                // Its stock rows count by its type; a changed or removed money row moves them.
                if (existing)
                    for (auto& r : store_->query(
                             "SELECT DISTINCT product_id FROM transaction_detail WHERE transaction_id = ? AND "
                             "product_id IS NOT NULL",
                             {id}))
                        summaryKeys.products.insert(r["product_id"].get<std::string>());
            } else if (name == "parties") {
                // The party's own row has changed and not its ledger. Its key is added so that its
                // balance row is brought in line in the same upload.
                ledgerTouched = true;
                summaryKeys.parties.insert(id);
            } else if (name == "products") {
                ledgerTouched = true;
                summaryKeys.products.insert(id);
            }

            if (method == "PUT")
                store_->putRow(table, id, data);
            else if (method == "PATCH")
                store_->patchRow(table, id, data);
            else
                store_->removeRow(table, id);
            if (method != "DELETE") written.emplace_back(&table, id);
        }
        // Done after all entries, so the order within an upload is free: a detail line may come
        // before the transaction it belongs to.
        for (const auto& [table, id] : written) checkReferences(*table, id, business);
        if (ledgerTouched) recomputeSummaries(business, &summaryKeys);
        // Reached only when no entry or reference was refused, so a refused upload leaves no key
        // behind and can be sent again. The table also serves the test for a repeated upload near
        // the top.
        store_->run("INSERT INTO srv_applied_txn (key, applied_at) VALUES (?, ?)", {key, nowMillis()});
        return success();
    });
}

// Every reference the schema declares must name a stored row that the writer may see: a
// global row, or one of the token's business. An empty text is taken for no reference.
void Backend::checkReferences(const database::SyncTable& table, const std::string& id, const std::string& business) {
    // The references are declared in the ORM definition, so a table without one has nothing to
    // check.
    if (!table.ormTable) return;
    const auto row = store_->row(table, id);
    if (!row) return;  // removed again later in the same upload
    for (const auto& column : table.ormTable->columns) {
        if (!column.hasReference()) continue;
        const std::string value = uploadCellText(*row, column.name);
        if (value.empty()) continue;
        const auto* target = store_->table(column.references);
        if (!target) continue;  // a table the server does not keep
        const auto referenced = store_->row(*target, value);
        const std::string where = std::string(table.name) + "/" + id + "." + column.name;
        if (!referenced)
            throw BadRequest{409, "The row " + where + " refers to a missing " + column.references + "/" + value};
        const TableScope scope = tableScope(*target);
        // A row with an empty business_id counts as global and may be referred to by anyone. For a
        // reference to a business the id itself must be the token's. A missing target is a 409 and
        // a target of another business a 403, so the two cases can be told apart.
        const bool foreign =
            (scope == TableScope::Business && !uploadCellText(*referenced, "business_id").empty() &&
             uploadCellText(*referenced, "business_id") != business) ||
            (scope == TableScope::BusinessRow && value != business);
        if (foreign)
            throw BadRequest{403, "The row " + where + " refers to a row of another business"};
    }
}

// The two summary tables, recomputed for one business from its ledger rows. Stock counts
// "quantity" in for opening entries, purchases and sale returns and out for purchase returns,
// sales and damages.
void Backend::recomputeSummaries(const std::string& businessId, const SummaryKeys* only) {
    // One time for the whole run, so the summary rows written together carry the same stamp.
    const std::int64_t now = nowMillis();
    // The business's rows, or only those of the given keys: then the key's index leads (the
    // "+" keeps the planner off the business's index, which would read the whole ledger).
    auto scope = [&](const std::string& businessColumn, const std::string& keyColumn,
                     const std::set<std::string>* keys, std::vector<json>& params) {
        // Parameters are added in the order in which their marks stand in the text: the business
        // first, then the keys. For products a and b the condition ends in "IN (?, ?)" with
        // business, a, b as its values. An empty set gives "IN ()", which SQLite accepts and which
        // matches no row.
        params.push_back(businessId);
        if (!only) return businessColumn + " = ?";
        std::string marks;
        for (const auto& k : *keys) {
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(k);
        }
        return "+" + businessColumn + " = ? AND " + keyColumn + " IN (" + marks + ")";
    };
    // Brings one summary table in line with the computed rows. Rows that changed are rewritten
    // under their old id, new keys get a new row, equal rows are skipped, and stored rows without
    // a computed partner are removed.
    auto sync = [&](const char* tableName, const char* keyColumn, const std::vector<ojson>& computed) {
        const auto& table = tableOf(*store_, tableName);
        std::map<std::string, ojson> existing;
        std::vector<json> params;
        const std::string where = scope("business_id", keyColumn,
                                        only ? (std::string(keyColumn) == "product_id" ? &only->products : &only->parties)
                                             : nullptr,
                                        params);
        for (auto& r : store_->query(std::string("SELECT * FROM ") + tableName + " WHERE " + where, params))
            existing[r[keyColumn].is_string() ? r[keyColumn].get<std::string>() : std::string()] = r;
        std::set<std::string> seen;
        for (const auto& values : computed) {
            const std::string key = values[keyColumn].get<std::string>();
            seen.insert(key);
            auto it = existing.find(key);
            if (it != existing.end()) {
                // Numbers are compared by value, so a stored 5 equals a computed 5.0. An equal row
                // is skipped, which avoids a write and a new updated_at for totals that did not
                // move.
                bool same = true;
                for (const auto& [k, v] : values.items())
                    if (!(it->second[k] == v) &&
                        !(it->second[k].is_number() && v.is_number() && it->second[k].get<double>() == v.get<double>()))
                        same = false;
                if (same) continue;
                // Starts from the stored row, so that columns not computed here, such as
                // created_at, survive the write of the whole row.
                json data = it->second;
                data.erase("id");
                for (const auto& [k, v] : values.items()) data[k] = v;
                data["updated_at"] = now;
                data["last_updated_at"] = now;
                store_->putRow(table, it->second["id"].get<std::string>(), data);
            } else {
                json data = values;
                data["business_id"] = businessId;
                data["created_by"] = "system";
                data["created_at"] = now;
                data["last_updated_at"] = now;
                store_->putRow(table, newUuid(), data);
            }
        }
        // A row is left over when the last ledger entry of its key is gone, for example after a
        // product's only detail line was deleted. The stored rows were read with the same key
        // limit as the computed ones, so products and parties outside that limit are not removed
        // by mistake.
        for (const auto& [key, r] : existing)
            if (!seen.count(key)) store_->removeRow(table, r["id"].get<std::string>());
    };

    std::vector<ojson> stock;
    std::vector<json> stockParams;
    std::string stockWhere = scope("d.business_id", "d.product_id", only ? &only->products : nullptr, stockParams);
    // Stands after the conditions from scope, and its parameter is likewise added last; the order
    // of the two must stay the same. The plus sign again keeps the planner off the index of that
    // column.
    stockWhere += " AND +t.business_id = ?";
    stockParams.push_back(businessId);
    // One row per product, with a column for each kind of movement. A line whose transaction type
    // is none of those listed adds to no sum, and a line whose transaction or type is missing
    // drops out through the joins.
    for (auto& r : store_->query(
             "SELECT d.product_id AS product_id, "
             "SUM(CASE WHEN tt.content_key = 'product_opening_entry' THEN d.quantity ELSE 0 END) AS op_qty, "
             "SUM(CASE WHEN tt.content_key = 'product_opening_entry' THEN d.total_amount ELSE 0 END) AS op_price, "
             "SUM(CASE WHEN tt.content_key = 'purchase' THEN d.quantity ELSE 0 END) AS purchase_qty, "
             "SUM(CASE WHEN tt.content_key = 'purchase' THEN d.total_amount ELSE 0 END) AS purchase_price, "
             "SUM(CASE WHEN tt.content_key = 'purchase_return' THEN d.quantity ELSE 0 END) AS purchase_return_qty, "
             "SUM(CASE WHEN tt.content_key = 'sale' THEN d.quantity ELSE 0 END) AS sales_qty, "
             "SUM(CASE WHEN tt.content_key = 'sale_return' THEN d.quantity ELSE 0 END) AS sales_return_qty, "
             "SUM(CASE WHEN tt.content_key = 'product_damage' THEN d.quantity ELSE 0 END) AS damage_qty "
             "FROM transaction_detail d JOIN \"transaction\" t ON t.id = d.transaction_id "
             "JOIN transaction_type tt ON tt.id = t.transaction_type_id "
             "WHERE " +
                 stockWhere + " AND d.product_id IS NOT NULL GROUP BY d.product_id ORDER BY d.product_id",
             stockParams)) {
        auto num = [&](const char* k) { return r[k].is_number() ? r[k].get<double>() : 0.0; };
        // The unit price is the average over opening stock and purchases. Opening 10 for 100, a
        // purchase of 10 for 140 and a sale of 5 give inQty 20, a stock of 15, a price of 240 / 20
        // = 12 and a value of 180. Returns and damages change the quantity but not the price.
        // Without any incoming quantity the price is 0, which avoids dividing by zero.
        const double inQty = num("op_qty") + num("purchase_qty");
        const double current =
            inQty + num("sales_return_qty") - num("purchase_return_qty") - num("sales_qty") - num("damage_qty");
        const double unitPrice = inQty > 0 ? (num("op_price") + num("purchase_price")) / inQty : 0.0;
        stock.push_back({{"product_id", r["product_id"]},
                         {"product_variant_id", nullptr},
                         {"current_stock", current},
                         {"stock_unit_price", unitPrice},
                         {"stock_value", current * unitPrice},
                         {"total_op_qty", num("op_qty")},
                         {"total_op_price", num("op_price")},
                         {"total_purchase_qty", num("purchase_qty")},
                         {"total_purchase_price", num("purchase_price")},
                         {"total_purchase_return_qty", num("purchase_return_qty")},
                         {"total_sales_qty", num("sales_qty")},
                         {"total_sales_return_qty", num("sales_return_qty")},
                         {"total_damage_qty", num("damage_qty")}});
    }
    sync("product_stock_summary", "product_id", stock);

    std::vector<ojson> parties;
    std::vector<json> partyParams;
    // Both calls append to partyParams, and the query below uses the customer condition before the
    // supplier one. They must run in that order, or the values would land on the wrong marks.
    const std::string customerWhere =
        scope("t.business_id", "t.customer_id", only ? &only->parties : nullptr, partyParams);
    const std::string supplierWhere =
        scope("t.business_id", "t.supplier_id", only ? &only->parties : nullptr, partyParams);
    // A transaction counts for its customer and for its supplier. When both name the same party,
    // the second half of the union leaves it out, so the amount is not counted twice. The left
    // join keeps transactions of an unknown type: their receivable and payable still count, but
    // not as payments.
    for (auto& r : store_->query(
             "SELECT x.pid AS party_id, SUM(COALESCE(x.receivable, 0)) AS receivable, SUM(COALESCE(x.payable, 0)) AS "
             "payable, "
             "SUM(COALESCE(x.advance_pay, 0)) AS advance_pay, SUM(COALESCE(x.advance_receive, 0)) AS advance_receive, "
             "SUM(CASE WHEN tt.content_key = 'party_payment' THEN COALESCE(x.cash, 0) ELSE 0 END) AS paid_cash, "
             "SUM(CASE WHEN tt.content_key = 'party_payment' THEN COALESCE(x.payment_discount, 0) ELSE 0 END) AS "
             "paid_discount, "
             "SUM(CASE WHEN tt.content_key = 'payment_received' THEN COALESCE(x.cash, 0) ELSE 0 END) AS received_cash, "
             "SUM(CASE WHEN tt.content_key = 'payment_received' THEN COALESCE(x.payment_discount, 0) ELSE 0 END) AS "
             "received_discount "
             "FROM (SELECT t.*, t.customer_id AS pid FROM \"transaction\" t WHERE " +
                 customerWhere +
                 " AND t.customer_id IS NOT NULL UNION ALL SELECT t.*, t.supplier_id AS pid FROM \"transaction\" t "
                 "WHERE " +
                 supplierWhere +
                 " AND t.supplier_id IS NOT NULL AND (t.customer_id IS NULL OR t.customer_id <> t.supplier_id)) x "
                 "LEFT JOIN transaction_type tt ON tt.id = x.transaction_type_id GROUP BY x.pid ORDER BY x.pid",
             partyParams)) {
        auto num = [&](const char* k) { return r[k].is_number() ? r[k].get<double>() : 0.0; };
        // The net figures add the advance to the debt and take off what was settled. Receivable
        // 500, advance paid 50, 200 received in cash and 20 in discount give 500 + 50 - 200 - 20 =
        // 330.
        parties.push_back(
            {{"party_id", r["party_id"]},
             {"total_receivable", num("receivable")},
             {"total_payable", num("payable")},
             {"total_advance_pay", num("advance_pay")},
             {"total_advance_receive", num("advance_receive")},
             {"total_party_payment_cash", num("paid_cash")},
             {"total_party_payment_discount", num("paid_discount")},
             {"total_payment_receive_cash", num("received_cash")},
             {"total_payment_receive_discount", num("received_discount")},
             {"net_receivable",
              num("receivable") + num("advance_pay") - num("received_cash") - num("received_discount")},
             {"net_payable", num("payable") + num("advance_receive") - num("paid_cash") - num("paid_discount")}});
    }
    sync("party_balance_summary", "party_id", parties);
}

// ---------------------------------------------------------------- sync stream

std::optional<Claims> Backend::streamClaims(const std::string& token) {
    // Takes the lock itself, as stillMember does, so writeCheckpoint calls both before it locks
    // mutex_ for its own work. One-time code tokens open no stream.
    std::lock_guard lock(mutex_);
    auto c = verify(token);
    if (!c || c->kind == "otp") return std::nullopt;
    return c;
}

bool Backend::stillMember(const Claims& claims) {
    std::lock_guard lock(mutex_);
    // Also true for a token without a business, since there is no membership to lose.
    if (ownsFiles(claims)) return true;
    // A deleted business has nothing left to protect: its stream only tells the client what to remove.
    return store_->query("SELECT id FROM businesses WHERE id = ?", {claims.businessId}).empty();
}

std::int64_t Backend::latestOpId() { return latestOp_.load(); }

// Produces what one client has yet to see: a checkpoint line, the ops of the changed buckets and a
// closing line. The cursor remembers what was announced and sent, and it moves on as the lines are
// built, so the caller must deliver them. An empty result means that nothing is new.
std::vector<std::string> Backend::streamLines(const Claims& claims, StreamCursor& cursor) {
    std::lock_guard lock(mutex_);
    // The buckets follow from the token: the global one, the user's, and those of the business and
    // the role when it names them. The role is the one in the token, so a changed role's bucket is
    // reached only with a newly issued token.
    std::vector<std::string> buckets = {globalBucket(), bucketName("user", claims.userId)};
    if (!claims.businessId.empty()) buckets.push_back(bucketName("business", claims.businessId));
    if (!claims.roleId.empty()) buckets.push_back(bucketName("role", claims.roleId));

    // Fixed once and used as the upper bound in the queries below, so that checksums, counts and
    // ops all describe the same point in the log.
    const std::int64_t last = store_->latestOpId();
    std::int64_t writeCheckpoint = 0;
    // A checkpoint counts only when the op it was taken at lies within this batch. The client can
    // then conclude that its own upload is contained in what it has received.
    for (auto& r : store_->query(
             "SELECT checkpoint FROM srv_write_checkpoints WHERE user_id = ? AND client_id = ? AND op_id <= ?",
             {claims.userId, cursor.clientId, last}))
        writeCheckpoint = r["checkpoint"].get<std::int64_t>();
    if (cursor.started && last == cursor.lastOpId && writeCheckpoint == cursor.writeCheckpoint) return {};

    ojson described = ojson::array();
    std::vector<std::string> changed;
    for (const auto& bucket : buckets) {
        auto r =
            store_
                ->query(
                    "SELECT COALESCE(SUM(checksum), 0) % 4294967296 AS checksum, COUNT(*) AS n FROM srv_bucket_ops "
                    "WHERE bucket = ? AND op_id <= ?",
                    {bucket, last})
                .front();
        // Checksum and count together show whether a bucket has changed. On the first round all
        // buckets are announced, even empty ones with checksum 0 and count 0; later rounds leave
        // out those whose pair is the same.
        const std::pair<std::int64_t, std::int64_t> sum{r["checksum"].get<std::int64_t>(), r["n"].get<std::int64_t>()};
        if (cursor.started && cursor.announced.count(bucket) && cursor.announced[bucket] == sum) continue;
        cursor.announced[bucket] = sum;
        changed.push_back(bucket);
        described.push_back({{"bucket", bucket}, {"checksum", sum.first}, {"count", sum.second}, {"priority", 3}});
    }
    // 0 stands for no checkpoint yet and is sent as null. Op ids and checkpoints travel as text,
    // while checksums and counts travel as numbers.
    const json wc = writeCheckpoint > 0 ? json(std::to_string(writeCheckpoint)) : json(nullptr);
    std::vector<std::string> lines;
    // The first round describes the whole set of buckets, and later rounds only the difference. No
    // bucket is ever listed as removed, because the set depends only on the claims.
    if (!cursor.started)
        lines.push_back(ojson{
            {"checkpoint", {{"last_op_id", std::to_string(last)}, {"write_checkpoint", wc}, {"buckets", described}}}}
                            .dump());
    else
        lines.push_back(ojson{{"checkpoint_diff",
                               {{"last_op_id", std::to_string(last)},
                                {"write_checkpoint", wc},
                                {"updated_buckets", described},
                                {"removed_buckets", ojson::array()}}}}
                            .dump());
    // Splits a long history over several lines: 2500 ops give lines of 1000, 1000 and 500.
    constexpr std::size_t kOpsPerLine = 1000;
    for (const auto& bucket : changed) {
        const std::int64_t from = cursor.after.count(bucket) ? cursor.after[bucket] : 0;
        auto ops = store_->query(
            "SELECT op_id, tbl, row_id, op, data, checksum FROM srv_bucket_ops WHERE bucket = ? AND op_id > ? "
            "AND op_id <= ? ORDER BY op_id",
            {bucket, from, last});
        for (std::size_t i = 0; i < ops.size(); i += kOpsPerLine) {
            ojson data = ojson::array();
            for (std::size_t j = i; j < std::min(ops.size(), i + kOpsPerLine); ++j) {
                auto& o = ops[j];
                std::int64_t checksum = o["checksum"].get<std::int64_t>();
                // A test fault: it spoils the checksum of the next op sent and is cleared at once,
                // so a client that asks again gets the right one. The modulo keeps the result in
                // the 32-bit range: 4294967295 becomes 0.
                if (streamFaults_.corruptNextData) {
                    streamFaults_.corruptNextData = false;
                    checksum = (checksum + 1) % 4294967296LL;
                }
                ojson op = {{"op_id", std::to_string(o["op_id"].get<std::int64_t>())},
                            {"op", o["op"]},
                            {"object_type", o["tbl"]},
                            {"object_id", o["row_id"]},
                            {"checksum", checksum}};
                // An op without stored text gets no data key at all, not a null.
                if (o["data"].is_string()) op["data"] = o["data"];
                data.push_back(std::move(op));
            }
            lines.push_back(ojson{{"data", {{"bucket", bucket}, {"data", std::move(data)}}}}.dump());
        }
        cursor.after[bucket] = last;
    }
    // Comes after all data lines, because it tells the client that the announced state is now
    // complete. After it, the cursor is moved to the same point.
    lines.push_back(ojson{{"checkpoint_complete", {{"last_op_id", std::to_string(last)}}}}.dump());
    cursor.started = true;
    cursor.lastOpId = last;
    cursor.writeCheckpoint = writeCheckpoint;
    return lines;
}

void Backend::waitForChange(std::int64_t afterRevision, std::chrono::milliseconds timeout) {
    // The condition is tested under waitMutex_ before sleeping, so a change that came earlier than
    // the call returns at once. The function also returns on stop and at the timeout and does not
    // say which, so the caller has to look for itself.
    std::unique_lock lock(waitMutex_);
    opsChanged_.wait_for(lock, timeout, [&] { return stopping_.load() || revision() > afterRevision; });
}

// Called by a client after its upload to get a number to wait for. The stream later reports that
// number once it has reached the op noted here, and the client then knows that its own changes
// have come back.
Reply Backend::writeCheckpoint(const std::string& token, const std::string& clientId) {
    auto c = streamClaims(token);
    if (!c) return {401, ojson{{"success", false}, {"message", "Invalid or expired token"}}};
    if (!stillMember(*c))
        return {403, ojson{{"success", false}, {"message", "The user is not a member of this business"}}};
    if (clientId.empty()) return {400, ojson{{"success", false}, {"message", "Missing or invalid key: client_id"}}};
    std::int64_t checkpoint = 0;
    {
        std::lock_guard lock(mutex_);
        // The first call for a user and client stores 1, and each later one adds 1. op_id is moved
        // to the newest op every time, so the number is reported together with that op or later.
        // Reading it back under the same lock keeps another call from raising it in between.
        store_->run(
            "INSERT INTO srv_write_checkpoints (user_id, client_id, checkpoint, op_id) VALUES (?, ?, 1, ?) "
            "ON CONFLICT (user_id, client_id) DO UPDATE SET checkpoint = checkpoint + 1, op_id = excluded.op_id",
            {c->userId, clientId, store_->latestOpId()});
        checkpoint = store_
                         ->query("SELECT checkpoint FROM srv_write_checkpoints WHERE user_id = ? AND client_id = ?",
                                 {c->userId, clientId})
                         .front()["checkpoint"]
                         .get<std::int64_t>();
    }
    {
        // A checkpoint is no row change, so notifyOps would not report it. The counter records it
        // and the waiters are woken here instead. mutex_ has been released by now, so this
        // function does not hold both locks at once.
        std::lock_guard lock(waitMutex_);
        ++writeCheckpoints_;
    }
    opsChanged_.notify_all();
    return {200, ojson{{"data", {{"write_checkpoint", std::to_string(checkpoint)}}}}};
}

// Kept under mutex_ because streamLines reads and clears the flag while it holds that lock.
void Backend::setStreamFaults(const StreamFaults& faults) { setLocked(mutex_, streamFaults_, faults); }

StreamFaults Backend::streamFaults() { return readLocked(mutex_, streamFaults_); }

void Backend::setUploadFaults(const UploadFaults& faults) { setLocked(faultMutex_, faults_, faults); }

UploadFaults Backend::uploadFaults() { return readLocked(faultMutex_, faults_); }

// Raises the flag under waitMutex_, so that a thread about to sleep cannot miss it, and wakes all
// waiters. It joins no thread; those in waitForChange return by themselves.
void Backend::stop() {
    {
        std::lock_guard lock(waitMutex_);
        stopping_ = true;
    }
    opsChanged_.notify_all();
}

// ---------------------------------------------------------------- files, tutorials, import


namespace {
// A file belongs to the business it was uploaded in (any member reaches it), else to its uploader.
constexpr const char* kOwnedFile = "(business_id = ? OR (business_id IS NULL AND uploaded_by = ?))";
// The order matches the marks in the queries: the name first, then the two in kOwnedFile. A token
// without a business finds files only by their uploader, because such uploads store null and not
// an empty text as the business.
std::vector<json> ownedFileParams(const std::string& fileName, const Claims& claims) {
    return {fileName, claims.businessId, claims.userId};
}
}  // namespace

// Tells whether the token may still reach files: always without a business, otherwise only while
// the user is a member. Which files those are is decided by kOwnedFile in the query.
bool Backend::ownsFiles(const Claims& claims) {
    return claims.businessId.empty() || membership(claims.userId, claims.businessId).has_value();
}

Reply Backend::uploadAttachment(const std::string& bearer, const std::string& fileName, const std::string& content,
                                const std::string& mediaType) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        if (!validFileName(fileName)) throw BadRequest{400, "Invalid file name"};
        if (!claims.businessId.empty() && !membership(claims.userId, claims.businessId))
            throw BadRequest{403, "The user is not a member of this business"};
        // Names are unique across all users and businesses, and a stored file is not overwritten:
        // a second upload of the same name is a 409, even from the same user.
        if (!store_->query("SELECT name FROM srv_attachments WHERE name = ?", {fileName}).empty())
            throw BadRequest{409, "Duplicate: the object " + fileName + " already exists"};
        store_->run(
            "INSERT INTO srv_attachments (name, media_type, content, uploaded_by, uploaded_at, business_id) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {fileName, mediaType, content, claims.userId, nowMillis(),
             claims.businessId.empty() ? json(nullptr) : json(claims.businessId)});
        return success({{"message", "Uploaded"}});
    });
}

// Only reads, so it takes the lock directly and builds its error replies itself instead of
// throwing. They are JSON texts with their own media type, because a FileReply carries raw
// content.
FileReply Backend::downloadAttachment(const std::string& bearer, const std::string& fileName) {
    std::lock_guard lock(mutex_);
    auto claims = verify(bearer);
    if (!claims || claims->kind == "otp")
        return {401, ojson{{"success", false}, {"message", "Invalid or expired token"}}.dump(), "application/json"};
    if (!validFileName(fileName))
        return {400, ojson{{"success", false}, {"message", "Invalid file name"}}.dump(), "application/json"};
    auto rows =
        store_->query("SELECT media_type, content FROM srv_attachments WHERE name = ? AND " + std::string(kOwnedFile),
                      ownedFileParams(fileName, *claims));
    // A file that does not exist, one of another business and one that a former member asks for
    // get the same answer, so a caller cannot learn which names are in use elsewhere.
    if (rows.empty() || !ownsFiles(*claims))
        return fileNotFound();
    return storedFile(rows.front());
}

Reply Backend::deleteAttachment(const std::string& bearer, const std::string& fileName) {
    return inTransaction([&]() -> Reply {
        const Claims claims = signedInClaims(bearer);
        if (!validFileName(fileName)) throw BadRequest{400, "Invalid file name"};
        if (!ownsFiles(claims) ||
            store_
                ->query("SELECT name FROM srv_attachments WHERE name = ? AND " + std::string(kOwnedFile),
                        ownedFileParams(fileName, claims))
                .empty())
            throw BadRequest{404, "Object not found"};
        // The name alone is enough here: ownership was checked just above, and uploadAttachment
        // stores a name only once.
        store_->run("DELETE FROM srv_attachments WHERE name = ?", {fileName});
        return success({{"message", "Deleted"}});
    });
}

// Returns a fixed list of two items for any valid token, the one-time code token included. The
// addresses are built from videoBase and the id, ending for example in "/media/first_sale.mp4",
// and itemOrder counts from 1.
Reply Backend::tutorials(const std::string& bearer, const std::string& videoBase) {
    return inTransaction([&]() -> Reply {
        const Claims claims = anyTokenClaims(bearer);
        ojson list = ojson::array();
        const char* items[][4] = {{"getting_started", "Getting Started", "getting_started", "basics"},
                                  {"first_sale", "Your First Sale", "sales", "basics"}};
        int order = 1;
        for (const auto& item : items)
            list.push_back({{"id", item[0]},
                            {"title", item[1]},
                            {"titleContentKey", item[2]},
                            {"videoUrl", videoBase + "/media/" + item[0] + ".mp4"},
                            {"videoThumbnailUrl", ""},
                            {"groupTitle", "Basics"},
                            {"groupContentKey", item[3]},
                            {"itemOrder", order++}});
        return success({{"tutorial", list}});
    });
}

// Tells which of the sent barcodes the token's business already uses, so that an import can show
// them before it writes anything. Nothing is stored here, and an entry that is not text refuses
// the whole request.
Reply Backend::checkBarcodes(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseObject(body);
        if (!o.contains("barcodes") || !o["barcodes"].is_array())
            throw BadRequest{400, "Missing or invalid key: barcodes"};
        // Trims the ends and lowers the letters, so " AbC1 " and "abc1" count as one code. A text
        // of blanks becomes empty and is skipped in the loop below.
        auto norm = [](std::string t) {
            const auto b = t.find_first_not_of(" \t\r\n");
            const auto e = t.find_last_not_of(" \t\r\n");
            t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        std::set<std::string> taken;
        for (auto& r : store_->query("SELECT barcode FROM products WHERE business_id = ? AND barcode IS NOT NULL",
                                     {claims.businessId}))
            taken.insert(norm(r["barcode"].get<std::string>()));
        ojson duplicates = ojson::array();
        std::set<std::string> listed;
        for (const auto& b : o["barcodes"]) {
            if (!b.is_string()) throw BadRequest{400, "Missing or invalid key: barcodes"};
            const std::string key = norm(b.get<std::string>());
            // insert reports whether the key was new, so each code is listed once, in the order of
            // the request and in its first spelling. If "abc" is taken, sending "ABC" and then
            // "abc" returns only "ABC".
            if (!key.empty() && taken.count(key) && listed.insert(key).second)
                duplicates.push_back(b.get<std::string>());
        }
        return success({{"duplicates", duplicates}});
    });
}

}  // namespace standin
