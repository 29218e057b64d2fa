#pragma once

#include <string>

// Settings fixed when the app is built (CMake cache variables). The desktop executable may
// override the two hosts at start, before any scene runs.
namespace build_settings {

extern const char* kServiceHost;        // web service for form submissions (HTTPS), host[:port]
extern const char* kStaticHost;         // policy pages and the guardian switch (HTTPS), host[:port]
extern const char* const kIcpSite;      // ICP filing query site opened from the menu
extern const int kGuardianCodeSum;      // sum of the guardian verification code's six digits
extern const char* const kPackageName;  // the application's package name
extern const char* const kSdkPagePath;  // the SDK-sharing list page on the static-content host

void overrideServiceHost(std::string hostPort);
void overrideStaticHost(std::string hostPort);

}  // namespace build_settings
