#pragma once
// A new warranty case: the sale found by invoice number or serial, its product and serial, the
// case date, the warranty summary, an instant replacement, and "Save".
#include "core/foundation/page_state.h"
#include "stock/state/warranty_entry_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace uikit {
class LabeledSwitchRow;
class LabeledTextField;
class PrimaryButton;
class SearchableDropdown;
}  // namespace uikit

namespace stock {

// Serial, warranty days, remaining days and "Claim Before" of the chosen line and warranty.
class WarrantySummaryCard : public QWidget {
    Q_OBJECT
public:
    explicit WarrantySummaryCard(QWidget* parent = nullptr);
    void showSummary(const WarrantySaleLine& line, const ProductWarranty& warranty, qint64 nowMs);
    QLabel* value(int index) const { return values_[index]; }

private:
    QLabel* labels_[4];
    QLabel* values_[4];
};

// The "Instant Replacement" switch and, while it is on, the delivered serial's field.
class InstantReplacementSection : public QWidget {
    Q_OBJECT
public:
    InstantReplacementSection(std::function<void(bool)> onSwitch, QWidget* parent = nullptr);
    void setOn(bool on);
    uikit::LabeledSwitchRow* switchRow() const { return switch_; }
    uikit::LabeledTextField* serialField() const { return serial_; }

private:
    uikit::LabeledSwitchRow* switch_;
    uikit::LabeledTextField* serial_;
};

// The fields of the entry and their checks.
class WarrantyEntryForm : public QWidget {
    Q_OBJECT
public:
    WarrantyEntryForm(WarrantyEntryCubit& cubit, std::function<qint64()> now, QWidget* parent = nullptr);

    uikit::SearchableDropdown* saleField() const { return sale_; }
    uikit::SearchableDropdown* productField() const { return product_; }
    uikit::SearchableDropdown* serialField() const { return serial_; }
    WarrantySummaryCard* summary() const { return summary_; }
    InstantReplacementSection* instant() const { return instant_; }
    QPushButton* dateButton() const { return date_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    // Every check shown; true when all pass.
    bool validate();
    void render(const WarrantyEntryState& s, const std::optional<WarrantyEntryState>& before);

private:
    void onSaleTyped(const QString& text);

    WarrantyEntryCubit& cubit_;
    std::function<qint64()> now_;
    QPushButton* date_;
    uikit::SearchableDropdown* sale_;
    uikit::SearchableDropdown* product_;
    uikit::SearchableDropdown* serial_;
    WarrantySummaryCard* summary_;
    InstantReplacementSection* instant_;
    uikit::PrimaryButton* save_;
    // The sales the sale field lists, in its entries' order.
    std::vector<WarrantySale> listed_;
};

class WarrantyEntryPage : public QWidget {
    Q_OBJECT
public:
    // `onSaved` closes the page.
    WarrantyEntryPage(std::unique_ptr<WarrantyEntryCubit> cubit, std::function<void()> onSaved, WarrantyClock now = {},
                      QWidget* parent = nullptr);

    WarrantyEntryCubit* cubit() const { return cubit_.get(); }
    WarrantyEntryForm* form() const { return form_; }
    void save();

private:
    void render();

    core::PageState<WarrantyEntryCubit> cubit_;
    std::function<void()> onSaved_;
    WarrantyEntryForm* form_ = nullptr;
    std::optional<WarrantyEntryState> shown_;
};

}  // namespace stock
