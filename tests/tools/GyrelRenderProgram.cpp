// The build gives the program's path to this file alone, so that the tests
// that start it compile to the same objects wherever the tree is, and a
// compiler cache shares them between copies of the tree.
#include "GyrelRenderProgram.h"

const char* GyrelRenderProgram() { return GYREL_RENDER; }
