// The Java bridge in a real JVM: the consent decision reaches the desktop's activity, and missing
// classes, methods or a missing JVM skip the call while the app goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/host_activity.h"
#include "platform/host/java_bridge.h"
#include "support/scene_harness.h"

using plimo::test::HarnessOptions;
using plimo::test::SceneHarness;

namespace {

// Sends consent decisions and direct Java calls through the engine's bridge, then reads back what
// arrived from a file in the data directory and from the "java" trace events. Each test calls
// finish() after posting and before it looks at results, as posted work need not be done when the
// posting call returns. A file that was never written reads as an empty string here, which is what
// the test without a JVM expects.
std::string recordedConsent(const SceneHarness& h) {
    std::ifstream in(h.dataDir() + "activity_consent.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

HarnessOptions noAssets() {
    HarnessOptions o;
    o.assetsDir = "";
    return o;
}

}  // namespace

TEST(JavaBridge, ConsentDecisionsReachTheActivityInARealJvm) {
    SceneHarness h(noAssets());
    // Building the engine does not start the JVM; the calls below do.
    EXPECT_EQ(h.engine().java().state(), plat::JavaBridge::State::NotStarted);
    // The values alternate so that each pass must change the file; a decision that got lost would
    // leave the previous one there.
    for (bool agreed : {true, false, true, false}) {
        host_activity::callAndroid(agreed);
        h.engine().java().finish();
        EXPECT_EQ(recordedConsent(h), agreed ? "true\n" : "false\n");
    }
    EXPECT_EQ(h.engine().java().state(), plat::JavaBridge::State::Running);
    auto calls = h.trace("java");
    // Each decision makes two calls, one to fetch the activity and one to pass the value: 4 * 2 =
    // 8. Index 3 is therefore the second decision's value, false.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].get("method"), "rtnActivity");
    EXPECT_EQ(calls[0].get("class"), "com.veldor.plimo.AppActivity");
    EXPECT_EQ(calls[0].get("called"), "true");
    EXPECT_EQ(calls[1].get("method"), "isUserAgreeYszc");
    EXPECT_EQ(calls[1].get("arg"), "true");
    EXPECT_EQ(calls[1].get("called"), "true");
    EXPECT_EQ(calls[3].get("arg"), "false");
}

TEST(JavaBridge, MissingClassMethodOrObjectSkipsTheCall) {
    SceneHarness h(noAssets());
    // The four flags expected to end as false start as true, so their checks fail if the posted
    // closure never runs.
    bool threadFound = true, missingClass = true, missingStatic = true, missingMethod = true,
         noObject = true;
    // The closure writes to locals by reference, so finish() must come before they are read or go
    // out of scope.
    h.engine().java().post([&](plat::JavaCalls& java) {
        auto thread = java.callStaticObjectMethod("java.lang.Thread", "currentThread",
                                                  "()Ljava/lang/Thread;");
        threadFound = static_cast<bool>(thread);
        // A real object whose class lacks the method. In JNI a failed lookup leaves an exception
        // pending, which must be cleared before the next lookup, and these follow one another
        // directly.
        missingMethod = java.callVoidMethod(thread, "isUserAgreeYszc", "(Z)V", true);
        missingClass = static_cast<bool>(java.callStaticObjectMethod(
            "com.nowhere.AppActivity", "rtnActivity", "()Ljava/lang/Object;"));
        missingStatic = static_cast<bool>(
            java.callStaticObjectMethod("java.lang.Object", "rtnActivity", "()Ljava/lang/Object;"));
        noObject = java.callVoidMethod({}, "isUserAgreeYszc", "(Z)V", true);
    });
    h.engine().java().finish();
    EXPECT_TRUE(threadFound);
    EXPECT_FALSE(missingMethod);
    EXPECT_FALSE(missingClass);
    EXPECT_FALSE(missingStatic);
    EXPECT_FALSE(noObject);
    // Nothing is left pending in the JVM: the next call goes through.
    host_activity::callAndroid(true);
    h.engine().java().finish();
    EXPECT_EQ(recordedConsent(h), "true\n");
}

TEST(JavaBridge, WithoutAJvmCallsAreSkippedAndTheAppGoesOn) {
    HarnessOptions o = noAssets();
    o.java.libjvm = "/nonexistent/lib/server/libjvm.so";
    SceneHarness h(o);
    host_activity::callAndroid(true);
    h.engine().java().finish();
    EXPECT_EQ(h.engine().java().state(), plat::JavaBridge::State::Unavailable);
    auto calls = h.trace("java");
    ASSERT_EQ(calls.size(), 1u) << "no object, so isUserAgreeYszc is not looked up";
    EXPECT_EQ(calls[0].get("method"), "rtnActivity");
    EXPECT_EQ(calls[0].get("called"), "false");
    EXPECT_EQ(recordedConsent(h), "");
    double before = h.engine().time();
    h.frames(5);
    EXPECT_GT(h.engine().time(), before);
}
