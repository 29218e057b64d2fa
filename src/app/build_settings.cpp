/*
 * Turns build-time definitions into constants, and lets the two hosts be pointed at other strings
 * at start.
 */
#include "app/build_settings.h"

namespace build_settings {

namespace {
std::string serviceHostOverride, staticHostOverride;
}  // namespace

const char* kServiceHost = PLIMO_SERVICE_HOST;
const char* kStaticHost = PLIMO_STATIC_HOST;
const char* const kIcpSite = PLIMO_ICP_SITE;
const int kGuardianCodeSum = PLIMO_GUARDIAN_CODE_SUM;
const char* const kPackageName = PLIMO_PACKAGE_NAME;
const char* const kSdkPagePath = PLIMO_SDK_PAGE_PATH;

void overrideServiceHost(std::string hostPort) {
    // The string is stored first because the host pointer refers to its buffer; a later override
    // makes previously copied pointers unusable.
    serviceHostOverride = std::move(hostPort);
    kServiceHost = serviceHostOverride.c_str();
}

void overrideStaticHost(std::string hostPort) {
    staticHostOverride = std::move(hostPort);
    kStaticHost = staticHostOverride.c_str();
}

}  // namespace build_settings
