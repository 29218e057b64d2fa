#include "app/build_settings.h"

namespace build_settings {

const char* const kServiceHost = PLIMO_SERVICE_HOST;
const char* const kStaticHost = PLIMO_STATIC_HOST;
const char* const kIcpSite = PLIMO_ICP_SITE;
const int kGuardianCodeSum = PLIMO_GUARDIAN_CODE_SUM;
const char* const kPackageName = PLIMO_PACKAGE_NAME;

}  // namespace build_settings
