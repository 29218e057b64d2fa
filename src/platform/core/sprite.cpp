#include "platform/core/sprite.h"

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"

namespace plat {

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    TextureCache& cache = textures();
    if (cache.getTextureForKey(file) || cache.statedSize(file).width <= 0) {
        auto s = createWithTexture(cache.addImage(file));
        s->keepStatedSizeIfMissing(file);
        return s;
    }
    auto s = createDeferred(file);
    s->decodeAhead();
    return s;
}

std::shared_ptr<Sprite> Sprite::createFromCache(const std::string& file) {
    auto s = createWithTexture(textures().getTextureForKey(file));
    s->keepStatedSizeIfMissing(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::createDeferred(const std::string& file) {
    auto s = createWithTexture(textures().getTextureForKey(file));
    if (s->isEmpty()) s->deferred_ = file;
    s->keepStatedSizeIfMissing(file);
    return s;
}

void Sprite::load() {
    if (deferred_.empty()) return;
    std::string file = std::move(deferred_);
    setTexture(file);
}

void Sprite::decodeAhead() {
    if (deferred_.empty() || decoding_) return;
    textures().prefetch(deferred_);
    decoding_ = true;
}

// The texture asked for through a const sprite still counts as that sprite's picture.
void Sprite::takeDecoded() const {
    if (decoding_) const_cast<Sprite*>(this)->load();
}

void Sprite::keepStatedSizeIfMissing(const std::string& file) {
    if (!texture_) setContentSize(textures().statedSize(file));
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr tex) {
    return std::make_shared<Sprite>(std::move(tex));
}

Sprite::Sprite(TexturePtr tex) { setTexture(std::move(tex)); }

void Sprite::setTexture(TexturePtr tex) {
    deferred_.clear();  // a picture set now replaces one still to be decoded
    decoding_ = false;
    texture_ = std::move(tex);
    setContentSize(texture_ ? Size(static_cast<float>(texture_->width()),
                                   static_cast<float>(texture_->height()))
                            : Size());
}

void Sprite::setTexture(const std::string& file) {
    setTexture(textures().addImage(file));
    keepStatedSizeIfMissing(file);
}

void Sprite::draw(Renderer& r, const Affine& world, float opacity) {
    load();
    if (!texture_) return;
    Color3B c = color();
    r.drawTexture(*texture_, world, {c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)});
}

}  // namespace plat
