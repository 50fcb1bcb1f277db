#pragma once
// The spreadsheet import against the stand-in server: a signed-up owner with a selected
// business, the token in protected storage, a switchable internet check and workbooks written
// into a folder of the test's.
#include "testing/sms_server.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"
#include "core/tokens/token_record.h"
#include "products/data/product_excel_import_repository.h"
#include "testing/memory_store.h"
#include "uikit/file_picking.h"
#include "xlsx.h"

#include <QFile>

#include <atomic>
#include <variant>

namespace products_test {

class ImportOnStandIn : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        SmsServerTest::SetUp();
        if (HasFatalFailure()) return;
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        core::writeTokenRecord(*storage, core::TokenRecord{token, std::nullopt});
        connectivity = std::make_unique<core::ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online.load()); }, std::chrono::milliseconds(60000));
        repository = std::make_unique<products::ProductExcelImportRepository>(*client, *storage, *connectivity);
    }
    void TearDown() override { server->server().backend().setImportFaults({}); }

    // The next answer of all three import routes.
    void force(int status, const std::string& body) { server->server().backend().setImportFaults({status, body}); }

    // A workbook of the template's header and the given rows, written into the test's folder.
    QString workbook(const QString& name, const std::vector<standin::XlsxRow>& rows) {
        std::vector<standin::XlsxRow> sheet;
        standin::XlsxRow header;
        for (const auto& h : standin::productImportHeaders()) header.emplace_back(h);
        sheet.push_back(header);
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        const QString path = root.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(standin::writeXlsx(sheet)));
        return path;
    }

    // A file repository that saves into the test's "saved" folder and picks through a fake picker,
    // kept in `picker` for the test to answer.
    std::unique_ptr<uikit::FileRepository> filesFromFakePicker() {
        auto fake = std::make_unique<uikit::FakeFilePicker>();
        picker = fake.get();
        auto files = std::make_unique<uikit::FileRepository>(std::move(fake));
        files->setSaveFolder(root.path() + "/saved");
        return files;
    }

    // The value, or the NetworkFailure's message.
    template <typename T>
    std::variant<T, QString> outcome(QFuture<T> future) {
        EXPECT_TRUE(finished(future));
        try {
            return future.result();
        } catch (const core::NetworkFailure& failure) {
            return failure.message();
        }
    }

    std::unique_ptr<core::StorageClient> storage;
    std::atomic<bool> online{true};
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<products::ProductExcelImportRepository> repository;
    uikit::FakeFilePicker* picker = nullptr;
};

inline const std::string kNone;

// Rows of the three kinds the preview tells apart, and one that fails.
inline std::vector<standin::XlsxRow> mixedRows() {
    return {{"Grocery", "Rice", "Acme", kNone, "Miniket Rice", "kg", "RICE-1", 60.0, 70.0, 65.0, 10.0},
            {"Grocery", kNone, kNone, kNone, "Rice again", "kg", "rice-1", 1.0},
            {kNone, kNone, kNone, kNone, "No category", "pcs"},
            {"Grocery", kNone, kNone, kNone, "Salt", "pcs", kNone, 12.0, 15.0, 14.0}};
}

}  // namespace products_test
