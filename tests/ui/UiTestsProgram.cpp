// The build gives the program's path to this file alone, so that the other
// tests compile to the same objects wherever the tree is, and a compiler
// cache shares them between copies of the tree.
#include "UiTestsProgram.h"

const char* UiTestsProgram() { return GYREL_UI_TESTS; }
