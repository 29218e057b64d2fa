#pragma once

// The app's Java part, reached through the engine's Java bridge.
namespace host_activity {

// Tells the activity the user's privacy-consent decision: calls the static "rtnActivity"
// "()Ljava/lang/Object;" of the package's AppActivity class, then "isUserAgreeYszc" "(Z)V" on the
// object it returns. No object or no method skips the rest; nothing is awaited.
void callAndroid(bool agreed);

}  // namespace host_activity
