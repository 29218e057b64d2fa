#pragma once

// Settings fixed when the app is built (CMake cache variables).
namespace build_settings {

extern const char* const kServiceHost;  // web service for form submissions (HTTPS)
extern const char* const kStaticHost;   // policy pages and the guardian switch (HTTPS)
extern const char* const kIcpSite;      // ICP filing query site opened from the menu
extern const int kGuardianCodeSum;      // sum of the guardian verification code's six digits
extern const char* const kPackageName;  // the application's package name

}  // namespace build_settings
