/*
 * Shows a Picture as a node. The file-based create functions differ only in the When they pass
 * through createAs to setPicture, which settles when decoding happens. The content size is copied
 * from the picture each time one is set or taken, and draw calls load first, so a waiting picture
 * is taken at its first drawing.
 */
#include "platform/core/sprite.h"

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"

namespace plat {

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    return createAs(file, Picture::When::Ahead);
}

std::shared_ptr<Sprite> Sprite::createFromCache(const std::string& file) {
    return createAs(file, Picture::When::CacheOnly);
}

std::shared_ptr<Sprite> Sprite::createDeferred(const std::string& file) {
    return createAs(file, Picture::When::WhenNeeded);
}

std::shared_ptr<Sprite> Sprite::createAs(const std::string& file, Picture::When when) {
    auto s = create();
    s->setPicture(file, when);
    return s;
}

void Sprite::load() {
    // Does nothing once the picture is there, so draw can call this every frame without undoing a
    // content size set by hand.
    if (!picture_.waiting()) return;
    picture_.take();
    setContentSize(picture_.size());
}

void Sprite::decodeAhead() { picture_.decodeAhead(); }

// The texture asked for through a const sprite still counts as that sprite's picture.
const TexturePtr& Sprite::texture() const {
    if (picture_.decodingAhead()) const_cast<Sprite*>(this)->load();
    return picture_.texture();
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr tex) {
    return std::make_shared<Sprite>(std::move(tex));
}

Sprite::Sprite(TexturePtr tex) { setTexture(std::move(tex)); }

// A picture set now replaces one still to be decoded.
void Sprite::setTexture(TexturePtr tex) {
    picture_.set(std::move(tex));
    setContentSize(picture_.size());
}

void Sprite::setTexture(const std::string& file) { setPicture(file, Picture::When::Now); }

void Sprite::setPicture(const std::string& file, Picture::When when) {
    picture_.set(file, when);
    setContentSize(picture_.size());
}

void Sprite::draw(Renderer& r, const Affine& world, float opacity) {
    load();
    const TexturePtr& tex = picture_.texture();
    if (!tex) return;
    Color3B c = color();
    // The node's colour goes along with the texture, and opacity becomes the alpha byte: 0.5 gives
    // 127.
    r.drawTexture(*tex, world, {c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)});
}

}  // namespace plat
