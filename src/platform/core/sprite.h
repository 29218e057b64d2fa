#pragma once

#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/render/picture.h"
#include "platform/render/texture.h"

namespace plat {

// A picture. A missing or undecodable picture gives an empty sprite of size 0 that draws nothing.
class Sprite : public Node {
  public:
    // The picture of the file, through the texture cache. A picture of stated size (not cached
    // yet) is decoded by the cache's workers from now on while the sprite takes that size; the
    // sprite takes the picture when it is first drawn or asked for. Others load at once.
    static std::shared_ptr<Sprite> create(const std::string& file);
    // Takes the picture from the texture cache only; empty when it is not cached.
    static std::shared_ptr<Sprite> createFromCache(const std::string& file);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr tex);
    static std::shared_ptr<Sprite> create() { return createWithTexture(nullptr); }
    // Takes its stated size now and decodes the picture only when it is needed: at `load`, or
    // when it is first drawn. For pictures of hidden dialogs, so that building a scene does not
    // decode what may never be shown.
    static std::shared_ptr<Sprite> createDeferred(const std::string& file);
    // Decodes a deferred picture now; nothing for any other sprite.
    void load();
    // Starts decoding a deferred picture on the texture cache's workers; it is taken when first
    // drawn or asked for.
    void decodeAhead();

    explicit Sprite(TexturePtr tex);
    // Changes the picture; the content size follows the new picture.
    void setTexture(TexturePtr tex);
    void setTexture(const std::string& file);
    // A picture decoding ahead is taken when asked for; one decoded only when needed is not.
    const TexturePtr& texture() const;
    bool isEmpty() const { return !texture(); }

    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    static std::shared_ptr<Sprite> createAs(const std::string& file, Picture::When when);
    void setPicture(const std::string& file, Picture::When when);
    Picture picture_;
};

}  // namespace plat
