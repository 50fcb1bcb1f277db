#pragma once
// The state object of the party entry screen: a customer or supplier with its opening balance,
// picture and note, saved together with the party's opening-balance money row.
#include "books/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "uikit/file_picking.h"
#include "uikit/status_alert.h"
#include "uikit/validators.h"

#include <QDate>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parties {

enum class PartyEntryStatus { initial, loading, success, failure };

struct PartyEntryState {
    bool submitted = false;
    bool openingBalanceOn = false;
    OpeningBalanceType openingBalanceType = OpeningBalanceType::due;
    PartyEntryStatus status = PartyEntryStatus::initial;
    QString message{};
    uikit::StatusAlert alert{};
    PartyType partyType = PartyType::customer;
    QStringList usedPhones{};
    QString imagePath{};
    QString note{};
    // The alert by what it shows (its callback cannot be compared).
    bool operator==(const PartyEntryState& o) const;

    PartyEntryState loading() const;
    PartyEntryState success(const QString& text) const;
    PartyEntryState failure(const QString& text) const;
};

struct PartyEntryChange {
    std::optional<bool> submitted, openingBalanceOn;
    std::optional<OpeningBalanceType> openingBalanceType;
    std::optional<PartyEntryStatus> status;
    std::optional<QString> message;
    std::optional<uikit::StatusAlert> alert;
    std::optional<PartyType> partyType;
    std::optional<QStringList> usedPhones;
    std::optional<QString> imagePath, note;
};
PartyEntryState partyEntryStateCopyWith(const PartyEntryState& state, const PartyEntryChange& change);

// What the form hands to the save.
struct PartyFormValues {
    QString address;
    QString companyName;
    QString creditLimit;
    QString mobileNumber;
    QString openingBalance;
    QDate openingBalanceDate;
    QString partyName;
    PartyType partyType = PartyType::customer;
};

// The fields' messages in the current language; nothing for an acceptable text.
uikit::ValidationResult partyNameValidator(const QString& text);
uikit::ValidationResult partyMobileValidator(const QString& text, const QStringList& usedPhones);
uikit::ValidationResult creditLimitValidator(const QString& text);
uikit::ValidationResult openingAmountValidator(const QString& text);
// Accepts an ISO date or "dd/MM/yyyy".
uikit::ValidationResult openingDateValidator(const QString& text);
// The date of the field's text ("dd/MM/yyyy" or ISO); none when it is neither.
std::optional<QDate> readOpeningDate(const QString& text);
// The first refused field of the whole form, with the opening fields only while the switch is on.
uikit::ValidationResult firstPartyFormProblem(const PartyFormValues& values, const QString& openingDateText,
                                              const PartyEntryState& state);

// What the entry asks of the file handling.
struct PartyEntryFiles {
    // The picked image's path (empty: nothing picked); throws a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // The attachments folder, where a stored picture's local file lies.
    QString attachmentsDirectory;
};

// Who edits, read from the application state when the screen opens.
struct PartyEntrySession {
    QString businessId;
    QString userId;
    // The role's write right on the "party_list" menu.
    bool canWrite = false;
    // The business setting "opening_balance".
    bool openingBalanceEnabled = false;
};

class PartyEntryCubit : public core::Cubit<PartyEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    PartyEntryCubit(PartyRepository& parties, books::TransactionRepository& transactions, PartyEntryFiles files,
                    PartyEntrySession session, std::optional<Party> party, Clock now = {}, QObject* parent = nullptr);
    ~PartyEntryCubit() override;

    const std::optional<Party>& party() const { return party_; }
    const PartyEntrySession& session() const { return session_; }
    const QString& attachmentName() const { return attachmentName_; }

    void setPartyType(PartyType type);
    // Ignored while the business setting is off: an existing balance stays as it is.
    void setOpeningBalanceOn(bool on);
    void setOpeningBalanceType(OpeningBalanceType type);
    void setNote(const QString& text);
    void pickImage(uikit::PickSource source);
    void clearImage();
    void markSubmitted();
    // Checks the values again (nothing is written for a refused one); ignored while a save runs.
    void savePartyEntry(const PartyFormValues& values, bool isUpdate);

    // The party the values describe (exposed for the form's own checks and tests).
    Party buildPartyFromForm(const PartyFormValues& values, const std::optional<Party>& party) const;

private:
    void writeParty(const PartyFormValues& values, bool isUpdate, bool imageChanged);
    std::optional<QString> createPartyFromForm(const PartyFormValues& values);
    std::optional<QString> updatePartyFromForm(const PartyFormValues& values);
    std::optional<books::TransactionTypeModel> openingTypeFor(PartyType type) const;

    PartyRepository& parties_;
    books::TransactionRepository& transactions_;
    PartyEntryFiles files_;
    PartyEntrySession session_;
    std::optional<Party> party_;
    Clock now_;
    QString attachmentName_;
    // The picture's local file as the screen opened (none: the party had no attachment value).
    std::optional<QString> openedImage_;
    QString partyTypeId_;
    database::engine::WatchSubscription phonesWatch_;
};

}  // namespace parties
