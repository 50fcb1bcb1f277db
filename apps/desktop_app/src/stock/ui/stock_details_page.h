#pragma once
// The stock details page ("stock_details"): its body, the batch-wise stock panel, draws one product
// with its prices and stock and its stock split by batch, all from the page's StockDetailsCubit.
#include "core/foundation/page_state.h"
#include "stock/state/stock_details_cubit.h"
#include "uikit/cards.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace uikit {
class FlexTable;
class ModalOverlay;
}  // namespace uikit

namespace stock {

// Expired: negative; else expiring within 30 days: caution; else positive.
uikit::ConditionTextType batchExpiryTone(const products::BatchStock& batch);

class BatchWiseStockPanel : public QWidget {
    Q_OBJECT
public:
    // The local file of a product picture by its image name; empty when there is none.
    using PicturePath = std::function<QString(const QString& imageName)>;
    BatchWiseStockPanel(StockDetailsCubit& cubit, PicturePath picturePath, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* barcodeLabel() const { return barcode_; }
    QLabel* pictureLabel() const { return picture_; }
    uikit::FlexTable* productTable() const { return productTable_; }
    uikit::FlexTable* batchTable() const { return batchTable_; }
    QWidget* noBatchView() const { return noBatch_; }
    // What a tap on a batch's remaining stock does: the batch's serials in a sheet, when it has any.
    uikit::ModalOverlay* openBatchSerials(int row);

    static constexpr int kRemainingStockColumn = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderTexts();

    StockDetailsCubit& cubit_;
    PicturePath picturePath_;
    core::Subscription stateWatch_;
    std::optional<StockDetailsState> shown_;
    QStackedLayout* stack_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* barcode_ = nullptr;
    QLabel* nameTitle_ = nullptr;
    QLabel* barcodeTitle_ = nullptr;
    QLabel* picture_ = nullptr;
    uikit::FlexTable* productTable_ = nullptr;
    uikit::FlexTable* batchTable_ = nullptr;
    QWidget* noBatch_ = nullptr;
};

class StockDetailsPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the state object.
    StockDetailsPage(std::unique_ptr<StockDetailsCubit> cubit, BatchWiseStockPanel::PicturePath picturePath,
                     QWidget* parent = nullptr);
    StockDetailsCubit* cubit() const { return cubit_.get(); }
    BatchWiseStockPanel* panel() const { return panel_; }

private:
    core::PageState<StockDetailsCubit> cubit_;
    BatchWiseStockPanel* panel_ = nullptr;
};

}  // namespace stock
