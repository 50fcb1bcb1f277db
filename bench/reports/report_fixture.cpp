/*
 * Builds the made-up shop that the report benchmarks read: a year of trade that ends at the fixed
 * instant kReportNow. Rows go through one helper that hands them to the database as server
 * downloads, and the ids are kept in lists so that document, line and money rows can point at one
 * another. The base filler runs first, because the sale and purchase, profit, stock and party
 * fillers read its products, sales or parties back by query. A local write holds later downloads
 * back, so the two fillers that write locally do it as their last step, and no other filler can
 * follow them.
 */
#include "report_fixture.h"

#include "database/engine/app_database.h"
#include "database/generated/rows.h"
#include "database/generated/schema_tables.h"
#include "testing/master_rows.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

namespace bench {

// Works out the periods from kReportNow instead of the clock, so each run asks for the same
// ranges. Days and months are cut in local time, since fromMSecsSinceEpoch gives a local
// QDateTime. All periods share one end, the last millisecond of the day of kReportNow, and the
// shortest comes first.
std::vector<ReportPeriod> reportPeriods(bool withToday) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(kReportNow);
    const QDateTime dayStart(now.date(), QTime(0, 0));
    const QDateTime monthStart(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    const QDateTime dayEnd(now.date(), QTime(23, 59, 59, 999));
    std::vector<ReportPeriod> periods;
    if (withToday) periods.push_back({"today", dayStart.toMSecsSinceEpoch(), dayEnd.toMSecsSinceEpoch()});
    periods.push_back({"month so far", monthStart.toMSecsSinceEpoch(), dayEnd.toMSecsSinceEpoch()});
    // Starts 366 days back, one day before the oldest spread rows, which lie exactly 365 days
    // back, so the first row of each spread falls inside the period and not on its edge.
    periods.push_back({"whole year", kReportNow - 366 * kReportDay, dayEnd.toMSecsSinceEpoch()});
    return periods;
}

using database::engine::QueryResult;
using database::engine::ServerOp;
using database::engine::QueryResult;
using database::engine::SyncDatabase;

namespace {

// The ids are random, so they differ from run to run and can't be rebuilt from an index. A row
// that others refer to must have its id kept in a list before or while it is filled.
QString reportUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Puts rows through the download path, in checkpoints of 50,000.
void fillRows(SyncDatabase& db, const QString& table, int count,
              const std::function<std::pair<QString, QJsonObject>(int)>& row) {
    constexpr int kChunk = 50000;
    // Calls row(i) once for each i in rising order. The callers rely on this: several append to a
    // list inside the callback and later use position i of that list as row i. With a count of
    // zero the callback isn't called at all, so its divisions by a count don't run either.
    for (int start = 0; start < count; start += kChunk) {
        std::vector<ServerOp> ops;
        // The last chunk may be short: 120,000 rows go out as 50,000, 50,000 and 20,000.
        ops.reserve(size_t(std::min(kChunk, count - start)));
        for (int i = start; i < std::min(count, start + kChunk); ++i) {
            // The three shared columns are set after the callback has returned, so they replace
            // whatever it put under the same names.
            auto [id, data] = row(i);
            data.insert("business_id", kReportBusiness);
            data.insert("created_by", "u1");
            // Each row is created one millisecond after the one before, so sorting by created_at
            // gives back the order of the fill; fillStockReportFixture depends on that. The count
            // starts again with each call, so two fills into one table share the same instants.
            data.insert("created_at", double(kReportNow - 365 * kReportDay + i));
            ops.push_back({ServerOp::Kind::Put, table, id, data});
        }
        // A refused chunk is only reported and the fill goes on, so the benchmark would then
        // measure a smaller shop. Look for this message on stderr before trusting row counts. A
        // local write made before a fill is one way to get it.
        if (!db.applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
    }
}

// The instant of item i of n spread evenly over the year before now.
qint64 spreadOverYear(int i, int n) { return kReportNow - 365 * kReportDay + qint64(i) * 365 * kReportDay / n; }

}  // namespace

// Fills the base shop in the order of its references: category, unit, products, payment modes,
// types and parties first, then sales with their lines, then the year's cash movements. Each sale,
// sale line, expense and cash move also gets a matching row in the ledger tables, transaction and
// transaction_detail, linked through reference_no. Sales need at least one party and one product,
// because both are picked by a remainder of the list's size.
void fillReportFixture(SyncDatabase& db, const ReportFixtureCounts& counts) {
    std::printf("filling %d products and %d parties...\n", counts.products, counts.parties);
    fillRows(db, "product_categories", 1, [](int) {
        return std::pair{QString("cat-1"), QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}}};
    });
    fillRows(db, "mst_tbl_units", 1, [](int) {
        return std::pair{QString("unit-1"), QJsonObject{{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}}};
    });
    // Filled by the callback below while the products go out, so that productIds[i] is the id of
    // "Product i". The sale lines further down pick their products from it.
    QStringList productIds;
    productIds.reserve(counts.products);
    // Prices run from 10 to 509 and start again every 500 products: product 499 costs 509 and
    // product 500 costs 10 again. The barcodes are unique, and their base needs the LL suffix
    // because it doesn't fit in 32 bits.
    fillRows(db, "products", counts.products, [&](int i) {
        productIds << reportUuid();
        return std::pair{productIds.back(), QJsonObject{{"name", QString("Product %1").arg(i)},
                                                        {"barcode", QString::number(8900000000000LL + i)},
                                                        {"sale_price", 10.0 + i % 500},
                                                        {"category_id", "cat-1"},
                                                        {"unit_id", "unit-1"},
                                                        {"is_manage_stock", true}}};
    });
    // Later rows choose a mode with i % 3, so the list must keep at least three entries, and a
    // fourth would stay unused until those remainders change. The name is the id without its "pm-"
    // prefix.
    const QStringList payModes{"pm-cash", "pm-bank", "pm-bkash"};
    fillRows(db, "mst_tbl_payment_mode", int(payModes.size()), [&](int i) {
        return std::pair{payModes[i], QJsonObject{{"name", payModes[i].mid(3)},
                                                  {"content_key", i == 0 ? "cash" : i == 1 ? "bank" : "mobile_banking"},
                                                  {"is_global", i == 0}}};
    });
    // The ledger rows below name their types as tt-sale, tt-expense, tt-other_income and so on, so
    // a new kind of ledger row needs its type in this list as well.
    const auto types = testing_support::transactionTypeRows({"sale", "expense", "other_income", "cash_in", "cash_out"});
    fillRows(db, "transaction_type", int(types.size()), [&](int i) { return types[size_t(i)]; });
    // Party ids are plain numbers behind "party-", unlike the random product ids.
    // fillSalePurchaseReportFixture uses this to build supplier ids from the party count alone.
    // The type pt-1 they refer to is added by that filler and by fillPartyReportFixture, not here.
    QStringList parties;
    parties.reserve(counts.parties);
    fillRows(db, "parties", counts.parties, [&](int i) {
        parties << QStringLiteral("party-%1").arg(i);
        return std::pair{parties.back(), QJsonObject{{"name", QStringLiteral("Party %1").arg(i)},
                                                     {"phone", "017"},
                                                     {"company_name", ""},
                                                     {"address", ""},
                                                     {"party_type_id", "pt-1"}}};
    });

    // An int, as are the products i * 7 taken from it below, so seven times the number of lines
    // must still fit in 32 bits.
    const int lines = counts.sales * counts.linesPerSale;
    std::printf("filling %d sales with %d lines, their money rows and %d stock rows...\n", counts.sales, lines, lines);
    // Both id lists are complete before the first row goes out, since the ledger rows and the
    // lines refer to them by position: saleIds[i] and moneyIds[i] are the two sides of sale i.
    QStringList saleIds, moneyIds;
    saleIds.reserve(counts.sales);
    moneyIds.reserve(counts.sales);
    for (int i = 0; i < counts.sales; ++i) {
        saleIds << reportUuid();
        moneyIds << reportUuid();
    }
    // Sale i lies i / sales of the way through the year: with four sales they fall 365, 273.75,
    // 182.5 and 91.25 days before kReportNow, so none falls on or after it. The total stays at
    // 1000 whatever the counts are, which equals the sum of the lines only with ten lines of 100 a
    // sale. Every fifth sale carries a discount of 20.
    fillRows(db, "sales", counts.sales, [&](int i) {
        return std::pair{saleIds[i], QJsonObject{{"invoice_no", QString("S-%1").arg(i)},
                                                 {"invoice_date", double(spreadOverYear(i, counts.sales))},
                                                 {"total_invoice_amount", 1000.0},
                                                 {"total_paid", 1000.0},
                                                 {"discount_amount", i % 5 == 0 ? 20.0 : 0.0},
                                                 {"is_quick_sale", 0},
                                                 {"customer_id", parties[i % parties.size()]},
                                                 {"payment_mode_id", payModes[i % 3]}}};
    });
    // The ledger side of sale i. Date, customer and payment mode use the same formulas as the
    // sales row, and reference_no holds the sale's id; change one side and the other must follow,
    // or reports on the two tables will disagree.
    fillRows(db, "transaction", counts.sales, [&](int i) {
        return std::pair{moneyIds[i], QJsonObject{{"transaction_type_id", "tt-sale"},
                                                  {"transaction_date", double(spreadOverYear(i, counts.sales))},
                                                  {"reference_no", saleIds[i]},
                                                  {"payment_mode_id", payModes[i % 3]},
                                                  {"customer_id", parties[i % parties.size()]},
                                                  {"total_amount", 1000.0},
                                                  {"cash", 1000.0}}};
    });
    QStringList lineIds;
    lineIds.reserve(lines);
    fillRows(db, "sale_details", lines, [&](int i) {
        lineIds << reportUuid();
        return std::pair{lineIds.back(), QJsonObject{{"sale_id", saleIds[i / counts.linesPerSale]},
                                                     {"product_id", productIds[(i * 7) % productIds.size()]},
                                                     {"unit_id", "unit-1"},
                                                     {"quantity", 1.0},
                                                     {"price", 100.0},
                                                     {"purchase_price", 70.0}}};
    });
    // One ledger line for each sale line, with the same product formula as above and the sale
    // line's id in reference_no. It has to come after the sale_details fill, which is what fills
    // lineIds.
    fillRows(db, "transaction_detail", lines, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", moneyIds[i / counts.linesPerSale]},
                                                   {"reference_no", lineIds[i]},
                                                   {"product_id", productIds[(i * 7) % productIds.size()]},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 100.0},
                                                   {"total_amount", 100.0}}};
    });

    const int expenses = 365 * counts.expensesPerDay;
    const int moves = 365 * counts.cashMovesPerDay;
    std::printf("filling a year of cash movements: %d expenses of 12 types, %d other income and cash in/out...\n",
                expenses, moves);
    // Twelve types share ten names: types 10 and 11 are called "Expense type 0" and "Expense type
    // 1", like types 0 and 1. A report that groups by name therefore gives other totals than one
    // that groups by id.
    QStringList expenseTypes;
    fillRows(db, "expense_types", 12, [&](int i) {
        expenseTypes << QStringLiteral("et-%1").arg(i);
        return std::pair{expenseTypes.back(), QJsonObject{{"name", QStringLiteral("Expense type %1").arg(i % 10)},
                                                          {"is_global", 0}}};
    });
    fillRows(db, "others_income_types", 1, [](int) {
        return std::pair{QString("ot-1"), QJsonObject{{"name", "Commission"}, {"is_global", 0}}};
    });
    // Collects the ledger rows of the expenses and cash moves while their own tables are being
    // filled. This way each pair shares its id, date and amount without computing them twice, and
    // one fill at the end sends them all.
    std::vector<std::pair<QString, QJsonObject>> money;
    money.reserve(size_t(expenses + moves));
    // Amounts run from 50 to 999 and repeat every 950 rows. Type and payment mode are tied
    // together, because 3 divides 12: expenses of type 4, for example, all have i % 3 = 1 and so
    // are all paid by pm-bank.
    fillRows(db, "expenses", expenses, [&](int i) {
        const QString id = reportUuid();
        const qint64 date = spreadOverYear(i, expenses);
        const double amount = 50.0 + i % 950;
        money.push_back({reportUuid(), QJsonObject{{"transaction_type_id", "tt-expense"},
                                                   {"transaction_date", double(date)},
                                                   {"reference_no", id},
                                                   {"payment_mode_id", payModes[i % 3]},
                                                   {"total_amount", amount},
                                                   {"cash", amount}}});
        return std::pair{id, QJsonObject{{"date", double(date)},
                                         {"amount", amount},
                                         {"expense_type_id", expenseTypes[i % expenseTypes.size()]},
                                         {"payment_mode_id", payModes[i % 3]}}};
    });
    // This array and the next are read with the same index, so a table and its ledger type must
    // stay at the same position in both.
    const char* kMoveTables[] = {"others_income", "transaction_cash_in", "transaction_cash_out"};
    const char* kMoveTypes[] = {"tt-other_income", "tt-cash_in", "tt-cash_out"};
    for (int kind = 0; kind < 3; ++kind) {
        // The division drops the remainder: four moves a day make 1,460, which gives 486 for each
        // of the three tables and 1,458 in all, two fewer than the message above printed.
        const int n = moves / 3;
        fillRows(db, kMoveTables[kind], n, [&](int i) {
            const QString id = reportUuid();
            const qint64 date = spreadOverYear(i, n);
            const double amount = 100.0 + i % 400;
            money.push_back({reportUuid(), QJsonObject{{"transaction_type_id", kMoveTypes[kind]},
                                                       {"transaction_date", double(date)},
                                                       {"reference_no", id},
                                                       {"payment_mode_id", payModes[i % 3]},
                                                       {"total_amount", amount},
                                                       {"cash", amount}}});
            QJsonObject row{{"date", double(date)}, {"amount", amount}, {"payment_mode_id", payModes[i % 3]}};
            // Only the others_income rows get this column; cash in and cash out have no type of
            // their own.
            if (kind == 0) row.insert("others_income_type_id", "ot-1");
            return std::pair{id, row};
        });
    }
    // Must stay behind the expense fill and the loop, because their callbacks are what fill the
    // list. Its size is read only here, so rows lost to the division by three don't matter.
    fillRows(db, "transaction", int(money.size()), [&](int i) { return money[size_t(i)]; });
}

// Adds brands, purchases and sale returns to the shop of fillReportFixture. `shop` must be the
// counts that shop was filled with: its party count limits the supplier ids, and its lines per
// sale set which lines are returned. It ends with a local update of the products, so it has to be
// the last filler to run on a database.
void fillSalePurchaseReportFixture(SyncDatabase& db, const ReportFixtureCounts& shop,
                                   const SalePurchaseFixtureCounts& counts) {
    std::printf("filling %d brands, %d purchases with %d lines and %d sale returns...\n", counts.brands,
                counts.purchases, counts.purchases * counts.linesPerPurchase, counts.saleReturns);
    // The number is padded to three digits, as in brand-007, because the update at the end builds
    // the same text in SQL with printf and %03d. A different width on either side would leave
    // products pointing at brands that don't exist.
    fillRows(db, "product_brands", counts.brands, [](int i) {
        return std::pair{QStringLiteral("brand-%1").arg(i, 3, 10, QLatin1Char('0')),
                         QJsonObject{{"name", QStringLiteral("Brand %1").arg(i, 3, 10, QLatin1Char('0'))},
                                     {"is_global", 0}}};
    });
    fillRows(db, "party_types", 1, [](int) {
        return std::pair{QString("pt-1"), QJsonObject{{"name", "Customer"}, {"content_key", "customer"}}};
    });
    // The sale type is not in this list because fillReportFixture has already sent it.
    const auto types = testing_support::transactionTypeRows({"sale_return", "purchase", "purchase_return"});
    fillRows(db, "transaction_type", int(types.size()), [&](int i) { return types[size_t(i)]; });

    // The product ids are random, so they have to be read back. The lines below pick from this
    // list by a remainder, which needs at least one product.
    const QueryResult products = db.getAll(QStringLiteral("SELECT id FROM products ORDER BY rowid"));
    QStringList productIds;
    for (int i = 0; i < int(products.rows.size()); ++i) productIds << products.value(i, QStringLiteral("id")).toString();
    const int lines = counts.purchases * counts.linesPerPurchase;
    QStringList purchaseIds, moneyIds, lineIds;
    for (int i = 0; i < counts.purchases; ++i) {
        purchaseIds << reportUuid();
        moneyIds << reportUuid();
    }
    // Each purchase is 2,000 with 1,500 paid, and every fourth has a discount of 50. The total
    // matches the lines, five pieces at 80 each making 400, when a purchase has five of them.
    fillRows(db, "purchases", counts.purchases, [&](int i) {
        return std::pair{purchaseIds[i], QJsonObject{{"bill_no", QString("B-%1").arg(i)},
                                                     {"bill_date", double(spreadOverYear(i, counts.purchases))},
                                                     {"total_bill", 2000.0},
                                                     {"discount_amount", i % 4 == 0 ? 50.0 : 0.0},
                                                     {"total_paid", 1500.0},
                                                     {"supplier_id", QStringLiteral("party-%1").arg(i % shop.parties)},
                                                     {"payment_mode_id", "pm-cash"}}};
    });
    // Repeats the purchase's date, supplier, total and paid sum, and uses the same i % 4 test for
    // the discount, here named purchase_discount. The two fills must be changed together.
    fillRows(db, "transaction", counts.purchases, [&](int i) {
        return std::pair{moneyIds[i], QJsonObject{{"transaction_type_id", "tt-purchase"},
                                                  {"transaction_date", double(spreadOverYear(i, counts.purchases))},
                                                  {"reference_no", purchaseIds[i]},
                                                  {"payment_mode_id", "pm-cash"},
                                                  {"supplier_id", QStringLiteral("party-%1").arg(i % shop.parties)},
                                                  {"total_amount", 2000.0},
                                                  {"purchase_discount", i % 4 == 0 ? 50.0 : 0.0},
                                                  {"cash", 1500.0}}};
    });
    // The step of 13 scatters the lines over the products in another order than the sales' step of
    // 7. Every third line carries a discount of 4, which the ledger line below leaves out of its
    // total_amount.
    fillRows(db, "purchase_details", lines, [&](int i) {
        lineIds << reportUuid();
        return std::pair{lineIds.back(), QJsonObject{{"purchase_id", purchaseIds[i / counts.linesPerPurchase]},
                                                     {"product_id", productIds[(i * 13) % productIds.size()]},
                                                     {"unit_id", "unit-1"},
                                                     {"quantity", 5.0},
                                                     {"price", 80.0},
                                                     {"discount", i % 3 == 0 ? 4.0 : 0.0}}};
    });
    // Line i again, with the same product formula and the purchase line's id as its reference.
    // lineIds is filled by the callback above, so this fill can't be moved before it.
    fillRows(db, "transaction_detail", lines, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", moneyIds[i / counts.linesPerPurchase]},
                                                   {"reference_no", lineIds[i]},
                                                   {"product_id", productIds[(i * 13) % productIds.size()]},
                                                   {"quantity", 5.0},
                                                   {"unit_price", 80.0},
                                                   {"total_amount", 400.0}}};
    });

    // Returns of one line of every twentieth sale, a day after it.
    const QueryResult sold = db.getAll(
        QStringLiteral("SELECT d.id AS line, d.product_id AS product, s.invoice_date AS date, s.customer_id AS party "
                       "FROM sales s JOIN sale_details d ON d.sale_id = s.id "
                       "WHERE d.rowid % ? = 0 ORDER BY d.rowid LIMIT ?"),
        {shop.linesPerSale * 20, counts.saleReturns});
    // Counts the rows that came back, not counts.saleReturns, since a small shop may have fewer
    // matching lines than the limit asks for. With ten lines a sale the query takes the lines
    // whose rowid divides by 200.
    const int returns = int(sold.rows.size());
    QStringList returnIds, returnMoneyIds, returnLineIds;
    for (int i = 0; i < returns; ++i) {
        returnIds << reportUuid();
        returnMoneyIds << reportUuid();
        returnLineIds << reportUuid();
    }
    // The two readers fetch a column of sold line i by its alias in the query, so renaming an
    // alias there means renaming it here and in the calls below.
    auto soldText = [&](int i, const char* column) { return sold.value(i, QLatin1String(column)).toString(); };
    auto soldDate = [&](int i) { return double(sold.value(i, QStringLiteral("date")).toLongLong() + kReportDay); };
    fillRows(db, "sale_returns", returns, [&](int i) {
        return std::pair{returnIds[i], QJsonObject{{"return_no", QString("SR-%1").arg(i)},
                                                   {"return_date", soldDate(i)},
                                                   {"total_amount", 100.0},
                                                   {"total_paid", 100.0},
                                                   {"customer_id", soldText(i, "party")},
                                                   {"payment_mode_id", "pm-cash"}}};
    });
    // Each return gives back a single piece of one sold line, and sale_details_id leads back to
    // that line. Its own id comes from returnLineIds, because the ledger line further down refers
    // to it.
    fillRows(db, "sale_return_details", returns, [&](int i) {
        return std::pair{returnLineIds[i], QJsonObject{{"sale_return_id", returnIds[i]},
                                                       {"sale_details_id", soldText(i, "line")},
                                                       {"product_id", soldText(i, "product")},
                                                       {"unit_id", "unit-1"},
                                                       {"quantity", 1.0},
                                                       {"price", 100.0},
                                                       {"invoice_no", "-"}}};
    });
    // The money paid back, on the same date and to the same customer as the return. Return i is
    // held together by position: returnIds[i], returnMoneyIds[i] and returnLineIds[i] belong to
    // one return.
    fillRows(db, "transaction", returns, [&](int i) {
        return std::pair{returnMoneyIds[i], QJsonObject{{"transaction_type_id", "tt-sale_return"},
                                                        {"transaction_date", soldDate(i)},
                                                        {"reference_no", returnIds[i]},
                                                        {"payment_mode_id", "pm-cash"},
                                                        {"customer_id", soldText(i, "party")},
                                                        {"total_amount", 100.0},
                                                        {"cash", 100.0}}};
    });
    fillRows(db, "transaction_detail", returns, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", returnMoneyIds[i]},
                                                   {"reference_no", returnLineIds[i]},
                                                   {"product_id", soldText(i, "product")},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 100.0},
                                                   {"total_amount", 100.0}}};
    });
    // Every product gets a brand, the first brand by name 1 % of them. A local write: the
    // downloads above would be held back behind it, so it comes last.
    db.execute(QStringLiteral("UPDATE products SET brand_id = printf('brand-%03d', rowid % ?)"), {counts.brands});
}

}  // namespace bench

namespace bench {

// Adds what the profit figures need on top of fillReportFixture: sale returns that carry their
// cost, and charges on sales, some of them paid through expenses. It uses the base shop's unit-1,
// pm-cash and et-0 and sends downloads only, so it has to run before anything writes locally.
void fillProfitReportFixture(SyncDatabase& db) {
    const auto types = testing_support::transactionTypeRows({"sale_return"});
    fillRows(db, "transaction_type", int(types.size()), [&](int i) { return types[size_t(i)]; });
    // The callbacks below read these columns by position: 0 is the sale line, 2 the product, 3 the
    // price, 4 the purchase price, 5 the invoice number, 6 the invoice date and 7 the customer. A
    // column added in the middle shifts those numbers. One line in 200 is taken.
    const database::engine::QueryResult lines = db.getAll(QStringLiteral(
        "SELECT sd.id, sd.sale_id, sd.product_id, sd.price, sd.purchase_price, s.invoice_no, s.invoice_date, "
        "s.customer_id FROM sale_details sd JOIN sales s ON s.id = sd.sale_id WHERE sd.rowid % 200 = 0"));
    const int returns = int(lines.rows.size());
    std::printf("filling %d sale returns with their lines and money rows...\n", returns);
    QStringList returnIds;
    for (int i = 0; i < returns; ++i) returnIds << reportUuid();
    // Two days after the sale, but not later than kReportNow: a sale made one day before it is
    // returned at kReportNow itself, so no return lies in the future.
    const auto returnDate = [&](int i) {
        return std::min(kReportNow, lines.rows[size_t(i)].value(6).toLongLong() + 2 * kReportDay);
    };
    fillRows(db, "sale_returns", returns, [&](int i) {
        const QVariantList& l = lines.rows[size_t(i)];
        return std::pair{returnIds[i], QJsonObject{{"return_no", QString("SR-%1").arg(i)},
                                                   {"return_date", double(returnDate(i))},
                                                   {"total_amount", l.value(3).toDouble()},
                                                   {"total_paid", l.value(3).toDouble()},
                                                   {"customer_id", l.value(7).toString()},
                                                   {"payment_mode_id", "pm-cash"}}};
    });
    // Price and purchase price come from the line that was sold. In the base shop these are 100
    // and 70, so a returned piece takes back exactly the 30 it had earned.
    fillRows(db, "sale_return_details", returns, [&](int i) {
        const QVariantList& l = lines.rows[size_t(i)];
        return std::pair{reportUuid(), QJsonObject{{"quantity", 1.0},
                                                   {"price", l.value(3).toDouble()},
                                                   {"purchase_price", l.value(4).toDouble()},
                                                   {"invoice_no", l.value(5).toString()},
                                                   {"product_id", l.value(2).toString()},
                                                   {"unit_id", "unit-1"},
                                                   {"sale_return_id", returnIds[i]},
                                                   {"sale_details_id", l.value(0).toString()}}};
    });
    // One ledger row for each return, with the full price as cash. Unlike the returns of
    // fillSalePurchaseReportFixture, these get no rows in transaction_detail.
    fillRows(db, "transaction", returns, [&](int i) {
        const QVariantList& l = lines.rows[size_t(i)];
        return std::pair{reportUuid(), QJsonObject{{"transaction_type_id", "tt-sale_return"},
                                                   {"transaction_date", double(returnDate(i))},
                                                   {"reference_no", returnIds[i]},
                                                   {"payment_mode_id", "pm-cash"},
                                                   {"customer_id", l.value(7).toString()},
                                                   {"total_amount", l.value(3).toDouble()},
                                                   {"cash", l.value(3).toDouble()}}};
    });

    const database::engine::QueryResult sales =
        db.getAll(QStringLiteral("SELECT id, invoice_date FROM sales WHERE rowid % 10 = 0"));
    // One charge for each sale whose rowid divides by ten. Charge i belongs to sales.rows[i], and
    // the expenses below rely on the two lists sharing that index.
    const int charges = int(sales.rows.size());
    std::printf("filling %d shop-borne charges and the expenses that pay a tenth of them...\n", charges);
    fillRows(db, "mst_tbl_additional_charges", 1, [](int) {
        return std::pair{QString("ac-delivery"), QJsonObject{{"name", "Delivery"}, {"is_global", 0},
                                                             {"is_percentage", 0}, {"is_enabled", 1},
                                                             {"is_purchase_enabled", 0},
                                                             {"is_purchase_return_enabled", 0},
                                                             {"is_sale_enabled", 1}, {"is_sale_return_enabled", 0}}};
    });
    // Made before the fill because both the charges and the expenses that pay them need these ids.
    QStringList chargeIds;
    for (int i = 0; i < charges; ++i) chargeIds << reportUuid();
    fillRows(db, "sale_additional_charges", charges, [&](int i) {
        return std::pair{chargeIds[i], QJsonObject{{"amount", 30.0},
                                                   {"additional_charge_id", "ac-delivery"},
                                                   {"sale_id", sales.rows[size_t(i)].value(0).toString()},
                                                   {"is_my_expense", 1}}};
    });
    // Expense i pays charge i * 10. Rounding down keeps that index in range: 95 charges give 9
    // expenses, and the last one pays charge 80.
    const int paid = charges / 10;
    std::vector<std::pair<QString, QJsonObject>> money;
    fillRows(db, "expenses", paid, [&](int i) {
        const QString id = reportUuid();
        // The same index as the charge it pays, so the expense carries the invoice date of the
        // sale that the charge belongs to.
        const qint64 date = sales.rows[size_t(i * 10)].value(1).toLongLong();
        money.push_back({reportUuid(), QJsonObject{{"transaction_type_id", "tt-expense"},
                                                   {"transaction_date", double(date)},
                                                   {"reference_no", id},
                                                   {"payment_mode_id", "pm-cash"},
                                                   {"total_amount", 30.0},
                                                   {"cash", 30.0}}});
        return std::pair{id, QJsonObject{{"date", double(date)},
                                         {"amount", 30.0},
                                         {"expense_type_id", "et-0"},
                                         {"payment_mode_id", "pm-cash"},
                                         {"additional_charge_id", chargeIds[i * 10]}}};
    });
    // The list has its rows only after the expenses have been filled, so this fill must stay last.
    fillRows(db, "transaction", int(money.size()), [&](int i) { return money[size_t(i)]; });
}

// Gives the shop of fillReportFixture brands, minimum levels, opening stock and the server's stock
// summary, all as downloads, and then writes sales on this device that stay in the upload queue.
// The order matters twice: the summary must be worked out before the local sales exist, and no
// download can follow them.
void fillStockReportFixture(SyncDatabase& db, database::engine::DatabaseClient& client,
                            const StockReportFixtureCounts& counts) {
    std::printf("filling %d brands, the products' brands and minimum levels...\n", counts.brands);
    // Here the ids are not padded but the names are: brand-7 is called "Brand 007". The ids
    // therefore differ from those of fillSalePurchaseReportFixture, while the names still sort in
    // number order.
    fillRows(db, "product_brands", counts.brands, [](int i) {
        return std::pair{QStringLiteral("brand-%1").arg(i),
                         QJsonObject{{"name", QStringLiteral("Brand %1").arg(i, 3, 10, QLatin1Char('0'))}, {"is_global", 0}}};
    });
    // The purchase type keeps its name: a download replaces the whole row, and the party statement
    // refuses a type name other than its six.
    const auto types = testing_support::transactionTypeRows({"purchase", "product_opening_entry"});
    fillRows(db, "transaction_type", int(types.size()), [&](int i) { return types[size_t(i)]; });
    // Sorting by created_at restores the order of the first fill, so row i is "Product i". The
    // second fill then gives each product the same created_at it had before.
    const database::engine::QueryResult products =
        db.getAll(QStringLiteral("SELECT id, name, barcode, sale_price, created_at FROM products ORDER BY created_at"));
    const int n = int(products.rows.size());
    // The products as the server sends them again, now with their brand and minimum level.
    fillRows(db, "products", n, [&](int i) {
        // A download replaces the whole row, so each column of the first fill is sent again next
        // to the new ones; one left out here would be lost. Levels run from 0 to 59. With ten
        // pieces sold, product 100 has a stock of 1 against a level of 40, while product 10 has 11
        // against 10, so some products are below their level and others are not.
        const auto& r = products.rows[size_t(i)];
        return std::pair{r.at(0).toString(), QJsonObject{{"name", r.at(1).toString()},
                                                         {"barcode", r.at(2).toString()},
                                                         {"sale_price", r.at(3).toDouble()},
                                                         {"category_id", "cat-1"},
                                                         {"unit_id", "unit-1"},
                                                         {"brand_id", QStringLiteral("brand-%1").arg(i % counts.brands)},
                                                         {"min_stock_level", double(i % 60)},
                                                         {"is_manage_stock", true}}};
    });
    // Opening quantities from 11 to 110. After the ten pieces sold of each product in the large
    // shop, between 1 and 100 remain, so the server's stock stays above zero.
    const auto openingOf = [](int i) { return 11.0 + i % 100; };
    // Rounds up so that the last, partly filled voucher exists too: 1,001 products at 100 lines a
    // voucher need (1001 + 99) / 100 = 11 vouchers. Rounding down would leave the last line
    // without its voucher.
    const int vouchers = (n + counts.openingLinesPerVoucher - 1) / counts.openingLinesPerVoucher;
    std::printf("filling %d opening entries in %d vouchers and %d summary rows...\n", n, vouchers, n);
    // One day before the oldest sale, so that no product is sold before its stock was opened.
    const qint64 yearStart = kReportNow - 366 * kReportDay;
    fillRows(db, "transaction", vouchers, [&](int v) {
        return std::pair{QStringLiteral("opening-%1").arg(v),
                         QJsonObject{{"transaction_type_id", "tt-product_opening_entry"},
                                     {"transaction_date", double(yearStart + v)}}};
    });
    // One opening line for each product, in voucher i / openingLinesPerVoucher. The voucher id is
    // rebuilt from its number, so its text must match the fill above.
    fillRows(db, "transaction_detail", n, [&](int i) {
        return std::pair{QStringLiteral("opening-line-%1").arg(i),
                         QJsonObject{{"transaction_id", QStringLiteral("opening-%1").arg(i / counts.openingLinesPerVoucher)},
                                     {"product_id", products.rows[size_t(i)].at(0).toString()},
                                     {"quantity", openingOf(i)},
                                     {"unit_price", 70.0},
                                     {"total_amount", 70.0 * openingOf(i)}}};
    });
    // Each product was sold ten times, one piece each (the large shop's lines).
    const database::engine::QueryResult sold = db.getAll(QStringLiteral(
        "SELECT d.product_id, SUM(d.quantity) FROM transaction_detail d JOIN \"transaction\" t ON t.id = d.transaction_id "
        "WHERE t.transaction_type_id = 'tt-sale' GROUP BY d.product_id"));
    // A product without sales is missing from the query's answer; value() then gives 0 and its
    // stock equals the opening quantity.
    QHash<QString, double> soldOf;
    for (const auto& r : sold.rows) soldOf.insert(r.at(0).toString(), r.at(1).toDouble());
    // Stock is the opening quantity less what was sold, valued at the opening price of 70: product
    // 5 opens with 16, sells 10 and keeps 6, worth 420. The sales written below are deliberately
    // absent from it, since they stand for rows the server has not seen yet.
    fillRows(db, "product_stock_summary", n, [&](int i) {
        const QString id = products.rows[size_t(i)].at(0).toString();
        const double stock = openingOf(i) - soldOf.value(id);
        return std::pair{QStringLiteral("summary-%1").arg(i),
                         QJsonObject{{"product_id", id},
                                     {"current_stock", stock},
                                     {"stock_value", stock * 70},
                                     {"last_updated_at", double(kReportNow)}}};
    });

    // A remainder is dropped: 5,005 lines at ten a sale still give 500 sales and 5,000 rows. Use a
    // multiple of the lines per sale to get the number the message prints.
    const int local = counts.waitingLines / counts.waitingLinesPerVoucher;
    std::printf("writing %d sales with %d stock rows on this device (the upload queue)...\n", local,
                counts.waitingLines);
    for (int v = 0; v < local; ++v) {
        const QString voucher = QStringLiteral("local-sale-%1").arg(v);
        // One batch for each sale, so a voucher and its lines are written together and the queue
        // holds many small entries, not a single huge one.
        client.batch([&](database::engine::Batch& batch) {
            database::engine::batchInsertOrReplace(batch, database::TransactionTableData::definition(),
                                                   database::TransactionTableData({.id = voucher,
                                                                                   .createdBy = "u1",
                                                                                   .createdAt = kReportNow,
                                                                                   .businessId = kReportBusiness,
                                                                                   .transactionTypeId = QString("tt-sale"),
                                                                                   .transactionDate = kReportNow})
                                                       .toColumns(false));
            for (int l = 0; l < counts.waitingLinesPerVoucher; ++l) {
                const int product = (v * 131 + l * 9973) % n;
                database::engine::batchInsertOrReplace(
                    batch, database::TransactionDetailsTableData::definition(),
                    database::TransactionDetailsTableData({.id = QStringLiteral("%1-%2").arg(voucher).arg(l),
                                                           .createdBy = "u1",
                                                           .createdAt = kReportNow,
                                                           .businessId = kReportBusiness,
                                                           .transactionId = voucher,
                                                           .productId = products.rows[size_t(product)].at(0).toString(),
                                                           .quantity = 1,
                                                           .unitPrice = 100,
                                                           .totalAmount = 100})
                        .toColumns(false));
            }
        });
    }
    // Counts transactions, not rows, so it is far smaller than the number of stock rows written.
    std::printf("upload queue: %lld transactions\n", static_cast<long long>(db.pendingTransactionCount()));
}

// Adds the ledger the party statements read: an opening for each party, purchases and sales of
// numbered batches, and payments. It writes only to the ledger tables and leaves sales and
// purchases as they are. Parties and products come from fillReportFixture, which must have run
// before.
void fillPartyReportFixture(SyncDatabase& db, const PartyReportFixtureCounts& counts) {
    std::printf("filling the party ledger: openings, %d purchases with %d batch lines each, %d batch sales, %d payments...\n",
                counts.purchases, counts.linesPerPurchase, counts.batchSales, counts.payments);
    fillRows(db, "party_types", 1, [](int) {
        return std::pair{QString("pt-1"), QJsonObject{{"name", "Customer"}, {"content_key", "customer"}}};
    });
    // The sale type again, and the other party kinds.
    const auto kinds =
        testing_support::transactionTypeRows({"sale", "purchase", "sale_return", "purchase_return", "payment_received",
                                              "party_payment", "customer_opening", "supplier_opening"});
    fillRows(db, "transaction_type", int(kinds.size()), [&](int i) { return kinds[size_t(i)]; });
    const QueryResult partyRows = db.getAll(QStringLiteral("SELECT id FROM parties ORDER BY rowid"));
    QStringList parties;
    for (const auto& r : partyRows.rows) parties << r.at(0).toString();
    // At most 5,000 products take part. Batches beyond that number start again at the first
    // product, so a product can then have several batches.
    const QueryResult productRows = db.getAll(QStringLiteral("SELECT id FROM products ORDER BY rowid LIMIT 5000"));
    QStringList products;
    for (const auto& r : productRows.rows) products << r.at(0).toString();

    // Openings run from 100 to 149 and lie exactly 365 days back, the same instant as the first
    // purchase, sale and payment of the spreads below. reference_no holds the party itself, since
    // there is no document behind an opening.
    fillRows(db, "transaction", int(parties.size()), [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_type_id", "tt-customer_opening"},
                                                   {"transaction_date", double(kReportNow - 365 * kReportDay)},
                                                   {"reference_no", parties[i]},
                                                   {"customer_id", parties[i]},
                                                   {"receivable", 100.0 + i % 50}}};
    });
    // Purchase p buys line l of batch "B<k>" of product k, k = (p * lines + l) / 2: every batch twice.
    QStringList purchaseIds;
    for (int i = 0; i < counts.purchases; ++i) purchaseIds << reportUuid();
    // These ids belong to the ledger rows themselves and the lines hang directly on them. Each
    // purchase is 500 and fully paid in cash. The step of 3 gives suppliers in another order than
    // the sales give customers.
    fillRows(db, "transaction", counts.purchases, [&](int i) {
        return std::pair{purchaseIds[i], QJsonObject{{"transaction_type_id", "tt-purchase"},
                                                     {"transaction_date", double(spreadOverYear(i, counts.purchases))},
                                                     {"supplier_id", parties[(i * 3) % parties.size()]},
                                                     {"payable", 500.0},
                                                     {"cash", 500.0}}};
    });
    const int purchaseLines = counts.purchases * counts.linesPerPurchase;
    fillRows(db, "transaction_detail", purchaseLines, [&](int i) {
        const int batch = i / 2;
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", purchaseIds[i / counts.linesPerPurchase]},
                                                   {"product_id", products[batch % products.size()]},
                                                   {"batch_no", QStringLiteral("B%1").arg(batch)},
                                                   {"quantity", 10.0},
                                                   {"unit_price", 40.0 + i % 2},
                                                   {"total_amount", 400.0}}};
    });
    QStringList saleIds;
    for (int i = 0; i < counts.batchSales; ++i) saleIds << reportUuid();
    // Sales wholly on credit: nothing is paid, and the 110 owed is the sum of the two lines of 55
    // that each sale gets below.
    fillRows(db, "transaction", counts.batchSales, [&](int i) {
        return std::pair{saleIds[i], QJsonObject{{"transaction_type_id", "tt-sale"},
                                                 {"transaction_date", double(spreadOverYear(i, counts.batchSales))},
                                                 {"customer_id", parties[i % parties.size()]},
                                                 {"receivable", 110.0},
                                                 {"cash", 0.0}}};
    });
    fillRows(db, "transaction_detail", counts.batchSales * 2, [&](int i) {
        const int batch = (i * 7) % (purchaseLines / 2);
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", saleIds[i / 2]},
                                                   {"product_id", products[batch % products.size()]},
                                                   {"batch_no", QStringLiteral("B%1").arg(batch)},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 55.0},
                                                   {"total_amount", 55.0}}};
    });
    // Payments not tied to a sale, each with 50 in cash and a discount of 1. The step of 11
    // spreads them over all parties when there are enough of them and the number of parties is not
    // a multiple of 11.
    fillRows(db, "transaction", counts.payments, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_type_id", "tt-payment_received"},
                                                   {"transaction_date", double(spreadOverYear(i, counts.payments))},
                                                   {"customer_id", parties[(i * 11) % parties.size()]},
                                                   {"cash", 50.0},
                                                   {"payment_discount", 1.0}}};
    });
}

// Stands apart from the other fillers: it reads nothing back and needs no shop, but it sends
// downloads, so it too must run before any local write.
void fillCashRegisterReportFixture(SyncDatabase& db) {
    std::printf("filling a year of daily cash registers at one counter...\n");
    // u1 is the id fillRows writes into created_by, so this gives the creator of the fixture's
    // rows a name.
    fillRows(db, "users", 1, [](int) { return std::pair{QString("u1"), QJsonObject{{"user_name", "Owner"}, {"user_phone", "017"}}}; });
    fillRows(db, "cash_counter", 1, [](int) { return std::pair{QString("cc-1"), QJsonObject{{"counter_no", 1}}}; });
    // One register a day from 08:00 to 20:00, the last one still open.
    fillRows(db, "cash_register", 365, [](int i) {
        // Register 0 lies 365 days back and register 364 one day back. `day` keeps the time of day
        // of kReportNow, and the 8 and 20 hours are added to that, so the opening and closing
        // hours move if kReportNow does.
        const qint64 day = kReportNow - qint64(365 - i) * kReportDay;
        QJsonObject row{{"cash_counter_id", "cc-1"}, {"updated_by", "u1"}, {"open_at", double(day + 8 * 3600000LL)},
                        {"opening_balance", 1000.0}, {"status", i == 364 ? 1 : 0}};
        // The last register is open: its status is 1, and the closing time and balance are left
        // out entirely instead of being sent as zero, which would read as a real value.
        if (i != 364) {
            row.insert("close_at", double(day + 20 * 3600000LL));
            row.insert("closing_balance", 1000.0);
        }
        return std::pair{QString("cr-%1").arg(i), row};
    });
}

}  // namespace bench
