#include "enginefixture.h"

#include <QFileSystemWatcher>
#include <QRegularExpression>

using namespace enginetest;
using testsupport::HttpResponse;
using testsupport::HttpTestServer;
using testsupport::waitFor;

namespace {

// A version file whose first line matches the installed version, padded to
// size: the run ends after the check, so a test sees one download, quickly.
HttpResponse sameVersionFile(qint64 size)
{
    QByteArray body = "1.0\r\n";
    body.append(QByteArray(size - body.size(), 'x'));
    return HttpResponse::ok(body, "text/plain");
}

class Download : public EngineTest {
protected:
    // A run whose only download is the version file at path.
    void runVersionDownload(const QString &path)
    {
        control.setDownloadFile(server.url("/none/tarnwick.exe"));
        control.setDownloadLocation(dir.filePath("app/"));
        control.setDownloadVersionFile(server.url(path));
        control.setCurrentVersion("1.0");
        control.RunUpdate();
    }

    // A run that downloads only the product file at path and fails.
    void runFailingProductDownload(const QString &path)
    {
        QDir().mkpath(dir.filePath("app"));
        writeFile(dir.filePath("app/tarnwick.exe"), "old product");
        control.setDownloadFile(server.url(path));
        control.setDownloadLocation(dir.filePath("app/"));
        control.RunUpdate();
    }
};

TEST_F(Download, AFullRunChecksTheVersionPlacesTheProductAndStartsIt)
{
    server.serve("/version.txt", HttpResponse::ok("2.0\r\n", "text/plain"));
    const QByteArray product = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
    server.serve("/local/tarnwick.exe", HttpResponse::ok(product));
    QDir().mkpath(dir.filePath("app"));
    writeFile(dir.filePath("app/tarnwick.exe"), "old product");
    // The placed file keeps the old one's permissions, so it is a program too.
    QFile::setPermissions(dir.filePath("app/tarnwick.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    control.setDownloadVersionFile(server.url("/version.txt"));
    control.setCurrentVersion("1.0");
    control.setConfirmDownload(true);
    control.setAutoRun(true);
    control.setDownloadFile(server.url("/local/tarnwick.exe"));
    control.setDownloadLocation(dir.filePath("app/"));
    boxes.queueAnswer(platform::MsgAnswer::Yes);
    QFileSystemWatcher watcher({dir.filePath("app")});
    const QString productUrl = server.url("/local/tarnwick.exe");
    const QString noPatch = noPatchLine(productUrl, dir.filePath("app/tarnwick.exe"));

    control.RunUpdate();

    const QStringList lines = log();
    const QString versionUrl = server.url("/version.txt");
    const QString versionCopy = cachePathIn(lines, versionUrl);
    const QString productCopy = cachePathIn(lines, productUrl);
    const QString placed = dir.filePath("app/tarnwick.exe");
    QStringList expected{"Download process started"};
    expected << downloadLines(versionUrl, versionCopy, "text/plain", host()) << "Newer version found"
             << "Deleted version file " + versionCopy << noPatch
             << downloadLines(productUrl, productCopy, "application/octet-stream", host()) << "File moved to " + placed
             << "Download Complete"
             << "Executed " + placed << "Download process completed";
    // Compared as one text, so a failure shows a line-by-line difference.
    EXPECT_EQ(lines.join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_EQ(raised, (QStringList{"Newer version found", "Download Complete"}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, "qvWebUpdate");
    EXPECT_EQ(boxes.shown()[0].text,
              "A newer version is available.  Do you want to download this new version now?");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(testsupport::readBytes(placed), product);
    EXPECT_FALSE(QFile::exists(versionCopy));
    EXPECT_FALSE(QFile::exists(productCopy));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(dir.filePath("app/started.txt")); }, 10000))
        << "the placed program ran";
    EXPECT_EQ(label("lblBytes"), QString("%1 of %1 bytes copied.").arg(product.size()));
    EXPECT_EQ(bar()->Value(), 100);
}

TEST_F(Download, TheFiguresFollowTheClockAndTheKnownTotal)
{
    HttpResponse file = sameVersionFile(4000);
    file.holdAt = {0, 1000};
    server.serve("/version.txt", file);
    QStringList atThousand;
    QObject::connect(&server, &HttpTestServer::held, [&](const QString &, qint64 offset) {
        if (offset == 0) {
            EXPECT_TRUE(waitFor([&] { return label("lblBytes") == "0 of 4000 bytes copied."; }));
            EXPECT_EQ(label("lblElapsed"), "") << "t = 0 is what was last shown";
            clock.ms += 10'000;
        } else {
            EXPECT_TRUE(waitFor([&] { return label("lblBytes") == "1000 of 4000 bytes copied."; }));
            atThousand << QString::number(bar()->Value()) << label("lblElapsed") << label("lblRemaining")
                       << label("lblSpeed");
            clock.ms += 400;
        }
        server.resume();
    });

    runVersionDownload("/version.txt");

    EXPECT_EQ(atThousand, (QStringList{"25", "0:10", "0:30", "100 bps"}));
    EXPECT_EQ(label("lblBytes"), "4000 of 4000 bytes copied.");
    EXPECT_EQ(bar()->Value(), 100);
    EXPECT_EQ(label("lblElapsed"), "0:10") << "still within the same whole second";
    EXPECT_EQ(label("lblRemaining"), "0:30");
    EXPECT_EQ(label("lblSpeed"), "100 bps");

    // The next download starts from the second last shown: at t = 0 the
    // elapsed time changes to 0:00, while speed and remaining stay empty.
    HttpResponse again = sameVersionFile(4000);
    again.holdAt = {0};
    server.serve("/version.txt", again);
    QObject::disconnect(&server, &HttpTestServer::held, nullptr, nullptr);
    QObject::connect(&server, &HttpTestServer::held, [&] {
        EXPECT_TRUE(waitFor([&] { return label("lblElapsed") == "0:00"; }));
        server.resume();
    });
    runVersionDownload("/version.txt");
    EXPECT_EQ(label("lblElapsed"), "0:00");
    EXPECT_EQ(label("lblRemaining"), "");
    EXPECT_EQ(label("lblSpeed"), "");
    EXPECT_EQ(label("lblBytes"), "4000 of 4000 bytes copied.");
}

TEST_F(Download, ThreeOfEightBytesShowAs38AndAnUnknownTotalMovesNothingButTheCount)
{
    HttpResponse eight = HttpResponse::ok("1.0\r\nabc", "text/plain");
    eight.holdAt = {3};
    server.serve("/eight.txt", eight);
    int barAtThree = -1;
    QObject::connect(&server, &HttpTestServer::held, [&](const QString &path, qint64) {
        if (path == "/eight.txt") {
            waitFor([&] { return label("lblBytes") == "3 of 8 bytes copied."; });
            barAtThree = bar()->Value();
        } else {
            clock.ms += 7'000;
        }
        server.resume();
    });
    runVersionDownload("/eight.txt");
    EXPECT_EQ(barAtThree, 38);

    bar()->setValue(42);
    HttpResponse unknown = sameVersionFile(5120);
    unknown.framing = HttpResponse::Framing::CloseDelimited;
    unknown.holdAt = {2000};
    server.serve("/unknown.txt", unknown);
    runVersionDownload("/unknown.txt");
    EXPECT_EQ(label("lblBytes"), "5120 of 0 bytes copied.");
    EXPECT_EQ(bar()->Value(), 42);
    EXPECT_EQ(label("lblElapsed"), "");
    EXPECT_EQ(label("lblRemaining"), "");
    EXPECT_EQ(label("lblSpeed"), "");
}

TEST_F(Download, AFailedTransferIsLoggedOnlyAndLeavesTheOldProduct)
{
    server.serve("/missing.exe", HttpResponse::error(404));
    server.serve("/reset.exe", HttpResponse::cut(300000, 100000, HttpResponse::End::Reset));
    server.serve("/short.exe", HttpResponse::cut(4000, 1000, HttpResponse::End::Close));
    server.serve("/stall.exe", HttpResponse::cut(4000, 1000, HttpResponse::End::Stall));
    server.serve("/loop.exe", HttpResponse::redirect("/loop2.exe"));
    server.serve("/loop2.exe", HttpResponse::redirect("/loop.exe"));
    HttpResponse unframed = HttpResponse::cut(200028, 50007, HttpResponse::End::Reset);
    unframed.framing = HttpResponse::Framing::CloseDelimited;
    server.serve("/unframed.exe", unframed);
    HttpResponse badChunk = HttpResponse::generated(200028);
    badChunk.framing = HttpResponse::Framing::Chunked;
    badChunk.chunkSizeLine = "ffffffffffffffffffff";
    server.serve("/badchunk.exe", badChunk);
    HttpResponse part = HttpResponse::generated(100);
    part.status = 206;
    part.headers.append({"Content-Range", QByteArray("bytes 0-99/200028")});
    server.serve("/part.exe", part);
    HttpResponse twoLengths = HttpResponse::generated(1000);
    twoLengths.announcedLength = 10;
    twoLengths.headers.append({"Content-Length", QByteArray("1000")});
    server.serve("/twolengths.exe", twoLengths);
    HttpResponse noContent;
    noContent.status = 204;
    server.serve("/nocontent.exe", noContent);
    read()->setStallTimeoutMs(300);

    const QList<QPair<QString, QString>> cases = {
        {"/missing.exe", "The server answered 404 Not Found"},
        {"/reset.exe", "The connection broke after 100000 of 300000 bytes"},
        {"/short.exe", "The connection broke after 1000 of 4000 bytes"},
        {"/stall.exe", "No data received for 300 milliseconds"},
        {"/loop.exe", "More than 10 redirects"},
        {"/unframed.exe", "The connection broke after 50007 bytes"},
        {"/badchunk.exe", "chunked-encoding"},
        {"/part.exe", "The server sent part of the file (206 Partial Content) when the whole file was asked for"},
        {"/twolengths.exe", "The server announced two different lengths (10 and 1000)"},
        {"/nocontent.exe", "The server sent no file (204 No Content)"},
    };
    for (const auto &[path, description] : cases) {
        runFailingProductDownload(path);
        const QStringList lines = log();
        EXPECT_EQ(lines.filter(QRegularExpression("^Download error : .+")).size(), 1) << qPrintable(path);
        EXPECT_TRUE(lines.value(lines.size() - 3).startsWith("Download error : ")) << qPrintable(path);
        EXPECT_TRUE(lines.value(lines.size() - 3).contains(description)) << qPrintable(lines.value(lines.size() - 3));
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  (QStringList{"Unable to download " + server.url(path), "Download process completed"}));
        EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), "old product") << qPrintable(path);
        EXPECT_EQ(QDir(dir.filePath("cache")).entryList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot),
                  QStringList())
            << qPrintable(path) << ": nothing partial stays";
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(raised.isEmpty()) << "never \"Download Complete\"";
    EXPECT_EQ(QDir(dir.filePath("app")).entryList(QDir::Files), QStringList{"tarnwick.exe"});
}

TEST_F(Download, ATransferBrokenTwiceIsResumedToTheExactBytes)
{
    int request = 0;
    server.serve("/local/tarnwick.exe", [&](const testsupport::HttpRequest &) {
        HttpResponse r = HttpResponse::generated(200028);
        r.acceptRanges = true;
        r.etag = "\"r1\"";
        r.cutAt = QList<qint64>{5000, 120000, -1}.value(request++, -1);
        r.end = r.cutAt < 0 ? HttpResponse::End::Complete : HttpResponse::End::Reset;
        return r;
    });
    runFailingProductDownload("/local/tarnwick.exe");

    const QString url = server.url("/local/tarnwick.exe");
    EXPECT_EQ(log().filter("vbAsyncStatusCodeFindingResource"),
              (QStringList{"vbAsyncStatusCodeFindingResource - " + url,
                           "vbAsyncStatusCodeFindingResource - Resuming " + url + " at byte 5000",
                           "vbAsyncStatusCodeFindingResource - Resuming " + url + " at byte 120000"}));
    EXPECT_EQ(raised, QStringList{"Download Complete"});
    EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), HttpTestServer::pattern(0, 200028));
    EXPECT_EQ(label("lblBytes"), "200028 of 200028 bytes copied.");
}

TEST_F(Download, AnAddressWithABackslashPlacesTheFileNamedAfterIt)
{
    server.serve("/pkg\\tarnwick.exe", HttpResponse::ok("new product"));
    runFailingProductDownload("/pkg\\tarnwick.exe");

    EXPECT_EQ(server.requests().last().target, "/pkg%5Ctarnwick.exe");
    EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), "new product");
    EXPECT_EQ(raised, QStringList{"Download Complete"});
}

TEST_F(Download, CancelDownloadEndsTheWaitWithoutAnError)
{
    HttpResponse big = HttpResponse::generated(200000);
    big.holdAt = {1000};
    server.serve("/local/tarnwick.exe", big);
    QObject::connect(&server, &HttpTestServer::held, [&] {
        waitFor([&] { return label("lblBytes") == "1000 of 200000 bytes copied."; });
        control.CancelDownload();
        server.resume();
    });

    runFailingProductDownload("/local/tarnwick.exe");

    const QStringList lines = log();
    EXPECT_EQ(lines.last(), "Download process completed");
    EXPECT_EQ(lines[lines.size() - 2], "Unable to download " + server.url("/local/tarnwick.exe"));
    EXPECT_EQ(lines.filter("Download error").size(), 0);
    EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), "old product");
    EXPECT_TRUE(raised.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // With nothing pending, a cancel does nothing visible.
    control.CancelDownload();
    EXPECT_EQ(log(), lines);
}

TEST_F(Download, AnErrorInsideTheDownloadIsReportedByEventAndBox)
{
    control.setDownloadFile("no address");
    control.setDownloadLocation(dir.filePath("app/"));
    control.RunUpdate();

    const QString message = "Download error - Can't read the address \"no address\"";
    EXPECT_EQ(raised, QStringList{message});
    EXPECT_EQ(boxes.texts(), QStringList{message});
    EXPECT_EQ(log(), (QStringList{"Download process started", message, "Download process completed"}));

    // An error while the panel shows the progress (a margin too wide for the
    // bar's arithmetic makes every drawing of a dot overflow) ends the
    // download the same way instead of leaving through the event loop.
    EXPECT_THROW(bar()->setMarginSize(32767), platform::RuntimeError);
    server.serve("/local/tarnwick.exe", HttpResponse::ok("new product"));
    raised.clear();
    runFailingProductDownload("/local/tarnwick.exe");
    EXPECT_EQ(raised, QStringList{"Download error - Overflow"});
    EXPECT_EQ(boxes.texts().last(), "Download error - Overflow");
    EXPECT_EQ(log().mid(log().size() - 2), (QStringList{"Download error - Overflow", "Download process completed"}));
    EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), "old product");

    // That read is over: the next one goes through.
    bar()->setMarginSize(0);
    runFailingProductDownload("/local/tarnwick.exe");
    EXPECT_EQ(testsupport::readBytes(dir.filePath("app/tarnwick.exe")), "new product");
}

TEST_F(Download, WhatComesFromOutsideIsReportedWithoutPasswordsAndLoggedOneLineAMessage)
{
    server.serve("/local/tarnwick.exe", HttpResponse::ok("product", "text/plain\x1b[2J\rDownload Complete"));
    QDir().mkpath(dir.filePath("app"));
    const QString address = server.url("/local/tarnwick.exe").replace("http://", "http://ann:secret@");
    control.setDownloadFile(address);
    control.setDownloadLocation(dir.filePath("app/"));
    control.RunUpdate();

    const QByteArray logged = testsupport::readBytes(dir.filePath("update.log"));
    EXPECT_FALSE(logged.contains("secret"));
    EXPECT_TRUE(logged.contains("http://ann:***@127.0.0.1"));
    EXPECT_FALSE(raised.join('\n').contains("secret"));
    EXPECT_TRUE(logged.contains("vbAsyncStatusCodeMIMETypeAvailable - text/plain\\x1B[2J\\rDownload Complete\r\n"));
    for (const QByteArray &line : logged.split('\n'))
        EXPECT_TRUE(line.isEmpty() || QRegularExpression("^\\S+ \\d\\d:\\d\\d:\\d\\d  ").match(QString::fromUtf8(line)).hasMatch())
            << line.constData();
}

TEST_F(Download, DataInManyPiecesWritesNoLogLineForEachPiece)
{
    HttpResponse pieces = sameVersionFile(20000);
    pieces.chunkBytes = 1000;
    pieces.intervalMs = 5;
    server.serve("/version.txt", pieces);
    int furtherData = 0;
    QObject::connect(read(), &platform::AsyncRead::progress, [&](const platform::AsyncProperty &progress) {
        furtherData += progress.StatusCode == platform::AsyncStatusCodeDownloadingData;
    });
    runVersionDownload("/version.txt");
    EXPECT_GT(furtherData, 1);
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains("vbAsyncStatusCodeEndDownloadData - " + server.url("/version.txt")));
    EXPECT_EQ(lines.filter("vbAsyncStatusCodeDownloadingData").size(), 0);
}

} // namespace
