#pragma once
// The three invoice texts of the current business: its warranty policy ("note"), the top note
// and the footer note, read from the business row and written back with it.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"

#include <QString>

#include <functional>
#include <optional>

namespace settings {

inline const QString kInvoiceTemplateUpdated = QStringLiteral("Update successfully");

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
    struct Sources {
        // The business of the given id, now and after every change of its row.
        std::function<core::Subscription(const QString& businessId, std::function<void(const accounts::Business&)>)>
            watchCurrentBusiness;
        // Writes the business profile; answers nothing on success or the failure text.
        std::function<void(const accounts::Business&, std::function<void(std::optional<QString>)> done)>
            updateBusinessProfile;
    };

    InvoiceTemplateCubit(QString businessId, Sources sources, QObject* parent = nullptr);
    ~InvoiceTemplateCubit() override;

    void startInvoiceTemplateEdit();
    void changeInvoiceTemplateText(std::optional<QString> warrantyPolicy, std::optional<QString> invoiceTopNote,
                                   std::optional<QString> invoiceFooterNote);
    void saveInvoiceTemplate();
    void close();

private:
    Sources sources_;
    core::Subscription watch_;
    bool closed_ = false;
};

}  // namespace settings
