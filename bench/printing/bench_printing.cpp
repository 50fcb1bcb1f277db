// Timed driver (not a test): builds and paints the two document kinds a preview shows, with a
// cold text-picture cache (every cell shaped anew, as for the first preview of a voucher) and
// a warm one (the same document again), and prints medians, budgets and the cache's hit rate.
// Then the roll's 203-dpi picture to the bytes of each thermal job.
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "printers/jobs/escpos_job.h"
#include "printing/layout/thermal_raster.h"
#include "printers/jobs/tspl_job.h"
#include "printing/documents/invoice_blocks.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

using namespace printing;
using namespace printing::layout;

namespace {

// The two lists match entry by entry in count (eight each), which lets one index pick from either;
// productName takes the index modulo the chosen list's size, so a list can grow without other
// changes.
const QStringList kEnglish{"Miniket Rice 5kg", "Soybean Oil 1L", "Red Lentils 1kg", "Sugar 1kg", "Tea Leaves 400g",
                           "Detergent Powder 1kg", "Toothpaste 200g", "Wheat Flour 2kg"};
const QStringList kBangla{"মিনিকেট চাল ৫ কেজি", "সয়াবিন তেল ১ লিটার", "মসুর ডাল ১ কেজি", "চিনি ১ কেজি",
                          "চা পাতা ৪০০ গ্রাম", "ডিটারজেন্ট পাউডার ১ কেজি", "টুথপেস্ট ২০০ গ্রাম", "আটা ২ কেজি"};

// Each run names its products anew (a run number in the name), so a cold run shapes every
// name; quantities, prices and captions repeat as they do on a real voucher.
QString productName(int run, int i) {
    // Even items take a Bangla name, odd ones an English name, so both scripts are shaped in every
    // document. For run 3, item 9 is odd and 9 % 8 = 1, which gives "Soybean Oil 1L #3-9".
    const QStringList& names = i % 2 == 0 ? kBangla : kEnglish;
    return names[i % names.size()] + QStringLiteral(" #%1-%2").arg(run).arg(i);
}

// Only the product names depend on the run: two calls with the same number build the same text,
// which the warm measurement relies on, while a new number changes every name and nothing else.
PdfDocument pageDocument(int run) {
    const QLocale bn = uikit::localeOf(uikit::Language::bengali);
    const QLocale en = uikit::localeOf(uikit::Language::english);
    TableSpec table;
    // Five columns, so the header and each row below must supply five cells in this same order.
    table.columns = {{36}, {0, 1}, {60}, {80}, {90}};
    table.header = std::vector<BoxPtr>{tableHeaderCell("#", 1), tableHeaderCell("আইটেমের নাম", 1),
                                       tableHeaderCell("Qty", 1), tableHeaderCell("Rate", 1),
                                       tableHeaderCell("মোট", 1)};
    table.border = TableBorder{};
    for (int i = 0; i < 150; ++i) {
        // Same parity as in productName, so a row with a Bangla name also gets its digits and
        // amounts in the Bengali locale.
        const QLocale& locale = i % 2 == 0 ? bn : en;
        // Quantities cycle through 1 to 5 and rates through 40 to 80 in steps of 5, so the figures
        // repeat after 45 rows. Row i = 7 has quantity 3 and rate 75, a total of 225.
        const double quantity = 1 + i % 5, rate = 40 + 5 * (i % 9);
        auto cell = [](const QString& text, uikit::PdfTextAlign align) {
            TextOptions options;
            options.align = align;
            return padding(3, 1, 3, 1, styledText(text, documentTextStyle(8), options));
        };
        table.rows.push_back({cell(locale.toString(i + 1), uikit::PdfTextAlign::center),
                              cell(productName(run, i), uikit::PdfTextAlign::left),
                              cell(locale.toString(quantity), uikit::PdfTextAlign::center),
                              cell(uikit::formatTakaAmount(rate, locale), uikit::PdfTextAlign::right),
                              cell(uikit::formatTakaAmount(rate * quantity, locale), uikit::PdfTextAlign::right)});
    }
    MultiPageFlow flow;
    flow.format = kA4InvoiceFormat;
    // The table call in this list needs its layout:: qualifier, because the local variable table
    // hides the function of that name. The table is moved from here and must not be read
    // afterwards.
    flow.body = {boldLabelValueRow("Invoice No", "S-20261219-1", 1), labelValueRow("তারিখ", "১৯/১২/২০২৬", 1), gap(8),
                 layout::table(std::move(table))};
    // A function and not a ready box, since the text depends on the page's number and on the total
    // number of pages.
    flow.footer = [](int page, int pages) { return invoicePdfFooter(1, nullptr, page, pages); };
    return PdfDocument{QStringLiteral("Benchmark"), {flow}};
}

BoxPtr rollLine(int run, int i) {
    const QLocale bn = uikit::localeOf(uikit::Language::bengali);
    // Four widths serve five cells: the line number has none of its own, so the name that follows
    // it takes the first width less 12.
    const std::array<double, 4> w = receiptItemColumnWidths(kRoll80EscPosFormat);
    auto cell = [](const QString& text, double width, Alignment alignment) {
        TextOptions options;
        options.width = width;
        return sized(width, std::nullopt, layout::align(alignment, styledText(text, documentTextStyle(8), options)));
    };
    const double quantity = 1 + i % 5, rate = 40 + 5 * (i % 9);
    return row({{receiptLineNumberCell(bn.toString(i + 1))},
                {cell(productName(run, i), w[0] - 12, Alignment::centerLeft())},
                {cell(bn.toString(quantity), w[1], Alignment::centerRight())},
                {cell(uikit::formatAmountPlain(rate, bn), w[2], Alignment::centerRight())},
                {cell(uikit::formatAmountPlain(rate * quantity, bn), w[3], Alignment::centerRight())}},
               RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
}

// How many lines make a metre of roll (measured once, outside the timed runs).
int rollLineCount() {
    static const int count = [] {
        // Heights are summed in points, hence the conversion from millimetres.
        const double metre = 1000 * kPointsPerMillimetre;
        double height = 0;
        int lines = 0;
        // Stops at the first line that reaches the metre, so the total is a metre or slightly
        // more. Each line is laid out at the roll's content width, because the width decides how
        // names wrap and so how tall a line is. Run -1 gives these lines names that no timed run
        // uses.
        while (height < metre)
            height += rollLine(-1, lines++)->layout(BoxConstraints::tightWidth(kRoll80EscPosFormat.contentWidth()))
                          .size.height();
        return lines;
    }();
    return count;
}

PdfDocument rollDocument(int run) {
    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptDashedRule());
    // The count comes from run -1's names, so the length of another run's roll can differ a
    // little; the two dashed rules add to it as well.
    for (int i = 0; i < rollLineCount(); ++i) blocks.push_back(rollLine(run, i));
    blocks.push_back(receiptDashedRule());
    return PdfDocument{QStringLiteral("Roll"),
                       {SinglePage{kRoll80EscPosFormat, column(std::move(blocks), ColumnOptions{CrossAxisAlignment::center})}}};
}

// median is in milliseconds, hitRate a fraction from 0 to 1 that is multiplied by 100 when
// printed, and detail is the text of the last run.
struct Result {
    double median = 0;
    double hitRate = 0;
    QString detail;
};

// Needs at least one run, as the median is read from the sorted times without a check for an empty
// list.
Result measure(int runs, bool cold, const std::function<QString(int)>& once) {
    std::vector<double> times;
    // Reset once and not per run, so the hit rate covers all the runs together.
    uikit::resetShapedTextCacheStats();
    QString detail;
    for (int run = 0; run < runs; ++run) {
        // Emptied before the timer starts, so the clearing itself is not counted.
        if (cold) uikit::clearShapedTextCache();
        QElapsedTimer timer;
        timer.start();
        // Cold runs pass 0, 1, 2 and so on for fresh names; warm runs repeat document 0. Nothing
        // fills the cache with document 0 beforehand, so the first warm run still shapes its
        // names: that lowers the hit rate, while the median hardly notices one slow run.
        detail = once(cold ? run : 0);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 15 runs this is index 7, the eighth fastest; an even number of runs would give the
    // upper of the two middle times.
    return {times[times.size() / 2], uikit::shapedTextCacheStats().hitRate(), detail};
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen lets the driver run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    uikit::loadKitFonts();
    const int runs = 15;

    // Building the boxes, paginating and writing the PDF all fall within the timed span.
    auto pagePdf = [](int run) {
        const LaidOutDocument laid = paginate(pageDocument(run));
        const QByteArray pdf = writePdf(laid);
        return QStringLiteral("%1 pages, %2 KB").arg(laid.pages.size()).arg(pdf.size() / 1024);
    };
    auto rollRaster = [](int run) {
        const LaidOutDocument laid = paginate(rollDocument(run));
        // At 203 dots per inch a metre of roll comes to about 7,992 dots (1000 / 25.4 * 203).
        const QImage raster = rasterizePage(laid.pages.front(), 203);
        return QStringLiteral("%1 x %2 dots, %3 mm").arg(raster.width()).arg(raster.height())
            .arg(laid.pages.front().size.height() / kPointsPerMillimetre, 0, 'f', 0);
    };
    // Fills the function's static count now, so that no timed run pays for the measuring.
    rollLineCount();
    pagePdf(1000);  // fonts and first-use costs out of the way
    rollRaster(1000);

    struct Row {
        const char* name;
        Result result;
        double budget;
    };
    // The entries of a braced list are evaluated in order, so each measurement finishes before the
    // next one starts on the shared cache.
    const Row rows[] = {
        {"A4, 150 rows, to PDF bytes, cold cache", measure(runs, true, pagePdf), 300},
        {"A4, 150 rows, to PDF bytes, warm cache", measure(runs, false, pagePdf), 300},
        {"80 mm roll, 1 m, to a 203-dpi raster, cold cache", measure(runs, true, rollRaster), 150},
        {"80 mm roll, 1 m, to a 203-dpi raster, warm cache", measure(runs, false, rollRaster), 150},
    };
    bool met = true;
    std::printf("%-52s %10s %8s %9s  %s\n", "measure (median of 15)", "ms", "budget", "hit rate", "document");
    for (const Row& r : rows) {
        std::printf("%-52s %10.1f %8.0f %8.1f%%  %s\n", r.name, r.result.median, r.budget, 100 * r.result.hitRate,
                    qPrintable(r.result.detail));
        // Cold and warm rows both count, and a time equal to its budget passes. A miss does not
        // end the loop, so the whole table is still printed.
        met = met && r.result.median <= r.budget;
    }

    // The thermal jobs from the roll's picture (rasterised once, outside the timed runs), beside
    // a plain copy of the same picture's bytes.
    const QImage roll = printing::layout::rasterizeFirstPage(paginate(rollDocument(0)));
    // Takes the median as measure does but leaves the text cache alone, since these jobs start
    // from a finished picture. The size returned is that of the last run.
    auto timed = [&](const std::function<qsizetype()>& once) {
        std::vector<double> times;
        qsizetype size = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            size = once();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        return std::pair{times[times.size() / 2], size};
    };
    const auto [copyMs, copyBytes] = timed([&] {
        // This constructor copies the bytes, so the time is that of one pass over the picture's
        // memory, the yardstick for the two jobs below.
        const QByteArray copy(reinterpret_cast<const char*>(roll.constBits()), roll.sizeInBytes());
        return copy.size();
    });
    const auto [escPosMs, escPosBytes] = timed([&] {
        return printers::buildEscPosReceiptBytes(roll, printers::PrintJobOptions{true, true},
                                                 settings::AppThermalPaperSize::mm80)
            .size();
    });
    const auto [tsplMs, tsplBytes] = timed([&] {
        return printers::printImageAsTscLabel(roll, printers::PrintJobOptions{true, true}).size();
    });
    const double escPosBudget = 20;
    std::printf("%-52s %10.1f %8s %9s  %d x %d dots, %lld bytes\n", "80 mm roll, 1 m, picture copied (baseline)",
                copyMs, "-", "-", roll.width(), roll.height(), (long long)copyBytes);
    // The last figure is the job's time divided by the copy's: 6 ms beside a 0.5 ms copy prints as
    // 12.0.
    std::printf("%-52s %10.1f %8.0f %9s  %lld bytes, %.1f x the baseline\n", "80 mm roll, 1 m, picture to ESC/POS bytes",
                escPosMs, escPosBudget, "-", (long long)escPosBytes, escPosMs / copyMs);
    // TSPL is reported without a budget and has no part in the verdict.
    std::printf("%-52s %10.1f %8s %9s  %lld bytes, %.1f x the baseline\n", "80 mm roll, 1 m, picture to TSPL bytes",
                tsplMs, "-", "-", (long long)tsplBytes, tsplMs / copyMs);
    met = met && escPosMs <= escPosBudget;
    std::printf("%s\n", met ? "all budgets met" : "a budget is missed");
    // The exit status is 1 when a budget is missed, so a calling script can tell without reading
    // the output.
    return met ? 0 : 1;
}
