#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/geometry.h"

namespace plimo::test {

// Pixels of a saved screenshot, addressed in window coordinates (origin bottom-left).
class Shot {
  public:
    explicit Shot(const std::string& path) : s_(IMG_Load(path.c_str())) {
        if (s_) conv_ = SDL_ConvertSurfaceFormat(s_, SDL_PIXELFORMAT_RGBA32, 0);
    }
    ~Shot() {
        SDL_FreeSurface(conv_);
        SDL_FreeSurface(s_);
    }
    bool ok() const { return conv_ != nullptr; }
    plat::Color4B at(int x, int y) const {
        auto* row = static_cast<uint8_t*>(conv_->pixels) + (conv_->h - 1 - y) * conv_->pitch;
        uint8_t* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    // Whether the colour is within `tol` of the expected one on every channel.
    bool near(int x, int y, plat::Color4B want, int tol = 12) const {
        plat::Color4B c = at(x, y);
        return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol &&
               std::abs(c.b - want.b) <= tol;
    }
    // Number of pixels in the rectangle whose colour is not within `tol` of `want`.
    int pixelsOtherThan(int x0, int y0, int x1, int y1, plat::Color4B want) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(conv_->h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(conv_->w, x1); ++x) n += !near(x, y, want);
        return n;
    }
    // Number of pixels in the rectangle whose mean channel is below `level` (text on light ground).
    int darkPixels(int x0, int y0, int x1, int y1, int level = 100) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y).r + at(x, y).g + at(x, y).b < 3 * level;
        return n;
    }

  private:
    SDL_Surface* s_;
    SDL_Surface* conv_ = nullptr;
};

}  // namespace plimo::test
