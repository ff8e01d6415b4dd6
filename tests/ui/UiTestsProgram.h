#pragma once
// This test program as the build names it, to start it once more: the
// program itself, or on a cross-build the script that starts it through the
// emulator.
const char* UiTestsProgram();
