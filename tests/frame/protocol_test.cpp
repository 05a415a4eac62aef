// The string property protocol and the error convention every public class shares.

#include "TraceCapture.h"
#include "frame/Conversions.h"
#include "frame/ScriptableObject.h"
#include "frame/Trace.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class Sample : public nxr::ScriptableObject
{
    Q_OBJECT
public:
    Sample()
    {
        properties()
            .add(
                "Visible", [this](const QString& v) { visible = nxr::toBool(v); },
                [this] { return nxr::fromBool(visible); })
            .add(
                "Zoom", [this](const QString& v) { zoom = float(nxr::toDouble(v)); },
                [this] { return nxr::fromSingle(zoom); })
            .add("ButtonEnabled",
                 [this](const QString& v) {
                     const nxr::ItemValue iv = nxr::splitItemValue(v);
                     const bool on = nxr::toBool(iv.value);
                     enabled[iv.item] = on;
                 },
                 {})
            // A second entry with the same key is never reached: the first match wins.
            .add(
                "Visible", [this](const QString&) { shadowed = true; },
                [] { return QStringLiteral("shadow"); })
            .addReadOnly("Broken", []() -> QString { throw nxr::Failure("Object required"); });
    }
    bool visible = true;
    bool shadowed = false;
    float zoom = 100.0f;
    std::map<int, bool> enabled;
};

TEST(PropertyProtocol, KnownKeysRoundTripInTheirTextForms)
{
    Sample s;
    QSignalSpy errors(&s, &nxr::ScriptableObject::OnError);
    s.SetProperty("Visible", "False");
    EXPECT_EQ(s.GetProperty("Visible"), "False");
    s.SetProperty("Visible", "-1"); // a number reads as a Boolean, non-zero meaning True
    EXPECT_EQ(s.GetProperty("Visible"), "True");
    s.SetProperty("Visible", "0");
    EXPECT_EQ(s.GetProperty("Visible"), "False");
    s.SetProperty("Zoom", "33.333333");
    EXPECT_EQ(s.GetProperty("Zoom"), "33.33333");
    s.SetProperty("ButtonEnabled", "16, False");
    s.SetProperty("ButtonEnabled", "3,True");
    EXPECT_EQ(s.enabled.at(16), false);
    EXPECT_EQ(s.enabled.at(3), true);
    EXPECT_FALSE(s.shadowed);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(s.LastErrorString(), "");
}

TEST(PropertyProtocol, UnknownKeyChangesNothingAndRaisesOneError)
{
    Sample s;
    TraceCapture trace;
    QSignalSpy errors(&s, &nxr::ScriptableObject::OnError);

    s.SetProperty("visible", "False"); // keys are case-sensitive
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(s.LastErrorString(), "Error: unknown property (visible)");
    ASSERT_EQ(trace.lines().size(), 1);
    EXPECT_EQ(trace.lines().front(), "[Sample.SetProperty] Error: unknown property (visible)\r\n");

    EXPECT_EQ(s.GetProperty("Foo"), "");
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(s.GetProperty("LastErrorString"), "Error: unknown property (Foo)");
    EXPECT_EQ(trace.lines().at(1), "[Sample.GetProperty] Error: unknown property (Foo)\r\n");
    EXPECT_EQ(errors.count(), 2); // reading the error raises nothing

    // A key that only SetProperty knows is unknown to GetProperty.
    EXPECT_EQ(s.GetProperty("ButtonEnabled"), "");
    EXPECT_EQ(s.LastErrorString(), "Error: unknown property (ButtonEnabled)");
}

TEST(PropertyProtocol, BadValueKeepsStateAndNamesTheKey)
{
    Sample s;
    QSignalSpy errors(&s, &nxr::ScriptableObject::OnError);
    s.SetProperty("Zoom", "fifty");
    EXPECT_EQ(s.zoom, 100.0f);
    EXPECT_EQ(s.LastErrorString(), "Error in SetProperty(Zoom): Type mismatch");
    s.SetProperty("ButtonEnabled", "x, True");
    EXPECT_TRUE(s.enabled.empty());
    EXPECT_EQ(s.LastErrorString(), "Error in SetProperty(ButtonEnabled): Type mismatch");
    s.SetProperty("ButtonEnabled", "4, maybe");
    EXPECT_TRUE(s.enabled.empty());
    EXPECT_EQ(s.GetProperty("Broken"), "");
    EXPECT_EQ(s.LastErrorString(), "Error in GetProperty(Broken): Object required");
    EXPECT_EQ(errors.count(), 4);
}

TEST(PropertyProtocol, GuardReportsOnceAndTheObjectStaysUsable)
{
    Sample s;
    TraceCapture trace;
    QSignalSpy errors(&s, &nxr::ScriptableObject::OnError);
    const bool completed =
        s.core().guard("ZoomTo", [] { throw nxr::Failure("Invalid procedure call or argument"); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(s.LastErrorString(), "Error in ZoomTo: Invalid procedure call or argument");
    EXPECT_EQ(trace.lines(),
              QStringList{"[Sample.ZoomTo] Error in ZoomTo: Invalid procedure call or argument\r\n"});

    EXPECT_EQ(s.core().guardValue<int>("Answer", -1, [] { return 42; }), 42);
    EXPECT_EQ(s.core().guardValue<int>("Answer", -1, []() -> int { throw std::runtime_error("boom"); }), -1);
    EXPECT_EQ(s.LastErrorString(), "Error in Answer: boom");
    EXPECT_EQ(errors.count(), 2);
    s.SetProperty("Visible", "False");
    EXPECT_FALSE(s.visible);
}

TEST(Conversions, NumbersAndBooleansFollowTheUsualRules)
{
    EXPECT_TRUE(nxr::toBool(" true "));
    EXPECT_FALSE(nxr::toBool("FALSE"));
    EXPECT_TRUE(nxr::toBool("2.5"));
    EXPECT_THROW(nxr::toBool(""), nxr::Failure);
    EXPECT_THROW(nxr::toBool("yes"), nxr::Failure);
    EXPECT_EQ(nxr::toLong("2.5"), 2); // halves round to even
    EXPECT_EQ(nxr::toLong("3.5"), 4);
    EXPECT_EQ(nxr::toLong(" -7 "), -7);
    EXPECT_THROW(nxr::toLong("3000000000"), nxr::Failure);
    EXPECT_THROW(nxr::toInteger("40000"), nxr::Failure);
    EXPECT_THROW(nxr::toDouble("1e999"), nxr::Failure);
    EXPECT_EQ(nxr::fromSingle(200.0f), "200");
    EXPECT_EQ(nxr::fromSingle(12.5f), "12.5");
    EXPECT_EQ(nxr::joinItemValue(16, "True"), "16, True");
}

TEST(Conversions, WrittenDoublesReadBack)
{
    EXPECT_EQ(nxr::fromDouble(0.1 + 0.2), "0.3"); // 15 digits for ordinary values
    EXPECT_EQ(nxr::fromDouble(-12.25), "-12.25");
    // Near the top of the range 15 digits round past the largest double.
    for (const double d : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::nextafter(std::numeric_limits<double>::max(), 0.0),
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()}) {
        const QString text = nxr::fromDouble(d);
        ASSERT_TRUE(nxr::isNumeric(text)) << text.toStdString();
        EXPECT_LE(std::fabs(nxr::toDouble(text) - d), 1e-14 * std::fabs(d)) << text.toStdString();
    }
}

TEST(ErrorTrace, CredentialsNeverReachTheLine)
{
    TraceCapture trace;
    nxr::errorTrace("NXRFileTransferObject", "CopyFile",
                    "cannot reach ftp://robot:s3cret@127.0.0.1/MC:%5CA.PNG after PASS s3cret");
    ASSERT_EQ(trace.lines().size(), 1);
    EXPECT_FALSE(trace.lines().front().contains("s3cret"));
    EXPECT_FALSE(trace.lines().front().contains("robot"));
    EXPECT_TRUE(
        trace.lines().front().startsWith("[NXRFileTransferObject.CopyFile] cannot reach ftp://127.0.0.1/"));
    EXPECT_EQ(nxr::scrubCredentials("login as admin with hunter2", {"hunter2"}), "login as admin with ***");
}

TEST(ErrorTrace, ControlCharactersNeverBreakTheLine)
{
    const struct
    {
        QString routine;
        QString message;
        QString line;
    } table[] = {
        {"CopyFile", "MC:\\A\r\nB.PNG", "[X.CopyFile] MC:\\A<CR><LF>B.PNG\r\n"},
        {"CopyFile", QString("cut") + QChar(0) + "here", "[X.CopyFile] cut<NUL>here\r\n"},
        {"Copy\nFile", "tab\tand escape\x1b", "[X.Copy<LF>File] tab<09>and escape<1B>\r\n"},
        {"CopyFile", QString("para") + QChar(0x2029) + "graph", "[X.CopyFile] para<2029>graph\r\n"},
        {"CopyFile", "plain text, \\ and \u00e9 stay", "[X.CopyFile] plain text, \\ and \u00e9 stay\r\n"},
    };
    for (const auto& row : table) {
        TraceCapture trace;
        nxr::errorTrace("X", row.routine, row.message);
        ASSERT_EQ(trace.lines().size(), 1);
        EXPECT_EQ(trace.lines().front(), row.line);
    }
}

} // namespace

#include "protocol_test.moc"
