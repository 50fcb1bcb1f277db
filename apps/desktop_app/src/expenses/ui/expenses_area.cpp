/*
 * Wires the expense and income pages into the application. Registration declares the routes,
 * provides the repositories, sets up the voucher openers and attaches a page builder to each
 * route; the pages themselves are made later, when a builder runs. A builder reads the session,
 * takes its repositories from the shared container, hands them to a new state object and gives
 * that to the page. Navigation reaches the pages as plain callbacks over the navigator. The
 * container and the navigator must therefore outlive the pages and callbacks that point to them.
 */
#include "expenses/ui/expenses_area.h"

#include "expenses/ui/expenses_declared_routes.h"
#include "core/navigation/routes/route_parse.h"
#include "expenses/data/expense_repository.h"
#include "expenses/data/expense_type_repository.h"
#include "expenses/ui/expense_entry_pages.h"
#include "expenses/ui/expense_list_pages.h"
#include "expenses/ui/expense_type_pages.h"
#include "expenses/ui/expenses_route_args.h"

#include "books/data/transaction_repository.h"
#include "cash/data/cash_figure_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "core/navigation/menu_repository.h"
#include "settings/data/pay_mode_repository.h"

#include "uikit/file_dialogs.h"

namespace expenses {
namespace {

// The maker lives for the whole process and is built on first use. It is returned by reference
// because the setter below assigns through it.
std::function<std::unique_ptr<uikit::FilePickerBackend>()>& receiptPicker() {
    static std::function<std::unique_ptr<uikit::FilePickerBackend>()> make;
    return make;
}

using core::provideIfMissing;

EntryFiles filesOf(core::Providers* p) {
    // This area does not provide the file repository itself, so its presence is tested before
    // `get`; without one the entry files are built over a null pointer.
    return cash::entryFilesOver(p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr,
                                [](uikit::PickSource source) {
                                    // The maker is looked up at each pick, not when the page is
                                    // built, so a maker set while an entry page is open serves its
                                    // next pick. Each pick makes a new backend, which is moved
                                    // into a repository that lasts for this one call.
                                    auto backend = receiptPicker() ? receiptPicker()() : uikit::desktopFilePicker();
                                    return uikit::FileRepository(std::move(backend)).pickImageFile(source);
                                });
}

// An expense or income entry page over its state object, which reads and writes through the area's repositories.
// `figures` are the income entry's: it shows the cash in hand.
template <typename Page, typename Cubit, typename Close, typename... Figures>
QWidget* entryPage(core::Providers* p, const EntrySession& session, std::optional<ExpenseIncomeEntry> edited,
                   Close close, Figures&... figures) {
    // The argument order must fit both state objects. For an expense `figures` is empty and the
    // files follow the transactions directly; for an income the one cash repository stands between
    // them. `edited` is moved, so the page's state object owns its copy.
    return new Page(
        std::make_unique<Cubit>(p->get<ExpenseRepository>(), p->get<ExpenseTypeRepository>(),
                                p->get<settings::PayModeRepository>(), p->get<books::TransactionRepository>(),
                                figures..., filesOf(p), session, std::move(edited)),
        std::move(close));
}

}  // namespace

void useReceiptPicker(std::function<std::unique_ptr<uikit::FilePickerBackend>()> make) {
    receiptPicker() = std::move(make);
}

void registerExpensesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(expenseRoutes());
    core::Providers& r = services.repositories;
    // The name comes from the route handle, so the role and the declared route cannot drift apart.
    core::routeRoles(r).claim(core::RouteRole::totalOtherExpense, routes::totalOtherExpense.name);
    database::engine::DatabaseClient* db = &services.databaseClient;
    // The builders and openers below fetch these types from the same container when they run, so a
    // repository newly used there needs its line here too.
    provideIfMissing<ExpenseRepository>(r, db);
    provideIfMissing<ExpenseTypeRepository>(r, db);
    provideIfMissing<books::TransactionRepository>(r, db);
    provideIfMissing<cash::CashFigureRepository>(r, db);
    provideIfMissing<settings::PayModeRepository>(r, db);
    provideIfMissing<core::MenuRepository>(r, db);

    // The lambdas outlive this function, so they capture this pointer by value; capturing `r` by
    // value would copy the container.
    core::Providers* p = &r;
    // An expense's details take its id, an other income's the record.
    core::voucherOpeners(r).provide(
        QStringLiteral("expense"),
        {[p](const QString&, const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
             // A failed read keeps its text but changes its type, as the opener's result holds an
             // optional `std::any` and not an expense.
             const auto expense = p->get<ExpenseRepository>().readExpense(id);
             if (!expense.ok()) return database::RepositoryFailure{expense.failureText()};
             return std::optional<std::any>(expense.value().id);
         },
         QStringLiteral("expense_details"), QStringLiteral("other_expense")});
    core::voucherOpeners(r).provide(
        QStringLiteral("other_income"),
        {[p](const QString&, const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
             const auto income = p->get<ExpenseRepository>().readOtherIncome(id);
             if (!income.ok()) return database::RepositoryFailure{income.failureText()};
             // A `std::any` gives its content back only under the exact type stored. This one
             // holds a shared reference to a const copy, the type `IncomeDetailsArgs` carries, and
             // not a bare entry.
             return std::optional<std::any>(
                 core::Ref<ExpenseIncomeEntry>(std::make_shared<const ExpenseIncomeEntry>(income.value())));
         },
         QStringLiteral("income_details"), QStringLiteral("other_expense")});
    const core::RouteSessionSource session = registry.session();
    // Reads the session at each call, so a page gets the user and business current when it is
    // opened, not those at registration.
    const auto who = [session] { return core::readSession(session); };
    // Both kinds save under the right of the "other_expense" menu; the empty right when unread.
    const auto menuRight = [p, who] {
        const core::RouteSession s = who();
        const auto read = p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId},
                                                                            QStringLiteral("other_expense"));
        return read.ok() ? read.value() : core::MenuPermission{};
    };
    const auto opener = [](core::RouteContext& context) {
        // The callback keeps the navigator's address and not the context, which is only passed by
        // reference to the builder.
        core::Navigator* navigator = &context.navigator;
        return OpenRoute([navigator](const QString& route, const core::RouteExtras& extras) {
            navigator->push(route, extras);
        });
    };
    const auto closer = [](core::RouteContext& context) {
        core::Navigator* navigator = &context.navigator;
        return [navigator] { navigator->pop(); };
    };

    // Each pass attaches a list, an entry and a type route: first `expense`, `other_expense_entry`
    // and `expense_type`, then the three income twins. The builders copy the flag, since the loop
    // variable is gone when they run. Both handles of a pair must keep the same argument type for
    // the conditional to compile.
    for (const bool expense : {true, false}) {
        registry.attach(expense ? routes::expense : routes::otherIncome,
                        [p, who, opener, expense](core::RouteContext& context,
                                                  const core::PermissionArgs& args) -> QWidget* {
                            const QString business = who().businessId;
                            auto& records = p->get<ExpenseRepository>();
                            auto& transactions = p->get<books::TransactionRepository>();
                            if (expense)
                                return new OtherExpenseListPage(
                                    std::make_unique<OtherExpenseListCubit>(records, transactions, business,
                                                                            args.permission.isDelete),
                                    args.permission, opener(context));
                            return new OtherIncomeListPage(
                                std::make_unique<OtherIncomeListCubit>(records, transactions, business,
                                                                       args.permission.isDelete),
                                args.permission, opener(context));
                        });
        registry.attach(expense ? routes::otherExpenseEntry : routes::otherIncomeEntry,
                        [p, who, menuRight, closer, expense](core::RouteContext& context,
                                                             const ExpenseIncomeEntryArgs& args) -> QWidget* {
                            const core::RouteSession s = who();
                            // The entry route's arguments carry no permission, unlike the list's,
                            // so the write right is read from the menu each time the page opens.
                            const EntrySession entrySession{s.businessId, s.userId, menuRight().isWrite};
                            std::optional<ExpenseIncomeEntry> edited;
                            // An empty reference leaves `edited` unset, which means a new record;
                            // otherwise the shared record is copied, so editing does not touch the
                            // one handed over.
                            if (args.entry) edited = *args.entry;
                            if (expense)
                                return entryPage<ExpenseEntryPage, ExpenseEntryCubit>(
                                    p, entrySession, std::move(edited), closer(context));
                            return entryPage<OtherIncomeEntryPage, OtherIncomeEntryCubit>(
                                p, entrySession, std::move(edited), closer(context),
                                p->get<cash::CashFigureRepository>());
                        });
        registry.attach(expense ? routes::expenseType : routes::otherIncomeType,
                        [p, who, closer, expense](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
                            const core::RouteSession s = who();
                            auto& types = p->get<ExpenseTypeRepository>();
                            const TypeKind kind = expense ? TypeKind::expense : TypeKind::income;
                            // The page calls this after the builder has returned. The captured
                            // reference leads to the repository itself, while the session is a
                            // copy, so dialogs keep the user and business the page was opened
                            // with.
                            TypeEntryFactory makeEntry = [&types, s, kind]() -> std::unique_ptr<TypeEntryCubit> {
                                return std::make_unique<TypeEntryCubit>(kind, types, s.userId, s.businessId);
                            };
                            std::unique_ptr<TypeListCubit> cubit;
                            if (expense)
                                cubit = std::make_unique<ExpenseTypeListCubit>(types, s.businessId);
                            else
                                cubit = std::make_unique<OtherIncomeTypeListCubit>(types, s.businessId);
                            return new TypeListPage(std::move(cubit), std::move(makeEntry), closer(context));
                        });
    }
    registry.attach(routes::expenseDetails, [p, who](core::RouteContext&, const core::IdPermissionArgs& args) -> QWidget* {
        const EntryFiles files = filesOf(p);
        // The callback owns a copy of the files and works out the path from the entry it is given,
        // so a changed attachment gets its own path.
        return new ExpenseDetailsPage(
            std::make_unique<ExpenseDetailsCubit>(p->get<ExpenseRepository>(), who().businessId, args.id),
            [files](const ExpenseIncomeEntry& e) { return attachmentPathOf(files, e.attachment); });
    });
    registry.attach(routes::incomeDetails, [p](core::RouteContext&, const IncomeDetailsArgs& args) -> QWidget* {
        // An empty reference shows a default entry instead of being dereferenced.
        const ExpenseIncomeEntry entry = args.entry ? *args.entry : ExpenseIncomeEntry{};
        return new IncomeDetailsPage(entry, attachmentPathOf(filesOf(p), entry.attachment));
    });
    registry.attach(routes::totalOtherExpense, [p, who, opener](core::RouteContext& context,
                                                                const TotalOtherExpenseArgs& args) -> QWidget* {
        const core::RouteSession s = who();
        // Without a given range the state object receives `nullopt`, not the default range in the
        // arguments. It also takes the menu repository and the viewer, as this route brings no
        // permission.
        return new TotalOtherExpenseListScreen(
            std::make_unique<TotalOtherExpenseListCubit>(
                args.range.rangeGiven ? std::optional(args.range.range) : std::nullopt, p->get<ExpenseRepository>(),
                args.isExpense, p->get<core::MenuRepository>(), core::MenuViewer{s.userId, s.businessId}, args.mode),
            opener(context));
    });
}

}  // namespace expenses
