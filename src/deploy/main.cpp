// Deploymate's entry point (the Unicode form).
#include "deploy/deploymate.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    return runDeploymate(instance);
}
