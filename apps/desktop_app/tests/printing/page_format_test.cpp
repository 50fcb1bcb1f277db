/*
 * Pins the page geometry that printing derives from the local settings, and the settings snapshots
 * a document is printed from. A table of settings goes through invoicePageFormat, and the result
 * is compared number by number, then handed to the roll check and the document scale. A second
 * test shifts one field at a time to show that the A5 and 57 mm roll checks look at the whole
 * format. The last test alters a settings source between two reads and shows that the earlier
 * snapshot keeps its values.
 */
#include <gtest/gtest.h>

#include "printing/data/invoice_page_formats.h"
#include "printing/data/print_settings.h"

using namespace printing;

namespace {

// The two printer flags are set as opposites, so one of them is on in any result. Both paper sizes
// are filled in either way, which lets a case carry a size that must be ignored, such as A5 beside
// a thermal printer.
settings::LocalSettings localWith(bool regular, AppNormalPaperSize sheet, AppThermalPaperSize roll,
                                  AppThermalPrinterProtocol protocol) {
    settings::LocalSettings s;
    s.regularPrinter = regular;
    s.thermalPrinter = !regular;
    s.normalPaperSize = sheet;
    s.thermalPaperSize = roll;
    s.printerProtocol = protocol;
    return s;
}

TEST(InvoicePageFormat, SixFormatsWithTheirExactNumbers) {
    // Points per millimetre: 72 points and 25.4 mm to the inch, so 210 mm gives about 595.28
    // points.
    const double mm = 72.0 / 25.4;
    const double inf = kUnboundedLength;
    struct Case {
        settings::LocalSettings settings;
        double width, height, top, bottom, left, right;
        double widthMm;
    };
    using P = AppThermalPrinterProtocol;
    // Widths and margins are in points. The mm58 paper is expected to give a 57 mm page, 161.57
    // points wide, and the roll margins depend on the printer protocol as well as the paper.
    const Case cases[] = {
        {localWith(true, AppNormalPaperSize::a4, AppThermalPaperSize::mm80, P::escPos), 595.275590551181,
         841.8897637795275, 24, 24, 24, 24, 210},
        {localWith(true, AppNormalPaperSize::a5, AppThermalPaperSize::mm58, P::tspl), 419.5275590551181,
         595.275590551181, 17, 17, 17, 17, 148},
        {localWith(false, AppNormalPaperSize::a4, AppThermalPaperSize::mm80, P::tspl), 226.7716535433071, inf,
         21.25984251968504, 0, 0, 18.425196850393704, 80},
        {localWith(false, AppNormalPaperSize::a5, AppThermalPaperSize::mm80, P::escPos), 226.7716535433071, inf, 0, 0,
         0, 25.51181102362205, 80},
        {localWith(false, AppNormalPaperSize::a4, AppThermalPaperSize::mm58, P::tspl), 161.5748031496063, inf,
         21.25984251968504, 21.25984251968504, 2.125984251968504, 17.716535433070867, 57},
        {localWith(false, AppNormalPaperSize::a4, AppThermalPaperSize::mm58, P::escPos), 161.5748031496063, inf, 0, 0,
         0, 25.51181102362205, 57},
    };
    for (const Case& c : cases) {
        const PdfPageFormat f = invoicePageFormat(c.settings);
        // EXPECT_EQ on doubles allows no rounding slack, so a format constant written another way
        // may fail in its last bit. The tie to millimetres further down has a tolerance.
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.marginTop, c.top);
        EXPECT_EQ(f.marginBottom, c.bottom);
        EXPECT_EQ(f.marginLeft, c.left);
        EXPECT_EQ(f.marginRight, c.right);
        EXPECT_NEAR(f.width, c.widthMm * mm, 1e-9);
        const bool narrow = c.widthMm == 57;
        EXPECT_EQ(isRollFormat57(f), narrow);
        // A5 is the one sheet that is scaled down; A4 and the rolls stay at 1.0.
        EXPECT_EQ(invoiceDocumentScale(f), c.widthMm == 148 ? 0.85 : 1.0);
        // In this table a width under 100 mm means a roll, 80 or 57, and a roll has no fixed
        // height.
        EXPECT_EQ(f.unboundedHeight(), c.widthMm < 100);
    }
    // Millimetre margins of the rolls.
    EXPECT_NEAR(kRoll80TsplFormat.marginTop, 7.5 * mm, 1e-12);
    EXPECT_NEAR(kRoll80TsplFormat.marginRight, 6.5 * mm, 1e-12);
    EXPECT_NEAR(kRoll57TsplFormat.marginLeft, 0.75 * mm, 1e-12);
    EXPECT_NEAR(kRoll57TsplFormat.marginRight, 6.25 * mm, 1e-12);
    EXPECT_NEAR(kRoll80EscPosFormat.marginRight, 9 * mm, 1e-12);
    EXPECT_NEAR(kA5InvoiceFormat.height, 210 * mm, 1e-9);
    EXPECT_NEAR(kA4InvoiceFormat.height, 297 * mm, 1e-9);
}

TEST(InvoicePageFormat, AFormatDifferingFromA5InOneNumberIsNotA5) {
    EXPECT_TRUE(isA5InvoiceFormat(kA5InvoiceFormat));
    EXPECT_DOUBLE_EQ(invoiceDocumentScale(kA5InvoiceFormat), 0.85);
    // Pointers to members let one loop shift each number of the format in turn. A new field in the
    // format has to be added here to be covered.
    double PdfPageFormat::*fields[] = {&PdfPageFormat::width,      &PdfPageFormat::height,
                                       &PdfPageFormat::marginTop,  &PdfPageFormat::marginBottom,
                                       &PdfPageFormat::marginLeft, &PdfPageFormat::marginRight};
    for (auto field : fields) {
        PdfPageFormat other = kA5InvoiceFormat;
        other.*field += 1;
        EXPECT_FALSE(isA5InvoiceFormat(other));
        EXPECT_DOUBLE_EQ(invoiceDocumentScale(other), 1.0);
        if (field == &PdfPageFormat::height) continue;  // a roll's height is unbounded
        PdfPageFormat roll = kRoll57EscPosFormat;
        roll.*field += 0.5;
        EXPECT_FALSE(isRollFormat57(roll));
    }
    EXPECT_FALSE(isA5InvoiceFormat(kA4InvoiceFormat));
    EXPECT_FALSE(isRollFormat57(kRoll80TsplFormat));
}

class Source final : public PrintSettingsSource {
public:
    // Public and mutable, so the test can change the settings between two reads.
    settings::LocalSettings local;
    settings::BusinessSettingFlags flags;
    settings::LocalSettings localSettings() const override { return local; }
    settings::BusinessSettingFlags businessSettingFlags() const override { return flags; }
};

TEST(PrintSettings, SnapshotsCopyTheirSourcesAtTheMomentTheyAreRead) {
    Source source;
    source.local.regularPrinter = true;
    source.local.normalPaperSize = AppNormalPaperSize::a5;
    source.local.decimalPoint = uikit::DecimalPoint::four;
    source.local.dateType = uikit::DateType::fullDate;
    source.flags = {};
    source.flags.logoWaterMark = true;
    source.flags.showItemAlphabeticalOrder = false;
    source.flags.showSalesNoteInInvoice = true;
    source.flags.saleShowItemWiseDiscount = true;
    source.flags.businessEmail = false;
    const RegularInvoicePrintSettings first = readRegularPrintSettings(source);
    EXPECT_EQ(first.pageFormat, kA5InvoiceFormat);
    EXPECT_EQ(first.decimalPlaces, 4);
    EXPECT_EQ(first.dateType, uikit::DateType::fullDate);
    EXPECT_TRUE(first.showLogoWatermark);
    EXPECT_FALSE(first.showItemsAlphabetically);
    EXPECT_TRUE(first.showSalesNote);
    EXPECT_TRUE(first.showItemWiseDiscount);
    EXPECT_FALSE(first.showBusinessEmail);
    const ThermalInvoicePrintSettings roll = readRollPrintSettings(source);
    EXPECT_EQ(roll.pageFormat, kA5InvoiceFormat);  // the format follows `regularPrinter` alone
    EXPECT_EQ(roll.decimalPlaces, 4);
    EXPECT_TRUE(roll.showSalesNote);
    EXPECT_FALSE(roll.showBusinessEmail);

    // Changed after the first snapshot was taken: a new read must follow the change, while the old
    // snapshot must not.
    source.local.normalPaperSize = AppNormalPaperSize::a4;
    source.flags.logoWaterMark = false;
    const RegularInvoicePrintSettings second = readRegularPrintSettings(source);
    EXPECT_EQ(second.pageFormat, kA4InvoiceFormat);
    EXPECT_FALSE(second.showLogoWatermark);
    EXPECT_EQ(first.pageFormat, kA5InvoiceFormat);  // the first snapshot is a copy
}

}  // namespace
