/*
 * Shows the SMS credit and the bundles on sale, and takes a tapped bundle to payment.
 * PurchaseSmsPage redraws from its state object on each change, but rebuilds the tiles only when
 * the bundles differ. A tile's tap opens SmsBundleCheckoutSheet, whose own state object holds an
 * index that picks the invoice, the merchant form or an error text. Choosing bKash closes the
 * sheet and then hands the payment to the page's openPayment action.
 */
#include "messages/ui/purchase_sms_page.h"

#include "messages/data/payment_gateway_repository.h"
#include "messages/ui/sms_texts.h"
#include "messages/ui/sms_tiles.h"
#include "uikit/assets.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/tile_columns.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace messages {

namespace {

// The values are positions in the page's stack_, so they must follow the order of the addWidget
// calls in PurchaseSmsPage's constructor: offline label, progress, scrolled content, failure
// label.
enum BundlePane { bundleOffline = 0, bundleLoading, bundleContent, bundleFailure };

// Starts from the label's own font, so only size and weight change and the family stays. The
// weight is on the scale of QFont::Weight in Qt 6, where 400 is normal and 700 is bold.
QLabel* styledLabel(QWidget* parent, const QString& name, int pointSize, int weight) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// The plain decimal form: a count unchanged, a real with at least one decimal.
QString countText(qint64 count) { return QString::number(count); }

QPushButton* methodButton(const uikit::Tx& label, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    uikit::bindText(button, label);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // Outlined, so that the method's logo (drawn in the primary colour) shows on it.
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                         "border-radius: 8px; font-weight: 600; padding: 4px 12px; }")
                              .arg(uikit::css(uikit::colors::primary)));
    return button;
}

}  // namespace

// The tile only shows its bundle; what a tap does is set from outside by the page through
// setOnTap. It keeps a copy of the bundle, so it doesn't depend on the list it was made from.
SmsBundleTile::SmsBundleTile(const SmsBundle& bundle, QWidget* parent) : uikit::AccentCard(parent), bundle_(bundle) {
    setObjectName(QStringLiteral("smsBundleTile"));
    setFixedHeight(70);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(12, 6, 12, 6);
    auto* icon = new QLabel(this);
    icon->setPixmap(uikit::kitPixmap(uikit::KitIcon::message, uikit::colors::primary, 28));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* name = styledLabel(this, QStringLiteral("bundleName"), 11, 700);
    // The number is turned into text once and captured by value, so the binding holds no reference
    // to the constructor's argument, which may be gone when the binding runs again.
    const QString count = countText(bundle.packageBalance);
    bindComputed(name, [count] { return count + uikit::tr2(sms_texts::smsBundle); });
    texts->addWidget(name);
    auto* rate = styledLabel(this, QStringLiteral("bundleRate"), 10, 400);
    const QString perSms = plainDecimalText(bundle.pricePerSMS);
    bindComputed(rate, [perSms] { return uikit::tr2(sms_texts::rate) + perSms + uikit::tr2(sms_texts::tkPerMessage); });
    texts->addWidget(rate);
    row->addLayout(texts, 1);
    auto* prices = new QVBoxLayout();
    auto* price = styledLabel(this, QStringLiteral("bundlePrice"), 12, 900);
    price->setAlignment(Qt::AlignRight);
    const QString priceText = plainDecimalText(bundle.packagePrice);
    bindComputed(price, [priceText] { return priceText + uikit::tr2(sms_texts::tkShort); });
    prices->addWidget(price);
    auto* total = styledLabel(this, QStringLiteral("bundleTotal"), 9, 400);
    total->setAlignment(Qt::AlignRight);
    uikit::bindText(total, sms_texts::totalPrice);
    prices->addWidget(total);
    row->addLayout(prices);
    contentLayout()->addLayout(row);
}

// The checkout is read only while the view is being built: invoice number and amount are copied
// into the bindings, and no reference is kept. Both callbacks must be set, since the clicks call
// them without a test.
PaymentInvoiceView::PaymentInvoiceView(const SmsBundleCheckoutCubit& checkout, std::function<void()> onBkash,
                                       std::function<void()> onSslCommerz, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("paymentInvoiceView"));
    auto* column = new QVBoxLayout(this);
    auto* invoice = styledLabel(this, QStringLiteral("invoiceNumber"), 12, 600);
    const QString number = checkout.invoiceNumber();
    bindComputed(invoice, [number] { return uikit::tr2(sms_texts::paymentInvoice) + QLatin1Char('#') + number; });
    column->addWidget(invoice);
    const QString price = plainDecimalText(checkout.amount());
    // Adds one row with a caption and the amount. The amount is captured, not passed, so the price
    // and the subtotal rows show the same figure: one bundle is bought at a time and nothing is
    // added to it.
    auto line = [this, column, price](const uikit::Tx& label, const QString& name) {
        auto* row = new QHBoxLayout();
        auto* left = new QLabel(this);
        uikit::bindText(left, label);
        row->addWidget(left, 1);
        auto* right = styledLabel(this, name, 10, 600);
        bindComputed(right, [price] { return price + uikit::tr2(sms_texts::tk); });
        row->addWidget(right);
        column->addLayout(row);
    };
    line(sms_texts::price, QStringLiteral("invoicePrice"));
    column->addWidget(uikit::kitDivider(this));
    line(sms_texts::subTotal, QStringLiteral("invoiceSubTotal"));
    auto* heading = styledLabel(this, QStringLiteral("selectPaymentMethod"), 11, 600);
    uikit::bindText(heading, sms_texts::selectPaymentMethod);
    column->addSpacing(8);
    column->addWidget(heading);
    auto* methods = new QHBoxLayout();
    auto* bkash = methodButton(sms_texts::bKash, QStringLiteral("bkashMethod"), this);
    // The logo in its own colours.
    QSvgRenderer logo(uikit::assetPath(QStringLiteral("packages/uikit/assets/icons/bKash_icon.svg")));
    QPixmap logoPixmap(56, 56);
    // A new pixmap has undefined content, so it is cleared first. If the logo can't be read it
    // stays transparent, and the button shows its text alone.
    logoPixmap.fill(Qt::transparent);
    if (logo.isValid()) {
        // The painter lives only inside this block, so painting has ended before the pixmap is
        // copied into the icon.
        QPainter painter(&logoPixmap);
        logo.render(&painter);
    }
    bkash->setIcon(QIcon(logoPixmap));
    // Half of the 56 pixels drawn above, which leaves detail to spare on a screen with a scale
    // factor of 2.
    bkash->setIconSize(QSize(28, 28));
    auto* ssl = methodButton(sms_texts::sslCommerz, QStringLiteral("sslCommerzMethod"), this);
    connect(bkash, &QPushButton::clicked, this, [onBkash] { onBkash(); });
    connect(ssl, &QPushButton::clicked, this, [onSslCommerz] { onSslCommerz(); });
    methods->addWidget(bkash);
    methods->addWidget(ssl);
    column->addLayout(methods);
}

// Shown in place of the invoice when the other payment method is chosen. `onClose` must be set;
// the sheet uses it to go back to the invoice.
MerchantInfoForm::MerchantInfoForm(std::function<void()> onClose, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("merchantInfoForm"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* heading = styledLabel(this, QStringLiteral("merchantInfoTitle"), 12, 600);
    uikit::bindText(heading, sms_texts::merchantInfo);
    top->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("merchantInfoClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::secondaryText, 20));
    connect(close, &QToolButton::clicked, this, [onClose] { onClose(); });
    top->addWidget(close);
    column->addLayout(top);
    // Adds a caption with its input below it and returns the input, so that the caller can
    // restrict it further, as the post code does.
    auto field = [this, column](const uikit::Tx& label, const QString& name, Qt::InputMethodHints hints) {
        auto* caption = new QLabel(this);
        uikit::bindText(caption, label);
        column->addWidget(caption);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setInputMethodHints(hints);
        column->addWidget(edit);
        return edit;
    };
    field(sms_texts::email, QStringLiteral("merchantEmail"), Qt::ImhEmailCharactersOnly);
    field(sms_texts::billingInformation, QStringLiteral("merchantBilling"), Qt::ImhNone);
    field(sms_texts::city, QStringLiteral("merchantCity"), Qt::ImhNone);
    QLineEdit* post = field(sms_texts::postCode, QStringLiteral("merchantPostCode"), Qt::ImhDigitsOnly);
    // The digits hint above only steers on-screen keyboards; the validator is what keeps other
    // characters out for a physical one. It allows whole numbers from 0 to 99999999, so eight
    // digits at most without leading zeros.
    post->setValidator(new QIntValidator(0, 99999999, post));
    // This method has no payment flow: Proceed stays off rather than leading to an error page.
    auto* proceed = new QPushButton(this);
    proceed->setObjectName(QStringLiteral("merchantProceed"));
    uikit::bindText(proceed, sms_texts::proceed);
    proceed->setEnabled(false);
    column->addSpacing(8);
    column->addWidget(proceed);
}

// The state object is moved into cubit_ first, so the body must use cubit_ and not the emptied
// parameter. The sheet can be built without an overlay; open() adds one afterwards.
SmsBundleCheckoutSheet::SmsBundleCheckoutSheet(std::unique_ptr<SmsBundleCheckoutCubit> cubit,
                                               std::function<void(const SmsBundlePayment&)> onBkash, QWidget* parent)
    : QFrame(parent), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("smsBundleCheckoutSheet"));
    setMinimumWidth(420);
    setStyleSheet(QStringLiteral("#smsBundleCheckoutSheet { background: white; border-radius: 12px; }"));
    stack_ = new QStackedLayout(this);
    SmsBundleCheckoutCubit* checkout = cubit_.get();
    auto pay = [this, checkout, onBkash] {
        // The payment is copied out of the state object before close(), because that object
        // belongs to the sheet being closed. The values follow the field order of
        // SmsBundlePayment. Without a callback the sheet just closes.
        const SmsBundlePayment payment{checkout->packageId(), checkout->packageName(), checkout->amount(),
                                       checkout->purchaseType()};
        close();
        if (onBkash) onBkash(payment);
    };
    // The first two panes sit at the indexes the state object uses: 0 is the invoice and 1 the
    // merchant form. The callbacks don't switch panes themselves; they set the index, and the
    // subscription below shows the result.
    stack_->addWidget(new PaymentInvoiceView(*checkout, pay, [checkout] { checkout->setTabIndex(1); }, this));
    stack_->addWidget(new MerchantInfoForm([checkout] { checkout->setTabIndex(0); }, this));
    auto* wrong = uikit::statusMessageView(this, false, uikit::StatusTextType::error,
                                           uikit::tr2(sms_texts::somethingWentWrong));
    stack_->addWidget(wrong);
    // Indexes other than 0 and 1 lead to the error text at position 2: both 5 and -1 show it, so
    // an unexpected state never leaves the stack on a stale pane.
    auto show = [this](int index) { stack_->setCurrentIndex(index == 0 || index == 1 ? index : 2); };
    stateWatch_ = cubit_->subscribe([show](const int& index) { show(index); });
    // Draws the index already held, so the right pane shows without waiting for a change.
    show(cubit_->state());
}

SmsBundleCheckoutSheet* SmsBundleCheckoutSheet::open(QWidget* context, std::unique_ptr<SmsBundleCheckoutCubit> cubit,
                                                     std::function<void(const SmsBundlePayment&)> onBkash) {
    // Made without a parent and then given to the overlay together with the widget it should
    // cover. overlay_ can only be set here, after construction, so close() has no effect before
    // this point.
    auto* sheet = new SmsBundleCheckoutSheet(std::move(cubit), std::move(onBkash));
    sheet->overlay_ = new uikit::ModalOverlay(context, sheet, true);
    return sheet;
}

void SmsBundleCheckoutSheet::close() {
    if (overlay_) overlay_->closeOverlay();
}

// Builds all the panes once; render() later only changes texts, tiles and the chosen pane. It
// writes to remaining_, purchased_, balanceProblem_, grid_ and failure_, so the first call has to
// stay at the end.
PurchaseSmsPage::PurchaseSmsPage(std::unique_ptr<PurchaseSmsCubit> cubit, Actions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseSmsPage"));
    stack_ = new QStackedLayout(this);
    stack_->addWidget(smsOfflineLabel(this, QStringLiteral("purchaseSmsOffline")));
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget(scroll);
    auto* centre = new QHBoxLayout(outer);
    content_ = new QWidget(outer);
    // 70 % of a wide page.
    centre->addStretch(3);
    // The shares are 3, 14 and 3 of 20: at 1000 pixels the content gets about 700, with 150 on
    // either side, as long as its minimum width allows it.
    centre->addWidget(content_, 14);
    centre->addStretch(3);
    auto* column = new QVBoxLayout(content_);
    column->setAlignment(Qt::AlignTop);

    balanceCard_ = new QFrame(content_);
    balanceCard_->setObjectName(QStringLiteral("smsBalanceCard"));
    // The labels in the pack panel match both QLabel rules, because the panel lies inside the
    // card. The rules are equally specific, so the later one wins: the panel's rule must stay
    // last, or its text would be white on white.
    balanceCard_->setStyleSheet(QStringLiteral("#smsBalanceCard { background: %1; border-radius: 12px; } "
                                               "#smsBalanceCard QLabel { color: white; } "
                                               "#smsPackPanel { background: white; border-radius: 10px; } "
                                               "#smsPackPanel QLabel { color: %2; }")
                                    .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::secondaryText)));
    auto* cardRow = new QHBoxLayout(balanceCard_);
    cardRow->setContentsMargins(20, 16, 20, 16);
    auto* left = new QVBoxLayout();
    auto* mail = new QLabel(balanceCard_);
    mail->setPixmap(uikit::kitPixmap(uikit::KitIcon::message, Qt::white, 32));
    left->addWidget(mail);
    auto* remainingCaption = styledLabel(balanceCard_, QStringLiteral("remainingCaption"), 12, 500);
    uikit::bindText(remainingCaption, sms_texts::remainingMessage);
    left->addWidget(remainingCaption);
    remaining_ = styledLabel(balanceCard_, QStringLiteral("remainingSmsCount"), 28, 800);
    left->addWidget(remaining_);
    balanceProblem_ = styledLabel(balanceCard_, QStringLiteral("balanceProblem"), 9, 400);
    balanceProblem_->setWordWrap(true);
    balanceProblem_->hide();
    left->addWidget(balanceProblem_);
    cardRow->addLayout(left, 1);
    auto* pack = new QFrame(balanceCard_);
    pack->setObjectName(QStringLiteral("smsPackPanel"));
    auto* packColumn = new QVBoxLayout(pack);
    packColumn->setContentsMargins(18, 12, 18, 12);
    auto* packCaption = styledLabel(pack, QStringLiteral("messagePackCaption"), 11, 500);
    uikit::bindText(packCaption, sms_texts::messagePack);
    packColumn->addWidget(packCaption, 0, Qt::AlignHCenter);
    purchased_ = styledLabel(pack, QStringLiteral("purchasedSmsCount"), 20, 800);
    packColumn->addWidget(purchased_, 0, Qt::AlignHCenter);
    cardRow->addWidget(pack, 0, Qt::AlignVCenter);
    column->addWidget(balanceCard_);

    auto* heading = styledLabel(content_, QStringLiteral("selectSmsBundle"), 13, 600);
    uikit::bindText(heading, sms_texts::selectSmsBundle);
    column->addSpacing(12);
    column->addWidget(heading);
    // The grid has a host widget of its own, which render() uses as the parent of the tiles.
    auto* gridHost = new QWidget(content_);
    grid_ = new QGridLayout(gridHost);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    column->addWidget(gridHost);
    scroll->setWidget(outer);
    stack_->addWidget(scroll);

    failure_ = smsFailureLabel(this, QStringLiteral("purchaseSmsFailure"));
    stack_->addWidget(failure_);

    stateWatch_ = cubit_->subscribe([this](const PurchaseSmsState& state) { render(state); });
    render(cubit_->state());
}

// Updates the numbers and tiles whichever pane is showing, so the content is current once it comes
// to the front.
void PurchaseSmsPage::render(const PurchaseSmsState& state) {
    remaining_->setText(uikit::formatCountOnScreen(state.balance.remainingSMSBalance));
    purchased_->setText(uikit::formatCountOnScreen(state.balance.totalSMSPurchased));
    // A message without the failure status concerns the balance alone: it appears inside the card
    // and the bundles stay usable. With the failure status the same text goes to the failure pane
    // instead.
    const bool balanceFailed = state.status != PurchaseSmsStateStatus::failure && !state.message.isEmpty();
    balanceProblem_->setText(state.message);
    balanceProblem_->setVisible(balanceFailed);
    if (state.bundles != shown_) {
        // Deleting a widget also takes it out of its layout, so the grid holds no old tiles when
        // the new ones are placed.
        qDeleteAll(tiles_);
        tiles_.clear();
        shown_ = state.bundles;
        for (const SmsBundle& bundle : shown_) {
            auto* tile = new SmsBundleTile(bundle, grid_->parentWidget());
            // The bundle is captured by value, since the loop variable refers into shown_, which
            // the next change replaces.
            tile->setOnTap([this, bundle] { openCheckout(bundle); });
            tiles_ << tile;
        }
        // Forced, because the new tiles need placing even when the number of columns is the same
        // as before.
        placeTiles(true);
    }
    // The order sets the priority: being offline hides loading and failure, and the content shows
    // only when none of the three applies.
    if (!state.online)
        stack_->setCurrentIndex(bundleOffline);
    else if (state.status == PurchaseSmsStateStatus::loading)
        stack_->setCurrentIndex(bundleLoading);
    else if (state.status == PurchaseSmsStateStatus::failure) {
        failure_->setText(state.message);
        stack_->setCurrentIndex(bundleFailure);
    } else
        stack_->setCurrentIndex(bundleContent);
}

// Sets the card's height and spreads the tiles over the columns. The height comes before the early
// return because it has its own limit: a width of 600 gives 150 and 601 gives 194, even if the
// columns stay the same.
void PurchaseSmsPage::placeTiles(bool force) {
    const int columns = uikit::layoutTypeOf(this) == uikit::LayoutType::desktop ? 2 : 1;
    const bool wide = width() > 600;
    balanceCard_->setFixedHeight(wide ? 194 : 150);
    // Skips the layout work on the many resizes that don't change the columns. columns_ starts at
    // 0, so the first call always gets past this.
    if (columns == columns_ && !force) return;
    columns_ = columns;
    uikit::layTilesInColumns(grid_, tiles_, columns, 2);
}

void PurchaseSmsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

// Each tap makes a new state object, so a checkout starts afresh and shares nothing with an
// earlier one.
void PurchaseSmsPage::openCheckout(const SmsBundle& bundle) {
    SmsBundleCheckoutSheet::open(this, std::make_unique<SmsBundleCheckoutCubit>(bundle, actions_.userId),
                                 actions_.openPayment);
}

}  // namespace messages
