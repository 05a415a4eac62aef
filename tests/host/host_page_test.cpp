// End to end: pages run headless in a page host process (nexaro-page with the test classes
// registered), checked through their output, exit code and screenshots.

#include "PageRunner.h"
#include "TestClasses.h"
#include "TestHttpServer.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QByteArray kPad = PageRunner::item("TestClickPad", "ctl_Pad");
const QByteArray kEmptyForm = PageRunner::form(200, 100, {});

QStringList baseArg(const TestHttpServer& server)
{
    return {"--script-arg", "base=" + server.url("")};
}

// One page run of a table: its script, extra arguments, exit code, whole output, a text of stderr.
struct PageCase
{
    const char* name;
    int code;
    QString out;
    QString err;
    QByteArray js;
    QStringList extra = {};
};

void runCases(const PageRunner& runner, const QByteArray& ui, const QList<PageCase>& cases)
{
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PageRun run = runner.runPage(QString::fromLatin1(c.name), ui, c.js, c.extra);
        EXPECT_RUN(run, c.code);
        EXPECT_EQ(run.out.trimmed(), c.out);
        EXPECT_TRUE(run.err.contains(QString(c.err).replace("$DIR", runner.dir()))) << qPrintable(run.err);
    }
}

} // namespace

TEST(HostPage, SynthesizedInputReachesTheControlUnderThePoint)
{
    PageRunner runner;
    const QByteArray items =
        PageRunner::item("QLineEdit", "txt_Name") + PageRunner::item("QPushButton", "cmd_Ok") + kPad;
    const QString shot = runner.path("out/shot.png");
    const PageRun run = runner.runPage(QStringLiteral("input"), PageRunner::form(400, 300, items), R"JS(
var okClicks = 0;
cmd_Ok.clicked.connect(function () { okClicks++; });
var padEvents = 0;
ctl_Pad.OnButtonClicked.connect(function (name) { padEvents++; });
host.click(cmd_Ok, 5, 5);
host.click(ctl_Pad, 10, 20, "right");
host.doubleClick(ctl_Pad, 30, 30);
host.drag(ctl_Pad, 40, 10, 80, 50);
host.wheel(ctl_Pad, 15, 25, -2);
host.key(ctl_Pad, "Ctrl+S");
host.key(txt_Name, "A");
host.type(txt_Name, "bc");
host.key(txt_Name, "Backspace");
console.log("ok " + okClicks + " pad events " + padEvents + " text " + txt_Name.text);
console.log("pad " + ctl_Pad.Log);
host.screenshot("mid.png");
)JS",
                                       {"--screenshot", shot, "--screenshot-dir", runner.dir()});
    EXPECT_RUN(run, 0);
    EXPECT_EQ(lineStartingWith(run, "ok "), "ok 1 pad events 4 text Ab");
    // Positions arrive in the pad's own coordinates although it sits below two other widgets.
    const QStringList pad = lineStartingWith(run, "pad ").mid(4).split(';');
    QStringList expected{"press right 10,20", "release right 10,20", "press left 30,30", "release left 30,30",
                         "double left 30,30", "release left 30,30",  "press left 40,10"};
    for (int i = 1; i <= 8; ++i)
        expected << QString("drag %1,%2").arg(40 + 5 * i).arg(10 + 5 * i);
    expected += {"release left 80,50", "wheel -120 15,25", "wheel -120 15,25"};
    ASSERT_GE(pad.size(), expected.size()) << qPrintable(pad.join('\n'));
    EXPECT_EQ(pad.mid(0, expected.size()), expected);
    EXPECT_TRUE(pad.mid(expected.size()).contains("key S '' ctrl")) << qPrintable(pad.join('\n'));

    // Screenshots, one taken by the script and one at the end of the run: PNG files of the page
    // window with the pad drawn in it.
    EXPECT_TRUE(run.out.contains("screenshot written to " + shot + " (400x300)")) << qPrintable(run.out);
    for (const QString& file : {shot, runner.path("mid.png")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
        EXPECT_TRUE(f.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) << qPrintable(file);
        const QImage image(file);
        EXPECT_EQ(image.size(), QSize(400, 300));
        EXPECT_GE(pixelsOf(image, TestClickPad::kColor), 120 * 80) << qPrintable(file);
        EXPECT_NE(image.pixel(1, 1) | 0xff000000, TestClickPad::kColor);
    }
}

TEST(HostPage, ObjectsAreCreatedByClassNameScriptedAndAskedForSafety)
{
    PageRunner runner;
    const QByteArray props = R"(<property name="Caption"><string>from the form</string></property>
<property name="toolTip"><string>tip</string></property>)";
    const QByteArray items = PageRunner::item("TestUnsafeWidget", "ctl_Unsafe") +
                             PageRunner::item("TestClickPad", "ctl_Pad", props) +
                             PageRunner::item("TestNoInitPad", "ctl_NoInit", props);
    const PageRun run = runner.runPage(QStringLiteral("objects"), PageRunner::form(300, 300, items), R"JS(
var a = createObject("TestCounter");
var b = createObject("NexaroControls.TestCounter");
a.Count = 12;
a.OnChanged.connect(function (n) { console.log("changed " + n); });
a.Add(3);
b.Count = 1;
console.log("a " + a.Count + " b " + b.Count);
var pad = createObject("TestClickPad");
pad.OnButtonClicked.connect(function (name) { console.log("event " + name); });
pad.Fire("Snap");
console.log("created pad shown " + pad.visible);
try { createObject("NoSuchClass"); } catch (e) { console.log(e.message); }
console.log("unsafe " + typeof ctl_Unsafe + ", created " + createObject("NexaroControls.TestUnsafeWidget"));
console.log("pad " + ctl_Pad.Caption + ", " + ctl_Pad.toolTip);
console.log("no init [" + ctl_NoInit.Caption + "], [" + ctl_NoInit.toolTip + "], " + ctl_NoInit.visible);
ctl_NoInit.Caption = "from the script";
console.log("scripted " + ctl_NoInit.GetProperty("Caption"));
)JS");
    EXPECT_RUN(run, 0);
    EXPECT_EQ(run.outLines(), (QStringList{
                                  "changed 15",
                                  "a 15 b 1",
                                  "event Snap",
                                  "created pad shown true",
                                  "createObject: no class named \"NoSuchClass\" (see --list-classes)",
                                  "unsafe undefined, created null",
                                  "pad from the form, tip",
                                  "no init [], [], true",
                                  "scripted from the script",
                              }));
    for (const char* text : {"ctl_Unsafe (TestUnsafeWidget) is not safe for scripting",
                             "(NexaroControls.TestUnsafeWidget) is not safe for scripting",
                             "ctl_NoInit (TestNoInitPad) is not safe for initialising; it is created without "
                             "the form's property values"})
        EXPECT_TRUE(run.err.contains(text)) << text << "\n" << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("ctl_Pad")) << qPrintable(run.err);
}

TEST(HostPage, ScriptErrorsNameFileAndLineAndFailTheRun)
{
    PageRunner runner;
    // clang-format off
    runCases(runner, PageRunner::form(300, 200, kPad), {
        {"main", 2, "before", "$DIR/main/page.js:3: ReferenceError: missingFunction is not defined",
         "console.log(\"before\");\nvar x = 1;\nmissingFunction();\nconsole.log(\"after\");\n"},
        {"handler", 2, "still running", "$DIR/handler/page.js:2: Error: handler failed Snap",
         "ctl_Pad.OnButtonClicked.connect(function (name) {\n  throw new Error(\"handler failed \" + name);\n});\n"
         "ctl_Pad.Fire(\"Snap\");\nconsole.log(\"still running\");\n"},
        {"timer", 2, "", "$DIR/timer/page.js:3: TypeError",
         "var a = 1;\nsetTimeout(function () {\n  null.property;\n}, 10);\n"},
        {"syntax", 2, "", "$DIR/syntax/page.js:2: SyntaxError", "var ok = 1;\nvar broken = ;\n"},
        // Raised inside the host's own wrapper, reported at the page's line that called it.
        {"wrapped", 2, "", "$DIR/wrapped/page.js:2: TypeError: setTimeout", "var a = 1;\nsetTimeout(\"code\", 5);\n"},
    });
    // clang-format on
}

TEST(HostPage, XmlHttpRequestTalksToAServer)
{
    TestHttpServer server;
    server.set("/data", "text/plain", "hello data");
    server.set("/json", "application/json", R"({"list": [1, 2]})");
    server.set("/login", "text/plain", "welcome", "Set-Cookie: session=abc123; Max-Age=3600; Path=/\r\n");
    PageRunner runner;
    runner.write("xhr/local.txt", "beside the page");
    // Steps run one after the other; each ends with done(its line).
    const PageRun run = runner.runPage(QStringLiteral("xhr"), kEmptyForm, R"JS(
var log = [], steps = [];
function step(name, fn) { steps.push([name, fn]); }
function next() {
  if (steps.length === 0) return finish();
  var s = steps.shift();
  s[1](function (line) { log.push(s[0] + ": " + line); next(); });
}
function request(path, method) {
  var x = new XMLHttpRequest();
  x.open(method || "GET", path.indexOf(":") < 0 ? host.args.base + path : path);
  return x;
}
function show(x, done, body) { x.onload = function () { done(x.status + " " + x.responseText); }; x.send(body); }
step("get", function (done) {
  var x = request("/data");
  x.onreadystatechange = function () { if (x.readyState === 4) done(x.status + " " + x.responseText); };
  x.send();
});
step("missing", function (done) { show(request("/missing"), done); });
step("post", function (done) { var x = request("/echo", "POST"); x.setRequestHeader("X-Test", "yes"); show(x, done, "payload"); });
step("refused", function (done) {
  var x = request("http://127.0.0.1:1/");
  x.onerror = function () { done("error status " + x.status + " state " + x.readyState); };
  console.log("before send " + x.readyState + " " + x.status);
  x.send();
});
step("timeout", function (done) {
  var x = request("/hang");
  x.timeout = 200;
  x.ontimeout = function () { done("timed out, status " + x.status); };
  x.send();
});
step("abort", function (done) {
  var x = request("/hang"), events = [];
  x.addEventListener("abort", function (e) { events.push(e.type + " " + x.readyState); });
  x.onloadend = function () { events.push("loadend"); };
  x.send();
  x.abort();
  done(events.join(",") + " then state " + x.readyState);
});
step("json", function (done) {
  var x = request("/json");
  x.responseType = "json";
  x.addEventListener("load", function () {
    done(x.response.list.length + " " + x.getResponseHeader("content-type") + " " + x.getResponseHeader("nope"));
  });
  x.send();
});
step("sync", function (done) {
  var x = new XMLHttpRequest();
  x.open("GET", host.args.base + "/json", false);
  x.send();
  done(x.readyState + " " + x.status + " " + x.responseText);
});
step("local", function (done) { var x = new XMLHttpRequest(); x.open("GET", "local.txt"); show(x, done); });
step("cookie", function (done) {
  var x = request("/login");
  x.onload = function () { show(request("/cookie"), done); };
  x.send();
});
step("misuse", function (done) { try { new XMLHttpRequest().send(); } catch (e) { done(String(e)); } });
// A run that ends with requests under way drops them cleanly.
function finish() {
  console.log(log.join("\n"));
  for (var i = 0; i < 3; ++i) {
    var x = request("/hang");
    x.onloadend = function () { console.log("must not be called"); };
    x.send();
  }
  setTimeout(function () { host.exit(5); }, 100);
}
next();
)JS",
                                       baseArg(server));
    EXPECT_RUN(run, 5);
    EXPECT_EQ(run.outLines(), (QStringList{
                                  "before send 1 0",
                                  "get: 200 hello data",
                                  "missing: 404 not here",
                                  "post: 200 POST yes payload",
                                  "refused: error status 0 state 4",
                                  "timeout: timed out, status 0",
                                  "abort: abort 4,loadend then state 0",
                                  "json: 2 application/json null",
                                  "sync: 4 200 {\"list\": [1, 2]}",
                                  "local: 200 beside the page",
                                  "cookie: 200 cookie: session=abc123",
                                  "misuse: Error: InvalidStateError: send() needs open() first",
                              }));

    // The cookie set in the first run is sent in the next one: the host's jar is kept on disk.
    const PageRun again = runner.runPage(QStringLiteral("cookie"), kEmptyForm, R"JS(
var x = new XMLHttpRequest();
x.onload = function () { console.log(x.responseText); };
x.open("GET", host.args.base + "/cookie");
x.send();
)JS",
                                         baseArg(server));
    EXPECT_RUN(again, 0);
    EXPECT_EQ(again.out.trimmed(), "cookie: session=abc123");
}

TEST(HostPage, RemotePageIsFetchedWithItsScriptThroughTheUrlCache)
{
    TestHttpServer server;
    server.set("/site/page.json", "application/json",
               R"({"form": "p.ui", "script": ["../lib/lib.js", "p.js"], "title": "Remote"})");
    server.set("/site/p.ui", "text/xml", PageRunner::form(200, 120, PageRunner::item("QLabel", "lbl_Text")));
    server.set("/lib/lib.js", "text/javascript", "var lib = \"lib\";");
    server.set("/site/p.js", "text/javascript", R"JS(
lbl_Text.text = "from the server";
var x = new XMLHttpRequest();
x.onload = function () {
  console.log(host.window.windowTitle + ": " + (typeof lib === "undefined" ? "no lib" : lib) + ", " + lbl_Text.text +
              ", " + x.responseText);
};
x.open("GET", "data.txt");
x.send();
)JS");
    server.set("/site/data.txt", "text/plain", "relative data");
    server.set("/lone/f.ui", "text/xml", "<ui/>");
    PageRunner runner;
    // A folder URL means its page.json; a form URL brings the script of the same name, the title
    // then comes from the form.
    for (const auto& [page, first] : {std::pair{"/site", "Remote: lib"},
                                      {"/site/", "Remote: lib"},
                                      {"/site/page.json", "Remote: lib"},
                                      {"/site/p.ui", "p: no lib"}}) {
        const PageRun run =
            runner.run({"--headless", "--timeout", "20000", "--trust", server.url(""), server.url(page)});
        EXPECT_RUN(run, 0);
        EXPECT_EQ(run.outLines(), QStringList{QString(first) + ", from the server, relative data"});
    }

    // A remote form needs its script; no failure shows the credentials of the URL.
    const QString secretUrl = QStringLiteral("http://operator:s3cret@127.0.0.1:%1/none/").arg(server.port());
    for (const auto& [page, err] :
         {std::pair{server.url("/lone/f.ui"), "cannot fetch " + server.url("/lone/f.js") + ": HTTP 404"},
          {secretUrl, "cannot fetch " + server.url("/none/page.json") + ": HTTP 404"}}) {
        const PageRun run = runner.run({"--headless", "--trust", server.url(""), page});
        EXPECT_RUN(run, 1);
        EXPECT_TRUE(run.err.contains(err)) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("s3cret") || run.err.contains("operator")) << qPrintable(run.err);
    }

    // The page's files went through the library's URL cache (in the runs' own cache folder).
    QByteArray cached;
    QDirIterator it(runner.path("cache/NexaroControls/urlcache"), {"*.d"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            cached += f.readAll();
    }
    EXPECT_TRUE(cached.contains(server.url("/site/p.ui").toLatin1())) << cached.size();
    EXPECT_TRUE(cached.contains(server.url("/site/data.txt").toLatin1())) << cached.size();
}

TEST(HostPage, TimersRunInDueOrderAndWaitKeepsTheLoopRunning)
{
    PageRunner runner;
    // clang-format off
    runCases(runner, kEmptyForm, {
        {"order", 0, "sync t0 t0-inner t10a t10b t30:xy iv1 iv2 iv3", "", R"JS(
var log = [];
setTimeout(function (a, b) { log.push("t30:" + a + b); }, 30, "x", "y");
setTimeout(function () { log.push("t10a"); }, 10);
var cancelled = setTimeout(function () { log.push("never"); }, 5);
setTimeout(function () { log.push("t10b"); }, 10);
setTimeout(function () { log.push("t0"); setTimeout(function () { log.push("t0-inner"); }, 0); }, 0);
clearTimeout(cancelled);
var n = 0;
var iv = setInterval(function () { n++; log.push("iv" + n); if (n === 3) clearInterval(iv); }, 40);
log.push("sync");
setTimeout(function () { console.log(log.join(" ")); }, 400);
)JS"},
        // Timers that fall due together (the script kept the loop busy) still run by due time, here
        // while host.wait() keeps the loop running.
        {"blocked", 0, "busy a b c waited", "", R"JS(
var log = [];
setTimeout(function () { log.push("c"); }, 30);
setTimeout(function () { log.push("b"); }, 10);
setTimeout(function () { log.push("a"); }, 0);
var until = Date.now() + 80;
while (Date.now() < until) {}
log.push("busy");
host.wait(150);
log.push("waited");
console.log(log.join(" "));
)JS"},
    });
    // clang-format on
}

TEST(HostPage, RunEndsByExitIdleTimeLimitOrTimeout)
{
    PageRunner runner;
    const QByteArray endless = "var n = 0;\nsetInterval(function () { n++; }, 10);\n";
    // clang-format off
    runCases(runner, kEmptyForm, {
        {"exit", 7, "a", "",
         "console.log(\"a\");\nsetTimeout(function () { console.log(\"t\"); }, 0);\nhost.exit(7);\nconsole.log(\"b\");\n"},
        // Idle: the run waits for the pending timer, then ends by itself.
        {"idle", 0, "late", "", "setTimeout(function () { console.log(\"late\"); }, 300);\n"},
        {"limited", 0, "", "", endless, {"--exit-after", "300"}},
        {"endless", 3, "", "timed out after 500 ms", endless, {"--timeout", "500"}},
    });
    // clang-format on
    for (const auto& [args, err] :
         {std::pair{QStringList{runner.path("no-such-page")}, "cannot load the page: no page at"},
          {{"--exit-after", "soon", runner.path("exit")}, "--exit-after needs a number"}}) {
        const PageRun run = runner.run(QStringList{"--headless"} + args);
        EXPECT_RUN(run, 1);
        EXPECT_TRUE(run.err.contains(err)) << qPrintable(run.err);
    }
}

TEST(HostPage, FirstPageShowsTheHelperObjectsFindings)
{
    // The first page, driven like a user by a second script: it types a version number, clicks
    // Check and picks a language with the keyboard.
    PageRunner runner;
    runner.setEnv(QStringLiteral("TORVIK_LANG"), QStringLiteral("kn"));
    runner.write("drive/drive.js", R"JS(
host.key(spn_VNUM, "Ctrl+A");
host.type(spn_VNUM, "65");
host.click(cmd_Check, 4, 4);
console.log(spn_VNUM.value + ": " + lbl_VNUMResult.text);
host.key(spn_VNUM, "Down");
console.log(spn_VNUM.value + ": " + lbl_VNUMResult.text);
host.key(cmb_Language, "Down");
console.log("language: " + lbl_Language.text);
)JS");
    runner.write("drive/page.json", QStringLiteral(R"({"form": "%1/first-page/first-page.ui",
        "script": ["%1/first-page/first-page.js", "drive.js"]})")
                                        .arg(QStringLiteral(PAGES_DIR))
                                        .toUtf8());
    const QString shot = runner.path("first.png");
    const PageRun run = runner.run({"--headless", "--screenshot", shot, runner.path("drive")}, 60000,
                                   QStringLiteral(NEXARO_PAGE));
    EXPECT_RUN(run, 0);
    const QStringList lines = run.outLines();
    for (const char* line :
         {"version 64 served: true, version 65 served: false", "TORVIK_LANG: kn",
          "65: not served by this library", "64: served by this library", "language: \"default\""})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << qPrintable(run.out);
    EXPECT_TRUE(QRegularExpression("^controller software: V\\d\\.\\d\\d[A-Z]/\\d\\d$")
                    .match(lineStartingWith(run, "controller software: "))
                    .hasMatch())
        << qPrintable(run.out);
    EXPECT_EQ(QImage(shot).size(), QSize(560, 300));
}
