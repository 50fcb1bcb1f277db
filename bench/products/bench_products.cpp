// Timed driver (not a test): 100,000 products, a fifth of them with opening batches and serial
// numbers, then a name typed one character at a time: each keystroke's first page of 100 from
// the product search with its products read in full, and the picker list for the same text; the
// pickers' page per keystroke and the entry's taken-name and taken-barcode lookups beside the
// whole picker list they replace.
#include "bench_timing.h"
#include "download_fill.h"
#include "database/engine/app_database.h"
#include "products/data/product_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::timeFirstEmission;

namespace {

// Fills a temporary database with generated products, then times the product repository's reads
// against it and prints medians in milliseconds. The fills come first, because every later read
// counts on their ids, names and barcodes. The watch-based reads and the taken-key lookups go
// through timeFirstEmission, which passes in a `done` callback for the read to call when its first
// answer arrives; the two direct reads are timed with a QElapsedTimer instead. Samples gather in
// vectors and are reduced to medians only when printed, and the budgets beside them are plain text
// that nothing compares.
const QStringList kWords{"Rice",  "Sugar",   "Salt",     "Tea",   "Lentil",  "Flour", "Oil",
                         "Soap",  "Shampoo", "Biscuit",  "Milk",  "Butter",  "Ghee",  "Honey",
                         "Spice", "Chili",   "Turmeric", "Cumin", "Noodles", "Juice"};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchDatabase opened;
    // These names refer to the members of `opened` and are not copies, so `opened` has to outlive
    // the repository and every read below.
    auto& [dir, db, client] = opened;

    std::printf("filling 100,000 products (20,000 with batches and serials)...\n");
    bench::fillGroceryCategoryAndUnit(*db);
    // Names and flags follow from the index: product 25 is "Flour 25" (25 % 20 = 5), has barcode
    // 8900000000025 and is batch-wise and serialized because 25 % 5 = 0. With 20 words, a multiple
    // of 5, the flagged products are always Rice, Flour, Milk or Chili. The LL suffix is needed on
    // the barcode base, which does not fit in 32 bits.
    bench::fillThroughDownload(*db, "products", 100000, [](int i) {
        return std::pair{QStringLiteral("p-%1").arg(i),
                         QJsonObject{{"name", QStringLiteral("%1 %2").arg(kWords[i % kWords.size()]).arg(i)},
                                     {"barcode", QString::number(8900000000000LL + i)},
                                     {"strength", ""},
                                     {"category_id", "cat-1"},
                                     {"unit_id", "unit-1"},
                                     {"purchase_price", 10.0},
                                     {"is_manage_stock", 1},
                                     {"is_batch_wise", i % 5 == 0 ? 1 : 0},
                                     {"is_serialized", i % 5 == 0 ? 1 : 0}}};
    });
    // Integer division gives each batch-wise product two batches: entries 0 and 1 go to p-0, 2 and
    // 3 to p-5, and the last one, 39999, to p-99995. Changing the count or the divisor alone would
    // leave flagged products without batches or point at products that are not flagged.
    bench::fillThroughDownload(*db, "product_opening_entry", 40000, [](int i) {
        return std::pair{QStringLiteral("o-%1").arg(i),
                         QJsonObject{{"product_id", QStringLiteral("p-%1").arg((i / 2) * 5)},
                                     {"batch_no", QStringLiteral("LOT-%1").arg(i)},
                                     {"quantity", 3.0}}};
    });
    // Three serials for each serialized product by the same scheme: 0 to 2 go to p-0, 3 to 5 to
    // p-5, and 59999 to p-99995.
    bench::fillThroughDownload(*db, "product_serial", 60000, [](int i) {
        return std::pair{QStringLiteral("s-%1").arg(i),
                         QJsonObject{{"product_id", QStringLiteral("p-%1").arg((i / 3) * 5)},
                                     {"serial_no", QStringLiteral("SN-%1").arg(i)}}};
    });

    products::ProductRepository repository(client);
    const QString typed = QStringLiteral("Turmeric 1");
    std::vector<double> searches, pickers;
    for (int round = 0; round < 5; ++round) {
        // Lengths 1 to 10 stand for the keystrokes "T", "Tu" and so on up to "Turmeric 1", so five
        // rounds give 50 samples for each of the two reads.
        for (int length = 1; length <= typed.size(); ++length) {
            const QString text = typed.left(length);
            searches.push_back(timeFirstEmission([&](std::function<void()> done) {
                // `done` is captured by value because the callbacks can run after this lambda has
                // returned. The error callback calls it too, so a failed read still ends the wait;
                // its time then counts as a sample, and the message on stderr is the only sign of
                // it.
                return repository.watchProductSearch(
                    bench::kBenchBusiness, text, 100, 0, [done](const QList<products::Product>&) { done(); },
                    [done](const QString& e) {
                        std::fprintf(stderr, "%s\n", qPrintable(e));
                        done();
                    });
            }));
            pickers.push_back(timeFirstEmission([&](std::function<void()> done) {
                return repository.watchProductsForPicker(
                    bench::kBenchBusiness, {.search = text},
                    [done](const QList<products::ProductPickItem>&) { done(); },
                    [done](const QString& e) {
                        std::fprintf(stderr, "%s\n", qPrintable(e));
                        done();
                    });
            }));
        }
    }
    // The two halves on their own: the page of ids, then its products read in full.
    std::vector<double> idPages, fullReads;
    for (int round = 0; round < 5; ++round) {
        for (int length = 1; length <= typed.size(); ++length) {
            const QString pattern = QLatin1Char('%') + typed.left(length) + QLatin1Char('%');
            QVariantList params{bench::kBenchBusiness};
            // The bound values must match the query's placeholders in number and order: the
            // business, the same pattern six times, then 100 and 0 for the first page, nine in
            // all. The EXPLAIN below binds the same nine, so a change to the search query's
            // placeholders has to be made in both places.
            for (int i = 0; i < 6; ++i) params << pattern;
            params << 100 << 0;
            QElapsedTimer t;
            t.start();
            const QueryResult page =
                client.select(products::ProductRepository::productSearchQuery(false, false, true), params);
            idPages.push_back(double(t.nsecsElapsed()) / 1e6);
            QStringList ids;
            for (const QVariantList& row : page.rows) ids << row.value(0).toString();
            // Restarted only after the ids are collected, so that copying them out of the rows
            // counts towards neither half.
            t.restart();
            (void)repository.readProductsByIds(ids);
            fullReads.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("%-60s %9.3f ms\n", "  of which the page of ids", median(idPages));
    std::printf("%-60s %9.3f ms\n", "  of which its products read in full", median(fullReads));
    const QueryResult plan = client.select(
        QStringLiteral("EXPLAIN QUERY PLAN ") + products::ProductRepository::productSearchQuery(false, false, true),
        QVariantList{bench::kBenchBusiness, "%a%", "%a%", "%a%", "%a%", "%a%", "%a%", 100, 0});
    // SQLite returns four columns for each plan step, and the readable description is the last, at
    // index 3.
    for (const QVariantList& row : plan.rows) std::printf("  plan: %s\n", qPrintable(row.value(3).toString()));
    // One median over all 50 samples, so short texts with many matches and long ones with few are
    // mixed in a single figure.
    std::printf("%-60s %9.3f ms %12s\n", "search page of 100 with products read in full, per keystroke",
                median(searches), "<= 10 ms");
    std::printf("%-60s %9.3f ms\n", "picker list for the same text, per keystroke", median(pickers));
    // The worst keystroke: a text no product holds reads every product.
    std::vector<double> misses;
    for (int round = 0; round < 5; ++round) {
        // "zzqx" occurs in none of the generated names, barcodes, batches or serials, so the limit
        // of 100 is never reached and cannot end the scan early.
        misses.push_back(timeFirstEmission([&](std::function<void()> done) {
            return repository.watchProductSearch(
                bench::kBenchBusiness, QStringLiteral("zzqx"), 100, 0,
                [done](const QList<products::Product>&) { done(); }, [done](const QString&) { done(); });
        }));
    }
    std::printf("%-60s %9.3f ms\n", "search for a text no product holds (reads all)", median(misses));

    // The pickers' page per keystroke against what the entry, the item-wise report and the scan
    // review held before: every product of the picker list, read when the page opened.
    std::vector<double> pages, wholeLists, nameChecks, barcodeChecks;
    for (int round = 0; round < 5; ++round) {
        // Starts at 0, unlike the loops above, to include the page shown before anything is typed;
        // each round therefore adds 11 samples to `pages`.
        for (int length = 0; length <= typed.size(); ++length) {
            const QString text = typed.left(length);
            pages.push_back(timeFirstEmission([&](std::function<void()> done) {
                return repository.watchProductPickSearch(
                    bench::kBenchBusiness, text, [done](const QList<products::ProductPickItem>&) { done(); }, {},
                    [done](const QString& e) {
                        std::fprintf(stderr, "%s\n", qPrintable(e));
                        done();
                    });
            }));
            // An empty field has no name or barcode to look up. The skip must stay below the push
            // to `pages`, since the per-keystroke medians rely on 11 entries per round.
            if (length == 0) continue;
            nameChecks.push_back(timeFirstEmission([&](std::function<void()> done) {
                // Only the name list is filled here, with the text in lower case; the barcode
                // lookup below fills only the list after it.
                return repository.readTakenProductKeys(
                    bench::kBenchBusiness, {}, {text.toLower()}, {},
                    [done](const products::TakenProductKeys&) { done(); }, [done](const QString&) { done(); });
            }));
            barcodeChecks.push_back(timeFirstEmission([&](std::function<void()> done) {
                // The code grows with the keystrokes, from 4 digits at length 1 to all 13 at
                // length 10. In round 0 the last one is 8900000000010, the barcode of product 10,
                // so the final keystroke looks up a code that is taken. The round shifts the
                // number by 4, which makes the full codes end in 10, 14, 18, 22 and 26.
                const QString code = QString::number(8900000000000LL + 4 * round + length).left(3 + length);
                return repository.readTakenProductKeys(
                    bench::kBenchBusiness, {}, {}, {code}, [done](const products::TakenProductKeys&) { done(); },
                    [done](const QString&) { done(); });
            }));
        }
        // Runs once per round with default filters, as the whole list does not depend on the typed
        // text, which leaves five samples.
        wholeLists.push_back(timeFirstEmission([&](std::function<void()> done) {
            return repository.watchProductsForPicker(
                bench::kBenchBusiness, {}, [done](const QList<products::ProductPickItem>&) { done(); },
                [done](const QString&) { done(); });
        }));
    }
    std::printf("%-60s %9.3f ms %12s\n", "picker page of 50 for the typed text, per keystroke", median(pages),
                "<= 16 ms");
    // Each keystroke's own median (the rounds are laid out one after the other).
    const size_t keystrokes = size_t(typed.size()) + 1;
    for (size_t length = 0; length < keystrokes; ++length) {
        std::vector<double> own;
        // Steps from round to round at a fixed length: "Tur" (length 3) takes samples 3, 14, 25,
        // 36 and 47.
        for (size_t at = length; at < pages.size(); at += keystrokes) own.push_back(pages[at]);
        // The padding shrinks by one for each typed character, which keeps the times in one
        // column; the cast is there because `*` takes an int.
        std::printf("  page for \"%s\"%*s %9.3f ms\n", qPrintable(typed.left(qsizetype(length))), int(50 - length), "",
                    median(own));
    }
    std::printf("%-60s %9.3f ms %12s\n", "taken name looked up, per keystroke", median(nameChecks), "<= 16 ms");
    std::printf("%-60s %9.3f ms %12s\n", "taken barcode looked up, per keystroke", median(barcodeChecks), "<= 16 ms");
    std::printf("%-60s %9.3f ms\n", "every product of the picker list (what was held)", median(wholeLists));
    return 0;
}
