/*
 * Checks how a width is sorted into a layout class, what values are picked from that class, and
 * which colours the theme gives. The first test tries widths on both sides of each threshold; the
 * second feeds a class, fixed or worked out from a width, to the value helpers. The theme test
 * stands apart and needs no width.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <cmath>
#include <limits>

#include "uikit/layout.h"
#include "uikit/theme.h"

using namespace uikit;

TEST(Layout, ClassesByWidth) {
    struct Case {
        double width;
        LayoutType type;
        // The medium range cuts across the classes: it runs from 640 to below 1024, so it covers
        // part of tablet and part of desktop.
        bool medium;
        bool wide;
    };
    // NaN fails every ordered comparison, so this row pins the fall-through: desktop, with neither
    // flag set.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, LayoutType::mobile, false, false},    {599.9, LayoutType::mobile, false, false},
        {600, LayoutType::tablet, false, false},  {639.9, LayoutType::tablet, false, false},
        {640, LayoutType::tablet, true, false},   {700, LayoutType::tablet, true, false},
        {839.9, LayoutType::tablet, true, false}, {840, LayoutType::desktop, true, false},
        {900, LayoutType::desktop, true, false},  {1023.9, LayoutType::desktop, true, false},
        {1024, LayoutType::desktop, false, true}, {nan, LayoutType::desktop, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(layoutTypeForWidth(c.width), c.type);
        EXPECT_EQ(isMediumWidth(c.width), c.medium);
        EXPECT_EQ(isWideWidth(c.width), c.wide);
    }
}

TEST(Layout, ValuesByLayoutClass) {
    EXPECT_EQ(responsiveValue(LayoutType::mobile, 1, 3, 4), 1);
    EXPECT_EQ(responsiveValue(LayoutType::tablet, 1, 3, 4), 3);
    EXPECT_EQ(responsiveValue(LayoutType::desktop, 1, 3, 4), 4);
    // Only `tablet` given: it also sets the mobile value.
    EXPECT_EQ(responsiveDouble(layoutTypeForWidth(500), 12, std::nullopt, 8), 8);
    EXPECT_EQ(responsiveDouble(layoutTypeForWidth(700), 12, std::nullopt, 8), 8);
    // 900 is desktop, so the tablet value 8 does not reach up to it.
    EXPECT_EQ(responsiveDouble(layoutTypeForWidth(900), 12, std::nullopt, 8), 12);
    // Only `mobile` given.
    EXPECT_EQ(responsiveDouble(LayoutType::mobile, 16, 14), 14);
    // Tablet does not take over the mobile value; it falls back to 16.
    EXPECT_EQ(responsiveDouble(LayoutType::tablet, 16, 14), 16);
    EXPECT_DOUBLE_EQ(percentOfWidth(1280, 40), 512);
    // 500 is a mobile width, so 10 percent replaces 40: 500 × 0.10 = 50.
    EXPECT_DOUBLE_EQ(percentOfWidth(500, 40, 10), 50);
    EXPECT_EQ(gapPixels(0), 0);
    // One gap unit is 8 pixels: 1.25 × 8 = 10.
    EXPECT_EQ(gapPixels(1.25), 10);
    EXPECT_EQ(gapPixels(0.375), 3);
}

TEST(Theme, DatePickerCellColoursFollowTheCellState) {
    EXPECT_EQ(AppTheme::dayBackground(true), colors::primary);
    EXPECT_EQ(AppTheme::dayBackground(false).alpha(), 0);
    EXPECT_EQ(AppTheme::todayForeground(true, false), QColor(Qt::white));
    EXPECT_EQ(AppTheme::todayForeground(false, false), colors::primary);
    EXPECT_EQ(AppTheme::todayForeground(true, true).alpha(), 0);
    const AppTheme theme = appTheme();
    EXPECT_EQ(theme.primary.name().toUpper(), "#3859E1");
    // The Bangla-only face first (Bangla runs never try a Latin face), then the theme's Inter.
    EXPECT_EQ(theme.font.families(), QStringList({"Brivano Bangla", "Inter", "Noto Sans", "Noto Sans Bengali"}));
}
