// The user's folders on Windows, from the environment's wide form (names in any script), with
// slashes.
#include "platform/user_folders.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/windows/wide_text.h"

namespace platform {

std::string userConfigFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0') return std::string();
    return withBackslashesAsSlashes(windowsbackend::utf8Of(appData).c_str());
}

}  // namespace platform
