#pragma once
// The sale return entry over the return database, for the tests of the entry's widgets (the lines
// table, the serial sheet, the charges dialog), and the window they show in.
#include "returns_fixture.h"

#include "returns/state/sale_return_entry_cubit.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/l10n.h"

#include <QWidget>

#include <memory>

namespace returns_test {

class ReturnEntryWidgetTest : public ::testing::Test {
protected:
    void TearDown() override { uikit::LanguageController::instance().setLanguage(uikit::Language::english); }

    // The entry's state object over the database, by a user who may write.
    void makeEntry() {
        cubit = std::make_unique<returns::SaleReturnEntryCubit>(
            returns::SaleReturnEntryServices{.returns = db.repository,
                                             .payModes = payModes,
                                             .charges = charges,
                                             .parties = partyRepository},
            returns::SaleReturnEntrySetup{.businessId = kBusiness, .userId = kUser, .canWrite = true});
    }
    // The stored sale chosen once it is offered, and its three sold lines read.
    void chooseTheSale() {
        ASSERT_TRUE(testing_support::waitUntil([&] { return !cubit->state().sales.empty(); }));
        cubit->chooseSaleInvoice(cubit->state().sales.front());
        ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().saleLines.size() == 3; }));
    }

    ReturnDatabase db;
    settings::PayModeRepository payModes{*db.database.client};
    settings::AdditionalChargeRepository charges{*db.database.client};
    parties::PartyRepository partyRepository{*db.database.client};
    std::unique_ptr<returns::SaleReturnEntryCubit> cubit;
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("returns")};
};

}  // namespace returns_test
