// The runtime start-up: the program takes no arguments and starts at WinMain.
#include "app/shell.h"

int main() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
}
