/*
 * Turns the width of a widget's window into a layout class, and from that picks values and
 * percentage sizes. The functions that take a widget only read this width and pass it on, so the
 * rules themselves work on plain numbers. A null widget becomes a NaN width, which counts as
 * desktop for the layout class but as neither medium nor wide.
 */
#include "uikit/layout.h"

#include <QSpacerItem>
#include <cmath>
#include <limits>

namespace uikit {

LayoutType layoutTypeForWidth(double width) {
    if (std::isnan(width)) return LayoutType::desktop;
    if (width < 600) return LayoutType::mobile;
    if (width < 840) return LayoutType::tablet;
    return LayoutType::desktop;
}

double windowWidthOf(const QWidget* context) {
    if (!context) return std::numeric_limits<double>::quiet_NaN();
    return context->window()->width();
}

LayoutType layoutTypeOf(const QWidget* context) { return layoutTypeForWidth(windowWidthOf(context)); }

double responsiveDouble(LayoutType type, double value, std::optional<double> mobile, std::optional<double> tablet) {
    switch (type) {
        case LayoutType::desktop:
            return value;
        case LayoutType::tablet:
            return tablet.value_or(value);
        case LayoutType::mobile:
            break;
    }
    // A phone without its own value takes the tablet's before the general one: value 30 and tablet
    // 50 give 50.
    if (mobile) return *mobile;
    return tablet.value_or(value);
}

double responsiveDouble(const QWidget* context, double value, std::optional<double> mobile,
                        std::optional<double> tablet) {
    return responsiveDouble(layoutTypeOf(context), value, mobile, tablet);
}

double percentOfWidth(double width, double percent, std::optional<double> mobile, std::optional<double> tablet) {
    // A width of 500 is mobile, so percent 30 with tablet 50 gives 250. A NaN width stays NaN in
    // the result.
    return width * responsiveDouble(layoutTypeForWidth(width), percent, mobile, tablet) / 100.0;
}

double percentOfScreenWidth(const QWidget* context, double percent, std::optional<double> mobile,
                            std::optional<double> tablet) {
    return percentOfWidth(windowWidthOf(context), percent, mobile, tablet);
}

bool isMediumWidth(double width) { return width >= 640 && width < 1024; }  // false for NaN
bool isWideWidth(double width) { return width >= 1024; }
bool isMediumLayout(const QWidget* context) { return isMediumWidth(windowWidthOf(context)); }
bool isWideLayout(const QWidget* context) { return isWideWidth(windowWidthOf(context)); }

QSpacerItem* gapOfUnits(double units) {
    // The spacer belongs to the caller until a layout takes it.
    const int px = gapPixels(units);
    return new QSpacerItem(px, px, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace uikit
