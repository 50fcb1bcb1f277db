/*
 * Lets the three invoice texts of a business be edited as a draft that sits beside the stored row
 * in the state. The store's watch keeps the row current, starting an edit copies its texts into
 * the draft, and saving compares the two and writes the row back only if they differ. The status
 * then reports success or failure to the screen.
 */
#include "settings/state/invoice_template_cubit.h"

namespace settings {

accounts::Business businessCopyWith(const accounts::Business& business, std::optional<QString> warrantyPolicy,
                                    std::optional<QString> invoiceTopNote, std::optional<QString> invoiceFooterNote) {
    accounts::Business copy = business;
    // The warranty policy lives in the business's note field. An empty text is still a present
    // value and replaces the old one; only an absent argument keeps it.
    if (warrantyPolicy) copy.note = warrantyPolicy;
    if (invoiceTopNote) copy.invoiceTopNote = invoiceTopNote;
    if (invoiceFooterNote) copy.invoiceFooterNote = invoiceFooterNote;
    return copy;
}

InvoiceTemplateCubit::InvoiceTemplateCubit(QString businessId, accounts::BusinessProfileStore& businesses,
                                           QObject* parent)
    : core::Cubit<InvoiceTemplateState>(InvoiceTemplateState{}, parent),
      businesses_(businesses) {
    watch_ = businesses_.watchBusinessProfile(businessId, [this](const accounts::Business& business) {
        if (closed_) return;
        // Only the row and the status are replaced. The draft texts and isEditing stay, so a
        // delivery in the middle of an edit does not wipe what was typed.
        InvoiceTemplateState s = state();
        s.business = business;
        s.status = InvoiceTemplateStatus::initial;
        emitState(s);
    });
}

InvoiceTemplateCubit::~InvoiceTemplateCubit() { close(); }

void InvoiceTemplateCubit::startInvoiceTemplateEdit() {
    InvoiceTemplateState s = state();
    // The draft is filled only on entering edit mode; a second call while editing would otherwise
    // overwrite typed text with the stored one.
    if (!s.isEditing) {
        if (s.business.note) s.warrantyPolicy = *s.business.note;
        if (s.business.invoiceTopNote) s.invoiceTopNote = *s.business.invoiceTopNote;
        if (s.business.invoiceFooterNote) s.invoiceFooterNote = *s.business.invoiceFooterNote;
    }
    s.isEditing = true;
    emitState(s);
}

void InvoiceTemplateCubit::changeInvoiceTemplateText(std::optional<QString> warrantyPolicy,
                                                     std::optional<QString> invoiceTopNote,
                                                     std::optional<QString> invoiceFooterNote) {
    InvoiceTemplateState s = state();
    if (warrantyPolicy) s.warrantyPolicy = *warrantyPolicy;
    if (invoiceTopNote) s.invoiceTopNote = *invoiceTopNote;
    if (invoiceFooterNote) s.invoiceFooterNote = *invoiceFooterNote;
    emitState(s);
}

void InvoiceTemplateCubit::saveInvoiceTemplate() {
    if (closed_) return;
    InvoiceTemplateState s = state();
    const accounts::Business& b = s.business;
    // A null field never equals a text, so an absent note is written as "" on save.
    const bool unchanged = b.note == s.warrantyPolicy && b.invoiceTopNote == s.invoiceTopNote &&
                           b.invoiceFooterNote == s.invoiceFooterNote;
    // With nothing to write, edit mode simply ends, with no loading state and no success message.
    if (unchanged) {
        s.isEditing = false;
        emitState(s);
        return;
    }
    s.status = InvoiceTemplateStatus::loading;
    emitState(s);
    const accounts::Business updated = businessCopyWith(b, s.warrantyPolicy, s.invoiceTopNote, s.invoiceFooterNote);
    const std::optional<QString> failure = businesses_.updateBusinessProfile(updated).failureOrNone();
    if (closed_) return;
    // The state is read again because the watch may have delivered a newer row during the update;
    // emitting the earlier copy would put the old row back.
    InvoiceTemplateState next = state();
    // A failure leaves isEditing on, so the draft stays open for another attempt.
    if (failure) {
        next.status = InvoiceTemplateStatus::failure;
        next.message = *failure;
    } else {
        next.isEditing = false;
        next.message = uikit::tr2(kInvoiceTemplateUpdated);
        next.status = InvoiceTemplateStatus::success;
    }
    emitState(next);
}

void InvoiceTemplateCubit::close() {
    closed_ = true;
    watch_.cancel();
}

}  // namespace settings
