/*
 * Two form widgets that each own their cubit, send edits to it and redraw from its state through a
 * private render(). The caller supplies the close callback, which the page uses after a successful
 * save.
 */
#pragma once
// The fund transfer entry and the owner cash in / out entry.
#include "cash/state/fund_transfer_cubits.h"
#include "cash/state/owner_cash_cubits.h"
#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace uikit {
class AttachmentPreview;
class EntryDateChip;
class LabeledDropdownField;
class LabeledTextField;
class MultilineTextField;
class ProgressStatusView;
}  // namespace uikit

namespace cash {

class FundTransferEntryPage : public QWidget {
    Q_OBJECT
public:
    // The cubit must not be null, since the constructor reads its entry and state at once.
    FundTransferEntryPage(std::unique_ptr<FundTransferEntryCubit> cubit, std::function<void()> close,
                          QWidget* parent = nullptr);
    ~FundTransferEntryPage() override;
    FundTransferEntryCubit& cubit() { return *cubit_; }

private:
    void render();
    void save();
    // Must stay declared before isUpdate_: members are initialised in declaration order, and
    // isUpdate_ is computed from cubit_->entry().
    core::PageState<FundTransferEntryCubit> cubit_;
    std::function<void()> close_;
    bool isUpdate_;
    // The state drawn last; render() compares against it to find what changed.
    FundTransferEntryState shown_;
    uikit::EntryDateChip* date_;
    uikit::LabeledDropdownField* from_;
    uikit::LabeledDropdownField* to_;
    uikit::LabeledTextField* amount_;
    QLabel* balance_;
    uikit::MultilineTextField* note_;
    uikit::AttachmentPreview* attachment_;
    QPushButton* save_;
    uikit::ProgressStatusView* progress_;
    // Row i of a picker stands for element i here, so picker and vector must be refilled together.
    std::vector<settings::PayMode> fromChoices_, toChoices_;
};

class OwnerCashInOutEntryPage : public QWidget {
    Q_OBJECT
public:
    OwnerCashInOutEntryPage(std::unique_ptr<OwnerCashInOutEntryCubit> cubit, std::function<void()> close,
                            QWidget* parent = nullptr);
    ~OwnerCashInOutEntryPage() override;
    OwnerCashInOutEntryCubit& cubit() { return *cubit_; }

private:
    void render();
    void save();
    core::PageState<OwnerCashInOutEntryCubit> cubit_;
    std::function<void()> close_;
    bool isUpdate_;
    OwnerCashInOutEntryState shown_;
    QLabel* cashInHand_;
    uikit::EntryDateChip* date_;
    uikit::LabeledTextField* amount_;
    uikit::LabeledDropdownField* payMode_;
    uikit::MultilineTextField* note_;
    uikit::AttachmentPreview* attachment_;
    QPushButton* save_;
    // Parallel to the rows of payMode_, and replaced only together with them.
    std::vector<settings::PayMode> choices_;
};

}  // namespace cash
