#pragma once
// Small display pieces: product card, navigation tile, search box, icon badges, avatar
// frame, page dots, picture boxes and the sign-in page frame.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QSvgRenderer>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "uikit/cards.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"

class QVariantAnimation;

namespace uikit {

// A kit SVG (named "packages/uikit/assets/...") drawn at a size, with its colours replaced by
// `colour` when given; a null pixmap when the asset cannot be drawn.
QPixmap svgPixmap(const QString& packagePath, std::optional<QColor> colour, QSize size, qreal devicePixelRatio);
// The same with its colours replaced by one colour.
QPixmap tintedSvgPixmap(const QString& packagePath, QColor colour, QSize size, qreal devicePixelRatio = 1.0);
// The same, then painted with the purple-to-primary gradient; the list icon stands in when
// the asset cannot be drawn.
QPixmap primarySvgIconPixmap(const QString& packagePath, qreal devicePixelRatio = 1.0);
class PrimarySvgIcon : public QLabel {
public:
    explicit PrimarySvgIcon(const QString& packagePath, QWidget* parent = nullptr);
};
// A 40 × 40 box in the colour with the SVG at 30 × 30.
QLabel* svgIconBadge(const QString& packagePath, QColor colour, double radius, QWidget* parent = nullptr);
// A circle with the SVG at 62.5 % of its size.
class CircleSvgButton : public QPushButton {
public:
    explicit CircleSvgButton(const QString& packagePath, QColor svgColour, QColor circleColour, int size,
                             std::function<void()> onTap, QWidget* parent = nullptr);
};
inline const QString kArrowUpRightAsset = QStringLiteral("packages/uikit/assets/icons/arrow_up_right.svg");
inline const QString kArrowDownLeftAsset = QStringLiteral("packages/uikit/assets/icons/arrow_down_left.svg");
inline const QString kProductsIconAsset = QStringLiteral("packages/uikit/assets/icons/products_drawer.svg");
inline const QString kPercentBoxAsset = QStringLiteral("packages/uikit/assets/icons/percent_rounded_box.svg");
inline const QString kTakaBoxAsset = QStringLiteral("packages/uikit/assets/icons/taka_rounded_box.svg");

// The arrow badge of the application frame: a primary square, corner radius 4, with the
// up-right arrow in white.
QLabel* arrowBadge(int size = 24, QWidget* parent = nullptr);

// Where a product has no picture: the products icon in a primary-tinted circle button,
// with 8 px of space on its right.
class ProductPlaceholderIcon : public QWidget {
public:
    explicit ProductPlaceholderIcon(int size = 40, std::function<void()> onTap = {}, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_;
};

// The box in front of amount and percent fields.
class IconBoxPrefix : public QLabel {
public:
    explicit IconBoxPrefix(const QString& packagePath, QWidget* parent = nullptr);
};

// Stock text colour of the product card: green above the minimum level (or when either is
// not a number), red otherwise.
QColor productStockColour(double stock, double minimumStock);
QString productCardTitle(const QString& name, const QString& barcode, const QString& brand);

struct ProductStockItem {
    QString name;
    QString barcode;
    double salePrice = 0;
    double currentStock = 0;
    QString unitShortName;
    double minimumStock = 0;
    QString brandName;
};

class ProductCard : public AccentCard {
    Q_OBJECT
public:
    ProductCard(const ProductStockItem& item, bool showSalePrice, std::function<void()> onTap,
                QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* stockLabel() const { return stock_; }
    QLabel* priceLabel() const { return price_; }

private:
    QLabel* title_;
    QLabel* stock_;
    QLabel* price_ = nullptr;
};

// The icon path of a navigation tile: "packages/uikit/assets/icons/" + key + "_drawer.svg".
QString navigationIconPath(const QString& key);

class NavigationMenuTile : public QPushButton {
    Q_OBJECT
public:
    NavigationMenuTile(const QString& contentKey, const QString& name, bool topLevel, bool selected,
                       std::function<void()> onTap, const QString& iconOnlyKey = QString(), QWidget* parent = nullptr);
    QString iconKey() const { return iconKey_; }
    bool hasTitle() const { return !text().isEmpty(); }

private:
    QString iconKey_;
};

// A borderless grey search box.
class SearchBox : public QLineEdit {
public:
    explicit SearchBox(Tx hint, double radius, std::function<void(const QString&)> onChanged,
                       QWidget* parent = nullptr);
};

// A read-only field that opens the screen's picker; shows the chosen value or the hint.
class PickerField : public LabeledTextField {
public:
    PickerField(Tx label, const QString& valueText, std::function<void()> onTap, QWidget* parent = nullptr);
};

// Dots of a page indicator: 16 × 4, primary when active; a change animates over 300 ms.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(int count, int active = 0, QWidget* parent = nullptr);
    void setActive(int index);
    int active() const { return active_; }
    int count() const { return count_; }
    QSize sizeHint() const override { return {count_ * 20, 8}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int count_;
    int active_;
    int previous_;
    QVariantAnimation* fade_;
    double t_ = 1;
};

// The primary band with a light sheet whose top corners are rounded.
class RoundedPanel : public QFrame {
public:
    explicit RoundedPanel(QWidget* child, QMargins innerSpacing = QMargins(16, 16, 16, 16), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The ringed square frame of the shop logo; without a picture it shows the error icon.
class ShopAvatarFrame : public QWidget {
public:
    explicit ShopAvatarFrame(const QPixmap& picture, int size = 0, QWidget* parent = nullptr);
    bool showsErrorIcon() const { return picture_.isNull(); }
    void setPicture(const QPixmap& picture) {
        picture_ = picture;
        update();
    }
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};

// The picture box of the profile pages.
class ImagePickerBox : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString placeholder;  // kit asset
        bool showEdit = false;
        bool editLocked = false;
        bool showCamera = false;
        std::function<void()> onCameraTap;
        std::function<void()> onEdit;
        QString imagePath;
    };
    explicit ImagePickerBox(Options options, QWidget* parent = nullptr);
    QWidget* editButton() const { return edit_; }
    QWidget* cameraButton() const { return camera_; }
    // The picture shown: the file, or the placeholder asset without one.
    QString shownPicture() const;

private:
    Options options_;
    QWidget* edit_ = nullptr;
    QWidget* camera_ = nullptr;
};

// A picture inside a dashed rounded border.
class DashedImageBox : public QWidget {
public:
    explicit DashedImageBox(const QString& imagePath, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};

// The number of dashes of a PDF dashed rule w points wide: floor(w / (2 × dash)).
int pdfDashCount(double width, double dash = 1.5);

// Illustration beside the form; on mobile (or without an illustration) the form alone.
// An SVG picture centred in the widget with its proportions kept, scaled down to fit (never up)
// inside `margin` pixels of clear space; the path may be given with or without ":/".
class FittedPicture : public QLabel {
public:
    FittedPicture(const QString& asset, int margin = 0, QWidget* parent = nullptr);
    bool isLoaded() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
    int margin_;
};

class AuthIllustration : public QWidget {
    Q_OBJECT
public:
    AuthIllustration(const QString& illustrationAsset, QWidget* form, QWidget* parent = nullptr);
    bool showsIllustration() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString asset_;
    QWidget* art_;
    QWidget* formPanel_;
    QWidget* form_;
};

// The calculator key and the over-invoicing button.
QPushButton* calculatorKey(const QString& label, std::optional<QColor> background, std::optional<QColor> foreground,
                           std::function<void()> onTap, QWidget* parent = nullptr);
class OverInvoiceToggle : public QPushButton {
public:
    explicit OverInvoiceToggle(std::function<void()> onTap, QWidget* parent = nullptr);
};

}  // namespace uikit
