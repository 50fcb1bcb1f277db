#pragma once
// What a return entry hands its save, alike for the kinds: who saves and when, the number, the
// date, the amount paid, the note and the image. A kind's draft adds its party, lines and charges.
// Also the step the kinds' builders take with the draft's party and pay mode.
#include <QString>

#include <optional>

namespace vouchers {

// The entry's values at the moment of a save.
struct ReturnDraftHead {
    QString businessId{};
    QString userId{};
    // Milliseconds; the creation or update time of what this save writes.
    qint64 now = 0;
    QString returnNo{};
    // Milliseconds.
    qint64 returnDate = 0;
    double paidAmount = 0;
    QString note{};
    // The stored image's name; empty without one.
    QString attachmentName{};
};

// The head of a save's draft: who saves and when, the image's name, and the entry state's number,
// date, paid amount and note (EntryState: returnNo, returnDate, paidAmount, note).
template <typename EntryState>
ReturnDraftHead returnDraftHeadOf(const EntryState& s, const QString& businessId, const QString& userId, qint64 now,
                                  const QString& attachmentName) {
    return {businessId, userId, now, s.returnNo, s.returnDate, s.paidAmount, s.note, attachmentName};
}

// The chosen party or pay mode taken into the voucher with its id (idMember, itemMember); none
// chosen leaves both as they are.
template <typename Record, typename IdOwner, typename Id, typename ItemOwner, typename Item>
void takeChosen(Record& record, Id IdOwner::*idMember, std::optional<Item> ItemOwner::*itemMember,
                const std::optional<Item>& chosen) {
    if (!chosen) return;
    record.*idMember = chosen->id;
    record.*itemMember = chosen;
}

// The draft's date, paid amount, image and note taken into the return (Return: returnDate,
// totalPaid, attachment, note).
template <typename Return>
void takeDraftHead(Return& r, const ReturnDraftHead& draft) {
    r.returnDate = draft.returnDate;
    r.totalPaid = draft.paidAmount;
    r.attachment = draft.attachmentName;
    r.note = draft.note;
}

}  // namespace vouchers
