#pragma once
// The three invoice texts of the current business: its warranty policy ("note"), the top note
// and the footer note, read from the business row and written back with it.
#include "accounts/data/business_repository.h"
#include "uikit/l10n.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"

#include <QString>

#include <functional>
#include <optional>

namespace settings {

inline constexpr uikit::Tx kInvoiceTemplateUpdated{"Update successfully", "সফলভাবে আপডেট হয়েছে"};

enum class InvoiceTemplateStatus { initial, loading, success, failure };

struct InvoiceTemplateState {
    InvoiceTemplateStatus status = InvoiceTemplateStatus::loading;
    QString message;
    bool isEditing = false;
    accounts::Business business;
    QString warrantyPolicy;
    QString invoiceTopNote;
    QString invoiceFooterNote;
    bool operator==(const InvoiceTemplateState&) const = default;
};

// A copy with the given texts; an absent one keeps the business's value.
accounts::Business businessCopyWith(const accounts::Business& business, std::optional<QString> warrantyPolicy,
                                    std::optional<QString> invoiceTopNote, std::optional<QString> invoiceFooterNote);

class InvoiceTemplateCubit : public core::Cubit<InvoiceTemplateState> {
    Q_OBJECT
public:
    // Follows the business of that id in the store, which outlives the state object.
    InvoiceTemplateCubit(QString businessId, accounts::BusinessProfileStore& businesses, QObject* parent = nullptr);
    ~InvoiceTemplateCubit() override;

    void startInvoiceTemplateEdit();
    void changeInvoiceTemplateText(std::optional<QString> warrantyPolicy, std::optional<QString> invoiceTopNote,
                                   std::optional<QString> invoiceFooterNote);
    void saveInvoiceTemplate();
    void close();

private:
    accounts::BusinessProfileStore& businesses_;
    core::Subscription watch_;
    bool closed_ = false;
};

}  // namespace settings
