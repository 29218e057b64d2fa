#pragma once

// The app object: one per process, driven by the engine's life-cycle calls.
class AppDelegate {
  public:
    // Loads the text table, sets the frame interval and runs the loading scene.
    bool applicationDidFinishLaunching();
    // Stops the frame loop (drawing, actions, ticks); music and voice tracks are left alone.
    void applicationDidEnterBackground();
    // Starts the frame loop again.
    void applicationWillEnterForeground();
};
