// Record images between two clients through the stand-in server's attachment store: a picture
// saved on one client appears on the other, a deletion removes it here and on the server, and a
// name that tries to leave the attachments folder is ignored.
#include "core/attachments/attachment_queue.h"
#include "core/attachments/file_repository.h"
#include "sync_test_support.h"

using namespace core;
using namespace sync_test;

namespace {

struct Pictures {
    std::unique_ptr<AttachmentQueue> queue;
    std::unique_ptr<FileRepository> files;
    AttachmentRemoteStorage remote;
    int queued(Client* c) {
        return c->sync->getAll("SELECT COUNT(*) FROM attachments_queue").rows.front().at(0).toInt();
    }
};

class AttachmentsEndToEnd : public StandInFixture {
protected:
    Pictures picturesFor(Client* c, const std::string& token) {
        Pictures p;
        const QString t = QString::fromStdString(token);
        p.remote = apiAttachmentStorage(*c->api, [t] { return std::optional<QString>(t); });
        p.queue = std::make_unique<AttachmentQueue>(c->sync, c->attachments, p.remote);
        p.files = std::make_unique<FileRepository>(c->sync, c->attachments, "Brivano/attachments");
        p.queue->start();
        return p;
    }
    // The clients a and b (members), both connected with the token. Fails the test (fatally) where
    // either does not finish its first sync.
    void connectTwoClients(const std::string& token) {
        a = makeClient("a");
        b = makeClient("b");
        a->connectWith(token);
        b->connectWith(token);
        ASSERT_TRUE(a->waitSynced());
        ASSERT_TRUE(b->waitSynced());
    }
    RowValues party(const QString& id, const QString& businessId, const QVariant& attachment) {
        return {{"id", id},        {"name", "With picture"},  {"phone", "017"}, {"business_id", businessId},
                {"created_at", 1}, {"attachment", attachment}};
    }

    Client* a = nullptr;
    Client* b = nullptr;
};

TEST_F(AttachmentsEndToEnd, APictureTravelsToTheOtherClientAndItsDeletionReachesTheServer) {
    const Session s = signUpWithBusiness("8801711200001", "Pictures");
    ASSERT_NO_FATAL_FAILURE(connectTwoClients(s.token));
    Pictures pa = picturesFor(a, s.token);
    Pictures pb = picturesFor(b, s.token);

    const QString source = root_.path() + "/logo.png";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n-the-picture-");
    }
    const AttachmentChangeResult saved = pa.files->storeAttachmentChange("", source).result();
    ASSERT_EQ(saved.failure, std::nullopt);
    a->database->batch([&](Batch& batch) { batch.insert("parties", party("p-pic", s.businessId, saved.id)); });

    ASSERT_TRUE(waitUntil([&] { return pa.queued(a) == 0 && a->sync->pendingTransactionCount() == 0; }, 15000));
    const QString bFile = b->attachments + "/" + saved.id + ".jpg";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(bFile) && pb.queued(b) == 0; }, 15000));
    QFile got(bFile);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("\x89PNG\r\n\x1a\n-the-picture-"));

    // Removing the picture: gone here and on the server.
    const AttachmentChangeResult removed = pa.files->storeAttachmentChange(saved.id, "").result();
    EXPECT_EQ(removed, (AttachmentChangeResult{std::nullopt, ""}));
    a->database->customStatement("UPDATE parties SET attachment = NULL WHERE id = ?", {"p-pic"});
    ASSERT_TRUE(waitUntil([&] { return pa.queued(a) == 0; }, 15000));
    EXPECT_FALSE(QFile::exists(a->attachments + "/" + saved.id + ".jpg"));
    auto again = pb.remote.download(saved.id + ".jpg");
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    QString error;
    try {
        again.waitForFinished();
    } catch (const AppException& e) {
        error = e.message();
    }
    EXPECT_TRUE(error.contains("Object not found")) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return b->value("parties", "attachment", "p-pic").isEmpty(); }));
}

TEST_F(AttachmentsEndToEnd, ANameThatLeavesTheFolderIsIgnored) {
    const Session s = signUpWithBusiness("8801711200002", "Pictures");
    ASSERT_NO_FATAL_FAILURE(connectTwoClients(s.token));
    Pictures pb = picturesFor(b, s.token);

    const QString fine = "0b1c2d3e-4f50-4617-8829-3a4b5c6d7e8f";
    // The stand-in refuses such a name; a server that takes it must still not reach the folder.
    standin::UploadFaults takesAnyName;
    takesAnyName.anyFileName = true;
    server().backend().setUploadFaults(takesAnyName);
    a->database->batch([&](Batch& batch) {
        batch.insert("parties", party("p-evil", s.businessId, "../../evil"));
        batch.insert("parties", party("p-fine", s.businessId, fine));
    });
    // The same watch run sees both ids: once the good one is queued, the bad one was passed over.
    ASSERT_TRUE(waitUntil([&] { return findQueueRow(*b->sync, fine).has_value(); }, 15000));
    EXPECT_EQ(
        b->sync->getAll("SELECT COUNT(*) FROM attachments_queue WHERE id <> ?", {fine}).rows.front().at(0).toInt(), 0);
    EXPECT_FALSE(QFile::exists(b->dir + "/Documents/evil.jpg"));
    EXPECT_FALSE(QFile::exists(b->dir + "/Documents/evil"));
}

}  // namespace
