#pragma once

class AppDelegate;

// The library's entry point, called once when the host loads it: logs one line under the tag
// "main" and creates the app object, which replaces (and deletes) any earlier one.
void plimo_native_init();
// The app object made by the entry point (nullptr before it ran).
AppDelegate* appDelegate();
