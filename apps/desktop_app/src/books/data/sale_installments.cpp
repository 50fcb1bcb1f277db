#include "books/data/sale_installments.h"

#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

namespace books {

// The field table (named apart from the other model files of a unity build).
namespace installment_fields {

using namespace database::fields;

// Every member may be replaced; the list's customer and invoice stay out of the row and the JSON form.
using SaleInstallmentRow = database::SaleInstallmentTableData;
constexpr auto installment = std::tuple{
    MODEL_EDITED(SaleInstallment, id, name, phone, address, saleId, installmentNumber, installmentType, serialNo,
                 dueDate, amount, isCredit, businessId),
    MODEL_STAMP_EDITED(SaleInstallment, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_COPIED(SaleInstallment, customerName, customerPhone, customerAddress, invoiceNo, partyId),
};

}  // namespace installment_fields

SaleInstallment saleInstallmentCopyWith(const SaleInstallment& installment, const SaleInstallmentChanges& changes) {
    return copyWith(installment, changes, installment_fields::installment);
}

nlohmann::ordered_json saleInstallmentToJson(const SaleInstallment& installment) {
    return toJson(installment, installment_fields::installment);
}

SaleInstallment saleInstallmentFromData(const database::SaleInstallmentTableData& row) {
    return fromRow<SaleInstallment>(row, installment_fields::installment);
}

database::SaleInstallmentTableData saleInstallmentToTableData(const SaleInstallment& i, const QString& saleId) {
    database::SaleInstallmentTableData row({
        ROW_STAMP(i),
        ROW_COPIED(i, name, phone, address),
        .saleId = saleId,
        ROW_COPIED(i, installmentNumber, installmentType, serialNo, dueDate, amount, isCredit),
    });
    // The row's text is made only for a refusal.
    const auto rowText = [&row] { return row.toString(); };
    database::requireNonEmptyFields(rowText, {{"id", &i.id}, {"saleId", &saleId}});
    database::requireNonEmptyFields(rowText, {{"businessId", &i.businessId}, {"createdBy", &i.stamp.createdBy}});
    return row;
}

}  // namespace books
