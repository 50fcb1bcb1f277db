#pragma once
// One product: name and barcode, the Info tab (prices, batch-wise stock, VAT, discount, note,
// "Stock Adjust") and the Activity tab (the vouchers that moved its stock, each opening its page).
#include "core/foundation/page_state.h"
#include "products/state/product_details_cubit.h"

#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace uikit {
struct RowActionItem;
class FlexTable;
class ProgressStatusView;
enum class ConditionTextType;
}  // namespace uikit

namespace products {

// The tone of an expiry date: 7 days or fewer (past ones too) negative, more than 15 positive,
// in between caution; whole days from now, truncated.
uikit::ConditionTextType expiryTone(qint64 expiryMillis, qint64 nowMillis);

class ProductDetailsPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The voucher's details route with its voucher and the user's rights on its menu.
        std::function<void(const QString& route, const std::any& voucher, const core::MenuPermission&)> openVoucher;
        std::function<void(const Product&)> stockAdjust;
        // The vouchers' details routes, their kinds' openers'; null: no voucher opens.
        const core::VoucherOpeners* vouchers = nullptr;
    };
    ProductDetailsPage(std::unique_ptr<ProductDetailsCubit> cubit, Actions actions, QWidget* parent = nullptr);

    ProductDetailsCubit* cubit() const { return cubit_.get(); }
    QTabBar* tabs() const { return tabs_; }
    uikit::FlexTable* productTable() const { return productTable_; }
    uikit::FlexTable* batchTable() const { return batchTable_; }
    uikit::FlexTable* activityTable() const { return activityTable_; }

private:
    void render();
    void renderTexts();
    std::vector<uikit::RowActionItem> activityActions(int row);

    core::PageState<ProductDetailsCubit> cubit_;
    Actions actions_;
    QWidget* body_ = nullptr;
    uikit::ProgressStatusView* progress_ = nullptr;
    QLabel* nameTitle_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* barcodeTitle_ = nullptr;
    QLabel* barcode_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    uikit::FlexTable* productTable_ = nullptr;
    uikit::FlexTable* batchTable_ = nullptr;
    QWidget* noBatches_ = nullptr;
    QLabel* vat_ = nullptr;
    QLabel* minStock_ = nullptr;
    QLabel* discount_ = nullptr;
    QLabel* discountAmount_ = nullptr;
    QLabel* note_ = nullptr;
    uikit::FlexTable* activityTable_ = nullptr;
    bool wasNavigating_ = false;
    QString shownMessage_;
};

}  // namespace products
