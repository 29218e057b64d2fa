#pragma once

#include "platform/core/geometry.h"
#include "platform/core/node.h"

namespace plat::fit {

// Artwork frame for which pictures are drawn; the window stretches it on each axis.
inline constexpr Size kFrame{480, 800};

// Point at (px %, py %) of the window.
inline Vec2 pos(Size win, float px, float py) {
    return {win.width / 100 * px, win.height / 100 * py};
}
// Window-fit scale k: k·W/480 horizontally and k·H/800 vertically.
inline void scale(Node& n, Size win, float k) {
    n.setScale(k * win.width / kFrame.width, k * win.height / kFrame.height);
}
inline void scale(Node& n, Size win, float kx, float ky) {
    n.setScale(kx * win.width / kFrame.width, ky * win.height / kFrame.height);
}
// Uniform scale k: k·W/480 on both axes.
inline void uniformScale(Node& n, Size win, float k) { n.setScale(k * win.width / kFrame.width); }
// Position and window-fit scale in one step, the common case.
inline void place(Node& n, Size win, float px, float py, float k) {
    n.setPosition(pos(win, px, py));
    scale(n, win, k);
}

}  // namespace plat::fit
