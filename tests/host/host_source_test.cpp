// How a page's files are found and fetched, and the host's count of requests under way.

#include "TestHttpServer.h"
#include "host/NetworkAccess.h"
#include "host/PageSource.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LocalPages : public ::testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& content = "x")
    {
        const QString file = dir.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }
    QString read(const QString& page, nxr::PageFiles* files)
    {
        QString error;
        if (!nxr::PageSource::readLocal(page, files, &error))
            return error.isEmpty() ? QStringLiteral("failed without a message") : error;
        return QString();
    }
    QTemporaryDir dir;
};

struct RemoteResult
{
    bool loaded = false;
    nxr::PageFiles files;
    QString error;
};

RemoteResult loadRemote(const QString& url)
{
    nxr::NetworkAccess network;
    std::unique_ptr<QNetworkAccessManager> manager(network.create(nullptr));
    nxr::PageSource source(manager.get());
    RemoteResult result;
    QEventLoop loop;
    QObject::connect(&source, &nxr::PageSource::loaded, &loop, [&](const nxr::PageFiles& files) {
        result.loaded = true;
        result.files = files;
        loop.quit();
    });
    QObject::connect(&source, &nxr::PageSource::failed, &loop, [&](const QString& error) {
        result.error = error;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    source.load(url);
    if (!result.loaded && result.error.isEmpty())
        loop.exec();
    return result;
}

} // namespace

TEST_F(LocalPages, FolderWithOneFormAndOneScript)
{
    write("p/view.ui", "<ui/>");
    write("p/view.js", "var a = 1;");
    nxr::PageFiles files;
    ASSERT_EQ(read(dir.filePath("p"), &files), QString());
    EXPECT_EQ(files.form, "<ui/>");
    ASSERT_EQ(files.scripts.size(), 1);
    EXPECT_EQ(files.scripts[0].text, "var a = 1;");
    EXPECT_EQ(files.scripts[0].url, QUrl::fromLocalFile(dir.filePath("p/view.js")));
    EXPECT_EQ(files.workingDirectory, dir.filePath("p"));

    // A form alone is a page without a script; a form file finds the script of its name.
    write("q/only.ui");
    ASSERT_EQ(read(dir.filePath("q"), &files), QString());
    EXPECT_TRUE(files.scripts.isEmpty());
    ASSERT_EQ(read(dir.filePath("p/view.ui"), &files), QString());
    ASSERT_EQ(files.scripts.size(), 1);
}

TEST_F(LocalPages, DescriptionNamesFormScriptsAndTitle)
{
    write("p/a.ui", "<ui/>");
    write("p/b.ui", "<ui/>");
    write("p/js/one.js", "1");
    write("p/two.js", "2");
    write("p/page.json", R"({"form": "b.ui", "script": ["js/one.js", "two.js"], "title": "Setup"})");
    nxr::PageFiles files;
    for (const QString& page : {dir.filePath("p"), dir.filePath("p/page.json")}) {
        ASSERT_EQ(read(page, &files), QString());
        EXPECT_EQ(files.formUrl, QUrl::fromLocalFile(dir.filePath("p/b.ui")));
        EXPECT_EQ(files.pageUrl, QUrl::fromLocalFile(dir.filePath("p/page.json")));
        ASSERT_EQ(files.scripts.size(), 2);
        EXPECT_EQ(files.scripts[0].text, "1");
        EXPECT_EQ(files.scripts[1].text, "2");
        EXPECT_EQ(files.title, "Setup");
    }
}

TEST_F(LocalPages, AmbiguousOrBrokenPagesAreRefusedWithAReason)
{
    nxr::PageFiles files;
    write("two/a.ui");
    write("two/b.ui");
    EXPECT_TRUE(read(dir.filePath("two"), &files).contains("several forms (a.ui, b.ui)"));
    write("scripts/a.ui");
    write("scripts/x.js");
    write("scripts/y.js");
    EXPECT_TRUE(read(dir.filePath("scripts"), &files).contains("several scripts (x.js, y.js)"));
    QDir().mkpath(dir.filePath("empty"));
    EXPECT_TRUE(read(dir.filePath("empty"), &files).contains("no .ui form"));
    EXPECT_TRUE(read(dir.filePath("nothing"), &files).contains("no page at"));
    EXPECT_TRUE(read(write("notes.txt"), &files).contains("is not a page"));
    write("bad/page.json", "{\"form\": ");
    EXPECT_TRUE(read(dir.filePath("bad"), &files).contains("not valid JSON"));
    write("noform/page.json", R"({"script": "a.js"})");
    EXPECT_TRUE(read(dir.filePath("noform"), &files).contains("names no form"));
    write("lost/page.json", R"({"form": "gone.ui"})");
    EXPECT_TRUE(read(dir.filePath("lost"), &files).contains("cannot read"));
}

TEST(RemotePages, DescriptionFormAndScriptsAreFetched)
{
    TestHttpServer server;
    server.set("/app/page.json",
               {200, "application/json", R"({"form": "f.ui", "script": ["../lib/a.js", "b.js"]})"});
    server.set("/app/f.ui", {200, "text/xml", "<ui/>"});
    server.set("/lib/a.js", {200, "text/javascript", "var a;"});
    server.set("/app/b.js", {200, "text/javascript", "var b;"});
    for (const QString& url : {server.url("/app"), server.url("/app/"), server.url("/app/page.json")}) {
        const RemoteResult r = loadRemote(url);
        ASSERT_TRUE(r.loaded) << qPrintable(r.error);
        EXPECT_EQ(r.files.form, "<ui/>");
        ASSERT_EQ(r.files.scripts.size(), 2);
        EXPECT_EQ(r.files.scripts[0].text, "var a;");
        EXPECT_EQ(r.files.scripts[1].url, QUrl(server.url("/app/b.js")));
        EXPECT_EQ(r.files.pageUrl, QUrl(server.url("/app/page.json")));
        EXPECT_TRUE(r.files.workingDirectory.isEmpty());
    }
}

TEST(RemotePages, MissingFilesFailWithoutShowingCredentials)
{
    TestHttpServer server;
    server.set("/app/f.ui", {200, "text/xml", "<ui/>"});
    const RemoteResult noScript = loadRemote(server.url("/app/f.ui"));
    EXPECT_FALSE(noScript.loaded);
    EXPECT_EQ(noScript.error, "cannot fetch " + server.url("/app/f.js") + ": HTTP 404 Not Found");

    const QString withUser =
        QStringLiteral("http://operator:s3cret@127.0.0.1:%1/app/page.json").arg(server.port());
    const RemoteResult secret = loadRemote(withUser);
    EXPECT_FALSE(secret.loaded);
    EXPECT_TRUE(secret.error.contains("HTTP 404")) << qPrintable(secret.error);
    EXPECT_FALSE(secret.error.contains("s3cret")) << qPrintable(secret.error);
    EXPECT_FALSE(secret.error.contains("operator")) << qPrintable(secret.error);
}

TEST(NetworkAccess, CountsRequestsUntilTheyFinish)
{
    TestHttpServer server;
    server.set("/x", {200, "text/plain", "x"});
    nxr::NetworkAccess network;
    std::unique_ptr<QNetworkAccessManager> manager(network.create(nullptr));
    EXPECT_EQ(network.requestsInFlight(), 0);
    QNetworkReply* first = manager->get(QNetworkRequest(QUrl(server.url("/x"))));
    QNetworkReply* second = manager->get(QNetworkRequest(QUrl(server.url("/y"))));
    EXPECT_EQ(network.requestsInFlight(), 2);
    QSignalSpy done(first, &QNetworkReply::finished);
    ASSERT_TRUE(done.wait(20000));
    if (!second->isFinished())
        QSignalSpy(second, &QNetworkReply::finished).wait(20000);
    EXPECT_EQ(network.requestsInFlight(), 0);
    // A reply dropped before it finished is not counted forever.
    QNetworkReply* dropped = manager->get(QNetworkRequest(QUrl(server.url("/x"))));
    EXPECT_EQ(network.requestsInFlight(), 1);
    delete dropped;
    EXPECT_EQ(network.requestsInFlight(), 0);
    delete first;
    delete second;
}
