/*
 * Lists parties as clickable tiles and narrows them as the user types. The sheet works in one of
 * two ways: it filters a list it holds, or it asks a search function and shows the answer when it
 * comes. Both ways fill `visible_` and then call showList, which rebuilds the tiles from it. A tap
 * runs the pick function and then emits picked; the functions at the end put the sheet in an
 * overlay and close it on that signal or on the add request.
 */
#include "parties/ui/party_picker_sheet.h"

#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "parties/ui/party_picker_sheet_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace parties {
namespace {

using uikit::Tx;

// A party whose mobile number is exactly this text is shown as the default one, in PartyTile
// below.
const QString kGeneralPartyPhone = QStringLiteral("N/A");

// One party's row; a click anywhere on it picks the party.
class PartyTile : public QFrame {
public:
    // The texts are taken from the party here and the party itself is not kept; a changed party
    // needs a new tile.
    PartyTile(const Party& party, int textSize, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent),
          onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("partyPickerTile"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 10, 20, 10);
        auto* left = new QVBoxLayout;
        auto* name = new QLabel(party.partyName, this);
        name->setObjectName(QStringLiteral("partyPickerName"));
        auto* phone = new QLabel(party.mobileNumber, this);
        phone->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(uikit::css(uikit::colors::secondaryText)));
        left->addWidget(name);
        left->addWidget(phone);
        row->addLayout(left, 1);

        auto* right = new QVBoxLayout;
        const QString sized = QStringLiteral("font-size: %1px; ").arg(textSize);
        // The default party gets its label in place of the type and balance, so a balance it may
        // have is not shown.
        if (party.mobileNumber == kGeneralPartyPhone) {
            auto* def = new QLabel(uikit::tr2(kDefault), this);
            def->setStyleSheet(sized + QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
            right->addWidget(def, 0, Qt::AlignRight);
        } else {
            auto* type = new QLabel(party.partyType ? uikit::tr2(partyTypeLabel(*party.partyType)) : "N/A", this);
            type->setStyleSheet(sized);
            right->addWidget(type, 0, Qt::AlignRight);
            const double balance = party.balance();
            // A zero balance adds no label. Otherwise the sign is dropped, and the wording and the
            // colour, green for receivable and red for payable, tell the direction.
            if (balance != 0) {
                const bool receivable = balanceKind(party) == PartyBalanceStatus::receivable;
                auto* amount = new QLabel(uikit::tr2(receivable ? kReceivable : kPayable) + QStringLiteral(": ") +
                                              uikit::formatTakaAmount(qAbs(balance), uikit::currentLocale()),
                                          this);
                amount->setObjectName(QStringLiteral("partyPickerBalance"));
                amount->setStyleSheet(
                    sized + QStringLiteral("color: %1;")
                                .arg(uikit::css(receivable ? uikit::colors::successGreen : uikit::colors::errorRed)));
                right->addWidget(amount, 0, Qt::AlignRight);
            }
        }
        row->addLayout(right);
    }

protected:
    // Acts on the release and not on the press, so a user who drags off the tile before letting go
    // picks nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::paleGrey)));
    return line;
}

}  // namespace

// Works on the list it is given and keeps no state, so the whole list must be passed each time,
// not the last result; otherwise deleting a letter could not bring parties back.
QList<Party> filterPickerParties(const QList<Party>& parties, const QString& text) {
    if (text.isEmpty()) return parties;
    const QString lower = text.toLower();
    QList<Party> shown;
    // Typing "RI" finds "Karim", since both sides are lower-cased; typing "017" finds a number
    // that has those digits anywhere in it, not just at its start.
    for (const Party& p : parties)
        if (p.partyName.toLower().contains(lower) || p.mobileNumber.contains(text)) shown << p;
    return shown;
}

// `visible_` is copied from the member `parties_`, not from the argument, which has been moved
// from by then. This relies on `parties_` being declared before `visible_`, as members are
// initialized in that order.
PartyPickerSheet::PartyPickerSheet(QList<Party> parties, OnPicked onPicked, QWidget* parent)
    : QFrame(parent),
      parties_(std::move(parties)),
      visible_(parties_),
      onPicked_(std::move(onPicked)) {
    setObjectName(QStringLiteral("partyPickerSheet"));
    setStyleSheet(
        QStringLiteral("#partyPickerSheet { background: white; border-top-left-radius: 16px; "
                       "border-top-right-radius: 16px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(20, 0, 20, 0);
    top->setSpacing(10);
    auto* searchField = new uikit::SearchTextField(kSearchParty, 20, this);
    searchField->setObjectName(QStringLiteral("partyPickerSearch"));
    search_ = searchField;
    auto* add = uikit::squareAddButton(this, QStringLiteral("partyPickerAdd"));
    top->addWidget(searchField, 1);
    top->addWidget(add);
    column->addLayout(top);
    column->addSpacing(10);
    column->addWidget(divider(this));

    list_ = uikit::addWhiteScrollingList(this, column, QStringLiteral("partyPickerList"), 0);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
    connect(add, &QToolButton::clicked, this, &PartyPickerSheet::addRequested);
    // The tiles hold translated texts, so they are made again; the shown parties stay the same and
    // no new search is asked.
    uikit::onLanguageChanged(this, [this] { showList(); });
    showList();
}

// The other constructor first builds the sheet over an empty list. The search function must be
// stored before the first call to search, which would otherwise just filter that empty list.
// `this->` is needed because the parameter hides the method of the same name.
PartyPickerSheet::PartyPickerSheet(Search search, OnPicked onPicked, QWidget* parent)
    : PartyPickerSheet(QList<Party>(), std::move(onPicked), parent) {
    searchParties_ = std::move(search);
    this->search(search_->text());
}

// With a held list the result is shown before this returns. With a search function the old tiles
// stay until an answer arrives.
void PartyPickerSheet::search(const QString& text) {
    if (!searchParties_) {
        visible_ = filterPickerParties(parties_, text);
        return showList();
    }
    QPointer<PartyPickerSheet> self(this);
    searchParties_(text, [self, text](const QList<Party>& found) {
        // Answers can come late or out of order. If "ka" is answered after the user has typed
        // "kar", the texts differ and the answer is dropped; an answer for a destroyed sheet is
        // dropped too.
        if (!self || self->search_->text() != text) return;
        self->visible_ = found;
        self->showList();
    });
}

// Empties the layout and fills it again from `visible_`. Taking an item out of a layout does not
// delete its widget, so the two are removed separately; the stretch at the end has no widget and
// just its item is deleted.
void PartyPickerSheet::showList() {
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const int screenWidth = window() ? window()->width() : 1200;
    // The size is 1.5% of the window's width, cut to a whole number and at least 11: a width of
    // 1200 gives 18, while 600 gives 9 and is raised to 11.
    const int textSize = qMax(11, int(screenWidth * 0.015));
    QWidget* holder = list_->parentWidget();
    for (const Party& party : visible_) {
        // Each tile keeps its own copy of the party, as `visible_` may be replaced while the tile
        // exists. The pick function runs before the signal, because the signal closes the overlay.
        list_->addWidget(new PartyTile(
            party, textSize,
            [this, party] {
                if (onPicked_) onPicked_(party);
                emit picked();
            },
            holder));
        list_->addWidget(divider(holder));
    }
    // Takes up the spare height, so a short list stays at the top.
    list_->addStretch(1);
}

namespace {

// Shared by both public overloads. The overlay is the context object of both connections, so they
// end with it and cannot call a destroyed overlay. An empty `openPartyEntry` leaves the add button
// just closing the sheet.
uikit::ModalOverlay* openPartyPickerSheet(QWidget* context, PartyPickerSheet* sheet,
                                          std::function<void()> openPartyEntry) {
    auto* overlay = uikit::openSheetOverlay(context, sheet, 300, 0.6, QStringLiteral("partyPickerOverlay"));
    QObject::connect(sheet, &PartyPickerSheet::picked, overlay, [overlay] { overlay->closeOverlay(); });
    QObject::connect(sheet, &PartyPickerSheet::addRequested, overlay,
                     [overlay, openPartyEntry = std::move(openPartyEntry)] {
                         overlay->closeOverlay();
                         if (openPartyEntry) openPartyEntry();
                     });
    return overlay;
}

}  // namespace

// The sheet filters this list itself, so parties added later do not appear in it.
uikit::ModalOverlay* showPartyPickerSheet(QWidget* context, QList<Party> parties, PartyPickerSheet::OnPicked onPicked,
                                          std::function<void()> openPartyEntry) {
    return openPartyPickerSheet(context, new PartyPickerSheet(std::move(parties), std::move(onPicked)),
                                std::move(openPartyEntry));
}

uikit::ModalOverlay* showPartyPickerSheet(QWidget* context, PartyPickerSheet::Search search,
                                          PartyPickerSheet::OnPicked onPicked, std::function<void()> openPartyEntry) {
    return openPartyPickerSheet(context, new PartyPickerSheet(std::move(search), std::move(onPicked)),
                                std::move(openPartyEntry));
}

}  // namespace parties
