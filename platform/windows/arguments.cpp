// The command line from GetCommandLineW, split as the C runtime splits it, each argument as
// UTF-8, so that names in any script reach the system whole (argv holds them in the code page,
// with '?' for what it cannot show). Backslashes become slashes: Windows takes either, and the
// system splits paths at slashes.
#include "platform/arguments.h"

#include "platform/files.h"

#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace platform {

std::vector<std::string> programArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(withBackslashesAsSlashes(windowsbackend::utf8Of(wide[i]).c_str()));
    LocalFree(wide);
    return arguments;
}

}  // namespace platform
