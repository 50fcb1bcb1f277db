/*
 * Opens encrypted databases in a temporary folder, mostly through `SyncDatabase`, and checks the
 * bytes on disk, the errors raised, the settings of each connection and the permissions of the
 * files. Several tests write through one handle, let it go, and then look at the file raw or open
 * it again. Reads go through `getAll`, while the writer connection is reached inside
 * `writeTransaction`. Readers may still be opening when an open returns, so tests that depend on
 * them wait on `readersOpen()` first.
 */
#include "engine_fixture.h"

#include "core/foundation/logger.h"
#include "testing/event_loop.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine_test;

namespace {

TEST_F(EngineTest, TheFileIsCreatedEncryptedAndReopensWithTheSameKey) {
    {
        // The inner scope drops this handle before the file is read raw and opened a second time.
        auto db = openDb();
        db->execute("INSERT INTO products (id, name) VALUES (?, ?)", {"p1", "MarkerProductName"});
        EXPECT_FALSE(db->getAll("PRAGMA cipher_version").isEmpty());
    }
    // A committed row may still sit in the write-ahead log, so both files are searched; the main
    // file alone could miss a leak.
    const QByteArray bytes = fileBytes(dbPath()) + fileBytes(dbPath() + "-wal");
    EXPECT_FALSE(bytes.startsWith("SQLite format 3")) << "no plain SQLite header";
    EXPECT_FALSE(bytes.contains("MarkerProductName"));
    EXPECT_FALSE(bytes.contains("CREATE TABLE"));

    auto again = openDb();
    EXPECT_EQ(again->getAll("SELECT name FROM products WHERE id = ?", {"p1"}).value(0, "name").toString(),
              "MarkerProductName");
}

TEST_F(EngineTest, WithoutTheKeyNothingIsReadable) {
    { openDb()->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')"); }
    sqlite3* plain = nullptr;
    // SQLite opens lazily: this succeeds without a key because no page has been read yet. The
    // query below reads the first page and fails there.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbPath()).constData(), &plain, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const int rc = sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    EXPECT_EQ(rc, SQLITE_NOTADB);
    sqlite3_close(plain);
}

TEST_F(EngineTest, AWrongKeyFailsLeavesTheFileUntouchedAndNeverShowsTheKey) {
    { openDb()->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')"); }
    const QByteArray before = fileBytes(dbPath());
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    const QString wrongKey = QStringLiteral("WRONGKEYxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx=");
    std::vector<QString> logged;
    // The listener holds `logged` by reference, so it has to be removed before that vector goes
    // away. Message and error are joined so that a key in either is found.
    const int listener =
        core::Logger::addListener([&](const core::LogRecord& r) { logged.push_back(r.message + r.error); });
    try {
        openDb(wrongKey);
        FAIL() << "expected the open to fail";
    } catch (const core::AppException& e) {
        EXPECT_FALSE(e.text().contains(wrongKey));
        EXPECT_FALSE(e.text().contains(kKey));
        EXPECT_FALSE(e.stackTrace().contains(wrongKey));
    }
    core::Logger::removeListener(listener);
    for (const QString& line : logged) EXPECT_FALSE(line.contains(wrongKey));
    // Equal bytes rule out a rewrite of the database, and equal file names rule out a replacement
    // or leftover file beside it.
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    // The right key still opens it.
    EXPECT_EQ(openDb()->getAll("SELECT count(*) AS n FROM products").value(0, "n").toInt(), 1);
}

TEST_F(EngineTest, AnEmptyKeyIsRefused) {
    try {
        openSyncDatabase(dir.path(), "", smallSchema());
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "The 'sqlCipherKey' mustn't be empty!");
    }
    // The refusal has to come before anything is created on disk.
    EXPECT_FALSE(QFile::exists(dbPath()));
}

TEST_F(EngineTest, EveryConnectionRunsTheOpenPragmas) {
    auto db = openSyncDatabase(dir.path(), kKey, smallSchema());
    EXPECT_TRUE(QFile::exists(dbPath()));
    // The reads below are the readers' once every one is open (two of three open is a moment only).
    const int readers = SyncDatabaseOptions{}.readerCount;
    ASSERT_TRUE(testing_support::waitUntil([&] { return db->readersOpen() == readers; }, 20000));
    struct Case {
        const char* pragma;
        QVariant writer;
        QVariant reader;
    };
    const Case cases[] = {
        {"PRAGMA busy_timeout", qint64(30000), qint64(30000)}, {"PRAGMA journal_mode", "wal", "wal"},
        {"PRAGMA synchronous", qint64(1), qint64(1)},          {"PRAGMA recursive_triggers", qint64(1), qint64(1)},
        {"PRAGMA user_version", qint64(0), qint64(0)},
    };
    for (const Case& c : cases) {
        QVariant onWriter;
        db->writeTransaction([&](WriteContext& ctx) { onWriter = ctx.query(c.pragma).rows.at(0).at(0); });
        EXPECT_EQ(onWriter, c.writer) << c.pragma;
        EXPECT_EQ(db->getAll(c.pragma).rows.at(0).at(0), c.reader) << c.pragma;
    }
    QVariant limit;
    db->writeTransaction([&](WriteContext& ctx) { limit = ctx.query("PRAGMA journal_size_limit").rows.at(0).at(0); });
    // 6 * 1024 * 1024 bytes, that is 6 MiB.
    EXPECT_EQ(limit, qint64(6291456));
}

TEST_F(EngineTest, ReadsRightAfterOpeningWaitForNoReaderAndSeeEveryCommit) {
    auto db = SyncDatabase::open(dbPath(), kKey, smallSchema(), SyncDatabaseOptions{2});
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    // The threads start without waiting for the readers, so the first reads can fall while these
    // are still opening.
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int n = 0; n < 40; ++n) {
                try {
                    const QString id = QStringLiteral("p-%1-%2").arg(t).arg(n);
                    db->execute("INSERT INTO products (id, name) VALUES (?, 'x')", {id});
                    // Each thread looks for the row it has just committed; a read from an older
                    // snapshot would find 0 rows and count as a failure.
                    if (db->getAll("SELECT id FROM products WHERE id = ?", {id}).rows.size() != 1) ++failures;
                } catch (...) {
                    // An exception leaving a `std::thread` would end the whole test program, so it
                    // is counted instead.
                    ++failures;
                }
            }
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(failures.load(), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return db->readersOpen() == 2; }, 20000));
    // 4 threads with 40 distinct ids each make 160 rows.
    EXPECT_EQ(db->getAll("SELECT count(*) FROM products").rows.at(0).at(0).toLongLong(), 160);
}

// The prepared statements a connection keeps, by their text.
QStringList keptStatements(sqlite3* db) {
    QStringList texts;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        texts << QString::fromUtf8(sqlite3_sql(s)).trimmed();
    // Sorted so that two lists can be compared whatever order SQLite walks its statements in.
    texts.sort();
    return texts;
}

// A text of several statements (a ';' in a literal, a comment at the end) is run whole each time,
// its statements prepared on the first run only and kept.
TEST_F(EngineTest, ExecKeptRunsEveryStatementOfATextFromStatementsPreparedOnce) {
    auto c = Connection::open(dbPath(), kKey, ConnectionRole::Writer);
    c->exec("CREATE TABLE t (v TEXT)");
    const QStringList before = keptStatements(c->handle());
    const QString text = "INSERT INTO t VALUES ('a;b'); INSERT INTO t SELECT 'c' || COUNT(*) FROM t;\n-- done\n";
    c->execKept(text);
    const QStringList kept = keptStatements(c->handle());
    QStringList added = kept;
    // Takes away one match per earlier statement, so a text prepared twice would still show up in
    // `added`.
    for (const QString& s : before) added.removeOne(s);
    EXPECT_EQ(added, (QStringList{"INSERT INTO t SELECT 'c' || COUNT(*) FROM t;", "INSERT INTO t VALUES ('a;b');"}));
    c->execKept(text);
    // A second run that prepared anything anew and kept it would lengthen this list.
    EXPECT_EQ(keptStatements(c->handle()), kept);
    // The count is taken after the insert before it: 1 row on the first run gives 'c1', and 3 rows
    // on the second give 'c3'.
    EXPECT_EQ(c->query("SELECT v FROM t ORDER BY rowid").rows,
              (std::vector<QVariantList>{{"a;b"}, {"c1"}, {"a;b"}, {"c3"}}));
}

TEST(SqlLiterals, QuotesAreDoubled) {
    // Each quote is doubled on its own: the single one becomes two and the adjacent pair becomes
    // four, not taken as already escaped.
    EXPECT_EQ(sqlTextLiteral("ab'c''d"), "'ab''c''''d'");
    EXPECT_EQ(quoteIdentifier("trans\"action"), "\"trans\"\"action\"");
}

#ifndef Q_OS_WIN
TEST_F(EngineTest, TheDatabaseAndItsJournalAreTheOwnersAloneInAFolderOfTheOwners) {
    const QString folder = dir.filePath("support");
    // A file left readable by an earlier version is tightened too.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // Round 0 creates the database, and round 1 opens it again after its main file was made
    // readable to others.
    for (int round = 0; round < 2; ++round) {
        auto db = openSyncDatabase(folder, kKey, smallSchema());
        db->execute("INSERT INTO products (id, name) VALUES (?, ?)", {QString("p%1").arg(round), "x"});
        const QString path = QDir(folder).filePath("powersync.db");
        // Checked while `db` is open, since SQLite normally removes the -wal and -shm files when
        // the last connection closes.
        for (const QString& file : {path, path + "-wal", path + "-shm"}) {
            SCOPED_TRACE(file.toStdString());
            ASSERT_TRUE(QFile::exists(file));
            // Qt also reports the current user's rights as the User flags, which repeat the
            // owner's here; they are masked out so that only owner, group and other bits are
            // compared.
            EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        EXPECT_EQ(QFile::permissions(folder) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (round == 0) QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);
    }
}
#endif

}  // namespace
