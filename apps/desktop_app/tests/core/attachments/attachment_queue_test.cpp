// The attachment queue and the file repository over a real database file and a fake server
// store: ids and names, the change table, failures that keep or drop rows, one run at a time.
#include "core/attachments/attachment_queue.h"
#include "core/attachments/file_repository.h"
#include "database/engine/app_database.h"
#include "test_support.h"
#include "testing/app_database.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace core;
using testing_support::waitUntil;

namespace {

// Returns a future that is already finished and holds an AppException, so the failure reaches the
// queue through the future, as a rejected request would, and not as a throw from the call itself.
template <typename T>
QFuture<T> failWith(const QString& text) {
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(AppException(text)));
    p.finish();
    // The future shares its state with the promise, so the stored exception outlives this local
    // promise.
    return p.future();
}

// The server's store in memory, answering as the real one does.
struct FakeStore {
    // Keyed by the full remote name with its extension, such as kId + ".jpg", and not by the bare
    // id.
    std::map<QString, QByteArray> files;
    // One entry per request in order of arrival, written before the outcome is decided, so refused
    // requests count too.
    std::vector<QString> calls;
    std::shared_ptr<QPromise<QByteArray>> held;  // when set, downloads wait on it
    // The lambdas capture this, so the FakeStore must outlive every storage made from it and the
    // queue that holds one.
    AttachmentRemoteStorage storage() {
        AttachmentRemoteStorage s;
        s.upload = [this](const QString& name, const QString& path, const QString&) {
            calls.push_back("upload " + name);
            // A second upload under a taken name fails and leaves the stored bytes as they were.
            // The queue has to recognise the duplicate from the error's text, since the exception
            // carries nothing else.
            if (files.count(name))
                return failWith<void>("Unsuccessful response status code: 409: {\"message\":\"Duplicate\"}");
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files[name] = f.readAll();
            return QtFuture::makeReadyFuture();
        };
        s.download = [this](const QString& name) {
            calls.push_back("download " + name);
            // Checked before the file map, so a held download needs no entry in files. Each
            // download made while it is set gets a future of this same promise.
            if (held) return held->future();
            auto it = files.find(name);
            if (it == files.end())
                return failWith<QByteArray>("Unsuccessful response status code: 404: Object not found");
            return QtFuture::makeReadyFuture(it->second);
        };
        s.remove = [this](const QString& name) {
            calls.push_back("delete " + name);
            // Erasing an absent name does nothing, so deleting a file the server does not have
            // still succeeds.
            files.erase(name);
            return QtFuture::makeReadyFuture();
        };
        return s;
    }
};

class Attachments : public ::testing::Test {
protected:
    // The repository and the queue share one database and one folder: rows the repository writes
    // are the work the queue later sends. The third argument is the prefix stored in a row's
    // localUri, while folder is the absolute place on disk.
    void SetUp() override {
        folder = dir.path() + "/Brivano/attachments";
        repo = std::make_unique<FileRepository>(db, folder, "Brivano/attachments");
        queue = std::make_unique<AttachmentQueue>(db, folder, store.storage());
    }
    // Writes into the temporary directory itself, outside the attachments folder, so a test can
    // tell the picked file from its stored copy. The file is closed on return, and a repeated name
    // overwrites the earlier content.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    std::optional<Attachment> row(const QString& id) { return findQueueRow(*db, id); }
    // COUNT(*) yields one row even for an empty table, so front() has something to read.
    int rows() { return db->getAll("SELECT COUNT(*) FROM attachments_queue").rows.front().at(0).toInt(); }

    // Must stay the first member: dir and db below are references into it. Members are destroyed
    // in reverse order, so the queue and the repository go first, then the store their lambdas
    // point to, and the database last.
    testing_support::TempAppDatabase database;
    QTemporaryDir& dir = database.dir;
    QString folder;
    std::shared_ptr<database::engine::SyncDatabase>& db = database.db;
    FakeStore store;
    std::unique_ptr<FileRepository> repo;
    std::unique_ptr<AttachmentQueue> queue;
};

// A bare id without extension, which makes its file name kId + ".jpg".
const QString kId = "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f";

// The UUID part may be in upper case, but the extension may not: ".jpeg" passes, while ".PDF" and
// the seven-letter ".toolong" are refused.
TEST(AttachmentIds, OnlyUuidsWithAShortExtensionAreNames) {
    for (const char* good : {"3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f", "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.pdf",
                             "3F1C2B8E-7D4A-4E9B-9C1D-2A3B4C5D6E7F.jpeg"})
        EXPECT_TRUE(isValidAttachmentId(good)) << good;
    for (const char* bad :
         {"", "../x", "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f/../../x", "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.PDF",
          "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.toolong", "picture.jpg", "3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.j/g"})
        EXPECT_FALSE(isValidAttachmentId(bad)) << bad;
    EXPECT_EQ(withDefaultFileExtension(kId), kId + ".jpg");
    EXPECT_EQ(withDefaultFileExtension(kId + ".pdf"), kId + ".pdf");
    EXPECT_EQ(attachmentLocalPath("/a", "", ".jpg"), "");
    // A bare id with no default extension gives an empty path, not a file without an ending.
    EXPECT_EQ(attachmentLocalPath("/a", kId, ""), "");
    EXPECT_EQ(attachmentLocalPath("/a", kId, ".jpg"), "/a/" + kId + ".jpg");
}

// Names that a synced row or a server reply may carry, each refused as no file.
const char* const kHostileNames[] = {
    "../../../../x", "..", ".", "a/../b", "/etc/passwd", "sub/name", "\\\\host\\share\\x", "..\\..\\x",
    "C:\\Windows\\x", "C:x", "name:stream", "a..b", "line\nbreak", "nul\x01",
};

// This rule is wider than the one for ids: "picture" and "logo-1.jpg" pass without being UUIDs. A
// refused name yields an empty path, so callers must treat empty as "no file".
TEST(AttachmentNames, OnlyAPlainNameInsideTheFolderNamesAFile) {
    for (const char* good : {"3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.jpg", "logo-1.jpg", "invoice.pdf", "picture"}) {
        EXPECT_TRUE(isPlainAttachmentName(good)) << good;
        EXPECT_EQ(attachmentFilePath("/a", good), QString("/a/") + good);
    }
    for (const char* bad : kHostileNames) {
        EXPECT_FALSE(isPlainAttachmentName(bad)) << bad;
        EXPECT_EQ(attachmentFilePath("/a", bad), "") << bad;
        EXPECT_EQ(attachmentLocalPath("/a", bad, ".jpg"), "") << bad;
    }
    EXPECT_EQ(attachmentFilePath("", "logo.jpg"), "") << "no folder, no file";
    EXPECT_EQ(attachmentLocalPath("/a", "x/", ".jpg"), "");
}

TEST(AttachmentIds, TheWatchReadsEveryColumnInOrder) {
    const QString sql = watchAttachmentIds();
    EXPECT_TRUE(
        sql.startsWith("SELECT image AS attachment_id FROM businesses WHERE image > '' AND TRIM(image) <> '' "
                       "UNION ALL SELECT attachment AS attachment_id FROM contra WHERE attachment > '' AND "
                       "TRIM(attachment) <> '' UNION ALL "))
        << sql.toStdString();
    EXPECT_TRUE(sql.endsWith("SELECT image AS attachment_id FROM users WHERE image > '' AND TRIM(image) <> ''"));
    // Fourteen separators join fifteen SELECTs; adding or dropping an attachment column changes
    // this number.
    EXPECT_EQ(sql.count(" UNION ALL "), 14);
    // A change reads only the tables it touched, in the same order; none of them: nothing to read.
    EXPECT_EQ(
        attachmentIdsIn({"users", "sales", "ps_crud"}),
        "SELECT attachment AS attachment_id FROM sales WHERE attachment > '' AND TRIM(attachment) <> '' UNION ALL "
        "SELECT image AS attachment_id FROM users WHERE image > '' AND TRIM(image) <> ''");
    // Neither table contributes a SELECT, and the result is an empty string, which callers must
    // not run as a query.
    EXPECT_EQ(attachmentIdsIn({"ps_crud", "units"}), "");
}

TEST_F(Attachments, MimeTypesByHeaderThenExtension) {
    // The content wins over the name: PNG bytes in a .jpg file are reported as PNG. The extension
    // decides where the header is unknown, as for d.png below, and when neither helps the result
    // is nullopt.
    EXPECT_EQ(detectFileMimeType(source("a.jpg", "\x89PNG\r\n\x1a\nrest")), "image/png");
    EXPECT_EQ(detectFileMimeType(source("b.bin", "\xFF\xD8\xFF\xE0....")), "image/jpeg");
    EXPECT_EQ(detectFileMimeType(source("c.dat", "%PDF-1.7")), "application/pdf");
    EXPECT_EQ(detectFileMimeType(source("d.png", "plain")), "image/png");
    EXPECT_EQ(detectFileMimeType(source("e.zzzq", "plain")), std::nullopt);
}

TEST_F(Attachments, ANewPictureIsCopiedUnderItsIdAndQueuedForUpload) {
    // The first argument is the id the record holds now, empty for a new picture; the second is
    // the picked file.
    const auto r = repo->storeAttachmentChange("", source("photo.png", "\x89PNG\r\n\x1a\nimage")).result();
    EXPECT_EQ(r.failure, std::nullopt);
    ASSERT_TRUE(isValidAttachmentId(r.id));
    EXPECT_FALSE(r.id.contains('.')) << "without keepExtension the id is a bare UUID";
    // The stored file ends in .jpg although its bytes are PNG; the row's mediaType records the
    // real type.
    EXPECT_TRUE(QFile::exists(folder + "/" + r.id + ".jpg"));
    const auto q = row(r.id);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->state, AttachmentQueueState::queuedUpload);
    EXPECT_EQ(q->mediaType, "image/png");
    // Eight bytes of PNG signature plus the five of "image".
    EXPECT_EQ(q->size, 13);
    EXPECT_EQ(q->localUri, "Brivano/attachments/" + r.id + ".jpg");

    // With keepExtension the ending becomes part of the id, lowered from .PDF to .pdf because an
    // id with an upper-case extension is not valid. The file is then named by the id alone.
    const auto pdf = repo->storeAttachmentChange("", source("bill.PDF", "%PDF-1.4"), true).result();
    EXPECT_TRUE(pdf.id.endsWith(".pdf"));
    EXPECT_TRUE(QFile::exists(folder + "/" + pdf.id));
    // A JPEG keeps a bare id even with keepExtension, as the default .jpg ending already covers
    // it.
    const auto jpeg = repo->storeAttachmentChange("", source("x.jpeg", "\xFF\xD8\xFF"), true).result();
    EXPECT_FALSE(jpeg.id.contains('.'));
}

// Walks the pairs of old id and new value: same, none to none, replaced, removed. Nothing runs the
// queue here, so each state read is the one the repository wrote.
TEST_F(Attachments, TheChangeTable) {
    const QString path = source("p.jpg", "\xFF\xD8\xFFpicture");
    const auto added = repo->storeAttachmentChange("", path).result();
    // Unchanged: the old id stays, whether given as the id or as its local file.
    EXPECT_EQ(repo->storeAttachmentChange(added.id, added.id).result(),
              (AttachmentChangeResult{std::nullopt, added.id}));
    EXPECT_EQ(repo->storeAttachmentChange(added.id, folder + "/" + added.id + ".jpg").result(),
              (AttachmentChangeResult{std::nullopt, added.id}));
    EXPECT_EQ(repo->storeAttachmentChange("", "").result(), (AttachmentChangeResult{std::nullopt, ""}));

    const auto replaced = repo->storeAttachmentChange(added.id, source("q.jpg", "\xFF\xD8\xFFother")).result();
    EXPECT_EQ(replaced.failure, std::nullopt);
    EXPECT_NE(replaced.id, added.id);
    EXPECT_EQ(row(added.id)->state, AttachmentQueueState::queuedDelete);
    // The local copy goes at once, while the server's copy waits for the queued deletion.
    EXPECT_FALSE(QFile::exists(folder + "/" + added.id + ".jpg"));
    EXPECT_EQ(row(replaced.id)->state, AttachmentQueueState::queuedUpload);

    const auto removed = repo->storeAttachmentChange(replaced.id, "").result();
    EXPECT_EQ(removed, (AttachmentChangeResult{std::nullopt, ""}));
    EXPECT_FALSE(QFile::exists(folder + "/" + replaced.id + ".jpg"));
    EXPECT_EQ(row(replaced.id)->state, AttachmentQueueState::queuedDelete)
        << "an upload not yet sent becomes a deletion";
}

TEST_F(Attachments, AFailedReplacementKeepsTheOldPicture) {
    const auto added = repo->storeAttachmentChange("", source("p.jpg", "\xFF\xD8\xFF")).result();
    const auto r = repo->storeAttachmentChange(added.id, dir.path() + "/missing.jpg").result();
    // The failure comes with the old id, so a caller that saves the returned id keeps its picture.
    EXPECT_EQ(r, (AttachmentChangeResult{uikit::tr2(FileRepository::kUpdateFailure), added.id}));
    EXPECT_TRUE(QFile::exists(folder + "/" + added.id + ".jpg"));
    EXPECT_EQ(row(added.id)->state, AttachmentQueueState::queuedUpload);
    // The failed attempt left no row of its own.
    EXPECT_EQ(rows(), 1);
}

TEST_F(Attachments, UploadsDownloadsAndDeletionsLeaveNoRowBehind) {
    const auto up = repo->storeAttachmentChange("", source("p.jpg", "\xFF\xD8\xFFone")).result();
    store.files["11111111-2222-4333-8444-555555555555.jpg"] = "remote";
    // Of the four ids one is new, one already has its file and an upload row, and two are not
    // valid ids, so a single row is added.
    queue->queueMissingDownloads({"11111111-2222-4333-8444-555555555555", up.id, "../../etc/passwd", "not-a-uuid"});
    EXPECT_EQ(row("11111111-2222-4333-8444-555555555555")->state, AttachmentQueueState::queuedDownload);
    EXPECT_EQ(rows(), 2) << "bad names are never queued and the own upload stays an upload";
    queue->runQueue();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(store.files.at(up.id + ".jpg"), "\xFF\xD8\xFFone");
    QFile got(folder + "/11111111-2222-4333-8444-555555555555.jpg");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "remote");
    // A file that is here already is not queued again.
    queue->queueMissingDownloads({"11111111-2222-4333-8444-555555555555"});
    EXPECT_EQ(rows(), 0);

    // This queues the deletion; the server's file goes in the run started next.
    repo->deleteAttachmentFile(up.id).waitForFinished();
    queue->runQueue();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    EXPECT_EQ(store.files.count(up.id + ".jpg"), 0u);
    EXPECT_EQ(rows(), 0);
}

// Two server errors that must not be retried forever: kId is missing from the store and gets the
// 404, while dup is already there and gets the 409.
TEST_F(Attachments, NotFoundArchivesAndDuplicateCountsAsDone) {
    queue->queueMissingDownloads({kId});
    const QString dup = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";
    // Written by hand to get an upload whose name the server already holds; the repository would
    // pick a fresh id.
    saveQueueRow(*db, Attachment{dup, dup + ".jpg", "Brivano/attachments/" + dup + ".jpg", 3, "image/jpeg", 0,
                                 AttachmentQueueState::queuedUpload});
    // No repository call has stored a file in this test, so the folder must be made before copying
    // into it.
    QDir().mkpath(folder);
    source("x", "");
    QFile::copy(dir.path() + "/x", folder + "/" + dup + ".jpg");
    store.files[dup + ".jpg"] = "already";
    queue->runQueue();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    EXPECT_EQ(row(kId)->state, AttachmentQueueState::archived);
    EXPECT_FALSE(row(dup).has_value());
    // An archived row outlasts the run that archived it and is gone after the next periodic one.
    queue->periodicRun();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    EXPECT_FALSE(row(kId).has_value());
}

TEST_F(Attachments, AnUploadWithoutItsFileDoesNotHoldUpTheRest) {
    // An upload row with no local path, size or type, and no file on disk. It has to end as
    // archived, without a failure that stops the run before the next row.
    saveQueueRow(*db, Attachment{kId, kId + ".jpg", std::nullopt, std::nullopt, std::nullopt, 0,
                                 AttachmentQueueState::queuedUpload});
    const auto later = repo->storeAttachmentChange("", source("p.jpg", "\xFF\xD8\xFF")).result();
    queue->runQueue();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    EXPECT_EQ(row(kId)->state, AttachmentQueueState::archived);
    EXPECT_FALSE(row(later.id).has_value()) << "the row after it was uploaded";
}

TEST_F(Attachments, FiveTriggersDuringOneRunStartNoSecondRun) {
    // The unfinished download keeps the first run open, so the five further calls arrive while it
    // is in progress.
    store.held = std::make_shared<QPromise<QByteArray>>();
    store.held->start();
    queue->queueMissingDownloads({kId});
    queue->runQueue();
    for (int i = 0; i < 5; ++i) queue->runQueue();
    EXPECT_EQ(queue->runsStarted(), 1);
    // The result must be added before finish(), because a finished promise takes no more results.
    store.held->addResult(QByteArray("late"));
    store.held->finish();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning(); }));
    // A single request in total, so the extra calls were not saved up for later runs either.
    EXPECT_EQ(store.calls.size(), 1u);
    EXPECT_FALSE(row(kId).has_value());
}

TEST_F(Attachments, AChangedTableQueuesItsNewIdsOnlyAndSkipsFilesThatAreHere) {
    const QString here = "aaaaaaaa-1111-4222-8333-444444444444";
    const QString there = "bbbbbbbb-1111-4222-8333-444444444444";
    QDir().mkpath(folder);
    source("here", "x");
    ASSERT_TRUE(QFile::copy(dir.path() + "/here", folder + "/" + here + ".jpg"));
    db->execute("INSERT INTO sales (id, invoice_no, attachment) VALUES ('s-0', 'S-0', ?)", {here});
    store.held = std::make_shared<QPromise<QByteArray>>();  // the download waits: the row stays as queued
    store.held->start();
    // The sale with its file already on disk exists before the watch starts; the rows inserted
    // afterwards test the reaction to a change.
    queue->start();
    EXPECT_EQ(rows(), 0) << "the picture of the sale is here";

    // Blank and whitespace ids are no ids; the new one is queued for download.
    db->execute(
        "INSERT INTO sales (id, invoice_no, attachment) VALUES ('s-1', 'S-1', ?), ('s-2', 'S-2', '   '), "
        "('s-3', 'S-3', '')",
        {there});
    ASSERT_TRUE(waitUntil([&] { return row(there).has_value(); }));
    EXPECT_EQ(row(there)->state, AttachmentQueueState::queuedDownload);
    EXPECT_EQ(row(there)->filename, there + ".jpg");
    EXPECT_EQ(rows(), 1);
    // No test code calls runQueue here: the changed table alone has to queue the id and start the
    // run.
    ASSERT_TRUE(waitUntil([&] { return queue->isRunning(); }));
    store.held->addResult(QByteArray("remote"));
    store.held->finish();
    ASSERT_TRUE(waitUntil([&] { return !queue->isRunning() && rows() == 0; }));
    // The exact list shows that the file already here and the blank ids led to no request.
    EXPECT_EQ(store.calls, std::vector<QString>{"download " + there + ".jpg"});
}

}  // namespace
