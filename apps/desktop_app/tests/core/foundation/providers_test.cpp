/*
 * Checks that a provider builds an object on the first request, keeps that one instance and
 * disposes of what it built in reverse order. Factories and dispose callbacks write to one event
 * list, which shows the order of both.
 */
#include "core/foundation/providers.h"

#include <gtest/gtest.h>

using namespace core;

namespace {
struct SaleRepository {
    int id;
};
// Holds a reference to the other repository, so it must be disposed of first.
struct StockRepository {
    SaleRepository& sales;
};
struct NeverAsked {};
}  // namespace

TEST(Providers, CreateOnFirstAskKeepOneAndDisposeInReverse) {
    // Lives outside the block below because the dispose callbacks write to it while providers is
    // being destroyed.
    std::vector<std::string> events;
    {
        Providers providers;
        // Counts factory runs; an id of 1 after several requests shows that the factory ran once.
        int made = 0;
        providers.provide<SaleRepository>(
            [&](Providers&) {
                events.push_back("make sales");
                return std::make_unique<SaleRepository>(SaleRepository{++made});
            },
            [&](SaleRepository&) { events.push_back("dispose sales"); });
        providers.provide<StockRepository>(
            [&](Providers& p) {
                events.push_back("make stock");
                return std::make_unique<StockRepository>(StockRepository{p.get<SaleRepository>()});
            },
            [&](StockRepository&) { events.push_back("dispose stock"); });
        providers.provide<NeverAsked>([&](Providers&) {
            events.push_back("make never");
            return std::make_unique<NeverAsked>();
        });

        EXPECT_FALSE(providers.isCreated<SaleRepository>());
        StockRepository& stock = providers.get<StockRepository>();
        EXPECT_EQ(&stock.sales, &providers.get<SaleRepository>()) << "asked twice: the same instance";
        EXPECT_EQ(providers.get<SaleRepository>().id, 1);
        EXPECT_FALSE(providers.isCreated<NeverAsked>());
        EXPECT_THROW(providers.get<int>(), StateError);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"make stock", "make sales", "dispose stock", "dispose sales"}));
}
