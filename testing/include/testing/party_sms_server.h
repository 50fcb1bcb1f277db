#pragma once
// The voucher SMS tests' server with the parts a party's SMS is sent and counted through: the
// session token in protected storage, a connectivity that answers `online`, the balance
// repository and the party SMS repository.
#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "testing/memory_store.h"
#include "testing/sms_server.h"

#include <QFuture>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace testing_support {

class PartySmsServerTest : public SmsServerTest {
protected:
    void SetUp() override {
        SmsServerTest::SetUp();
        storage = makeStorage(std::make_shared<MemoryStore>());
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        connectivity = std::make_unique<core::ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online); }, std::chrono::milliseconds(600000));
        balances = std::make_unique<messages::SmsRepository>(*client, *storage);
        sender = std::make_unique<messages::PartySmsRepository>(*client, *storage, *connectivity);
    }

    // The business's SMS left through an entry's service, as freshly read (after the last known
    // value, when there is one); none when nothing was delivered. A failed read delivers nothing:
    // it waits a moment for a delivery that may not come.
    template <class Service>
    std::optional<int> balanceOf(Service& sms, const QString& business) {
        const size_t expected = balances->lastKnownBalance(business) ? 2 : 1;
        std::vector<int> delivered;
        core::Subscription watch = sms.watchSmsBalance(business, [&](int n) { delivered.push_back(n); });
        waitUntil([&] { return delivered.size() >= expected; }, 3000);
        return delivered.size() >= expected ? std::optional<int>(delivered.back()) : std::nullopt;
    }

    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<messages::SmsRepository> balances;
    std::unique_ptr<messages::PartySmsRepository> sender;
    bool online = true;
};

}  // namespace testing_support
