#pragma once

// A small scene of the platform: pictures, Chinese labels, actions and a transition.
void startDemo();
