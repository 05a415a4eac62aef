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
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The error text, empty when the page was read.
    QString read(const QString& page)
    {
        QString error;
        files = {};
        if (!nxr::PageSource::readLocal(path(page), &files, &error))
            return error.isEmpty() ? QStringLiteral("failed without a message") : error;
        return QString();
    }
    QStringList scriptTexts() const
    {
        QStringList texts;
        for (const nxr::PageScript& s : files.scripts)
            texts << s.text;
        return texts;
    }
    QTemporaryDir dir;
    nxr::PageFiles files;
};

// Loads a remote page; the error text, empty when it was loaded.
QString loadRemote(const QString& url, nxr::PageFiles* files)
{
    nxr::NetworkAccess network;
    std::unique_ptr<QNetworkAccessManager> manager(network.create(nullptr));
    nxr::PageSource source(manager.get());
    QString error = QStringLiteral("no answer");
    QEventLoop loop;
    QObject::connect(&source, &nxr::PageSource::loaded, &loop, [&](const nxr::PageFiles& f) {
        *files = f;
        error.clear();
        loop.quit();
    });
    QObject::connect(&source, &nxr::PageSource::failed, &loop, [&](const QString& e) {
        error = e;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    source.load(url);
    loop.exec();
    return error;
}

} // namespace

TEST_F(LocalPages, FormAndScriptsAreFoundByTheRules)
{
    write("p/view.ui", "<ui/>");
    write("p/view.js", "var a = 1;");
    write("q/only.ui");
    write("d/a.ui");
    write("d/b.ui", "<ui/>");
    write("d/js/one.js", "1");
    write("d/two.js", "2");
    write("d/page.json", R"({"form": "b.ui", "script": ["js/one.js", "two.js"], "title": "Setup"})");
    // A folder with one form and one script, the form file itself, a form alone, a description.
    const struct
    {
        const char* page;
        QString form;
        QStringList scripts;
        QString title;
    } cases[] = {
        {"p", "p/view.ui", {"var a = 1;"}, ""},
        {"p/view.ui", "p/view.ui", {"var a = 1;"}, ""},
        {"q", "q/only.ui", {}, ""},
        {"d", "d/b.ui", {"1", "2"}, "Setup"},
        {"d/page.json", "d/b.ui", {"1", "2"}, "Setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(read(c.page), QString());
        EXPECT_EQ(files.formUrl, QUrl::fromLocalFile(path(c.form)));
        EXPECT_EQ(scriptTexts(), c.scripts);
        EXPECT_EQ(files.title, c.title);
        EXPECT_EQ(files.workingDirectory, QFileInfo(path(c.form)).absolutePath());
    }
    EXPECT_EQ(files.pageUrl, QUrl::fromLocalFile(path("d/page.json")));
    ASSERT_EQ(read("p"), QString());
    EXPECT_EQ(files.form, "<ui/>");
    EXPECT_EQ(files.scripts.value(0).url, QUrl::fromLocalFile(path("p/view.js")));
}

TEST_F(LocalPages, AmbiguousOrBrokenPagesAreRefusedWithAReason)
{
    for (const char* file :
         {"two/a.ui", "two/b.ui", "scripts/a.ui", "scripts/x.js", "scripts/y.js", "notes.txt"})
        write(file);
    QDir().mkpath(path("empty"));
    write("bad/page.json", "{\"form\": ");
    write("noform/page.json", R"({"script": "a.js"})");
    write("lost/page.json", R"({"form": "gone.ui"})");
    const QList<std::pair<const char*, const char*>> cases{
        {"two", "several forms (a.ui, b.ui)"},
        {"scripts", "several scripts (x.js, y.js)"},
        {"empty", "no .ui form"},
        {"nothing", "no page at"},
        {"notes.txt", "is not a page"},
        {"bad", "not valid JSON"},
        {"noform", "names no form"},
        {"lost", "cannot read"},
    };
    for (const auto& [page, reason] : cases)
        EXPECT_TRUE(read(page).contains(reason)) << page << ": " << qPrintable(read(page));
}

TEST(RemotePages, FailuresNameTheFileAndShowNoCredentials)
{
    TestHttpServer server;
    server.set("/app/f.ui", "text/xml", "<ui/>");
    nxr::PageFiles files;
    // A remote form needs its script.
    EXPECT_EQ(loadRemote(server.url("/app/f.ui"), &files),
              "cannot fetch " + server.url("/app/f.js") + ": HTTP 404 Not Found");
    const QString secret = loadRemote(
        QStringLiteral("http://operator:s3cret@127.0.0.1:%1/none/page.json").arg(server.port()), &files);
    EXPECT_TRUE(secret.contains("HTTP 404")) << qPrintable(secret);
    EXPECT_FALSE(secret.contains("s3cret") || secret.contains("operator")) << qPrintable(secret);
}

TEST(NetworkAccess, CountsRequestsUntilTheyFinishOrAreDropped)
{
    TestHttpServer server;
    server.set("/x", "text/plain", "x");
    nxr::NetworkAccess network;
    std::unique_ptr<QNetworkAccessManager> manager(network.create(nullptr));
    std::unique_ptr<QNetworkReply> first(manager->get(QNetworkRequest(QUrl(server.url("/x")))));
    std::unique_ptr<QNetworkReply> second(manager->get(QNetworkRequest(QUrl(server.url("/y")))));
    EXPECT_EQ(network.requestsInFlight(), 2);
    for (QNetworkReply* reply : {first.get(), second.get()}) {
        if (!reply->isFinished()) {
            ASSERT_TRUE(QSignalSpy(reply, &QNetworkReply::finished).wait(20000));
        }
    }
    EXPECT_EQ(network.requestsInFlight(), 0);
    delete manager->get(QNetworkRequest(QUrl(server.url("/x"))));
    EXPECT_EQ(network.requestsInFlight(), 0);
}
