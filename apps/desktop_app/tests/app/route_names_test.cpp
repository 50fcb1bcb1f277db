// No production file outside an area's folder names one of the area's routes: the others open it
// by its part (core::RouteRole) or through a service the area provides (core::VoucherOpeners).
// The names come from the areas' declarations; the owner of a name is the folder whose source
// makes its handle (core::routeHandle<...>("name", ...)).
#include "testing/declared_routes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

struct Literal {
    QString text;
    int line = 0;
};

// The string literals of a C++ source, comments left out (raw strings are not used by the areas).
std::vector<Literal> stringLiterals(const QString& source) {
    std::vector<Literal> found;
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        if (c == '\n') {
            ++line;
        } else if (c == '/' && next == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
            --i;
        } else if (c == '/' && next == '*') {
            for (i += 2; i + 1 < source.size() && !(source[i] == '*' && source[i + 1] == '/'); ++i)
                if (source[i] == '\n') ++line;
            ++i;
        } else if (c == '"' || c == '\'') {
            Literal literal{QString(), line};
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) ++i;
                if (source[i] == '\n') ++line;
                literal.text += source[i];
            }
            if (c == '"') found.push_back(literal);
        }
    }
    return found;
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The folder of src/ a file lies in ("sales" for "sales/ui/sale_list_routes.cpp").
QString areaOf(const QString& relative) { return relative.section('/', 0, 0); }

struct Finding {
    QString file;  // relative to src/
    int line = 0;
    QString route;
    QString owner;
    bool operator<(const Finding& o) const { return std::tie(file, line, route) < std::tie(o.file, o.line, o.route); }
};

// A name that is also something else in these files: a transaction kind, a pay-mode kind, a menu
// key or a table, named as that and not as the route.
struct NotARoute {
    const char* file;
    const char* name;
};
constexpr NotARoute kNotRoutes[] = {
    // transaction kinds (books' content keys)
    {"reports/ui/daily_transaction_report_screen.cpp", "party_payment"},
    {"reports/ui/daily_transaction_report_screen.cpp", "cash_in"},
    {"reports/ui/daily_transaction_report_screen.cpp", "cash_out"},
    {"reports/ui/daily_transaction_report_screen.cpp", "expense"},
    {"reports/ui/daily_transaction_report_screen.cpp", "other_income"},
    {"reports/ui/expense_report_screen.cpp", "expense"},
    {"reports/state/user_wise_transaction_report_cubit.cpp", "cash_in"},
    {"reports/state/user_wise_transaction_report_cubit.cpp", "cash_out"},
    {"reports/state/user_wise_transaction_report_cubit.cpp", "expense"},
    {"reports/state/user_wise_transaction_report_cubit.cpp", "other_income"},
    {"reports/state/user_wise_transaction_report_cubit.cpp", "party_payment"},
    // the pay-mode kind "mobile_banking"
    {"cash/state/cash_summary_cubits.cpp", "mobile_banking"},
    {"cash/ui/cash_summary_pages.cpp", "mobile_banking"},
    {"dashboard/ui/dashboard_page.cpp", "mobile_banking"},
    // the stored menu's keys (and the home menu's label key); the home menu's route is the one
    // core::RouteRole::home names
    {"core/frame/main_frame_panel.cpp", "party_payment"},
    {"core/frame/main_frame_panel.cpp", "dashboard"},
    {"core/frame/main_frame_panel.cpp", "reports"},
    {"core/navigation/menu_models.cpp", "dashboard"},
    // tables
    {"core/attachments/attachment_files.cpp", "note_entry"},
};

bool passed(const QString& file, const QString& name) {
    for (const NotARoute& entry : kNotRoutes)
        if (file == QLatin1String(entry.file) && name == QLatin1String(entry.name)) return true;
    return false;
}

// Not read: a data/ folder and the data-only areas (database, books) name tables, columns and
// kinds, and cannot reach the navigator.
bool scanned(const QString& relative) {
    if (!relative.endsWith(".h") && !relative.endsWith(".cpp")) return false;
    const QString area = areaOf(relative);
    if (area == "database" || area == "books") return false;
    return !relative.split('/').contains("data");
}

struct Scan {
    std::vector<Finding> findings;
    QStringList unowned;  // declared names whose handle no source makes
};

// Every string literal of `src` equal to a declared route made outside the folder of its handle.
Scan scanSources(const QString& src, const QStringList& declared) {
    QHash<QString, QString> texts;  // relative path -> text
    QDirIterator it(src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        texts.insert(QDir(src).relativeFilePath(path), readText(path));
    }
    Scan scan;
    QHash<QString, QString> owners;
    for (const QString& name : declared) {
        const QRegularExpression handle(QStringLiteral(R"(routeHandle<[^;]*?>\s*\(\s*")") +
                                        QRegularExpression::escape(name) + '"');
        for (auto file = texts.cbegin(); file != texts.cend(); ++file)
            if (handle.match(file.value()).hasMatch()) owners.insert(name, areaOf(file.key()));
        if (!owners.contains(name)) scan.unowned << name;
    }
    for (auto file = texts.cbegin(); file != texts.cend(); ++file) {
        if (!scanned(file.key())) continue;
        for (const Literal& literal : stringLiterals(file.value())) {
            const auto owner = owners.constFind(literal.text);
            if (owner == owners.cend() || *owner == areaOf(file.key())) continue;
            if (passed(file.key(), literal.text)) continue;
            scan.findings.push_back({file.key(), literal.line, literal.text, *owner});
        }
    }
    std::sort(scan.findings.begin(), scan.findings.end());
    return scan;
}

QStringList declaredNames() {
    QStringList names;
    for (const core::AreaRoutes& area : testing_support::areaRouteDeclarations())
        for (const core::RouteDeclaration& route : area.routes) names << route.name;
    return names;
}

QString described(const std::vector<Finding>& findings) {
    QStringList lines;
    for (const Finding& f : findings)
        lines << QStringLiteral("%1:%2 names \"%3\" of %4/").arg(f.file).arg(f.line).arg(f.route, f.owner);
    return lines.join('\n');
}

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(RouteNames, NoFileOutsideAnAreaNamesItsRoutes) {
    const QString src = QStringLiteral(BRIVANO_SOURCE_DIR "/apps/desktop_app/src");
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    const QStringList declared = declaredNames();
    ASSERT_GT(declared.size(), 100);
    const Scan scan = scanSources(src, declared);
    // Navigation's own error route has no area; every other declared name has its handle.
    EXPECT_TRUE(scan.unowned.isEmpty()) << scan.unowned.join(", ").toStdString();
    EXPECT_TRUE(scan.findings.empty()) << described(scan.findings).toStdString();
}

// The check on a made-up tree: a name pushed by another area's page and by app/ is found; the
// owner's own use, a comment, a data/ folder and a name no handle makes are not.
TEST(RouteNames, TheCheckFindsANamePushedFromAnotherArea) {
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString src = tree.path();
    write(src + "/shelf/ui/shelf_route_args.h",
          "inline const auto shelfList =\n    core::routeHandle<core::NoArgs>(\"shelf_list\", core::parseNoExtras);\n");
    write(src + "/shelf/ui/shelf_area.cpp", "void f(N& n) { n.push(QStringLiteral(\"shelf_list\")); }\n");
    write(src + "/crate/ui/crate_page.cpp",
          "// opens \"shelf_list\"\nvoid g(N& n) {\n  n.push(QStringLiteral(\"shelf_list\"));\n  "
          "/* \"shelf_list\" */ n.push(\"crate_list\");\n}\n");
    write(src + "/crate/data/crate_rows.cpp", "const char* table = \"shelf_list\";\n");
    write(src + "/app/app_areas.cpp", "void h(N& n) { n.go(\"x\\\"\"); n.go(\"shelf_list\"); }\n");
    const Scan scan = scanSources(src, {"shelf_list", "crate_list"});
    EXPECT_EQ(scan.unowned, QStringList{"crate_list"});
    ASSERT_EQ(scan.findings.size(), 2u) << described(scan.findings).toStdString();
    EXPECT_EQ(scan.findings[0].file, "app/app_areas.cpp");
    EXPECT_EQ(scan.findings[0].owner, "shelf");
    EXPECT_EQ(scan.findings[1].file, "crate/ui/crate_page.cpp");
    EXPECT_EQ(scan.findings[1].line, 3);
    EXPECT_EQ(scan.findings[1].route, "shelf_list");
}
