#pragma once
// A document read back from its laid-out pages: every text picture names what it shows, so the
// document tests check the texts a reader would see. With the settings and context they build in.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "printing/documents/invoice_pdf_builder.h"
#include "recording_device.h"
#include "sample_documents.h"
#include "testing/event_loop.h"
#include "uikit/number_format.h"

namespace printing_test {

using namespace printing;
using namespace printing::layout;

struct Item {
    QString text;
    QRectF box;
    int page = 0;
    int weight = 0;
};

struct Read {
    std::vector<Item> texts;
    std::vector<RecordedImage> pictures;  // not text
    int pages = 0;

    int count(const QString& text) const {
        int n = 0;
        for (const Item& item : texts) n += item.text == text ? 1 : 0;
        return n;
    }
    bool has(const QString& text) const { return count(text) > 0; }
    const Item* find(const QString& text) const {
        for (const Item& item : texts)
            if (item.text == text) return &item;
        return nullptr;
    }
    bool hasContaining(const QString& part) const {
        for (const Item& item : texts)
            if (item.text.contains(part)) return true;
        return false;
    }
    // The nearest text on the same line to the right of `label` ("<none>" when there is none).
    QString valueOf(const QString& label) const {
        const Item* l = find(label);
        if (!l) return QStringLiteral("<no label>");
        const Item* best = nullptr;
        for (const Item& item : texts) {
            if (&item == l || item.page != l->page) continue;
            // On the label's line: centred with it, or (a wrapped value) starting level with it.
            if (std::abs(item.box.center().y() - l->box.center().y()) > 3 &&
                std::abs(item.box.top() - l->box.top()) > 1)
                continue;
            if (item.box.left() < l->box.right() - 0.5) continue;
            if (!best || item.box.left() < best->box.left()) best = &item;
        }
        return best ? best->text : QStringLiteral("<none>");
    }
};

inline Read readDocument(const InvoicePdfBuilder& builder) {
    const LaidOutDocument laid = paginate(builder.build());
    Read out;
    out.pages = int(laid.pages.size());
    for (int i = 0; i < out.pages; ++i) {
        RecordingDevice device;
        {
            QPainter painter(&device);
            paintPage(painter, laid.pages[std::size_t(i)]);
        }
        for (const RecordedImage& image : device.engine.images) {
            if (image.isText)
                out.texts.push_back({image.text, image.box, i, image.weight});
            else
                out.pictures.push_back(image);
        }
    }
    return out;
}

// The texts `names` in the order they stand down the document, top first, into `order`; fails
// the test (fatally) where one is not on it.
inline void readTopToBottom(const Read& doc, std::initializer_list<const char*> names, QStringList& order) {
    std::vector<std::pair<double, QString>> found;
    for (const char* name : names) {
        const Item* item = doc.find(QString::fromLatin1(name));
        ASSERT_TRUE(item);
        found.push_back({item->box.top(), item->text});
    }
    std::sort(found.begin(), found.end());
    for (const auto& [top, text] : found) order << text;
}

struct Language {
    uikit::Language language;
    const char* name;
};
inline const Language kLanguages[] = {{uikit::Language::english, "en"}, {uikit::Language::bengali, "bn"}};

inline settings::LocalSettings pageSettings(AppNormalPaperSize size = AppNormalPaperSize::a4) {
    settings::LocalSettings s;
    s.regularPrinter = true;
    s.thermalPrinter = false;
    s.normalPaperSize = size;
    return s;
}

struct Fixture {
    FakePrintSettings settings;
    QTemporaryDir attachments;
    DocumentContext context(uikit::Language language = uikit::Language::english) const {
        return DocumentContext{&settings, language, attachments.path(),
                               [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
    }
};

// What a case checks, in the language of the run.
struct Ctx {
    const Read& doc;
    const DocumentContext& dc;
    QString t(const uikit::Tx& text) const { return dc.text(text); }
    QString money(double amount) const { return uikit::formatTakaAmount(amount, dc.locale()); }
};

// A case of a voucher's document: what it changes of the voucher and of the flags, and what it
// checks of the document.
template <class Voucher>
struct VoucherCase {
    const char* name;
    std::function<void(Voucher&, settings::BusinessSettingFlags&)> setup;
    std::function<void(const Ctx&)> check;
};

// Every case in both languages: the settings `local` and the flags `flags` made afresh, the
// document `read(case, flags, business, context)` gives on one page, then the case's checks.
template <class Case, std::size_t N, class ReadCase>
void checkCasesInBothLanguages(const Case (&cases)[N], const settings::LocalSettings& local,
                               const settings::BusinessSettingFlags& flags, ReadCase read) {
    Fixture f;
    for (const Language& language : kLanguages) {
        for (const Case& testCase : cases) {
            SCOPED_TRACE(std::string(language.name) + ": " + testCase.name);
            f.settings.local = local;
            f.settings.flags = flags;
            const DocumentContext dc = f.context(language.language);
            const Read doc =
                read(testCase, f.settings.flags, sampleBusiness(language.language == uikit::Language::bengali), dc);
            ASSERT_EQ(doc.pages, 1);
            testCase.check(Ctx{doc, dc});
        }
    }
}

// Every case in both languages, the voucher `base()` changed by the case, its document read back
// by `read(voucher, business, context)`.
template <class Voucher, std::size_t N, class Base, class ReadVoucher>
void checkEveryCase(const VoucherCase<Voucher> (&cases)[N], const settings::LocalSettings& local,
                    const settings::BusinessSettingFlags& flags, Base base, ReadVoucher read) {
    checkCasesInBothLanguages(cases, local, flags,
                              [&](const VoucherCase<Voucher>& testCase, settings::BusinessSettingFlags& caseFlags,
                                  const accounts::Business& business, const DocumentContext& dc) {
                                  Voucher voucher = base();
                                  testCase.setup(voucher, caseFlags);
                                  return read(voucher, business, dc);
                              });
}

// The caption as it stands before its value: "Caption: ".
inline QString colonAfter(const QString& caption) { return caption + QStringLiteral(": "); }

inline QImage kitPicture(const char* name) {
    return QImage(QStringLiteral(":/packages/uikit/assets/images/") + QString::fromLatin1(name))
        .convertToFormat(QImage::Format_ARGB32);
}

// The paid and due stamps drawn on the document (its 300 x 300 pictures), each checked to be the
// kit's picture `expected` (none expected: none may be drawn).
inline std::vector<const RecordedImage*> stampsOf(const Read& doc, const char* expected) {
    std::vector<const RecordedImage*> stamps;
    for (const RecordedImage& picture : doc.pictures) {
        if (picture.pixels != QSize(300, 300)) continue;
        stamps.push_back(&picture);
        EXPECT_TRUE(expected);
        if (expected) {
            EXPECT_EQ(picture.image.convertToFormat(QImage::Format_ARGB32), kitPicture(expected));
        }
    }
    return stamps;
}

// A sample document of the gallery: its file name, roll or page, language and paper.
struct GallerySample {
    const char* name;
    bool roll;
    bool bangla;
    settings::LocalSettings settings;
};

// Each sample's document, `make(sample, business, context)` with the flags `flags` and the sample
// business of its language, laid out and written page by page as `<name>_p<n>.png` (and, with
// `pdf`, whole as `<name>.pdf`) to the tests' printing folder, for a person to look at.
template <std::size_t N, class Make>
void writeGallery(Fixture& f, const GallerySample (&samples)[N], const settings::BusinessSettingFlags& flags, Make make,
                  bool pdf = false) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("printing")));
    for (const GallerySample& sample : samples) {
        f.settings.local = sample.settings;
        f.settings.flags = flags;
        const DocumentContext dc = f.context(sample.bangla ? uikit::Language::bengali : uikit::Language::english);
        const std::shared_ptr<InvoicePdfBuilder> builder = make(sample, sampleBusiness(sample.bangla), dc);
        const LaidOutDocument laid = paginate(builder->build());
        ASSERT_FALSE(laid.pages.empty());
        if (pdf) {
            QFile file(out.filePath(QString::fromLatin1(sample.name) + ".pdf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(writePdf(laid));
            file.close();
        }
        for (std::size_t i = 0; i < laid.pages.size(); ++i) {
            const QImage raster = rasterizePage(laid.pages[i], sample.roll ? 203 : 110);
            ASSERT_TRUE(raster.save(
                out.filePath(QStringLiteral("%1_p%2.png").arg(QString::fromLatin1(sample.name)).arg(i + 1)), "PNG"));
        }
    }
}

}  // namespace printing_test
