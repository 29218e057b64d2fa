#pragma once

#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/render/texture.h"

namespace plat {

// A picture. A missing or undecodable picture gives an empty sprite of size 0 that draws nothing.
class Sprite : public Node {
  public:
    // Loads the file through the texture cache on first use.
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

    explicit Sprite(TexturePtr tex);
    // Changes the picture; the content size follows the new picture.
    void setTexture(TexturePtr tex);
    void setTexture(const std::string& file);
    const TexturePtr& texture() const { return texture_; }
    bool isEmpty() const { return !texture_; }

    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    // A sprite whose picture is missing keeps the size the picture is stated to have.
    void keepStatedSizeIfMissing(const std::string& file);
    TexturePtr texture_;
    std::string deferred_;
};

}  // namespace plat
