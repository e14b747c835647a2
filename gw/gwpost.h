// Work for the GUI thread's event loop.
#pragma once

// Runs fn on the GUI thread once the current event is done, also when called from it: a window's
// callback can have its window removed this way.
void gw_post_on_gui(void (*fn)(void*), void* arg);
