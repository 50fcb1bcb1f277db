// The stored session record's JSON form and the reading of access tokens.
#include "core/network/network_failure.h"
#include "core/tokens/jwt.h"
#include "core/tokens/token_record.h"
#include "testing/unsigned_token.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testing_support::tokenSegment;

// Takes bytes and not a QString so that a test can pass a payload that is not valid UTF-8. The
// third part is fixed text, unrelated to the other two.
QString jwt(const QByteArray& header, const QByteArray& payload) {
    return tokenSegment(header) + "." + tokenSegment(payload) + ".c2lnbmF0dXJl";
}

// Text that does not parse yields an empty object and no error, so a typo in a test's JSON would
// look like a record with its keys missing.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(TokenRecordJson, RoundTripsAndAlwaysWritesTheRefreshKey) {
    const TokenRecord accessOnly{"access", std::nullopt};
    const QJsonObject json = tokenRecordToJson(accessOnly);
    // The key has to be written even when there is no refresh record, since tokenRecordFromJson
    // refuses an object without it and could not read its own output back.
    ASSERT_TRUE(json.contains("refreshTokenRecord"));
    EXPECT_TRUE(json.value("refreshTokenRecord").isNull());
    EXPECT_EQ(tokenRecordFromJson(json), accessOnly);

    const TokenRecord bound{"access", RefreshTokenRecord{"refresh", "aud", "b1"}};
    // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared whole.
    EXPECT_EQ(QJsonDocument(tokenRecordToJson(bound)).toJson(QJsonDocument::Compact),
              R"({"refreshTokenRecord":{"audience":"aud","businessId":"b1","token":"refresh"},"token":"access"})");
    EXPECT_EQ(tokenRecordFromJson(tokenRecordToJson(bound)), bound);
    // Only the access token is exchanged; the refresh record is carried over as it was.
    EXPECT_EQ(withToken(bound, "new"), (TokenRecord{"new", bound.refreshTokenRecord}));
}

TEST(TokenRecordJson, RefusesEveryOtherShapeWithoutShowingTheToken) {
    for (const char* bad : {
             R"({"token":"SECRET-A"})",                                                           // key missing
             R"({"token":5,"refreshTokenRecord":null})",                                          // not text
             R"({"token":"SECRET-A","refreshTokenRecord":"x"})",                                  // not an object
             R"({"token":"SECRET-A","refreshTokenRecord":{"token":"SECRET-R","audience":"a"}})",  // no businessId
             R"({"token":"SECRET-A","refreshTokenRecord":{"token":"SECRET-R","audience":"a","businessId":7}})",
         }) {
        SCOPED_TRACE(bad);
        try {
            tokenRecordFromJson(object(bad));
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid data {"));
            // Both sample tokens contain the word SECRET, so a message that quoted either value
            // would be caught, while the message still has to say that the data was invalid.
            EXPECT_FALSE(e.message().contains("SECRET"));
        }
    }
}

// Either half alone makes the record non-empty, so a leftover refresh record with an empty access
// token is not mistaken for having nothing stored.
TEST(TokenRecordEmptiness, NeedsBothAnEmptyTokenAndNoRefreshRecord) {
    EXPECT_TRUE(isEmptyTokenRecord(emptyTokenRecord));
    EXPECT_FALSE(isEmptyTokenRecord(TokenRecord{"", RefreshTokenRecord{"r", "a", "b"}}));
    EXPECT_FALSE(isEmptyTokenRecord(TokenRecord{"t", std::nullopt}));
}

TEST(ParseJwt, ReadsHeaderPayloadAndSignature) {
    // "ü" in the payload makes the segment need padding and exercises UTF-8.
    const JwtToken token = parseJwt(jwt(R"({"alg":"HS256","typ":"JWT"})", R"({"sub":"user-ü","exp":1700000000})"));
    EXPECT_EQ(token.header.value("alg").toString(), "HS256");
    EXPECT_EQ(token.payload.value("sub").toString(), QString::fromUtf8("user-ü"));
    // The signature is returned as the raw third segment, still encoded, unlike the header and
    // payload.
    EXPECT_EQ(token.signature, "c2lnbmF0dXJl");
    // "none" counts as a known algorithm name, and an empty payload object is enough: parsing asks
    // for no particular claim.
    EXPECT_NO_THROW(parseJwt(jwt(R"({"alg":"none"})", R"({})")));
}

TEST(ParseJwt, RefusesAnythingElseAsAnInvalidToken) {
    const QString good = jwt(R"({"alg":"RS256"})", R"({"sub":"u"})");
    for (const QString& bad : {
             good + ".extra",                              // four parts
             good.section('.', 0, 1),                      // two parts
             jwt(R"({"alg":"XS999"})", R"({"sub":"u"})"),  // unknown algorithm
             jwt(R"({"typ":"JWT"})", R"({"sub":"u"})"),    // no algorithm
             jwt(R"({"alg":"HS256"})", R"([1,2])"),        // payload not an object
             jwt(R"({"alg":"HS256"})", "\xff\xfe"),        // payload not UTF-8
             QString("!!!.###.sig"),                       // not base64url
             QString(""),
         }) {
        SCOPED_TRACE(bad.toStdString());
        try {
            parseJwt(bad);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidTokenException& e) {
            // Every cause gives the same message, so callers can rely on the one exception type
            // and the text does not reveal what was wrong with the token.
            EXPECT_EQ(e.message(), "Token is invalid.");
        }
    }
}

TEST(JwtExpiry, ExpiresOnlyOnceNowHasPassedExp) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The argument is spliced into the payload as raw JSON, leading comma included. An empty
    // string therefore gives a token without exp, and values of the wrong type can be tried as
    // well.
    auto withExp = [](const char* exp) {
        return parseJwt(jwt(R"({"alg":"HS256"})", QByteArray(R"({"sub":"u")") + exp + "}"));
    };
    const JwtToken noExp = withExp("");
    EXPECT_FALSE(jwtExpiry(noExp).has_value());
    // A missing exp means that the token does not expire, not that it is invalid.
    EXPECT_FALSE(isJwtExpired(noExp, now));

    EXPECT_FALSE(isJwtExpired(withExp(R"(,"exp":1700000060)"), now));
    EXPECT_TRUE(isJwtExpired(withExp(R"(,"exp":1699999999)"), now));
    // Equal to the current second: not yet, until the clock moves past it.
    EXPECT_FALSE(isJwtExpired(withExp(R"(,"exp":1700000000)"), now));
    // The comparison is finer than a second: at exactly exp the token still holds, and one
    // millisecond later it has expired.
    EXPECT_TRUE(isJwtExpired(withExp(R"(,"exp":1700000000)"), now.addMSecs(1)));
    EXPECT_EQ(jwtExpiry(withExp(R"(,"exp":1700000060)")), now.addSecs(60));

    // An exp that is present but not a whole number is an error. Treating it as missing would turn
    // a malformed token into one that never expires.
    EXPECT_THROW(isJwtExpired(withExp(R"(,"exp":"soon")"), now), InvalidTokenException);
    EXPECT_THROW(isJwtExpired(withExp(R"(,"exp":1.5)"), now), InvalidTokenException);
    const JwtTimeClaims claims = jwtTimeClaims(withExp(R"(,"exp":10,"iat":5,"nbf":6)"));
    EXPECT_EQ(claims.exp, 10);
    EXPECT_EQ(claims.iat, 5);
    EXPECT_EQ(claims.nbf, 6);
}

TEST(DateTimeFromEpochSeconds, RefusesInstantsOutOfRange) {
    EXPECT_EQ(dateTimeFromEpochSeconds(0), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // The limit itself is still accepted; one second beyond it is refused, in the past as well as
    // in the future.
    EXPECT_NO_THROW(dateTimeFromEpochSeconds(8'640'000'000'000));
    EXPECT_THROW(dateTimeFromEpochSeconds(8'640'000'000'001), std::out_of_range);
    EXPECT_THROW(dateTimeFromEpochSeconds(-8'640'000'000'001), std::out_of_range);
}

}  // namespace
