#pragma once

// Small helpers for widget tests: plain-colour pictures made on the fly and a scene around a layer.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "platform/core/node.h"
#include "support/scene_harness.h"

namespace plimo::test {

// Writes a w x h PNG of one colour (with an optional border of another) into `dir` (ending in
// '/') and returns its full path.
inline std::string picture(const std::string& dir, const std::string& name, int w, int h,
                           plat::Color4B fill, int border = 0, plat::Color4B edge = {}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, edge.r, edge.g, edge.b, edge.a));
    SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    std::string path = dir + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

inline std::shared_ptr<plat::Scene> sceneAround(std::shared_ptr<plat::Node> layer) {
    auto s = plat::Scene::create();
    s->addChild(std::move(layer));
    return s;
}

}  // namespace plimo::test
