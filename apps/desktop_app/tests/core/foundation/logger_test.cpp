/*
 * Checks the logger registry and its root level, the wrapper that turns escaping exceptions into
 * log records, and the masking of secret JSON values. Records are collected by a listener that
 * lives as long as its capture object. The root level is shared by all loggers, so tests that
 * depend on it set it themselves.
 */
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/foundation/secrets.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace core;

namespace {

// The listener holds this object's address, so a capture must stay where it was built; the
// destructor removes the listener before the records go.
struct RecordCapture {
    RecordCapture() {
        id = Logger::addListener([this](const LogRecord& r) { records.push_back(r); });
    }
    ~RecordCapture() { Logger::removeListener(id); }
    int id;
    std::vector<LogRecord> records;
};

}  // namespace

TEST(Logger, RootLevelDecidesWhatIsEmitted) {
    RecordCapture capture;
    Logger::setRootLevel(LogLevel::Info);
    Logger::get("SaleListCubit").fine("dropped");
    Logger::get("SaleListCubit").info("kept");
    Logger::setRootLevel(LogLevel::All);
    // The same Fine level that was dropped under Info passes under All, so two of the three calls
    // are recorded.
    Logger::get("SaleListCubit").fine("kept too");
    ASSERT_EQ(capture.records.size(), 2u);
    EXPECT_EQ(capture.records[0].message, "kept");
    EXPECT_EQ(capture.records[0].loggerName, "SaleListCubit");
    EXPECT_EQ(capture.records[1].level, LogLevel::Fine);
}

TEST(Logger, SameNameGivesTheSameLogger) {
    EXPECT_EQ(&Logger::get("Initializer"), &Logger::get("Initializer"));
    EXPECT_NE(&Logger::get("Initializer"), &Logger::get("ApiClient"));
}

TEST(Guarded, AnEscapingExceptionIsLoggedSevereAndSwallowed) {
    RecordCapture capture;
    Logger::setRootLevel(LogLevel::All);
    // The wrapped callable still receives its argument: 7 ends up in the recorded error as "boom
    // 7".
    auto callback = guarded([](int v) { throw std::runtime_error("boom " + std::to_string(v)); }, "timer");
    EXPECT_NO_THROW(callback(7));
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].level, LogLevel::Severe);
    EXPECT_EQ(capture.records[0].message, "Uncaught error in timer");
    EXPECT_EQ(capture.records[0].error, "boom 7");
    EXPECT_FALSE(capture.records[0].stackTrace.isEmpty());
}

TEST(Secrets, MaskedAtAnyDepthAndOtherValuesKept) {
    const QJsonObject body =
        QJsonDocument::fromJson(
            R"({"userPhone":"01711","pin":"1234","nested":{"otp":"9999","list":[{"cipherKey":"k"}]},"token":null})")
            .object();
    // The secrets sit in the top object, a nested object and an object inside an array. The null
    // token stays null instead of turning into a mask.
    const QJsonObject masked = maskSecrets(QJsonValue(body)).toObject();
    EXPECT_EQ(masked["userPhone"].toString(), "01711");
    EXPECT_EQ(masked["pin"].toString(), kSecretMask);
    EXPECT_EQ(masked["nested"]["otp"].toString(), kSecretMask);
    EXPECT_EQ(masked["nested"]["list"][0]["cipherKey"].toString(), kSecretMask);
    EXPECT_TRUE(masked["token"].isNull());
    // Searching the serialized text also catches a secret left at a place the lookups above do not
    // visit.
    const QString text = QString::fromUtf8(QJsonDocument(masked).toJson());
    EXPECT_FALSE(text.contains("1234"));
    EXPECT_FALSE(text.contains("9999"));
}
