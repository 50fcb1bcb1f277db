// Tutorials from a loopback server, the list's state and page, the player dialog over a fake
// player, the help page and the terms dialog.
#include "../api/loopback_server.h"
#include "../api/test_support.h"
#include "core/help/data/media_player.h"
#include "core/help/data/tutorial_repository.h"
#include "core/help/state/video_tutorial_list_cubit.h"
#include "core/help/ui/help_and_support_page.h"
#include "core/help/ui/video_tutorial_list_page.h"
#include "core/help/ui/youtube_player_dialog.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "core/tokens/token_record.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Keeps nothing, so the token that requests carry can only come from the cache entry made in
// SetUp.
class NoStore : public PlatformStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    void write(const QString&, const QString&) override {}
    void remove(const QString&) override {}
};

// itemOrder falls as n rises (1 gives 9, 3 gives 7), so sorting by it would turn the replies 3, 1,
// 2 into 3, 2, 1. Without a thumbnail argument the key is still present, with an empty string,
// which the repository accepts.
QJsonObject itemJson(int n, const QString& thumbnail = {}) {
    return QJsonObject{{"id", QString("t%1").arg(n)},
                       {"title", QString("Tutorial %1").arg(n)},
                       {"titleContentKey", "k"},
                       {"videoUrl", QString("https://videos.example/v%1").arg(n)},
                       {"videoThumbnailUrl", thumbnail},
                       {"groupTitle", n % 2 ? "Sales" : "Stock"},
                       {"groupContentKey", n % 2 ? "sales" : "stock"},
                       {"itemOrder", 10 - n}};
}

// Only the waiting is replaced: each pause is a future that is already finished, so failing
// requests are retried without slowing the tests.
RetryPolicy instantRetries() {
    RetryPolicy p = defaultRetryPolicy();
    p.wait = [](std::chrono::milliseconds) { return QtFuture::makeReadyFuture(); };
    return p;
}

// Runs a real repository and ApiClient against a local HTTP server. A test steers it through two
// values: reply, the body the server sends, and online, what the connectivity check reports.
struct HelpFixture : ::testing::Test {
    void SetUp() override {
        // httplib runs the handler on a thread of its own while the test replaces reply on
        // another, so both sides take the mutex.
        server.server().Get("/api/Tutorial", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(reply, "application/json");
        });
        server.start();
        api = std::make_unique<ApiClient>(ApiEndpoints{server.origin(), server.origin()});
        storage = std::make_unique<StorageClient>(std::make_shared<NoStore>(), "key", "id",
                                                  QMap<QString, std::shared_ptr<StorageCacheEntry>>{});
        // The repository finds its token here: ACCESS comes back in the request header as "Bearer
        // ACCESS".
        storage->ensureCacheEntry("tokenRecord", tokenRecordToJson(TokenRecord{"ACCESS", std::nullopt}));
        // The callback reads online afresh at each check. With a minute as the interval, tests
        // call pollNow() to have a change noticed at once.
        connectivity = std::make_unique<ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online.load()); }, std::chrono::milliseconds(60000));
        repo = std::make_unique<TutorialRepository>(*api, *storage, *connectivity, instantRetries());
    }
    void setReply(const QJsonObject& json) {
        std::lock_guard lock(mutex);
        reply = QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
    }
    void setItems(const QJsonArray& items) { setReply({{"success", true}, {"tutorial", items}}); }
    // The items, or the NetworkFailure's message.
    std::variant<QList<TutorialItem>, QString> fetch() {
        auto future = repo->fetchTutorialItems();
        if (auto error = api_test::awaitFailure(future)) {
            try {
                // Rethrowing is the way to get at the type behind an exception_ptr. Anything other
                // than a NetworkFailure leaves fetch() and fails the test.
                std::rethrow_exception(error);
            } catch (const NetworkFailure& f) {
                return f.message();
            }
        }
        return future.result();
    }

    // Members are destroyed in reverse order: repo goes before the api, storage and connectivity
    // it was made from, and server before the reply and mutex its handler uses. Keep that order
    // when adding members.
    std::mutex mutex;
    std::string reply;
    std::atomic<bool> online{true};
    api_test::LoopbackServer server;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<StorageClient> storage;
    std::unique_ptr<ConnectivityService> connectivity;
    std::unique_ptr<TutorialRepository> repo;
};

TEST_F(HelpFixture, TheListComesInTheServersOrderWithTheTokenAndDeviceType) {
    setItems({itemJson(3), itemJson(1), itemJson(2)});
    const auto result = fetch();
    ASSERT_TRUE(std::holds_alternative<QList<TutorialItem>>(result));
    const auto items = std::get<QList<TutorialItem>>(result);
    ASSERT_EQ(items.size(), 3);
    // Neither grouped by groupTitle nor sorted by itemOrder.
    EXPECT_EQ(items[0].id, "t3");
    EXPECT_EQ(items[1].id, "t1");
    EXPECT_EQ(items[2].id, "t2");
    EXPECT_EQ(items[1].groupTitle, "Sales");
    // itemJson(1) sets 10 - 1 = 9.
    EXPECT_EQ(items[1].itemOrder, 9);
    const auto seen = server.requests().back();
    EXPECT_EQ(seen.query, "DeviceType=0");
    EXPECT_EQ(seen.header("Authorization"), "Bearer ACCESS");
}

// A wrong envelope and a wrong item give different messages. One bad item is enough: itemJson(0)
// is well formed, yet with noThumbnail after it the result is a failure and not a list of one.
TEST_F(HelpFixture, RepliesOfAnotherShapeFailTheWholeList) {
    QJsonObject noThumbnail = itemJson(1);
    // The key has to be missing altogether, since an empty thumbnail address is accepted.
    noThumbnail.remove("videoThumbnailUrl");
    QJsonObject textOrder = itemJson(2);
    // A number written as text must be refused, not converted.
    textOrder["itemOrder"] = "2";
    struct Case {
        QJsonObject reply;
        const char* failure;
    } cases[] = {
        {{{"success", false}, {"tutorial", QJsonArray{}}}, "Invalid Response"},
        {{{"success", true}}, "Invalid Response"},
        // An item of another shape is a format error of the request's data.
        {{{"success", true}, {"tutorial", QJsonArray{itemJson(0), noThumbnail}}}, "Invalid Request"},
        {{{"success", true}, {"tutorial", QJsonArray{textOrder}}}, "Invalid Request"},
    };
    for (const auto& c : cases) {
        setReply(c.reply);
        const auto result = fetch();
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << QJsonDocument(c.reply).toJson().toStdString();
        EXPECT_EQ(std::get<QString>(result), c.failure);
    }
    // fetch() has to notice this without a pollNow(). The server is still running, so the message
    // can only come from the connectivity check.
    online = false;
    EXPECT_EQ(std::get<QString>(fetch()), "Client Offline");
}

TEST_F(HelpFixture, TheStateObjectReloadsWhenTheMachineComesBackOnline) {
    online = false;
    setItems({itemJson(1)});
    VideoTutorialListCubit cubit(*connectivity, *repo);
    // Nothing here calls fetchTutorials(), so the failure shows that the cubit starts loading by
    // itself when made.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == VideoTutorialListStatus::failure; }));
    EXPECT_FALSE(cubit.state().isOnline);
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::warning);
    EXPECT_EQ(cubit.state().alert.message, "This operation requires internet access.");
    online = true;
    connectivity->pollNow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().isOnline; }));
    cubit.fetchTutorials();
    // initial is also the status after a successful load, so the item count below is what proves
    // that the reply arrived.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == VideoTutorialListStatus::initial; }));
    EXPECT_EQ(cubit.state().items.size(), 1);
}

// Players that count how many are alive.
struct FakePlayers : MediaPlayerFactory {
    // The count goes up in the constructor and down in the destructor, so alive returning to 0
    // means the player was really destroyed, not just stopped. The raw owner pointer requires the
    // FakePlayers to outlive its players.
    struct Player : MediaPlayer {
        explicit Player(FakePlayers* owner) : owner(owner) { ++owner->alive; }
        ~Player() override { --owner->alive; }
        void open(const QUrl& url) override { owner->opened << url; }
        void play() override { ++owner->played; }
        FakePlayers* owner;
    };
    std::unique_ptr<MediaPlayer> create(quintptr) override { return std::make_unique<Player>(this); }
    int alive = 0;
    int played = 0;
    QList<QUrl> opened;
};

// Leaves each request pending until the test calls answer(), so a dialog can be closed in between.
// There is one promise slot: answer() needs an earlier resolve() and reaches only the latest
// request.
struct HeldResolver : VideoStreamResolver {
    QFuture<QList<VideoStream>> resolve(const QUrl& url) override {
        asked << url;
        promise = std::make_shared<QPromise<QList<VideoStream>>>();
        promise->start();
        return promise->future();
    }
    void answer(QList<VideoStream> streams) {
        promise->addResult(streams);
        promise->finish();
    }
    QList<QUrl> asked;
    std::shared_ptr<QPromise<QList<VideoStream>>> promise;
};

TEST(VideoStreams, OnlyHttpAddressesPlayAndTheRichestCombinedStreamWins) {
    for (const char* ok : {"https://v.example/a.mp4", "http://127.0.0.1:8080/v.webm"})
        EXPECT_TRUE(isPlayableVideoUrl(QUrl(ok))) << ok;
    for (const char* bad :
         {"file:///etc/passwd", "/home/user/v.mp4", "ytdl://x", "rtmp://v.example/live", "https://", ""})
        EXPECT_FALSE(isPlayableVideoUrl(QUrl(bad))) << bad;
    // The flags stand for sound and picture, the number ranks the streams. 900 lacks picture, 2000
    // lacks sound and 5000 is a file address, which leaves 300 and 800, so "high" wins.
    const QList<VideoStream> streams{{QUrl("https://s/audio"), true, false, 900},
                                     {QUrl("https://s/low"), true, true, 300},
                                     {QUrl("https://s/high"), true, true, 800},
                                     {QUrl("file:///s/local"), true, true, 5000},
                                     {QUrl("https://s/video"), false, true, 2000}};
    EXPECT_EQ(pickBestStream(streams)->url, QUrl("https://s/high"));
    EXPECT_FALSE(pickBestStream({{QUrl("https://s/audio"), true, false, 1}}).has_value());
    // The pass-through resolver applies the same address rule and answers a refused address with
    // an empty list, not with an error.
    auto resolver = passThroughResolver();
    EXPECT_EQ(resolver->resolve(QUrl("file:///etc/passwd")).result().size(), 0);
    EXPECT_EQ(resolver->resolve(QUrl("https://v.example/a.mp4")).result().size(), 1);
}

TEST(YoutubePlayerDialog, PlaysTheBestStreamAndClosingReleasesOrPreventsThePlayer) {
    QWidget window;
    window.resize(1000, 700);
    window.show();
    auto players = std::make_shared<FakePlayers>();
    auto resolver = std::make_shared<HeldResolver>();
    VideoPlayback playback{resolver, players};

    auto* dialog = YoutubePlayerDialog::open(&window, "Tutorial 1", QUrl("https://videos.example/v1"), playback);
    EXPECT_EQ(dialog->dialogLayout(), YoutubePlayerDialogLayout::desktop);
    // answer() uses the promise that resolve() makes, so the request must have arrived first.
    ASSERT_TRUE(testing_support::waitUntil([&] { return resolver->asked.size() == 1; }));
    resolver->answer({{QUrl("https://s/low"), true, true, 1}, {QUrl("https://s/high"), true, true, 2}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return players->alive == 1; }));
    EXPECT_EQ(players->opened, QList<QUrl>{QUrl("https://s/high")});
    EXPECT_EQ(players->played, 1);
    dialog->findChild<QToolButton*>("playerClose")->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return players->alive == 0; }));

    // Closed while the stream is still being resolved: no player ever starts.
    QPointer<YoutubePlayerDialog> second =
        YoutubePlayerDialog::open(&window, "Tutorial 2", QUrl("https://videos.example/v2"), playback);
    ASSERT_TRUE(testing_support::waitUntil([&] { return resolver->asked.size() == 2; }));
    uikit::ModalOverlay::closeTopOverlay(&window);
    // The dialog must be gone before the answer is given, or this would test an open dialog
    // instead.
    ASSERT_TRUE(testing_support::waitUntil([&] { return second.isNull(); }));
    resolver->answer({{QUrl("https://s/high"), true, true, 2}});
    // Gives the event loop time to deliver the late answer. Without the wait the checks below
    // would pass before anything could go wrong.
    QTest::qWait(20);
    EXPECT_EQ(players->alive, 0);
    // The one address is still that of the first dialog.
    EXPECT_EQ(players->opened.size(), 1);

    // An address that is not http(s) is never resolved.
    YoutubePlayerDialog::open(&window, "Local", QUrl("file:///etc/passwd"), playback);
    QTest::qWait(20);
    EXPECT_EQ(resolver->asked.size(), 2);
}

TEST_F(HelpFixture, ThePageShowsAGridByWindowWidthTheOfflineTextAndNoDataFound) {
    // The first item has no thumbnail address and the second one that cannot be loaded, which lead
    // to the "video" and "broken" kinds below.
    setItems({itemJson(1, ""), itemJson(2, "https://127.0.0.1:1/thumb.png"), itemJson(3), itemJson(4), itemJson(5)});
    auto players = std::make_shared<FakePlayers>();
    QWidget window;
    window.resize(1000, 700);
    // The page owns the cubit and the window owns the page. The window is local to the test, so
    // both are gone before the fixture's connectivity and repo.
    auto* page = new VideoTutorialListPage(std::make_unique<VideoTutorialListCubit>(*connectivity, *repo),
                                           {passThroughResolver(), players}, &window);
    // No layout ties the page to the window, so each is resized by hand, here and again for the
    // narrow case.
    page->resize(1000, 700);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->tiles().size() == 5; }));
    EXPECT_EQ(page->columnCount(), 4);
    window.grab().save(testing_support::testOutputDir("core") + "/video_tutorial_list.png");
    EXPECT_EQ(page->tiles()[0]->thumbnailKind(), "video");
    // The kind changes only once the download has failed, so it is waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->tiles()[1]->thumbnailKind() == "broken"; }));
    window.resize(500, 700);
    page->resize(500, 700);
    EXPECT_EQ(page->columnCount(), 1);

    // Tapping a tile opens the player dialog with the item's title.
    auto* tile = page->tiles()[2];
    QTest::mouseClick(tile, Qt::LeftButton);
    auto* dialog = window.findChild<YoutubePlayerDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("playerTitle")->text(), "Tutorial 3");
    EXPECT_EQ(dialog->dialogLayout(), YoutubePlayerDialogLayout::mobile);
    // The pass-through resolver answers at once, so the player starts without any help from the
    // test.
    ASSERT_TRUE(testing_support::waitUntil([&] { return players->alive == 1; }));
    uikit::ModalOverlay::closeTopOverlay(&window);
    ASSERT_TRUE(testing_support::waitUntil([&] { return players->alive == 0; }));

    auto* message = page->findChild<QLabel*>("tutorialMessage");
    online = false;
    connectivity->pollNow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return message->isVisible(); }));
    // The page has its own wording here, which differs from the cubit's alert message.
    EXPECT_EQ(message->text(), "This operation required internet connection");

    // The empty reply is in place before the connection returns, so a load started by that change
    // cannot bring the five items back.
    setItems({});
    online = true;
    connectivity->pollNow();
    // The status alone would not tell an empty list from a full one, so the items are checked with
    // it.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return page->cubit()->state().status == VideoTutorialListStatus::initial &&
               page->cubit()->state().items.isEmpty();
    }));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "No Data Found!");
}

TEST(HelpAndSupport, ShowsTheSupportNumberAndTheTermsCloseWithTheirCallback) {
    QWidget window;
    window.resize(800, 600);
    auto* page = new HelpAndSupportPage(&window);
    window.show();
    EXPECT_EQ(page->findChild<QLabel*>("emergencyText")->text(), "For Emergency Call Only");
    EXPECT_EQ(page->findChild<QLabel*>("supportPhone")->text(), "Mobile: " + supportPhoneNumber());
    // The page is already open, so its labels have to follow a language change without being
    // rebuilt.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(page->findChild<QLabel*>("emergencyText")->text(), "শুধুমাত্র জরুরী কলের জন্য");
    EXPECT_TRUE(page->findChild<QLabel*>("supportPhone")->text().startsWith("মোবাইল: "));
    // The language is shared by the whole process, and later tests would otherwise see Bengali.
    // The checks above are EXPECTs, so a failed one does not skip this reset.
    uikit::setCurrentLanguage(uikit::Language::english);

    int closed = 0;
    QPointer<TermsAndConditionsDialog> terms = TermsAndConditionsDialog::open(page, [&] { ++closed; });
    // Opened from the page, the dialog still covers the whole window.
    EXPECT_EQ(terms->geometry(), window.rect());
    EXPECT_EQ(terms->findChild<QLabel*>("termsTitle")->text(), "Terms And Conditions");
    EXPECT_EQ(terms->findChild<QLabel*>("termsHeading")->text(), "AGREEMENT TO TERMS");
    EXPECT_TRUE(terms->findChild<QLabel*>("termsText")->text().contains("[your business name]"));
    // Two blank lines separate three paragraphs.
    EXPECT_EQ(TermsAndConditionsDialog::termsText().count("\n\n"), 2);
    terms->findChild<QToolButton*>("termsClose")->click();
    // The callback runs within the click, while the dialog is deleted later, hence the wait on the
    // QPointer.
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return terms.isNull(); }));
}

}  // namespace

namespace {

TEST(MpvLibrary, TheFirstPlayerLoadsTheLibraryAndIsReleasedCleanly) {
    QWidget video;
    video.setAttribute(Qt::WA_NativeWindow);
    auto factory = mpvPlayerFactory();
    // Holds only if nothing earlier in the process has loaded the library; the dialog and page
    // tests use FakePlayers and so leave it alone.
    EXPECT_FALSE(MpvLibrary::isLoaded()) << "making the factory loads nothing";
    auto player = factory->create(video.winId());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(MpvLibrary::isLoaded());
    QString error;
    EXPECT_TRUE(MpvLibrary::load(&error)) << "a second load is the same library: " << error.toStdString();
    player->open(QUrl("file:///etc/hostname"));  // refused: not an http(s) address
    // Released here explicitly, while the widget whose window handle it was given still exists.
    player.reset();
}

}  // namespace
