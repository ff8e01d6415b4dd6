#pragma once

// Sends what the program has asked of the window system so far (a new
// caption, say) to the display server now, without handling any event.
// Does nothing where there is no display server to send to.
void FlushWindowSystem();
