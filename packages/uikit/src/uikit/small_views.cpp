/*
 * Builds the kit's small views: SVG icons and badges, the product card, navigation tiles, page
 * dots, picture frames and the sign-in illustration layout. Tinted icons go through svgPixmap,
 * which answers a null pixmap for a file it cannot render, and several callers then swap in a kit
 * icon. The buttons and tiles take their texts, colours and callbacks when constructed, and each
 * click handler holds its own copy of the callback and tests it, because calling an empty
 * std::function throws. PageDots, RoundedPanel, the picture frames and FittedPicture paint
 * themselves from stored members, while AuthIllustration decides its layout anew at each resize.
 */
#include "uikit/small_views.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "uikit/assets.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace uikit {

namespace {
constexpr Tx kEdit{"Edit", "এডিট"};
const QColor kProductText = colors::onSurface;
}  // namespace

// Renders at the screen's pixel density, in the file's own colours when `colour` is empty. A size
// of 24 by 24 at ratio 2 gives a pixmap of 48 by 48 pixels that still measures 24 by 24 in
// layouts.
QPixmap svgPixmap(const QString& packagePath, std::optional<QColor> colour, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(assetPath(packagePath));
    // The null pixmap is the failure signal: callers test isNull() to choose a fallback.
    if (!renderer.isValid()) return {};
    QPixmap pixmap(size * devicePixelRatio);
    // Must come before the painter is opened, since the drawing below uses logical coordinates.
    // Without it a 24-wide icon at ratio 2 would fill only a quarter of the pixmap.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    if (colour) {
        // SourceIn keeps the alpha of what was just rendered and replaces its colour, so the fill
        // recolours the shape and leaves the transparent surroundings empty. It works only after
        // the render.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), *colour);
    }
    return pixmap;
}

// The variant for callers that always have a colour; the null result for an unreadable file passes
// through unchanged.
QPixmap tintedSvgPixmap(const QString& packagePath, QColor colour, QSize size, qreal devicePixelRatio) {
    return svgPixmap(packagePath, colour, size, devicePixelRatio);
}

// Tints the icon first, then lays a gradient over the same shape. The fallback note icon is
// returned early, in plain primary colour and without the gradient.
QPixmap primarySvgIconPixmap(const QString& packagePath, qreal devicePixelRatio) {
    const QSize size(24, 24);
    QPixmap base = tintedSvgPixmap(packagePath, colors::primary, size, devicePixelRatio);
    if (base.isNull()) return kitPixmap(KitIcon::noteOutline, colors::primary, 24, devicePixelRatio);
    QPainter p(&base);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // From (-0.7, -0.7) of the box (centre-relative) to the centre, clamped beyond.
    QLinearGradient gradient(QPointF(12 - 0.7 * 12, 12 - 0.7 * 12), QPointF(12, 12));
    // The gradient line runs from (3.6, 3.6) to (12, 12), so the blend lies in the upper left part
    // of the box and the lower right half is plain primary.
    gradient.setColorAt(0, colors::iconGradientStart);
    gradient.setColorAt(1, colors::primary);
    p.fillRect(QRectF(0, 0, 24, 24), gradient);
    return base;
}

// The picture is drawn once, for the pixel ratio the widget reports during construction.
PrimarySvgIcon::PrimarySvgIcon(const QString& packagePath, QWidget* parent) : QLabel(parent) {
    setPixmap(primarySvgIconPixmap(packagePath, devicePixelRatioF()));
}

// A 40 by 40 rounded box with a 30 by 30 picture in the file's own colours. If the file cannot be
// rendered the coloured box stays, without a picture. QColor::name() writes only red, green and
// blue, so any transparency in `colour` is dropped.
QLabel* svgIconBadge(const QString& packagePath, QColor colour, double radius, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(colour.name()).arg(radius));
    QSvgRenderer renderer(assetPath(packagePath));
    if (renderer.isValid()) {
        QPixmap pixmap(QSize(30, 30) * label->devicePixelRatioF());
        pixmap.setDevicePixelRatio(label->devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p, QRectF(0, 0, 30, 30));
        label->setPixmap(pixmap);
    }
    return label;
}

CircleSvgButton::CircleSvgButton(const QString& packagePath, QColor svgColour, QColor circleColour, int size,
                                 std::function<void()> onTap, QWidget* parent)
    : QPushButton(parent) {
    setFixedSize(size, size);
    // The icon takes 62.5% of the circle, cut to a whole number: a 48 button gets a 30 icon, a 42
    // button gets 26.
    const int inner = int(size * 0.625);
    QPixmap icon = tintedSvgPixmap(packagePath, svgColour, QSize(inner, inner), devicePixelRatioF());
    if (icon.isNull()) icon = kitPixmap(KitIcon::image, svgColour, inner, devicePixelRatioF());
    setIcon(QIcon(icon));
    setIconSize(QSize(inner, inner));
    // Half the side as the corner radius turns the square into a circle. HexArgb keeps the alpha
    // of the circle's colour, so a translucent circle stays translucent.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: %2px; border: none; padding: 0; }")
                      .arg(circleColour.name(QColor::HexArgb))
                      .arg(size / 2));
    QObject::connect(this, &QPushButton::clicked, this, [onTap] {
        if (onTap) onTap();
    });
}

IconBoxPrefix::IconBoxPrefix(const QString& packagePath, QWidget* parent) : QLabel(parent) {
    setFixedSize(30, 32);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(css(colors::splash)));
    QPixmap icon = tintedSvgPixmap(packagePath, colors::primary, QSize(20, 20), devicePixelRatioF());
    // There is no substitute icon here: with an unreadable file the prefix is just the tinted box,
    // which still holds its 30 by 32 place.
    if (!icon.isNull()) setPixmap(icon);
}

// ---- product card ----

QColor productStockColour(double stock, double minimumStock) {
    // Stock must be above the minimum to count as positive: with a minimum of 5, a stock of 6 is
    // positive and a stock of 5 is red. NaN is tested separately because a comparison with it is
    // false, which would otherwise colour an unknown amount red.
    if (std::isnan(stock) || std::isnan(minimumStock) || stock > minimumStock) return colors::positive;
    return colors::alertRed;
}

// Returns rich text, so the name, barcode and brand are escaped: a name "A<B" would otherwise be
// read as the start of a tag.
QString productCardTitle(const QString& name, const QString& barcode, const QString& brand) {
    // The four values go into one arg() call, which fills all places in a single pass. With
    // chained calls, a product name containing "%4" would itself be replaced. The second span is
    // left open here so that the brand can join it, and is closed in the return.
    QString title =
        QStringLiteral(
            "<span style=\"font-size:14px;font-weight:500;color:%1\">%3</span>"
            "<span style=\"font-size:12px;color:%2\"> | %4")
            .arg(css(colors::onSurface), css(colors::secondaryText), name.toHtmlEscaped(), barcode.toHtmlEscaped());
    if (!brand.isEmpty()) title += QStringLiteral(" | ") + brand.toHtmlEscaped();
    return title + QStringLiteral("</span>");
}

ProductCard::ProductCard(const ProductStockItem& item, bool showSalePrice, std::function<void()> onTap, QWidget* parent)
    : AccentCard(Options{.innerSpacing = QMargins(10, 10, 10, 10)}, parent) {
    setMinimumHeight(30);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    QPixmap icon = tintedSvgPixmap(QStringLiteral("packages/uikit/assets/icons/products_drawer.svg"), colors::primary,
                                   QSize(24, 24), devicePixelRatioF());
    auto* iconView = new QLabel(this);
    iconView->setPixmap(icon.isNull() ? kitPixmap(KitIcon::image, colors::primary, 24, devicePixelRatioF()) : icon);
    row->addWidget(iconView, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    title_ = new QLabel(productCardTitle(item.name, item.barcode, item.brandName), this);
    title_->setTextFormat(Qt::RichText);
    title_->setWordWrap(true);
    // The wrapped title gets room for three lines of the 14 font plus 4 pixels; a longer one is
    // cut there, so a long name cannot stretch the card without limit.
    title_->setMaximumHeight(QFontMetrics(appFont(14)).lineSpacing() * 3 + 4);
    column->addWidget(title_);
    auto* bottom = new QHBoxLayout();
    stock_ = new QLabel(
        QStringLiteral("Stock: %1 %2").arg(QString::number(item.currentStock, 'f', 2), item.unitShortName), this);
    stock_->setObjectName(QStringLiteral("productStock"));
    stock_->setFont(appFont(12));
    // The colour is worked out from the raw stock, not from the two-decimal text: 5.001 against a
    // minimum of 5 reads "5.00" and is still positive.
    stock_->setStyleSheet(
        QStringLiteral("color: %1;").arg(productStockColour(item.currentStock, item.minimumStock).name()));
    bottom->addWidget(stock_);
    bottom->addStretch(1);
    if (showSalePrice) {
        price_ = new QLabel(QStringLiteral("Sale: ") + formatAmountUpTo6(currentLocale(), item.salePrice), this);
        price_->setFont(appFont(12));
        price_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::caution)));
        bottom->addWidget(price_);
    }
    column->addLayout(bottom);
    row->addLayout(column, 1);
    contentLayout()->addLayout(row);
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
}

// ---- navigation tile ----

QString navigationIconPath(const QString& key) {
    // The key is the file name's stem: "sales" gives
    // "packages/uikit/assets/icons/sales_drawer.svg".
    return QStringLiteral("packages/uikit/assets/icons/") + key + QStringLiteral("_drawer.svg");
}

// With an `iconOnlyKey` the tile takes its icon from that key and gets no text; otherwise
// `contentKey` serves for both. The icon key matters only at the top level, since nested tiles
// show an arrow instead.
NavigationMenuTile::NavigationMenuTile(const QString& contentKey, const QString& name, bool topLevel, bool selected,
                                       std::function<void()> onTap, const QString& iconOnlyKey, QWidget* parent)
    : QPushButton(parent),
      iconKey_(iconOnlyKey.isEmpty() ? contentKey : iconOnlyKey) {
    if (topLevel)
        setIcon(QIcon(primarySvgIconPixmap(navigationIconPath(iconKey_), devicePixelRatioF())));
    else
        setIcon(kitIcon(KitIcon::arrowDown, colors::faintIcon, 18));
    if (iconOnlyKey.isEmpty()) {
        // The key and the name are captured by value, as the label is computed again on a language
        // change, long after the constructor's arguments are gone.
        onLanguageChanged(this, [this, contentKey, name] { setText(contentKeyLabel(contentKey, name)); });
    }
    setFont(appFont(16, topLevel ? 500 : 400));
    // A nested tile is set in by 8 and has no gap below; a top-level tile starts at the edge with
    // a gap of 4 below.
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; border-radius: 16px; padding: 6px 12px; color: %1;"
                                 " background: %2; margin-left: %3px; margin-bottom: %4px; }")
                      .arg(css(colors::onSurface))
                      .arg(selected ? css(colors::selectedFill) : QStringLiteral("transparent"))
                      .arg(topLevel ? 0 : 8)
                      .arg(topLevel ? 4 : 0));
    // A tile without an action is disabled, so it takes no clicks.
    setEnabled(bool(onTap));
    connect(this, &QPushButton::clicked, this, [onTap] {
        if (onTap) onTap();
    });
}

SearchBox::SearchBox(Tx hint, double radius, std::function<void(const QString&)> onChanged, QWidget* parent)
    : QLineEdit(parent) {
    bindPlaceholder(this, hint);
    addAction(kitIcon(KitIcon::search, colors::primary, 20), QLineEdit::LeadingPosition);
    setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:focus { background: %1; border: none; border-radius: %3px;"
                                 " padding: 10px 16px; color: %2; }")
                      .arg(css(colors::softFill), css(colors::onSurface))
                      .arg(radius));
    // textChanged also fires when code sets or clears the text, so the callback runs then too,
    // unlike with textEdited.
    QObject::connect(this, &QLineEdit::textChanged, this, [onChanged](const QString& t) {
        if (onChanged) onChanged(t);
    });
}

PickerField::PickerField(Tx label, const QString& valueText, std::function<void()> onTap, QWidget* parent)
    : LabeledTextField(label, Options{.readOnly = true}, parent) {
    // The value is shown as the placeholder of a read-only field, so the line edit's own text()
    // stays empty here. Code that needs the picked value must get it from elsewhere.
    lineEdit()->setPlaceholderText(valueText);
    auto* arrow = new QLabel;
    arrow->setPixmap(kitPixmap(KitIcon::arrowDown, colors::secondaryText, 18, devicePixelRatioF()));
    setSuffixWidget(arrow);
    setOnTap(std::move(onTap));
}

// ---- page dots / panels ----

PageDots::PageDots(int count, int active, QWidget* parent)
    : QWidget(parent),
      count_(count),
      active_(active),
      previous_(active) {
    // The fade moves t_ from 0 to 1 in 300 ms and repaints at each step; paintEvent uses it to
    // blend the two dots that change.
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(300);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    setFixedHeight(8);
}

void PageDots::setActive(int index) {
    // Selecting the same dot again must not restart the fade, and would also make the previous and
    // the active dot the same.
    if (index == active_) return;
    // The old index has to be saved before it is overwritten, as paintEvent fades that dot out.
    previous_ = active_;
    active_ = index;
    // start() does nothing on a running animation, so without the stop a change in the middle of a
    // fade would carry on from the old progress instead of from 0.
    fade_->stop();
    fade_->start();
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor off = colors::neutralFill;
    auto mix = [](QColor a, QColor b, double t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    };
    // Each dot has a slot of 20: a bar of 16 with 2 on either side. Three dots in a width of 100
    // take 60, so the bars start at 22, 42 and 62 and leave 22 free at both ends.
    const int total = count_ * 20;
    int x = (width() - total) / 2 + 2;
    for (int i = 0; i < count_; ++i, x += 20) {
        // The active dot is tested before the previous one. Until the first change both indexes
        // are equal, and that dot has to be drawn as the active one.
        QColor colour = off;
        if (i == active_)
            colour = mix(off, colors::primary, t_);
        else if (i == previous_)
            colour = mix(colors::primary, off, t_);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(x, (height() - 4) / 2.0, 16, 4), 2, 2);
    }
}

// The layout makes the panel the child's parent. A null child is allowed and gives an empty panel.
RoundedPanel::RoundedPanel(QWidget* child, QMargins innerSpacing, QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(innerSpacing);
    if (child) layout->addWidget(child);
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole rectangle is painted primary first, because that colour has to show in the two top
    // corners the sheet leaves free.
    p.fillRect(rect(), colors::primary);
    QPainterPath sheet;
    // QRectF is used for its edges: for a width of 100 its right() is 100, while QRect::right() is
    // 99 and would leave a primary line along the side.
    const QRectF r = rect();
    sheet.moveTo(r.left(), r.bottom());
    sheet.lineTo(r.left(), r.top() + 16);
    // The corner point itself is the control point, which bends the outline over 16 pixels. The
    // bottom corners stay square.
    sheet.quadTo(r.left(), r.top(), r.left() + 16, r.top());
    sheet.lineTo(r.right() - 16, r.top());
    sheet.quadTo(r.right(), r.top(), r.right(), r.top() + 16);
    sheet.lineTo(r.right(), r.bottom());
    sheet.closeSubpath();
    p.fillPath(sheet, colors::surface);
}

ShopAvatarFrame::ShopAvatarFrame(const QPixmap& picture, int size, QWidget* parent)
    : QWidget(parent),
      picture_(picture) {
    // A size of 0 or less means the side follows the layout type. The cast cuts the fraction, so
    // 38.75 becomes 38 and 32.5 becomes 32.
    const int side = size > 0 ? size : int(responsiveDouble(parent, 38.75, 32.5, 32.5));
    setFixedSize(side, side);
}

void ShopAvatarFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool desktop = layoutTypeOf(this) == LayoutType::desktop;
    // The radius is held to half the width, so a small frame becomes a circle: a side of 32 gives
    // 16, while a side of 100 keeps 20 on desktop and 17.5 elsewhere.
    const double radius = std::min<double>(desktop ? 20 : 17.5, width() / 2.0);
    const double ring = desktop ? 2 : 1.5;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    if (picture_.isNull()) {
        const int icon = std::min(width(), 24);
        p.drawPixmap((width() - icon) / 2, (height() - icon) / 2,
                     kitPixmap(KitIcon::close, colors::warningOrange, icon));
    } else {
        p.setClipPath(clip);
        p.drawPixmap(rect(), picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        // The clip must be off before the ring is drawn, or its rounded edge would be trimmed by
        // the same outline.
        p.setClipping(false);
    }
    p.setPen(QPen(colors::secondary, ring));
    p.setBrush(Qt::NoBrush);
    // A pen draws half its width on each side of the path, so the path is moved in by half the
    // ring. A ring of 2 is inset by 1 and stays wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), radius, radius);
}

// ---- picture boxes ----

ImagePickerBox::ImagePickerBox(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    auto* row = new QHBoxLayout(this);
    row->addSpacing(16);
    QPixmap picture;
    if (!options_.imagePath.isEmpty())
        picture.load(options_.imagePath);
    else
        picture = QPixmap(assetPath(options_.placeholder));
    auto* frame = new ShopAvatarFrame(picture, 100, this);
    row->addWidget(frame);
    if (options_.showCamera) {
        auto* camera = new QToolButton(this);
        camera->setObjectName(QStringLiteral("pickerCamera"));
        camera->setFixedSize(50, 50);
        camera->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 25px; }")
                .arg(css(colors::cameraBackdrop), css(colors::primary)));
        camera->setIcon(kitIcon(KitIcon::image, colors::disabledGrey, 24));
        auto onCamera = options_.onCameraTap;
        connect(camera, &QToolButton::clicked, this, [onCamera] {
            if (onCamera) onCamera();
        });
        row->addWidget(camera, 0, Qt::AlignBottom);
        camera_ = camera;
    }
    row->addSpacing(8);
    auto* title = new QLabel(options_.title, this);
    title->setFont(appFont(20, 600));
    row->addWidget(title, 1, Qt::AlignCenter);
    // The lock overrides the wish to show the button: a locked box gets no edit button at all, not
    // a disabled one.
    if (options_.showEdit && !options_.editLocked) {
        auto* edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("pickerEdit"));
        edit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        edit->setIcon(kitIcon(KitIcon::edit, colors::primary, 22));
        edit->setFont(appFont(16, 600));
        edit->setAutoRaise(true);
        bindText(edit, kEdit);
        auto onEdit = options_.onEdit;
        connect(edit, &QToolButton::clicked, this, [onEdit] {
            if (onEdit) onEdit();
        });
        row->addWidget(edit, 0, Qt::AlignBottom | Qt::AlignRight);
        edit_ = edit;
    }
}

// Repeats the constructor's choice between the two paths. It tells which picture was asked for,
// not whether it loaded.
QString ImagePickerBox::shownPicture() const {
    return options_.imagePath.isEmpty() ? options_.placeholder : options_.imagePath;
}

DashedImageBox::DashedImageBox(const QString& imagePath, QWidget* parent) : QWidget(parent) {
    if (!imagePath.isEmpty()) picture_.load(imagePath);
    const int side = int(responsiveDouble(parent, 125, 100, 100));
    setFixedSize(side, side);
}

void DashedImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 1);
    // Dash lengths count in pen widths; with a pen of 1 that is 8 pixels drawn and 5 left out.
    pen.setDashPattern({8, 5});
    p.setPen(pen);
    // The half-pixel inset centres the 1-pixel line on a row of pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (!picture_.isNull()) {
        const QRect inner = rect().adjusted(3, 3, -3, -3);
        // Only a picture too large in either direction is scaled; a smaller one keeps its size. In
        // a box of 125 the inner side is 119, so a 238 by 119 picture becomes 119 by 59 and is
        // centred.
        QPixmap shown = picture_.width() > inner.width() || picture_.height() > inner.height()
                            ? picture_.scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : picture_;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(inner), 10, 10);
        p.setClipPath(clip);
        p.drawPixmap(inner.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
    }
}

// Counts how many pairs of a dash and an equally long gap fit the width, leaving out a partial
// pair: a width of 100 with dashes of 3 gives 16. The guard answers 0 for a zero or negative
// length, which also avoids dividing by zero.
int pdfDashCount(double width, double dash) {
    if (dash <= 0 || width <= 0) return 0;
    return int(std::floor(width / (2 * dash)));
}

// ---- AuthIllustration ----

FittedPicture::FittedPicture(const QString& asset, int margin, QWidget* parent)
    : QLabel(parent),
      renderer_(asset.startsWith(QLatin1Char(':')) ? asset : assetPath(asset)),
      margin_(margin) {}

bool FittedPicture::isLoaded() const { return renderer_.isValid(); }

void FittedPicture::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);  // the background, when a style sheet gives one
    if (!renderer_.isValid()) return;
    const QSizeF natural = renderer_.defaultSize().isEmpty() ? QSizeF(1, 1) : QSizeF(renderer_.defaultSize());
    const QRectF room = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
    // The margin is taken from both sides, so a widget up to 80 wide has no room left with a
    // margin of 40, and nothing is drawn.
    if (room.width() <= 0 || room.height() <= 0) return;
    // Scaled down to fit, never up.
    const QSizeF drawn = natural.width() <= room.width() && natural.height() <= room.height()
                             ? natural
                             : natural.scaled(room.size(), Qt::KeepAspectRatio);
    // Centres the picture in the room. For example, 800 by 600 in a 480 by 480 widget with a
    // margin of 40 has room for 400 by 400, so it is drawn 400 by 300 at (40, 90).
    const QRectF target(room.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_.render(&painter, target);
}

// Puts the picture and the form side by side in equal halves. `form` must not be null, and it
// becomes a child of the form panel, which then owns it.
AuthIllustration::AuthIllustration(const QString& illustrationAsset, QWidget* form, QWidget* parent)
    : QWidget(parent),
      asset_(illustrationAsset),
      form_(form) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    art_ = new FittedPicture(illustrationAsset, 40, this);
    art_->setObjectName(QStringLiteral("authIllustration"));
    // The selector matches the object name set just above, so the two have to change together.
    art_->setStyleSheet(QStringLiteral("#authIllustration { background: %1; border-top-right-radius: 16px;"
                                       " border-bottom-right-radius: 16px; }")
                            .arg(css(colors::paleGrey)));
    row->addWidget(art_, 1);
    formPanel_ = new QWidget(this);
    auto* formLayout = new QVBoxLayout(formPanel_);
    form->setParent(formPanel_);
    formLayout->addWidget(form, 0, Qt::AlignCenter);
    row->addWidget(formPanel_, 1);
}

// Reads the picture's own hidden state, which resizeEvent sets. isVisible() would also be false
// whenever the surrounding window is not on screen.
bool AuthIllustration::showsIllustration() const { return !art_->isHidden(); }

void AuthIllustration::resizeEvent(QResizeEvent* event) {
    const bool mobile = layoutTypeOf(this) == LayoutType::mobile;
    // The picture needs both a wider layout and an asset; with an empty asset the form stands
    // alone at any width.
    art_->setVisible(!mobile && !asset_.isEmpty());
    if (mobile)
        form_->setMaximumWidth(QWIDGETSIZE_MAX), form_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        form_->setFixedWidth(450);
    QWidget::resizeEvent(event);
}

// Without a background the key is transparent, and without a foreground its label takes the normal
// text colour.
QPushButton* calculatorKey(const QString& label, std::optional<QColor> background, std::optional<QColor> foreground,
                           std::function<void()> onTap, QWidget* parent) {
    auto* key = new QPushButton(label, parent);
    key->setFont(appFont(percentOfScreenWidth(parent, 1.8, 4, 4), 500));
    key->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px; }")
                           .arg(background ? background->name() : QStringLiteral("transparent"),
                                foreground ? foreground->name() : css(colors::onSurface)));
    QObject::connect(key, &QPushButton::clicked, key, [onTap] {
        if (onTap) onTap();
    });
    return key;
}

// Only reports clicks: the button keeps no on or off state of its own, so the caller has to track
// it.
OverInvoiceToggle::OverInvoiceToggle(std::function<void()> onTap, QWidget* parent) : QPushButton(parent) {
    setFixedSize(42, 42);
    setToolTip(QStringLiteral("Enable Over Invoicing"));
    QPixmap picture(assetPath(QStringLiteral("packages/uikit/assets/images/overInvoice.png")));
    setIcon(picture.isNull() ? kitIcon(KitIcon::edit, colors::primary, 30) : QIcon(picture));
    setIconSize(QSize(30, 30));
    // One arg() fills both places marked %1, so the border always has the colour of the fill.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %1; border-radius: 8px; padding: 0; }")
            .arg(css(colors::splash)));
    QObject::connect(this, &QPushButton::clicked, this, [onTap] {
        if (onTap) onTap();
    });
}

}  // namespace uikit

namespace uikit {

QLabel* arrowBadge(int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("arrowBadge"));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("#arrowBadge { background: %1; border-radius: 4px; }").arg(colors::primary.name()));
    // The arrow takes 70% of the badge, cut to a whole number: 24 gives 16. The lower limit of 1
    // keeps a tiny badge from asking for an empty pixmap.
    const int inner = std::max(1, int(size * 0.7));
    label->setPixmap(tintedSvgPixmap(kArrowUpRightAsset, Qt::white, QSize(inner, inner), label->devicePixelRatioF()));
    return label;
}

ProductPlaceholderIcon::ProductPlaceholderIcon(int size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("productPlaceholderIcon"));
    auto* row = new QHBoxLayout(this);
    // The margin of 8 on the right is part of the widget, so a neighbour in a row keeps its
    // distance without spacing of its own. The widget is therefore wider than `size`, which is the
    // circle's diameter.
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);
    button_ = new CircleSvgButton(kProductsIconAsset, colors::primary, colors::splash, size, std::move(onTap), this);
    row->addWidget(button_);
}

}  // namespace uikit
