#pragma once
// The sale database and the stores a sale tab reads and writes over it, as every sale entry
// fixture gives them to the tab.
#include "sale_repository_fixture.h"

#include "books/data/transaction_repository.h"
#include "catalogue/data/service_repository.h"
#include "core/attachments/file_repository.h"
#include "sales/state/sale_entry_cubit.h"
#include "stock/data/reuse_product_record.h"
#include "uikit/file_picking.h"

#include <memory>

namespace sales_test {

class SaleEntryStores {
public:
    // A tab's services over the stores, none of its hooks, line source or party reads given.
    sales::SaleEntryServices storeServices() {
        return sales::SaleEntryServices{.sales = data.repository,
                                        .transactions = transactions,
                                        .reuseRecords = reuse,
                                        .reads = reads,
                                        .serviceItems = serviceItems,
                                        .attachments = files,
                                        .picker = picker};
    }

    SaleDatabase data;
    books::TransactionRepository transactions{*data.database.client};
    stock::ReuseProductRecordRepository reuse{*data.database.client};
    sales::SaleEntryReads reads{*data.database.client};
    catalogue::ServiceRepository serviceItems{*data.database.client};
    core::FileRepository files{data.database.db, data.database.filePath("attachments"), "attachments"};
    // What the file picker answers.
    uikit::FakeFilePicker* fakePicker = new uikit::FakeFilePicker;
    uikit::FileRepository picker{std::unique_ptr<uikit::FilePickerBackend>(fakePicker)};
};

}  // namespace sales_test
