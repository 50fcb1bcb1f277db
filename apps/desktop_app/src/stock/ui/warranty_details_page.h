#pragma once
// One warranty case: its customer, serial and warranty figures, and the three steps (claimed,
// received, delivered) as cards that open their dialogs while the step is open.
#include "core/foundation/page_state.h"
#include "stock/state/warranty_list_cubit.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QStackedLayout;

namespace uikit {
class StatusBadge;
}

namespace stock {

// A step's title with a read-only tick, and its two label/value pairs once it is done.
class WarrantyStepCard : public QFrame {
    Q_OBJECT
public:
    WarrantyStepCard(const QString& objectName, std::function<void()> onTap, QWidget* parent = nullptr);
    void showStep(const QString& title, bool done, bool tappable, const QString& firstLabel, const QString& firstValue,
              const QString& secondLabel, const QString& secondValue);
    bool isTappable() const { return tappable_; }
    QCheckBox* tick() const { return tick_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool tappable_ = false;
    QLabel* title_;
    QCheckBox* tick_;
    QWidget* dates_;
    QLabel* labels_[2];
    QLabel* values_[2];
};

class WarrantyDetailsPage : public QWidget {
    Q_OBJECT
public:
    WarrantyDetailsPage(std::unique_ptr<WarrantyDetailsCubit> cubit, std::function<void()> onBack,
                        WarrantyClock now = {}, QWidget* parent = nullptr);

    WarrantyDetailsCubit* cubit() const { return cubit_.get(); }
    WarrantyStepCard* claimCard() const { return claim_; }
    WarrantyStepCard* receiveCard() const { return receive_; }
    WarrantyStepCard* deliveryCard() const { return delivery_; }
    void openClaim();
    void openReceive();
    void openDelivery();

private:
    void render();

    core::PageState<WarrantyDetailsCubit> cubit_;
    std::function<void()> onBack_;
    WarrantyClock now_;
    QStackedLayout* stack_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* heads_[7] = {};
    QLabel* values_[6] = {};
    uikit::StatusBadge* badge_ = nullptr;
    WarrantyStepCard* claim_ = nullptr;
    WarrantyStepCard* receive_ = nullptr;
    WarrantyStepCard* delivery_ = nullptr;
    QLabel* missing_ = nullptr;
    std::optional<WarrantyDetailsState> shown_;
};

}  // namespace stock
