/*
 * Lays out a scrolling card with a picture, an explanation, a closing-date field and a button. The
 * chosen date is kept solely as the field's text: chooseClosingDate writes it in the current
 * locale's format, and pickerStartDate parses it back when the picker is opened again. The two
 * formats therefore have to stay in step.
 */
#include "accounts/ui/financial_year_page.h"
#include "uikit/small_views.h"

#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "accounts/ui/financial_year_page_texts.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace accounts {
namespace {

using uikit::Tx;
}  // namespace

CloseFinancialYearPage::CloseFinancialYearPage(std::unique_ptr<CloseFinancialYearCubit> cubit,
                                               core::MenuPermission permission, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)) {
    setObjectName(QStringLiteral("closeFinancialYearPage"));
    auto* outer = new QVBoxLayout(this);
    // No bottom margin, and rounding on the card's top corners alone, let the card run to the
    // page's lower edge.
    outer->setContentsMargins(16, 16, 16, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the card follow the viewport's width, so the wrapped explanation reflows when the
    // window changes size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("financialYearCard"));
    // The object name in the selector keeps this background and rounding off the card's child
    // widgets, which would inherit a bare rule.
    card->setStyleSheet(QStringLiteral("#financialYearCard { background: %1; border-top-left-radius: 16px; "
                                       "border-top-right-radius: 16px; }")
                            .arg(uikit::css(uikit::colors::sheetBackground)));
    scroll->setWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* picture =
        new uikit::FittedPicture(QStringLiteral("packages/uikit/assets/images/close_financial_year.svg"), 0, card);
    picture->setObjectName(QStringLiteral("financialYearPicture"));
    picture->setFixedHeight(220);
    column->addWidget(picture);
    auto* explanation =
        new QLabel(uikit::tr2(kExplanationFirst) + QStringLiteral("\n") + uikit::tr2(kExplanationSecond), card);
    explanation->setObjectName(QStringLiteral("financialYearExplanation"));
    explanation->setWordWrap(true);
    explanation->setFont(uikit::appFont(16));
    column->addWidget(explanation);

    uikit::LabeledTextField::Options options;
    // Read-only stops typing, so the user sets the date through the picker that a tap opens.
    options.readOnly = true;
    options.keyboard = uikit::KeyboardType::dateTime;
    closingDate_ = new uikit::LabeledTextField(kClosingDate, options, card);
    closingDate_->setObjectName(QStringLiteral("closingDateField"));
    closingDate_->setOnTap([this] { chooseClosingDate(); });
    auto* calendar = new QLabel;
    calendar->setFixedSize(36, 36);
    calendar->setAlignment(Qt::AlignCenter);
    calendar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(uikit::css(uikit::colors::pictureBackground)));
    // Drawn for the screen's pixel ratio so that the icon stays sharp on high-density displays.
    calendar->setPixmap(uikit::kitPixmap(uikit::KitIcon::calendar, uikit::colors::primary, 20, devicePixelRatioF()));
    closingDate_->setSuffixWidget(calendar);
    column->addWidget(closingDate_);

    // Closing a year is not settled yet: the button stays without effect.
    button_ = parts::tallButton(
        kCloseFinancialYear, "closeFinancialYearButton", [] {}, card);
    column->addWidget(button_);
    column->addStretch(1);
}

// An empty field gives nullopt, and so does text whose parsing throws, so unreadable text never
// stops the picker from opening. The locale is read anew here, not remembered from when the text
// was written.
std::optional<QDate> CloseFinancialYearPage::pickerStartDate() const {
    const QString text = closingDate_->text();
    if (text.isEmpty()) return std::nullopt;
    try {
        return uikit::parseDdMmYyyy(uikit::currentLocale(), text).date();
    } catch (...) {
        return std::nullopt;
    }
}

void CloseFinancialYearPage::chooseClosingDate() {
    // The picker answers through a callback, by which time the page may have been destroyed. An
    // empty answer leaves the earlier date in place. Midnight merely completes the QDateTime that
    // the formatter takes; pickerStartDate drops the time again.
    QPointer<CloseFinancialYearPage> self(this);
    uikit::pickDate(this, pickerStartDate(), [self](std::optional<QDate> picked) {
        if (!self || !picked) return;
        self->closingDate_->setText(uikit::formatDateByType(uikit::currentLocale(), QDateTime(*picked, QTime(0, 0)),
                                                            uikit::DateType::simpleDate));
    });
}

}  // namespace accounts
