/*
 * Holds at most one of two things, a texture or the name of a file still to be loaded. Setting a
 * file fills one of them as the cache and `When` allow, decodeAhead only starts the decoding, and
 * take turns the name into a texture.
 */
#include "platform/render/picture.h"

#include "platform/engine.h"
#include "platform/render/texture_cache.h"

namespace plat {

void Picture::set(TexturePtr tex) {
    tex_ = std::move(tex);
    file_.clear();
    stated_ = {};
    ahead_ = false;
}

void Picture::set(const std::string& file, When when) {
    set(nullptr);
    if (file.empty()) return;
    TextureCache& cache = textures();
    stated_ = cache.statedSize(file);
    if ((tex_ = cache.getTextureForKey(file)) || when == When::CacheOnly) return;
    if (when == When::Now || stated_.width <= 0) {
        tex_ = cache.addImage(file);
        return;
    }
    file_ = file;
    if (when == When::Ahead) decodeAhead();
}

void Picture::decodeAhead() {
    if (!waiting() || ahead_) return;
    textures().prefetch(file_);
    ahead_ = true;
}

const TexturePtr& Picture::take() {
    if (!waiting()) return tex_;
    tex_ = textures().addImage(file_);
    // Cleared even if addImage gave nothing, so a missing picture is not asked for again.
    file_.clear();
    ahead_ = false;
    return tex_;
}

Size Picture::size() const {
    if (!tex_) return stated_;
    return {static_cast<float>(tex_->width()), static_cast<float>(tex_->height())};
}

}  // namespace plat
