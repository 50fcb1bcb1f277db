/*
 * Holds the choices for a new warranty case and writes the case at the end. The constructor starts
 * a watch that refreshes the list of sales; the selectors then narrow from sale to line to
 * warranty, and a new pick at one level resets or refills the levels below it. Changes are made on
 * a copy of the state, which is emitted whole. Saving first puts the delivered serial in
 * deliveredSerial_, which is not part of the state, and then builds the record from both, so that
 * order matters.
 */
#include "stock/state/warranty_entry_cubit.h"

#include "catalogue/data/record_stamps.h"
#include "stock/data/warranty_texts.h"
#include "uikit/dates.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace stock {

WarrantyEntryCubit::WarrantyEntryCubit(const WarrantySaleSource& sales, WarrantyRepository& repository, QString userId,
                                       QString businessId, bool canWrite, Clock now, QObject* parent)
    : core::Cubit<WarrantyEntryState>(WarrantyEntryState{}, parent),
      sales_(sales),
      repository_(repository),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      canWrite_(canWrite),
      now_(clockOrSystem(std::move(now))) {
    WarrantyEntryState s = state();
    s.warrantyDate = QDateTime::fromMSecsSinceEpoch(now_());
    emitState(s);
    // A new list replaces only `sales`. The selected sale and its lines are copies and stay as
    // they were picked.
    watch_ = sales_.watchSalesForWarranty(
        businessId_,
        [this](const std::vector<WarrantySale>& list) {
            WarrantyEntryState next = state();
            next.sales = list;
            emitState(next);
        },
        [this](const QString& error) { emitState(uikit::withStatus(state(), WarrantyEntryStatus::failure, error)); });
}

// The callbacks capture `this`, so the watch has to end before the object does.
WarrantyEntryCubit::~WarrantyEntryCubit() { watch_.cancel(); }

void WarrantyEntryCubit::selectSale(const WarrantySale& sale) {
    WarrantyEntryState s = state();
    s.selectedSale = sale;
    s.lines = sale.lines.value_or(std::vector<WarrantySaleLine>{});
    s.selectedLine = kEmptySaleLine;
    s.selectedWarranty = kEmptyProductWarranty;
    emitState(s);
}

// Letter case is ignored and a part of the serial is enough: "b12" finds "AB123". The first line
// with a hit wins, then the first of its warranties containing the same text. An empty text is
// contained in any serial, so it picks the first line that has one.
void WarrantyEntryCubit::selectSaleBySerial(const WarrantySale& sale, const QString& text) {
    const QString needle = text.toLower();
    std::optional<WarrantySaleLine> found;
    if (sale.lines)
        for (const WarrantySaleLine& line : *sale.lines) {
            if (!line.productSerials) continue;
            for (const books::SaleProductSerial& serial : *line.productSerials)
                if (serial.serialNo.toLower().contains(needle)) {
                    found = line;
                    break;
                }
            if (found) break;
        }
    std::optional<ProductWarranty> warranty;
    if (found && found->warranties)
        for (const ProductWarranty& w : *found->warranties)
            if (w.productSerialNo.toLower().contains(needle)) {
                warranty = w;
                break;
            }
    WarrantyEntryState s = state();
    s.selectedSale = sale;
    s.lines = sale.lines.value_or(std::vector<WarrantySaleLine>{});
    // Without a hit the sale is still chosen, and the line and warranty fall back to the
    // placeholders.
    s.selectedLine = found.value_or(kEmptySaleLine);
    s.selectedWarranty = warranty.value_or(kEmptyProductWarranty);
    emitState(s);
}

void WarrantyEntryCubit::selectSaleLine(const WarrantySaleLine& line) {
    WarrantyEntryState s = state();
    s.selectedLine = line;
    s.selectedWarranty = kEmptyProductWarranty;
    emitState(s);
}

void WarrantyEntryCubit::selectWarranty(const ProductWarranty& warranty) {
    emitState(uikit::withMember(state(), &WarrantyEntryState::selectedWarranty, warranty));
}

void WarrantyEntryCubit::setWarrantyDate(const QDateTime& date) {
    emitState(uikit::withMember(state(), &WarrantyEntryState::warrantyDate, date));
}

void WarrantyEntryCubit::setInstantReplacement(bool on) {
    emitState(uikit::withMember(state(), &WarrantyEntryState::instantReplacement, on));
}

// With the instant replacement on, a case dated 1000 also gets deliveryDate 1000 and isDelivery
// true; with it off these are 0 and false. Each call draws a new id, so two calls describe two
// cases.
WarrantyDetail WarrantyEntryCubit::buildWarrantyRequest() const {
    const WarrantyEntryState& s = state();
    const qint64 date = s.warrantyDate.toMSecsSinceEpoch();
    const qint64 now = now_();
    return catalogue::withNewStamps(
        WarrantyDetail{
            .id = uikit::generateUuid(),
            .warrantyVoucherNo = s.selectedWarranty.id,
            .warrantyDate = date,
            .claimDate = 0,
            .receiveDate = 0,
            .deliveryDate = s.instantReplacement ? date : 0,
            .saleVoucherNo = s.selectedSale ? std::optional<QString>(s.selectedSale->invoiceNo) : std::nullopt,
            .productId = s.selectedLine.productId.value_or(QString()),
            .productSerialNo = s.selectedWarranty.productSerialNo,
            .replaceProductSerialNo = std::nullopt,
            .deliveryProductSerialNo = s.instantReplacement ? deliveredSerial_ : std::nullopt,
            .isClaim = false,
            .isReceive = false,
            .isDelivery = s.instantReplacement,
        },
        businessId_, userId_, now);
}

void WarrantyEntryCubit::saveWarrantyEntry(const QString& deliveredSerialText) {
    if (state().status == WarrantyEntryStatus::loading) return;
    WarrantyEntryState s = state();
    if (!canWrite_) {
        emitState(uikit::withStatus(s, WarrantyEntryStatus::failure, uikit::tr2(warranty_texts::noWriteAccess)));
        return;
    }
    // Emitted before the write, so a second save asked for by a listener meanwhile is turned away
    // by the check at the top.
    emitState(uikit::withStatus(s, WarrantyEntryStatus::loading));
    // Trimming only decides whether the text is blank: "  " becomes none, while " A1 " is kept
    // with its blanks.
    deliveredSerial_ = deliveredSerialText.trimmed().isEmpty() ? std::nullopt
                                                               : std::optional<QString>(deliveredSerialText);
    const auto result = repository_.insertWarrantyDetails(buildWarrantyRequest());
    // Reads state() again instead of `s`, which would undo whatever was emitted during the write.
    emitState(uikit::resultState(state(), result, WarrantyEntryStatus::success, WarrantyEntryStatus::failure,
                                 uikit::tr2(warranty_texts::added)));
}

}  // namespace stock
