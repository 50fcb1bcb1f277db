#include "parties/ui/party_list_page.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace parties {
namespace {

using uikit::TableCell;
using uikit::Tx;

constexpr Tx kListTitle{"Total Party", "মোট পার্টি"};
constexpr Tx kSearchParties{"Search Parties", "সার্চ পার্টি"};
constexpr Tx kSendDueSms{"Send Due SMS", "ডিউ এসএমএস পাঠান"};
constexpr Tx kListSn{"SN", "SN"};
constexpr Tx kCustomerName{"Customer Name", "গ্রাহকের নাম"};
constexpr Tx kListType{"Type", "টাইপ"};
constexpr Tx kListAddress{"Address", "ঠিকানা"};
constexpr Tx kMobileNo{"Mobile No", "মোবাইল নম্বর"};
constexpr Tx kBalanceStatus{"Balance Status", "ব্যালেন্স স্ট্যাটাস"};
constexpr Tx kListAction{"Action", "অ্যাকশন"};
constexpr Tx kListReceivable{"Receivable", "প্রাপ্য"};
constexpr Tx kListPayable{"Payable", "পেমেন্ট"};
constexpr Tx kListNa{"N/A", "N/A"};
constexpr Tx kOpeningNoDelete{"Couldn't delete party with opening balance!",
                              "শুরুর ব্যালেন্স থাকা পার্টি মুছে ফেলা যাবে না!"};
constexpr Tx kNoDueTitle{"The party has no due", "পার্টির কোনো বাকি নেই"};
constexpr Tx kNoDueText{"Send message is available for party with due only",
                        "শুধু বাকি থাকা পার্টিকে মেসেজ পাঠানো যায়"};
constexpr int kActionColumn = 6;

QString listOrNa(const QString& text) { return text.isEmpty() ? uikit::tr2(kListNa) : text; }

}  // namespace

bool swallowRepeatedArrow(QKeyEvent* key) {
    return key->isAutoRepeat() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
}

PartyListPage::PartyListPage(std::unique_ptr<PartyListCubit> cubit, core::MenuPermission permission, Actions actions,
                             QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)),
      rows_(std::make_shared<const std::vector<Party>>()) {
    setObjectName(QStringLiteral("partyListPage"));
    stack_ = new QStackedLayout(this);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);

    auto* top = new QHBoxLayout;
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kListTitle);
    options.searchHint = kSearchParties;
    options.onSearchChanged = [this](const QString& text) { cubit_->applyPartyFilter(cubit_->state().filter, text); };
    options.onAdd = [this] {
        if (permission_.isWrite && actions_.openEntry) actions_.openEntry(std::nullopt);
    };
    options.choiceFilter = std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::due,
                                                         uikit::OptionKey::advance};
    options.choiceCurrent = uikit::OptionKey::all;
    options.onChoice = [this](uikit::OptionKey key) { cubit_->applyPartyFilter(key, cubit_->state().searchText); };
    header_ = new uikit::PageHeaderBar(options, body);
    top->addWidget(header_, 1);
    sendDueSms_ = new uikit::PrimaryButton(
        kSendDueSms,
        [this] {
            if (permission_.isWrite && actions_.sendDueSms) actions_.sendDueSms(duePartiesOf(cubit_->state().parties));
        },
        body);
    sendDueSms_->setObjectName(QStringLiteral("partySendDueSms"));
    top->addWidget(sendDueSms_);
    top->addSpacing(8);
    column->addLayout(top);

    QStringList titles;
    for (const Tx& t : {kListSn, kCustomerName, kListType, kListAddress, kMobileNo, kBalanceStatus, kListAction})
        titles << uikit::tr2(t);
    table_ = new uikit::FlexTable(titles, body);
    table_->setObjectName(QStringLiteral("partyListTable"));
    table_->setFlexes({1, 5, 2, 4, 3, 4, 4});
    table_->enableKeyboardNavigation();
    table_->setKeyHandler(swallowRepeatedArrow);
    table_->setRowActions(kActionColumn, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, body);
    column->addWidget(empty_, 1);
    emptySearching_ = new uikit::EmptyRecordsView(true, std::nullopt, body);
    column->addWidget(emptySearching_, 1);
    footerHost_ = new QVBoxLayout;
    column->addLayout(footerHost_);
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        header_->titleLabel()->setText(uikit::tr2(kListTitle));
        QStringList columnTitles;
        for (const Tx& t : {kListSn, kCustomerName, kListType, kListAddress, kMobileNo, kBalanceStatus, kListAction})
            columnTitles << uikit::tr2(t);
        table_->sourceModel()->setColumnTitles(columnTitles);
        // The same parties read anew: their cells hold texts of the language.
        table_->setSource(uikit::TableRowSource{});
        firstRender_ = true;
        render();
    });
    render();
}

std::optional<Party> PartyListPage::shownParty(int row) const {
    if (row < 0 || row >= int(rows_->size())) return std::nullopt;
    return (*rows_)[size_t(row)];
}

std::vector<uikit::RowActionItem> PartyListPage::rowActions(int row) {
    const auto party = shownParty(row);
    if (!party || isGeneralParty(*party)) return {};
    const Party p = *party;
    const bool hasDue = p.balance() > 0;
    uikit::RowActions a;
    a.onSendDueMessage = [this, p, hasDue] {
        if (!hasDue) {
            uikit::StatusAlert alert = uikit::StatusAlert::warning(uikit::tr2(kNoDueText), uikit::tr2(kNoDueTitle));
            uikit::showStatusAlertDialog(alert, this);
            return;
        }
        if (actions_.sendDueSms) actions_.sendDueSms({p});
    };
    a.onView = [this, p] {
        if (actions_.openDetails) actions_.openDetails(p);
    };
    a.onEdit = [this, p] {
        if (!permission_.isWrite) {
            uikit::AppBanners::of(this).showNoEditAccess();
            return;
        }
        if (actions_.openEntry) actions_.openEntry(p);
    };
    a.onDelete = [this, p] { deleteParty(p); };
    if (hasDue && actions_.reminderEntry) a.onReminderEntry = [this, p] { actions_.reminderEntry(p, this); };
    // Every right on: the screen checks the real permission itself.
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

void PartyListPage::deleteParty(const Party& party) {
    if (!permission_.isDelete) {
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return;
    }
    if (party.openingBalance > 0) {
        uikit::showWarningToast(window(), uikit::tr2(kOpeningNoDelete));
        return;
    }
    QPointer<PartyListPage> page(this);
    uikit::showDeleteDialogFor(
        party.partyName, std::nullopt,
        [page, party] {
            if (page) page->cubit_->deletePartyFromList(party);
        },
        this);
}

void PartyListPage::renderTotals() {
    const PartyListTotals totals = partyListTotals(cubit_->state().parties);
    if (footer_) {
        footer_->hide();
        footer_->deleteLater();
    }
    footer_ = uikit::amountSummaryStrip({{true, uikit::tr2(kListReceivable), totals.receivable},
                                         {false, uikit::tr2(kListPayable), totals.payable}},
                                        this);
    footer_->setObjectName(QStringLiteral("partyListTotals"));
    footerHost_->addWidget(footer_);
}

void PartyListPage::render() {
    const PartyListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == PartyListStatus::loading ? 1 : 0);
    if (shown_.message.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(window(), s.message, std::nullopt,
                               s.status == PartyListStatus::success ? uikit::ScaffoldStatus::success
                                                                    : uikit::ScaffoldStatus::error);
    const bool rowsChanged = firstRender_ || s.visibleParties() != shown_.visibleParties();
    const bool totalsChanged = firstRender_ || s.parties != shown_.parties;
    firstRender_ = false;
    shown_ = s;
    header_->setBadgeValue(double(s.visibleParties().size()));
    if (header_->choiceFilter()) header_->choiceFilter()->setCurrent(s.filter);
    const bool none = s.visibleParties().isEmpty();
    table_->setVisible(!none);
    empty_->setVisible(none && !s.isSearching);
    emptySearching_->setVisible(none && s.isSearching);
    if (totalsChanged) renderTotals();
    if (!rowsChanged) return;
    rows_ = std::make_shared<const std::vector<Party>>(s.visibleParties().begin(), s.visibleParties().end());
    table_->setSource(uikit::tableRowSource(
        rows_,
        [](const Party& party, int row, int column) {
            switch (column) {
                case 0:
                    return TableCell{QString::number(row + 1)};
                case 1:
                    return TableCell{listOrNa(party.partyName)};
                case 2:
                    return TableCell{party.partyType ? uikit::tr2(partyTypeLabel(*party.partyType)) : QString()};
                case 3:
                    return TableCell{listOrNa(party.address)};
                case 4:
                    return TableCell{listOrNa(party.mobileNumber)};
                case 5: {
                    const double balance = party.balance();
                    if (balance == 0) return TableCell{};
                    const bool receivable = balanceKind(party) == PartyBalanceStatus::receivable;
                    return TableCell{uikit::tr2(receivable ? kListReceivable : kListPayable) + QStringLiteral(": ") +
                                         uikit::formatTakaAmount(std::abs(balance), uikit::currentLocale()),
                                     receivable ? uikit::ConditionTextType::positive
                                                : uikit::ConditionTextType::negative};
                }
                default:
                    return TableCell{};
            }
        },
        [](const Party& party) { return party.id; }));
}

}  // namespace parties
