// The installer download against a loopback server, the dialog's statuses and buttons, the
// update check's display rule, and the alert and download dialog on a window.
#include "../api/loopback_server.h"
#include "../api/test_support.h"
#include "core/update/state/update_downloader.h"
#include "core/update/state/upgrader_client.h"
#include "core/update/ui/update_alert_wrapper.h"
#include "core/update/ui/update_download_dialog.h"
#include "testing/event_loop.h"
#include "testing/file_bytes.h"
#include "uikit/l10n.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <thread>

using namespace core;

namespace {

// Its size is what the progress and length checks build on: the cut-off routes below send only the
// first 1000 of these 300000 bytes.
const std::string kInstaller(300000, 'I');

// Gives 64 lower-case hex digits, the form in which the downloads below receive their expected
// digest.
QString sha256Of(const std::string& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex());
}

// Notes the program even when the start is refused, so an entry in started means the launch was
// attempted, not that it worked.
class FakeLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, QString* error) override {
        started << program;
        if (!works) *error = "permission denied";
        return works;
    }
    QStringList started;
    bool works = true;
};

// The signature check as the test decides it; records what it was asked.
class FakeVerifier : public InstallerVerifier {
public:
    // The interface method is const, which is why the record is mutable. Path and publisher are
    // joined with a bar so that one string comparison covers both.
    InstallerSignature verify(const QString& path, const QString& publisher) const override {
        asked << path + "|" + publisher;
        return answer;
    }
    // Accepts by default, so tests about other steps get past the signature check without setting
    // anything.
    InstallerSignature answer{SignatureVerdict::trusted, "Signed by \"Brivano\""};
    mutable QStringList asked;
};

struct DownloadFixture : ::testing::Test {
    void SetUp() override {
        auto& s = server.server();
        // A plain body carries its Content-Length of 300000, which the download needs to accept
        // the file and work out progress.
        s.Get("/setup.exe", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kInstaller, "application/octet-stream");
        });
        // A chunked reply has no Content-Length, so the downloader sees a length of 0 and must
        // refuse it however good the bytes are.
        s.Get("/chunked.exe", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                sink.write(kInstaller.data(), 1000);
                sink.done();
                return true;
            });
        });
        s.Get("/truncated.exe", [](const httplib::Request&, httplib::Response& res) {
            // Announces 300000 bytes but delivers 1000. The provider is then asked again at offset
            // 1000 and returns false, which ends the connection with 299000 bytes owing.
            res.set_content_provider(kInstaller.size(), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 1000) return false;  // the connection drops
                                         sink.write(kInstaller.data(), 1000);
                                         return true;
                                     });
        });
        // Holds back the whole reply, headers included, for 700 ms, well past the 100 ms limit
        // that the time-out test sets.
        s.Get("/slow.exe", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            res.set_content(kInstaller, "application/octet-stream");
        });
        server.start();
    }
    // The default digest matches the served installer, so a test passes its own only to provoke a
    // mismatch. The target folder does not exist yet at this point.
    InstallerDownload download(const std::string& path, QString digest = sha256Of(kInstaller)) {
        return InstallerDownload{QUrl(server.origin() + QString::fromStdString(path)), digest,
                                 dir.filePath("Documents/Brivano")};
    }
    // The message of the failure, or "ok:<path>".
    QString outcome(const InstallerDownload& d, std::vector<double>* progress = nullptr) {
        // Without a vector the progress values are dropped. With one, it must live until the
        // future has ended.
        auto future = downloadInstaller(d, [progress](double p) {
            if (progress) progress->push_back(p);
        });
        std::exception_ptr error = api_test::awaitFailure(future);
        if (!error) return "ok:" + future.result();
        try {
            std::rethrow_exception(error);
        } catch (const UpdateException& e) {
            return e.message();
        } catch (...) {
            return "other";
        }
    }
    QTemporaryDir dir;
    api_test::LoopbackServer server;
};

TEST_F(DownloadFixture, ACompleteMatchingDownloadLandsInTheInstallerFolderWithRisingProgress) {
    std::vector<double> progress;
    const QString target = dir.filePath("Documents/Brivano/brivano_latest_setup.exe");
    EXPECT_EQ(outcome(download("/setup.exe"), &progress), "ok:" + target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().size(), qint64(kInstaller.size()));
    // Stops the test here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // Equal neighbours are allowed; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Listing the whole folder also catches a partial file left beside the finished installer.
    EXPECT_EQ(QDir(dir.filePath("Documents/Brivano")).entryList(QDir::Files), QStringList{"brivano_latest_setup.exe"});
}

TEST_F(DownloadFixture, RefusedDownloadsLeaveNoInstallerAndNameTheirFailure) {
    {
        // An earlier installer is put in place first, so the loop can show that a refused download
        // neither replaces nor removes it.
        QDir().mkpath(dir.filePath("Documents/Brivano"));
        QFile old(dir.filePath("Documents/Brivano/brivano_latest_setup.exe"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous installer");
    }
    // Nothing listens on this port, so the request fails at the connection and never gets an HTTP
    // status.
    const int closed = api_test::closedLoopbackPort();
    // Each case fails at a different stage: status, length, body, digest, connection or address.
    // The case with another digest receives the full body and is refused only when the hashes
    // differ, and an empty digest is refused too instead of skipping the check.
    struct Case {
        InstallerDownload d;
        const char* messageStart;
    } cases[] = {
        {download("/missing.exe"), "HTTP error: Failed to download: HTTP 404"},
        {download("/chunked.exe"), "HTTP error: Invalid file size: content length is 0"},
        {download("/truncated.exe"), "Network error: "},
        {download("/setup.exe", sha256Of("another installer")), "Integrity error: "},
        {download("/setup.exe", QString()), "Integrity error: "},
        {InstallerDownload{QUrl(QString("http://127.0.0.1:%1/setup.exe").arg(closed)), sha256Of(kInstaller),
                           dir.filePath("Documents/Brivano")},
         "Network error: "},
        {InstallerDownload{QUrl("http://updates.example/setup.exe"), sha256Of(kInstaller),
                           dir.filePath("Documents/Brivano")},
         "HTTP error: Refused installer address"},
    };
    // The cases share one folder, so each pass also proves that the failures before it left the
    // old file intact.
    for (auto& c : cases) {
        const QString message = outcome(c.d);
        EXPECT_TRUE(message.startsWith(c.messageStart))
            << message.toStdString() << " for " << c.d.url.toString().toStdString();
        QFile kept(dir.filePath("Documents/Brivano/brivano_latest_setup.exe"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "previous installer") << c.d.url.toString().toStdString();
        // The part file must be gone even after the cut-off transfer, which had already received
        // 1000 bytes.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Documents/Brivano/brivano_latest_setup.exe.part")));
    }
}

TEST_F(DownloadFixture, ResponseHeadersLaterThanTheTimeOutAreANetworkError) {
    InstallerDownload d = download("/slow.exe");
    // Shorter than the 700 ms that the server waits, so the limit passes before any header
    // arrives. The message keeps its wording under this short limit.
    d.headerTimeout = std::chrono::milliseconds(100);
    EXPECT_EQ(outcome(d), "Network error: Download timeout after 10 minutes");
}

TEST(UpdateDownloadStatus, TextsAndButtonsPerStatus) {
    // 0.4251 is 42.51 percent, shown with one decimal as 42.5%. A full bar keeps its decimal too,
    // as 100.0%.
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::downloading, 0.4251), "42.5%");
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::downloading, 1.0), "100.0%");
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::initial, 0), "Preparing...");
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::networkError, 0), "Network error occurred");
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::otherError, 0), "File not found");
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::complete, 1), "Download complete");
    // No value means that there is no button text at all in this state, which differs from the
    // label shown while downloading.
    EXPECT_EQ(updateDownloadActionLabel(UpdateDownloaderStatus::initial), std::nullopt);
    EXPECT_EQ(updateDownloadActionLabel(UpdateDownloaderStatus::downloading), "Downloading...");
    EXPECT_EQ(updateDownloadActionLabel(UpdateDownloaderStatus::networkError), "Retry Download");
    EXPECT_EQ(updateDownloadActionLabel(UpdateDownloaderStatus::otherError), "Retry Download");
    EXPECT_EQ(updateDownloadActionLabel(UpdateDownloaderStatus::complete), "Install Update");
    UpdateDownloader d;
    // Progress is held within 0 and 1: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    d.setProgress(1.7);
    EXPECT_EQ(d.progress(), 1.0);
    d.setProgress(-0.2);
    EXPECT_EQ(d.progress(), 0.0);
}

// A download whose outcome the test decides.
struct ScriptedDownloads {
    // The returned function points back at this object, which must therefore outlive the
    // controller using it. Each call replaces the promise, so failWith() and succeed() act on the
    // latest download and need one to have been started.
    InstallerDownloadFn fn() {
        return [this](std::function<void(double)> onProgress) {
            ++calls;
            // Captures the bar at the moment of the request, which a check made afterwards could
            // not see. Without a downloader to look at it notes -1.
            progressAtStart.push_back(current ? current->progress() : -1);
            report = std::move(onProgress);
            promise = std::make_shared<QPromise<QString>>();
            promise->start();
            return promise->future();
        };
    }
    void failWith(const QString& message) {
        promise->setException(std::make_exception_ptr(UpdateException(message)));
        // Finishing is what lets continuations on the future run; the exception alone would leave
        // the controller waiting.
        promise->finish();
    }
    void succeed(const QString& path) {
        promise->addResult(path);
        promise->finish();
    }
    int calls = 0;
    std::vector<double> progressAtStart;
    std::function<void(double)> report;
    std::shared_ptr<QPromise<QString>> promise;
    // Set by the test after the controller exists, since the downloader belongs to the controller.
    UpdateDownloader* current = nullptr;
};

TEST(UpdateDownloadController, ErrorsRetryFromZeroAndInstallQuitsOnlyAfterTheInstallerStarted) {
    ScriptedDownloads script;
    FakeLauncher launcher;
    FakeVerifier verifier;
    std::vector<int> quits;
    UpdateDownloadController controller(script.fn(), launcher, verifier, "Brivano",
                                        [&](int code) { quits.push_back(code); });
    script.current = &controller.downloader();
    auto& d = controller.downloader();

    controller.startDownload();
    controller.startDownload();  // ignored while downloading
    EXPECT_EQ(script.calls, 1);
    // The value reaches the downloader within this call, so the next line can check it without
    // waiting.
    script.report(0.5);
    EXPECT_EQ(d.progress(), 0.5);
    script.failWith("Network error: Connection refused");
    // The status follows the future through the event loop, so it is polled instead of read at
    // once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::networkError; }));

    controller.retryDownload();
    EXPECT_EQ(script.calls, 2);
    EXPECT_EQ(script.progressAtStart.back(), 0.0) << "the bar is back at 0 before the new request";
    // A failure other than a network one: the HTTP 404 ends in otherError, where the refused
    // connection above gave networkError.
    script.failWith("HTTP error: Failed to download: HTTP 404");
    ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::otherError; }));

    QTemporaryDir dir;
    const QString installer = dir.filePath("brivano_latest_setup.exe");
    controller.retryDownload();
    // Only the path is reported; no file exists there yet, which the first install attempt below
    // relies on.
    script.succeed(installer);
    ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::complete; }));
    EXPECT_EQ(d.progress(), 1.0);
    EXPECT_EQ(d.installerPath(), installer);

    controller.installUpdate();  // the file is missing
    ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::otherError; }));
    EXPECT_TRUE(quits.empty());

    ASSERT_TRUE(testing_support::writeFileBytes(installer, "exe"));
    // Puts the state back by hand so that installing can be tried again without another download.
    // The file now exists, so only the launcher can fail.
    d.setStatus(UpdateDownloaderStatus::complete);
    launcher.works = false;
    controller.installUpdate();
    ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::otherError; }));
    EXPECT_TRUE(quits.empty()) << "no start, no exit";

    d.setStatus(UpdateDownloaderStatus::complete);
    launcher.works = true;
    controller.installUpdate();
    // Quitting is the last step, so once it is seen the launcher has already been asked. Exactly
    // one quit with code 0 is expected over all three attempts.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !quits.empty(); }));
    EXPECT_EQ(launcher.started.back(), installer);
    EXPECT_EQ(quits, std::vector<int>{0});
}

// The installer starts only with a valid signature of the expected publisher; a digest that the
// feed itself gives proves nothing about who made the file.
TEST(UpdateDownloadController, AnInstallerWithoutThePublishersSignatureIsNeverStarted) {
    QTemporaryDir dir;
    const QString installer = dir.filePath("brivano_latest_setup.exe");
    // The file has to exist, because a missing one would end in otherError and hide the signature
    // result.
    ASSERT_TRUE(testing_support::writeFileBytes(installer, "#!/bin/sh\necho the feed's digest matched\n"));
    const InstallerSignature refusals[] = {
        {SignatureVerdict::unsigned_, "no signature"},
        {SignatureVerdict::invalid, "altered after signing"},
        {SignatureVerdict::otherPublisher, "Signed by \"Someone Else\""},
        {SignatureVerdict::unverifiable, "no check on this system"},
    };
    // Fresh fakes for each verdict keep the records separate, so the checks below see one question
    // and no launch from this verdict alone.
    for (const InstallerSignature& refusal : refusals) {
        ScriptedDownloads script;
        FakeLauncher launcher;
        FakeVerifier verifier;
        verifier.answer = refusal;
        std::vector<int> quits;
        UpdateDownloadController controller(script.fn(), launcher, verifier, "Brivano Ltd",
                                            [&](int code) { quits.push_back(code); });
        auto& d = controller.downloader();
        controller.startDownload();
        script.succeed(installer);
        ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::complete; }));
        controller.installUpdate();
        ASSERT_TRUE(testing_support::waitUntil([&] { return d.status() == UpdateDownloaderStatus::untrusted; }))
            << refusal.detail.toStdString();
        // The verifier must be asked once, about the downloaded path and the publisher given to
        // the controller.
        EXPECT_EQ(verifier.asked, QStringList{installer + "|Brivano Ltd"});
        EXPECT_TRUE(launcher.started.isEmpty()) << refusal.detail.toStdString();
        EXPECT_TRUE(quits.empty());
        // The untrusted state counts as an error and offers a new download, so the refused file
        // cannot be started from the same button.
        EXPECT_TRUE(d.isError());
        EXPECT_EQ(updateDownloadActionLabel(d.status()), "Retry Download");
    }
    // The language is shared by the whole process. It is set before each text check and put back
    // to English at the end, so the dialog below and later tests read English.
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::untrusted, 1, "Brivano Ltd"),
              "The downloaded installer does not carry a valid signature of Brivano Ltd, so it was not started.");
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(updateDownloadStatusText(UpdateDownloaderStatus::untrusted, 1, "Brivano Ltd"),
              "ডাউনলোড করা ইনস্টলারে Brivano Ltd-এর বৈধ স্বাক্ষর নেই, তাই এটি চালু করা হয়নি।");
    uikit::setCurrentLanguage(uikit::Language::english);

    // The dialog says so under its bar.
    ScriptedDownloads script;
    FakeLauncher launcher;
    FakeVerifier verifier;
    verifier.answer = {SignatureVerdict::unsigned_, "no signature"};
    // The fakes are declared before the window and so outlive it and the dialog inside it.
    auto* controller = new UpdateDownloadController(script.fn(), launcher, verifier, "Brivano", [](int) {});
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* dialog = UpdateDownloadDialog::open(&window, controller);
    // Nobody calls startDownload() here: opening the dialog starts the download by itself.
    ASSERT_TRUE(testing_support::waitUntil([&] { return script.calls == 1; }));
    script.succeed(installer);
    auto* action = dialog->findChild<QPushButton*>("updateDownloadAction");
    auto* status = dialog->findChild<QLabel*>("updateDownloadStatus");
    ASSERT_TRUE(action && status);
    // The label changes only after the finished download has passed through the event loop; a
    // click before that would not reach the install step.
    ASSERT_TRUE(testing_support::waitUntil([&] { return action->text() == "Install Update"; }));
    QTest::mouseClick(action, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return status->text().contains("valid signature of Brivano"); }))
        << status->text().toStdString();
    EXPECT_TRUE(launcher.started.isEmpty());
}

// This build has no system check for a Windows installer's signature: it refuses every file.
TEST(InstallerSignature, ThePlatformVerifierOfThisBuildAndThePublisherSetting) {
    QTemporaryDir dir;
    const QString file = dir.filePath("setup.exe");
    ASSERT_TRUE(testing_support::writeFileBytes(file, "MZ"));
#if !defined(Q_OS_WIN)
    EXPECT_EQ(platformInstallerVerifier()->verify(file, "Brivano").verdict, SignatureVerdict::unverifiable);
#else
    // On Windows the exact verdict for this two-byte file is left open; it only must not be
    // trusted.
    EXPECT_FALSE(platformInstallerVerifier()->verify(file, "Brivano").trusted());
#endif
    // Cleared first so that a value from the surrounding environment cannot decide the result.
    qunsetenv("BRIVANO_INSTALLER_PUBLISHER");
    EXPECT_EQ(installerPublisher(), kDefaultInstallerPublisher);
    // The spaces around the name must be trimmed, or the publisher would not match a signer's
    // name.
    qputenv("BRIVANO_INSTALLER_PUBLISHER", " Brivano Ltd ");
    EXPECT_EQ(installerPublisher(), "Brivano Ltd");
    qunsetenv("BRIVANO_INSTALLER_PUBLISHER");
}

// ---- The update check ----

QByteArray feedOffering(const char* version, const char* os = "linux") {
    // Builds a feed with a single item. Version and system go in unescaped, so callers pass plain
    // text without markup characters.
    return QByteArray(R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>)"
                      "<sparkle:version>") +
           version +
           R"(</sparkle:version><description>Fixes</description>)"
           R"(<enclosure url="https://updates.example/setup.exe" sparkle:os=")" +
           os + R"(" sparkle:sha256="00"/></item></channel></rss>)";
}

// The client's callbacks and the alert handler point back at this object, so it must not be copied
// or moved after construction.
struct CheckRun {
    QByteArray feed;
    bool synced = true;
    bool fetchFails = false;
    std::unique_ptr<UpgraderClient> client;
    std::vector<UpdateAlertContent> alerts;
    CheckRun(QByteArray f, bool s, bool fails = false) : feed(std::move(f)), synced(s), fetchFails(fails) {
        // The installed version is 1.2.0 on linux; feeds are compared against these values.
        client = std::make_unique<UpgraderClient>(
            UpdateCheckSettings{QUrl("https://updates.example/appcast.xml"), "Brivano", "1.2.0", "linux", "6.1"},
            [this](const QUrl&) {
                // The promise is finished before its future is returned, so the fetch needs no
                // network. The feed and the flags are read at each call, which lets a test change
                // them between checks.
                QPromise<QByteArray> p;
                p.start();
                if (fetchFails)
                    p.setException(std::make_exception_ptr(UpdateException("Feed not available")));
                else
                    p.addResult(feed);
                p.finish();
                return p.future();
            },
            [this] { return synced; });
        QObject::connect(client.get(), &UpgraderClient::alertRequested,
                         [this](const UpdateAlertContent& c) { alerts.push_back(c); });
    }
    void evaluate() {
        bool done = false;
        // Connected before the check starts, so a signal sent straight away is not missed. It is
        // disconnected afterwards because the handler writes to a local variable.
        auto c = QObject::connect(client.get(), &UpgraderClient::evaluated, [&] { done = true; });
        client->evaluate();
        EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
        QObject::disconnect(c);
    }
};

TEST(UpgraderClient, TheAlertComesOnceForANewerVersionAndOnlyWhileSynced) {
    struct Case {
        const char* version;
        const char* os;
        bool synced;
        bool fails;
        bool alert;
    } cases[] = {
        {"1.3.0", "linux", true, false, true},    {"1.3.0", "linux", false, false, false},
        {"1.2.0", "linux", true, false, false},   {"1.1.9", "linux", true, false, false},
        {"1.3.0", "windows", true, false, false}, {"1.3.0", "linux", true, true, false},
    };
    // Only 1.3.0 for linux, synced and fetched, is newer than 1.2.0 and alerts. An equal version,
    // the older 1.1.9, an item for windows, an unsynced client and a failed fetch stay silent.
    for (const auto& c : cases) {
        // Created before the run so that it catches what the failed fetch prints.
        api_test::CapturedOutput output;
        CheckRun run(feedOffering(c.version, c.os), c.synced, c.fails);
        run.evaluate();
        // The second check is what proves "once": a client that forgot its alert would give two
        // here.
        run.evaluate();
        EXPECT_EQ(run.alerts.size(), c.alert ? 1u : 0u) << c.version << " " << c.os << " synced=" << c.synced;
        if (c.fails) {
            EXPECT_TRUE(output.printed().join("\n").contains("Feed not available"));
        }
    }
    CheckRun run(feedOffering("1.3.0"), true);
    run.evaluate();
    // Needed before front() below, which is undefined on an empty vector.
    ASSERT_EQ(run.alerts.size(), 1u);
    const auto& alert = run.alerts.front();
    EXPECT_EQ(alert.title, "Update Required!");
    EXPECT_EQ(alert.body,
              "💡 A new version of Brivano is available.\n- Available Version: 1.3.0\n- Installed Version: 1.2.0");
    EXPECT_EQ(alert.prompt, "🚀 An update typically includes:\n- Bug Fixes\n- New Features\n- Performance and Security");
    // Comes from the description element of the feed item.
    EXPECT_EQ(alert.releaseNotes, "Fixes");
    EXPECT_EQ(alert.buttonLabel, "Update Now");
}

TEST(UpgraderClient, UnsyncedAtTheFirstCheckStillAlertsOnALaterSyncedCheck) {
    CheckRun run(feedOffering("2.0.0"), false);
    // A check made while unsynced must not use up the single alert, or the second one below would
    // stay silent.
    run.evaluate();
    EXPECT_TRUE(run.alerts.empty());
    run.synced = true;
    run.evaluate();
    EXPECT_EQ(run.alerts.size(), 1u);
}

TEST(UpdateAlertWrapper, UpdateNowClosesTheAlertAndOpensTheDownloadDialogAfterIt) {
    QWidget window;
    window.resize(1000, 700);
    CheckRun run(feedOffering("1.3.0"), true);
    ScriptedDownloads script;
    FakeLauncher launcher;
    FakeVerifier verifier;
    std::vector<int> quits;
    std::optional<AppcastItem> chosen;
    // The client is released to the wrapper, so run.client is null from here on and run.evaluate()
    // can no longer be called.
    auto* wrapper = new UpdateAlertWrapper(
        new QWidget, run.client.release(),
        [&](const AppcastItem& item) {
            chosen = item;
            return new UpdateDownloadController(script.fn(), launcher, verifier, "Brivano",
                                                [&](int code) { quits.push_back(code); });
        },
        &window);
    wrapper->resize(1000, 700);
    window.show();
    // The test never asks for a check itself; the wrapper does it, and the alert appears some
    // event-loop turns later.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return window.findChild<QPushButton*>("updateAlertUpdateNow") != nullptr; }));
    EXPECT_EQ(window.findChild<QLabel*>("updateAlertTitle")->text(), "Update Required!");
    // The alert cannot be dismissed, so the update button is the way forward.
    EXPECT_FALSE(wrapper->alertOverlay()->isDismissible());
    window.findChild<QPushButton*>("updateAlertUpdateNow")->click();
    // One call shows that the factory ran and the dialog started its download, which also means
    // that chosen holds a value for the next check.
    ASSERT_TRUE(testing_support::waitUntil([&] { return script.calls == 1; }));
    EXPECT_EQ(chosen->enclosureUrl, QUrl("https://updates.example/setup.exe"));
    // The button must be gone from the window altogether, not just hidden, because findChild would
    // still find a hidden one.
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return window.findChild<QPushButton*>("updateAlertUpdateNow") == nullptr; }));
    auto* dialog = window.findChild<UpdateDownloadDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* status = dialog->findChild<QLabel*>("updateDownloadStatus");
    auto* action = dialog->findChild<QPushButton*>("updateDownloadAction");
    script.report(0.4251);
    EXPECT_EQ(status->text(), "42.5%");
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->text(), "Downloading...");
    script.failWith("HTTP error: Invalid file size: content length is 0");
    ASSERT_TRUE(testing_support::waitUntil([&] { return status->text() == "File not found"; }));
    EXPECT_EQ(action->text(), "Retry Download");
    // Kept for looking at by eye; the picture is not compared with anything.
    window.grab().save(testing_support::testOutputDir("core") + "/update_download_error.png");
    action->click();
    // The retry asks for the new download within the click itself, so no wait is needed.
    EXPECT_EQ(script.calls, 2);
    EXPECT_TRUE(quits.empty());
    // Closing the dialog ends the application with code 0 although no installer was started, and
    // the empty list above shows that nothing before it did so.
    dialog->findChild<QToolButton*>("updateDownloadClose")->click();
    EXPECT_EQ(quits, std::vector<int>{0});
}

}  // namespace
