/*
 * Declares the two cash entry forms, each pairing AttachedEntryPage with its own cubit and state
 * type. The caller hands over the cubit by unique_ptr and so gives up ownership of it. The close
 * callback is how a page is given a way to leave.
 */
#pragma once
// The fund transfer entry and the owner cash in / out entry.
#include "cash/state/fund_transfer_cubits.h"
#include "cash/state/owner_cash_cubits.h"
#include "core/attachments/ui/attached_entry_page.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
namespace uikit {
class LabeledDropdownField;
class ProgressStatusView;
}  // namespace uikit

namespace cash {

class FundTransferEntryPage : public core::AttachedEntryPage<FundTransferEntryCubit, FundTransferEntryState> {
    Q_OBJECT
public:
    FundTransferEntryPage(std::unique_ptr<FundTransferEntryCubit> cubit, std::function<void()> close,
                          QWidget* parent = nullptr);

private:
    void render();
    void save();
    uikit::LabeledDropdownField* from_;
    uikit::LabeledDropdownField* to_;
    QLabel* balance_;
    uikit::ProgressStatusView* progress_;
    // Two separate lists of pay modes held by value, so the from and to fields can offer different
    // choices.
    std::vector<settings::PayMode> fromChoices_, toChoices_;
};

class OwnerCashInOutEntryPage : public core::AttachedEntryPage<OwnerCashInOutEntryCubit, OwnerCashInOutEntryState> {
    Q_OBJECT
public:
    OwnerCashInOutEntryPage(std::unique_ptr<OwnerCashInOutEntryCubit> cubit, std::function<void()> close,
                            QWidget* parent = nullptr);

private:
    void render();
    void save();
    QLabel* cashInHand_;
    uikit::LabeledDropdownField* payMode_;
    std::vector<settings::PayMode> choices_;
};

}  // namespace cash
