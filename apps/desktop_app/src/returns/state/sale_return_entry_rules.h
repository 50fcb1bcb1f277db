#pragma once
// The rules of the sale return entry as pure functions: which pay mode a delivery of the pay-mode
// list leaves selected, the quantity a sold line still allows, the save checks in their order.
#include "returns/data/sale_return_models.h"
#include "vouchers/state/voucher_party_rules.h"

#include <QString>

#include <optional>
#include <vector>

namespace returns {

inline const QString kGeneralCustomerMobile = vouchers::kGeneralPartyMobile;

// After a delivery: the chosen pay mode (its new row, with the new balance) while the user has
// chosen one and it is still listed; otherwise the stored pay mode of an edited return, else
// "due", else the first; none for an empty list.
std::optional<settings::PayMode> payModeAfterDelivery(const std::vector<settings::PayMode>& list,
                                                      const std::optional<settings::PayMode>& selected, bool chosen,
                                                      const std::optional<QString>& storedPayModeId);

// The quantity, in the product's own unit, a line of the sold line may take: what the database
// still allows (every stored return subtracted), plus what the edited return stored for it, less
// the entry's other current lines of it (the line being edited left out).
double returnLimitInOwnUnits(const sales::SaleLine& returnableSoldLine, const std::vector<ReturnLine>& currentLines,
                             const std::vector<ReturnLine>& storedLines, const std::optional<QString>& editedLineId);

// True when another current line (not the edited one) returns the same sold line.
bool soldLineAlreadyAdded(const std::vector<ReturnLine>& currentLines, const QString& saleDetailsId,
                          const std::optional<QString>& editedLineId);

bool isGeneralCustomer(const parties::Party& party);

// What the panel's Save press ends with, in the order the checks run.
enum class SaveCheck {
    generalCustomerDue,
    generalCustomerAdvance,
    selectParty,
    insufficientFunds,
    crossCreditLimit,
    passed,
};

struct SaveCheckInput {
    std::optional<parties::Party> customer{};
    double invoiceAmount = 0;
    double paidAmount = 0;
    std::optional<settings::PayMode> payMode{};
    bool isEditing = false;
    double savedPaidAmount = 0;
    std::optional<QString> savedPayModeId{};
    bool creditLimitSetting = false;
};

// The invoice amount less the paid amount, rounded to two decimals.
double returnPaymentRemainder(double invoiceAmount, double paidAmount);
bool payModeBalanceInsufficient(const SaveCheckInput& input);
bool saleReturnExceedsCreditLimit(const SaveCheckInput& input);
SaveCheck runSaveChecks(const SaveCheckInput& input);

}  // namespace returns
