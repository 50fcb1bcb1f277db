/*
 * Builds ErrorPage objects directly and checks their label text and the records that construction
 * leaves in the log. A recorder is created before each checked page, so the records counted
 * afterwards come from that page's constructor. The value handed to the page decides both whether
 * a line is logged and what it contains.
 */
#include "core/foundation/logger.h"
#include "core/navigation/error_page.h"

#include "testing/event_loop.h"
#include "testing/logger_records.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace core;

namespace {
struct ErrorPageLog : testing_support::LoggerRecords {
    ErrorPageLog() : LoggerRecords(QStringLiteral("ErrorPage")) {}
};
}  // namespace

TEST(ErrorPage, ShowsScopeAndCodeAndLogsOnlyAGivenValue) {
    EXPECT_NE(errorTypeCode(ErrorType::missing), errorTypeCode(ErrorType::invalid));
    const struct {
        ErrorType type;
        ErrorScope scope;
        std::optional<QVariant> value;
        QString text;
        int logLines;
    } cases[] = {
        {ErrorType::missing, ErrorScope::route, std::nullopt,
         "Route error! | Code: " + QString::number(errorTypeCode(ErrorType::missing)), 0},
        {ErrorType::invalid, ErrorScope::argument, QVariant(QStringLiteral("not-a-sale")),
         "Argument error! | Code: " + QString::number(errorTypeCode(ErrorType::invalid)), 1},
    };
    for (const auto& c : cases) {
        ErrorPageLog log;
        ErrorPage page(c.type, c.scope, c.value);
        EXPECT_EQ(page.findChild<QLabel*>("errorPageText")->text(), c.text);
        // Asserted rather than expected, because the lines below read the first record and an
        // empty list has none.
        ASSERT_EQ(int(log.records.size()), c.logLines);
        if (c.logLines) {
            EXPECT_EQ(log.records[0].level, LogLevel::Severe);
            EXPECT_EQ(log.records[0].message, "data: not-a-sale");
        }
    }
    // Rendered without being shown on screen, and without a value. The image is kept for a person
    // to look at; no check depends on it.
    ErrorPage shown(ErrorType::missing, ErrorScope::route);
    shown.resize(600, 400);
    shown.grab().save(testing_support::testOutputDir("screenshots") + "/error_page.png");
}

TEST(ErrorPage, MasksSecretsOfRouteExtras) {
    ErrorPageLog log;
    const QVariantMap extras{{"from", "sign_in"},
                             {"salt", "$2b$12$abcdefghijklmnopqrstuv"},
                             {"pin", "1234"},
                             {"otp", "987654"},
                             {"userPhone", "01711000000"}};
    ErrorPage page(ErrorType::invalid, ErrorScope::argument, QVariant(extras));
    ASSERT_EQ(log.records.size(), 1u);
    const QString line = log.records[0].message;
    EXPECT_TRUE(line.startsWith("data: {"));
    EXPECT_TRUE(line.contains("from: sign_in"));
    EXPECT_TRUE(line.contains("userPhone: 01711000000"));
    // The salt is searched for without its "$2b$12$" prefix, so a line that kept only the prefix
    // would still pass. The phone number contains neither "1234" nor "987654", so leaving it
    // readable cannot trip this loop.
    for (const char* secret : {"abcdefghijklmnopqrstuv", "1234", "987654"})
        EXPECT_FALSE(line.contains(secret)) << secret;
}
