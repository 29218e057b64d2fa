/*
 * Passes the consent decision to the Java activity as a job posted to the bridge.
 */
#include "app/host_activity.h"

#include <string>

#include "app/build_settings.h"
#include "platform/engine.h"

namespace host_activity {

void callAndroid(bool agreed) {
    std::string activityClass = std::string(build_settings::kPackageName) + ".AppActivity";
    // Both values are captured by copy, so the job does not depend on this call's locals.
    plat::java().post([activityClass, agreed](plat::JavaCalls& java) {
        auto activity =
            java.callStaticObjectMethod(activityClass, "rtnActivity", "()Ljava/lang/Object;");
        if (activity) java.callVoidMethod(activity, "isUserAgreeYszc", "(Z)V", agreed);
    });
}

}  // namespace host_activity
