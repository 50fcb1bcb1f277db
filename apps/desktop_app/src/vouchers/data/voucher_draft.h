#pragma once
// What a return entry hands its save, alike for the kinds: who saves and when, the number, the
// date, the amount paid, the note and the image. A kind's draft adds its party, lines and charges.
#include <QString>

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

}  // namespace vouchers
