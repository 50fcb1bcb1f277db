#pragma once
// The state object of the quick party entry dialog: a name, a mobile number and, for a supplier,
// a company name, saved as a party without opening balance, address or credit limit.
#include "core/foundation/cubit.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "uikit/validators.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parties {

enum class QuickPartyEntryStatus { initial, loading, success, failure };
enum class QuickPartyValidationMode { disabled, always };

struct QuickPartyEntryState {
    QuickPartyEntryStatus status = QuickPartyEntryStatus::initial;
    QString message{};
    QuickPartyValidationMode validationMode = QuickPartyValidationMode::disabled;
    QString name{};
    QString mobileNumber{};
    QString companyName{};
    QStringList usedPhones{};
    bool operator==(const QuickPartyEntryState&) const = default;

    QuickPartyEntryState loading() const;
    QuickPartyEntryState success(const QString& text) const;
    QuickPartyEntryState failure(const QString& text) const;
};

struct QuickPartyEntryChange {
    std::optional<QuickPartyEntryStatus> status;
    std::optional<QString> message;
    std::optional<QuickPartyValidationMode> validationMode;
    std::optional<QString> name, mobileNumber, companyName;
    std::optional<QStringList> usedPhones;
};
QuickPartyEntryState quickPartyEntryStateCopyWith(const QuickPartyEntryState& state,
                                                  const QuickPartyEntryChange& change);

// The fields' messages in the current language; nothing for an acceptable text.
uikit::ValidationResult quickPartyNameValidator(const QString& text);
// A number in `usedPhones` is refused however it is written ("+880…" or "0…").
uikit::ValidationResult quickPartyMobileValidator(const QString& text, const QStringList& usedPhones);

class QuickPartyEntryCubit : public core::Cubit<QuickPartyEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch
    using OnSaved = std::function<void(const Party&)>;

    QuickPartyEntryCubit(PartyRepository& repository, QString businessId, QString userId, PartyType partyType,
                         Clock now = {}, QObject* parent = nullptr);
    ~QuickPartyEntryCubit() override;

    PartyType partyType() const { return partyType_; }
    void updateQuickPartyFields(const std::optional<QString>& name, const std::optional<QString>& mobileNumber = {},
                                const std::optional<QString>& companyName = {});
    void markSubmitted();
    // Checks the fields again (nothing is written for a refused one), then inserts the party; the
    // used phones are read first when their list has not arrived yet. Ignored while a save runs.
    void saveQuickParty(const OnSaved& onSaved);

private:
    PartyRepository& repository_;
    QString businessId_;
    QString userId_;
    PartyType partyType_;
    Clock now_;
    bool phonesRead_ = false;
    database::engine::WatchSubscription phonesWatch_;
};

}  // namespace parties
