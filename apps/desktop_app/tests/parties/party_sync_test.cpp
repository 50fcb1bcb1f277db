// A party's road through the stand-in server: the general parties a new business gets, and a
// customer with an opening due whose balance comes back in the server's summary.
#include "sync_test_support.h"

#include "parties/data/party_repository.h"

#include <gtest/gtest.h>

using namespace sync_test;

namespace {

class PartySync : public StandInFixture {};

TEST_F(PartySync, ANewBusinessGetsItsGeneralCustomerAndAnOpeningDueComesBackAsItsBalance) {
    const Session s = signUpWithBusiness("8801711200001", "Karim Store");
    Client* a = makeClient("a");
    // Everything below reads this client's own database, so the first sync has to be over before
    // the repository is asked.
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    parties::PartyRepository repository(*a->database);

    std::optional<QList<parties::Party>> listed;
    // The watch lives to the end of the test: it fills `listed` for the two general parties and
    // later for the balance the server sends back.
    auto watch = repository.watchPartiesByName(s.businessId, [&](const QList<parties::Party>& p) { listed = p; });
    // By name: the general customer, then the general supplier a purchase starts with.
    ASSERT_TRUE(waitUntil([&] { return listed && listed->size() == 2; }));
    EXPECT_EQ(listed->front().partyName, "General Customer");
    EXPECT_EQ(listed->front().mobileNumber, "N/A");
    EXPECT_EQ(listed->front().partyType, parties::PartyType::customer);
    EXPECT_EQ(listed->back().partyName, "General Supplier");
    EXPECT_EQ(listed->back().mobileNumber, "N/A");
    EXPECT_EQ(listed->back().partyType, parties::PartyType::supplier);

    // The party refers to its type by id, so the id is looked up in the database and not written
    // by hand.
    const auto typeId = repository.getPartyType(parties::PartyType::customer);
    ASSERT_TRUE(typeId.ok());
    const parties::Party customer{.id = "cust-1",
                                  .partyName = "Rahim",
                                  .companyName = "",
                                  .mobileNumber = "01711000111",
                                  .address = "Dhaka",
                                  .openingBalance = 1500,
                                  .partyTypeId = typeId.value(),
                                  .partyType = parties::PartyType::customer,
                                  .businessId = s.businessId,
                                  .stamp = {.createdBy = QString::fromStdString(s.userId), .createdAt = 1000}};
    const auto openingType = repository.openingTransactionType(parties::PartyType::customer);
    ASSERT_TRUE(openingType.ok()) << openingType.failureText().toStdString();
    const auto opening = parties::buildPartyOpeningTransaction(customer, std::nullopt, openingType.value(),
                                                               customer.stamp.createdBy, "open-1");
    // The customer and its opening transaction are handed over in one call.
    ASSERT_TRUE(repository.insertParty(customer, opening.insert).ok());

    // Lists without the customer, or with it before its due is summed up, may arrive first, so
    // each is looked through by id until totalDue is 1500.
    ASSERT_TRUE(waitUntil([&] {
        if (!listed) return false;
        for (const parties::Party& p : *listed)
            if (p.id == "cust-1" && p.totalDue == 1500) return true;
        return false;
    })) << "the server's summary brings the opening due back";
    // With the balance back, no local change may still be waiting to be sent.
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0);
}

}  // namespace
