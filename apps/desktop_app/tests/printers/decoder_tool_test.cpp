// The decoder tool reads a job from a file and writes what the printer prints as one PNG.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "print_stream_decoder.h"
#include "printers/jobs/escpos_job.h"
#include "printers/jobs/tspl_job.h"
#include "test_pictures.h"

using namespace printers;
using namespace printers_test;

namespace {

// The exit code of -1 stays when the job could not be written or the tool did not finish in time,
// so such a run fails the tests' checks of the code.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QImage picture;
};

// Runs the tool as a separate process on a job file in a temporary folder. The folder is removed
// on return, so the picture is loaded before that; it is a null image if the tool wrote none.
ToolRun decodeFile(const QByteArray& job) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("job.bin")), out = dir.filePath(QStringLiteral("job.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(job);
    // Closing flushes the job to disk before the tool opens it.
    file.close();
    QProcess tool;
    tool.start(QStringLiteral(PRINT_STREAM_DECODER), {in, out});
    if (!tool.waitForFinished(30000)) return {};
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError()),
            QImage(out)};
}

TEST(DecoderTool, WritesTheDecodedPaperOfAnEscPosJob) {
    const QByteArray job = buildEscPosReceiptBytes(picture(40, 30, {{0, 0}, {39, 29}}), PrintJobOptions{true, true},
                                                   AppThermalPaperSize::mm80);
    const ToolRun run = decodeFile(job);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("1 drawer kick")));
    // The expected paper comes from the decoder called directly, so this checks what the tool
    // adds: reading the file, the summary and the PNG.
    const QImage expected = print_decoder::decodeEscPos(job).pieces.at(0).paper;
    // QImage compares the format as well as the pixels, and a loaded PNG may have another format,
    // so it is converted first.
    EXPECT_EQ(run.picture.convertToFormat(QImage::Format_Grayscale8), expected);
}

TEST(DecoderTool, StacksTheLabelsOfATsplJob) {
    const QByteArray job = printImagesAsTscLabels({blackPicture(16, 16), blackPicture(16, 16)}, PrintJobOptions{});
    const ToolRun run = decodeFile(job);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("2 labels")));
    const print_decoder::TsplDecoded decoded = print_decoder::decodeTspl(job);
    // The first label must come first; both are equally black, so the total size and the layout
    // are what this compares.
    const QImage stacked = print_decoder::stackForViewing({decoded.labels[0].image, decoded.labels[1].image});
    EXPECT_EQ(run.picture.convertToFormat(QImage::Format_Grayscale8), stacked);
}

TEST(DecoderTool, FailsOnAStreamItCannotRead) {
    const ToolRun run = decodeFile(hex("1B40 1B47"));
    EXPECT_EQ(run.exitCode, 1);
    // Byte 2 is where 1B47 begins, after the two bytes of the initialise command.
    EXPECT_TRUE(run.output.contains(QStringLiteral("at byte 2"))) << run.output.toStdString();
}

}  // namespace
