/*
 * Draws and drives the PIN entry screens and the countdown texts of code screens. A code field
 * hands its keys to a hidden line editor and paints the text back as cells, so the editor is the
 * one holder of the digits. The pad builds either one PIN field with an eye button or a column of
 * set/change fields with a confirm button, and reports edits and presses through its callbacks.
 * Its owner answers through setLoading, setCanConfirm and setPinVisible, as visibility and the
 * right to confirm are not decided here. The timer counts whole seconds towards a fixed end, and
 * the labels format such seconds as mm:ss.
 */
#include "uikit/pin_pad.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QSvgWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/assets.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/small_views.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/pin_pad_texts.h"

namespace uikit {

namespace {
constexpr int kEnterPinPictureHeight = 150;

// Stands in for each typed digit while the code is hidden.
const QString kObscure = QStringLiteral("●");
}  // namespace

// ---- PinCodeField ----

PinCodeField::PinCodeField(int length, bool visible, QWidget* parent)
    : QWidget(parent),
      length_(length),
      visible_(visible) {
    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("pinEditor"));
    editor_->setMaxLength(length);
    // The pattern takes ASCII digits only, as \d has no Unicode meaning here by default. It also
    // accepts an empty or partial code, which matters for Enter below.
    editor_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), editor_));
    editor_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Kept out of sight: the cells draw the code; the editor takes the keys.
    editor_->setGeometry(0, 0, 1, 1);
    editor_->setStyleSheet(QStringLiteral("background: transparent; border: none; color: transparent;"));
    // Focus arrives at the editor, not at this widget, so its focus events have to be watched from
    // here to start and stop the cursor.
    editor_->installEventFilter(this);
    // Calling setFocus on the field lands in the editor. Callers can therefore treat the field as
    // an ordinary focusable widget.
    setFocusProxy(editor_);
    setFocusPolicy(Qt::StrongFocus);
    // textChanged, unlike textEdited, also fires for text set by code, so listeners of changed
    // must expect more than typing, including an empty text after a clear.
    connect(editor_, &QLineEdit::textChanged, this, [this](const QString& text) {
        update();
        emit changed(text);
    });
    // A partial or empty code is submitted too, because the validator accepts it; a listener that
    // needs a full code has to check the length.
    connect(editor_, &QLineEdit::returnPressed, this, [this] { emit submitted(editor_->text()); });
    blink_.setInterval(500);
    // Half a second on, half a second off; the timer runs only while the editor has the focus.
    connect(&blink_, &QTimer::timeout, this, [this] {
        cursorOn_ = !cursorOn_;
        update();
    });
    setFixedHeight(56);
}

void PinCodeField::setCodeVisible(bool visible) {
    visible_ = visible;
    update();
}

// Gives the digit or the dot of a typed position, and an empty text for positions not yet filled
// or out of range, so the painter can ask for every cell.
QString PinCodeField::cellText(int index) const {
    const QString text = editor_->text();
    if (index < 0 || index >= text.size()) return {};
    return visible_ ? QString(text[index]) : kObscure;
}

QSize PinCodeField::sizeHint() const { return {length_ * 56, 56}; }

void PinCodeField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int gap = 10;
    // Cells are at most 48 wide and shrink to fit with 10 between them. Four cells in a width of
    // 150 get (150 - 30) / 4 = 30 each; in 224 they get 48, total 222, and start at x = 1. The max
    // keeps a length of 0 from dividing by zero.
    const int cell = std::min(48, (width() - gap * (length_ - 1)) / std::max(1, length_));
    const int total = cell * length_ + gap * (length_ - 1);
    int x = (width() - total) / 2;
    const int y = (height() - cell) / 2;
    const int current = editor_->text().size();
    p.setFont(appFont(20, 600));
    for (int i = 0; i < length_; ++i, x += cell + gap) {
        // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp under
        // antialiasing.
        const QRectF box(x + 0.5, y + 0.5, cell - 1, cell - 1);
        // The next cell to fill is highlighted. When the code is full, current equals length_, and
        // the min keeps the highlight on the last cell.
        const bool active = editor_->hasFocus() && i == std::min(current, length_ - 1);
        p.setPen(QPen(active ? colors::primary : colors::fieldBorder, active ? 2 : 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 8, 8);
        p.setPen(colors::onSurface);
        p.drawText(box, Qt::AlignCenter, cellText(i));
        // A full code has no cell at index current, so the last cell stays highlighted but shows
        // no cursor.
        if (active && cursorOn_ && i == current) {
            p.setPen(QPen(colors::primary, 2));
            p.drawLine(QPointF(box.center().x(), box.top() + 12), QPointF(box.center().x(), box.bottom() - 12));
        }
    }
}

void PinCodeField::mousePressEvent(QMouseEvent*) { editor_->setFocus(Qt::MouseFocusReason); }

// Only observes: the event goes on to the base class, so the editor still handles its own focus
// change. The repaint is needed because the highlight and cursor depend on the focus.
bool PinCodeField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::FocusIn)
            blink_.start();
        else if (event->type() == QEvent::FocusOut)
            blink_.stop();
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    }
    return QWidget::eventFilter(watched, event);
}

// Both texts are escaped since the label renders rich text. An absent subtitle leaves a single
// line, while an empty one still adds the line break.
PinPadHeading::PinPadHeading(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("pinPadHeading"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    QString html =
        QStringLiteral("<span style=\"font-size:20px;font-weight:500\">%1</span>").arg(title.toHtmlEscaped());
    if (subtitle)
        html += QStringLiteral("<br><span style=\"font-size:12px;font-weight:400\">%1</span>")
                    .arg(subtitle->toHtmlEscaped());
    setText(html);
}

// ---- PinPad ----

PinPad::PinPad(PinFormType mode, Callbacks callbacks, bool showForgotPin, std::optional<QString> verifySubtitle,
               QWidget* parent)
    : QWidget(parent),
      mode_(mode),
      callbacks_(std::move(callbacks)) {
    // Page 0 is the form and page 1 the progress view; setLoading switches by these indexes, so
    // the order of the addWidget calls must stay.
    stack_ = new QStackedLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; the scroll area takes ownership in setWidget once the column is
    // filled.
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("pinPadContent"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(12);
    auto* logo = new QSvgWidget(assetPath(kLogoAsset), content_);
    logo->setFixedSize(160, 48);
    column->addWidget(logo, 0, Qt::AlignHCenter);

    const bool entryLike = mode == PinFormType::entry || mode == PinFormType::verify;
    if (entryLike) {
        auto* illustration =
            new FittedPicture(QStringLiteral("packages/uikit/assets/images/enter_pin.svg"), 0, content_);
        illustration->setObjectName(QStringLiteral("enterPinPicture"));
        illustration->setFixedHeight(kEnterPinPictureHeight);
        column->addWidget(illustration);
        const QString title = tr2(mode == PinFormType::verify ? kVerifyPin : kEnterPin);
        std::optional<QString> subtitle;
        if (mode == PinFormType::verify) subtitle = verifySubtitle.value_or(QString());
        column->addWidget(new PinPadHeading(title, subtitle, content_));
        auto* row = new QHBoxLayout();
        pin_ = new PinCodeField(4, true, content_);
        pin_->setObjectName(QStringLiteral("pinField"));
        connect(pin_, &PinCodeField::changed, this, [this](const QString& t) {
            if (callbacks_.onPinChanged) callbacks_.onPinChanged(t);
        });
        row->addWidget(pin_, 1);
        eye_ = new QToolButton(content_);
        eye_->setObjectName(QStringLiteral("pinEyeButton"));
        eye_->setAutoRaise(true);
        // The click only reports the wish. Dots and icon change when the owner calls
        // setPinVisible.
        connect(eye_, &QToolButton::clicked, this, [this] {
            if (callbacks_.onToggleVisibility) callbacks_.onToggleVisibility();
        });
        row->addWidget(eye_);
        column->addLayout(row);
        if (showForgotPin) {
            auto* forgot = new QPushButton(content_);
            forgot->setObjectName(QStringLiteral("forgotPinButton"));
            forgot->setFlat(true);
            forgot->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; color: %1; font-size: 14px; font-weight: 500; }")
                    .arg(css(colors::secondaryText)));
            bindText(forgot, kForgotPin);
            connect(forgot, &QPushButton::clicked, this, [this] {
                if (callbacks_.onForgotPin) callbacks_.onForgotPin();
            });
            column->addWidget(forgot, 0, Qt::AlignHCenter);
            forgot_ = forgot;
        }
        // No value means visible; this call also gives the eye button its first icon.
        setPinVisible(std::nullopt);
    } else {
        const bool change = mode == PinFormType::change;
        if (change) oldPin_ = addField(column, tr2(kEnterPreviousPin), callbacks_.onOldPinChanged);
        if (oldPin_) oldPin_->setObjectName(QStringLiteral("oldPinField"));
        newPin_ = addField(column, tr2(change ? kSetNewPin : kSetPin), callbacks_.onNewPinChanged);
        confirmPin_ = addField(column, tr2(change ? kConfirmNewPin : kConfirmPin), callbacks_.onConfirmPinChanged);
        newPin_->setObjectName(QStringLiteral("newPinField"));
        confirmPin_->setObjectName(QStringLiteral("confirmPinField"));
        confirm_ = new PrimaryButton(kConfirm, {}, content_);
        confirm_->setObjectName(QStringLiteral("pinConfirmButton"));
        // Enter in the last field is the Confirm button.
        connect(confirmPin_, &PinCodeField::submitted, this, [this] {
            if (canConfirm_ && callbacks_.onConfirm) callbacks_.onConfirm();
        });
        confirm_->setFixedHeight(60);
        column->addWidget(confirm_);
        // Confirming starts out refused until the owner allows it.
        setCanConfirm(std::nullopt);
    }
    column->addStretch(1);
    scroll->setWidget(content_);
    stack_->addWidget(scroll);
    auto* progress = new ProgressStatusView(ProgressStatusView::loading(), this);
    progress_ = progress;
    stack_->addWidget(progress_);
    stack_->setCurrentIndex(0);
    // The keys go to the first cells at once; a full field hands them to the next one.
    const QList<PinCodeField*> fields = {pin_, oldPin_, newPin_, confirmPin_};
    PinCodeField* previous = nullptr;
    for (PinCodeField* field : fields) {
        if (!field) continue;
        if (previous)
            connect(previous, &PinCodeField::changed, field, [previous, field](const QString& text) {
                // The focus test keeps a text set by code from pulling the focus along.
                if (text.size() == previous->length() && previous->editor()->hasFocus())
                    field->setFocus(Qt::TabFocusReason);
            });
        previous = field;
    }
    for (PinCodeField* field : fields)
        if (field) {
            // Deferred to the event loop so that construction has finished; with the field as
            // context, the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
            break;
        }
}

// The callback is copied into the connection, so replacing the one in callbacks_ later would not
// reach this field. An empty callback is allowed.
PinCodeField* PinPad::addField(QVBoxLayout* column, const QString& label,
                               std::function<void(const QString&)> onChanged) {
    auto* title = new QLabel(label, content_);
    title->setFont(appFont(20, 500));
    column->addWidget(title);
    auto* field = new PinCodeField(4, true, content_);
    connect(field, &PinCodeField::changed, this, [onChanged](const QString& t) {
        if (onChanged) onChanged(t);
    });
    column->addWidget(field);
    return field;
}

void PinPad::setLoading(bool loading) {
    // Screens call this on every state: only the end of a load clears the fields, never a
    // re-render that was not loading, or typed digits would vanish one by one.
    const bool wasLoading = loading_;
    loading_ = loading;
    stack_->setCurrentIndex(loading ? 1 : 0);
    if (wasLoading && !loading) {
        // The fields come back empty, except the one the screen keeps (the PIN field).
        for (PinCodeField* field : {newPin_, confirmPin_})
            if (field) field->setText(QString());
    }
}

// Does nothing in the entry and verify modes, which have no confirm button. The flag is kept
// beside the button's handler because Enter in the last field reads it; both must change together.
void PinPad::setCanConfirm(std::optional<bool> canConfirm) {
    if (!confirm_) return;
    canConfirm_ = canConfirm.value_or(false);
    if (canConfirm.value_or(false))
        confirm_->setOnPressed([this] {
            if (callbacks_.onConfirm) callbacks_.onConfirm();
        });
    else
        confirm_->setOnPressed({});
}

void PinPad::setPinVisible(std::optional<bool> visible) {
    if (!pin_) return;
    const bool shown = visible.value_or(true);
    pin_->setCodeVisible(shown);
    eye_->setIcon(kitIcon(shown ? KitIcon::eye : KitIcon::eyeOff, colors::secondaryText));
}

// ---- countdowns ----

QString countdownText(std::chrono::seconds remaining) {
    const long long total = std::max<long long>(0, remaining.count()) % 3600;
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

CountdownLabel::CountdownLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    setFont(appFont(12));
}

// The lead is inserted as markup, so callers escape plain text first. The three-argument arg fills
// all places in one pass, so a percent sign in the lead is not taken for a placeholder.
void CountdownLabel::showCountdown(const QString& leadHtml, const QString& time) {
    setText(QStringLiteral("%1<span style=\"font-weight:500;color:%2\">%3</span>")
                .arg(leadHtml, css(colors::countdown), time));
}

OtpCountdown::OtpCountdown(QWidget* parent) : OtpCountdown(kCodeExpires, parent) {}

OtpCountdown::OtpCountdown(Tx lead, QWidget* parent) : CountdownLabel(parent), lead_(lead) {
    onLanguageChanged(this, [this] { render(); });
}

void OtpCountdown::setRemaining(std::chrono::seconds remaining) {
    // An unchanged value is skipped only once something is shown; otherwise a first call equal to
    // the initial value would leave the label blank.
    if (remaining == remaining_ && !text().isEmpty()) return;
    remaining_ = remaining;
    render();
}

void OtpCountdown::render() { showCountdown(tr2(lead_).toHtmlEscaped(), inScreenDigits(countdownText(remaining_))); }

ResendCountdownText::ResendCountdownText(QWidget* parent) : CountdownLabel(parent) { setRemaining(remaining_); }

void ResendCountdownText::setRemaining(std::chrono::seconds remaining) {
    remaining_ = remaining;
    showCountdown(QStringLiteral("Resend Code is disabled try again in: "), countdownText(remaining));
}

CountdownTimer::CountdownTimer(QObject* parent) : QObject(parent) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &CountdownTimer::tick);
}

void CountdownTimer::start(std::chrono::seconds duration) {
    // The end is stored rather than counted down, so late ticks skip a second instead of
    // stretching the countdown. Starting again replaces the end and restarts the interval.
    end_ = kitNow() + duration;
    remaining_ = duration;
    timer_.start();
    emit remainingChanged(remaining_);
}

void CountdownTimer::tick() {
    using namespace std::chrono;
    const auto left = end_ - kitNow();
    // Whole seconds, rounded up, so a countdown of 20 s shows 20 until a full second passed.
    seconds value = left <= decltype(left)::zero() ? 0s : duration_cast<seconds>(left + 999ms);
    if (left <= decltype(left)::zero()) value = 0s;
    // Ticks that land in the same whole second are not reported twice.
    if (value != remaining_) {
        remaining_ = value;
        emit remainingChanged(remaining_);
    }
    if (remaining_ == 0s && timer_.isActive()) {
        // Stopped before finished is emitted, so a handler may call start again without its new
        // run being stopped here.
        timer_.stop();
        emit finished();
    }
}

}  // namespace uikit
