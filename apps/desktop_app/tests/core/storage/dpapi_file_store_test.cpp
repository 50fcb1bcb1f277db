// The Windows protected store over a scripted data protection core in place of the Windows calls
// (those run under Wine in tests/windows): values survive a new store on the same folder, the file
// never holds a value in the clear, and every refusal of the system is a failure, never a value.
#include "core/storage/dpapi_protection.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The scripted core seals a value as "sealed:" + its bytes reversed; anything else is refused.
std::atomic<bool> refuseToProtect{false};
const std::string kSeal = "sealed:";

}  // namespace

namespace core::dpapi {

std::optional<std::string> protect(std::string_view plain) {
    if (refuseToProtect) return std::nullopt;
    return kSeal + std::string(plain.rbegin(), plain.rend());
}

std::optional<std::string> unprotect(std::string_view sealed) {
    if (sealed.substr(0, kSeal.size()) != kSeal) return std::nullopt;
    const std::string_view body = sealed.substr(kSeal.size());
    return std::string(body.rbegin(), body.rend());
}

}  // namespace core::dpapi

namespace {

class DpapiFileStoreTest : public ::testing::Test {
protected:
    void TearDown() override { refuseToProtect = false; }
    QString file() const { return QDir(dir.path()).filePath("protected_storage.json"); }
    QByteArray fileBytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    template <typename Call>
    QString failureOf(Call call) {
        try {
            call();
        } catch (const core::StorageClientException& e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(DpapiFileStoreTest, ValuesSurviveANewStoreAndTheFileHoldsNoneInTheClear) {
    auto store = core::createDpapiFileStore(dir.path() + "/profile");
    EXPECT_EQ(store->read("absent"), std::nullopt);
    store->write("database_key", QStringLiteral("0123456789abcdef"));
    store->write("printer", QStringLiteral("প্রিন্টার POS-80"));
    store->remove("never written");
    auto again = core::createDpapiFileStore(dir.path() + "/profile");
    EXPECT_EQ(again->read("database_key"), QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(again->read("printer"), QStringLiteral("প্রিন্টার POS-80"));
    QFile saved(dir.path() + "/profile/protected_storage.json");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_FALSE(bytes.contains("0123456789abcdef"));
    EXPECT_FALSE(bytes.contains("POS-80"));
    again->remove("database_key");
    EXPECT_EQ(core::createDpapiFileStore(dir.path() + "/profile")->read("database_key"), std::nullopt);
}

TEST_F(DpapiFileStoreTest, EveryRefusalIsAFailureAndLeavesTheFileAsItWas) {
    auto store = core::createDpapiFileStore(dir.path());
    store->write("token", QStringLiteral("secret"));
    const QByteArray before = fileBytes();

    refuseToProtect = true;
    EXPECT_EQ(failureOf([&] { store->write("token", QStringLiteral("other")); }),
              "The data protection API refused to protect a value.");
    refuseToProtect = false;
    EXPECT_EQ(fileBytes(), before);

    // A blob the system will not open (another user's, or damaged).
    writeFile(R"({"token":")" + QByteArray("not a blob").toBase64() + R"("})");
    EXPECT_EQ(failureOf([&] { store->read("token"); }), "The data protection API could not read a value.");

    writeFile("{\"token\": ");
    EXPECT_EQ(failureOf([&] { store->read("token"); }), "The protected storage file is damaged.");
    EXPECT_EQ(failureOf([&] { store->write("other", QStringLiteral("x")); }), "The protected storage file is damaged.");
    EXPECT_EQ(fileBytes(), "{\"token\": ");
}

}  // namespace
