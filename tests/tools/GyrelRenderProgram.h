#pragma once
// The gyrel-render the tests start, as the build names it: the program
// itself, or on a cross-build the script that starts it through the emulator.
const char* GyrelRenderProgram();
