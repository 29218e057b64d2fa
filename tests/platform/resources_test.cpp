// Texture cache, labels, the text table and the UI queue.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/cpus.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/core/ui_queue.h"
#include "platform/render/fonts.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/text_table.h"
#include "platform/text/utf8.h"
#include "support/scene_harness.h"
#include "support/small_fs.h"

using namespace plat;
using plimo::test::HarnessOptions;
using plimo::test::SceneHarness;
using plimo::test::TempDir;

namespace {

void writePng(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A harness whose assets folder holds a few pictures made for the test.
struct PictureAssets {
    TempDir dir;
    PictureAssets() {
        writePng(dir / "a.png", 40, 30);
        writePng(dir / "b.png", 8, 8);
        writeText(dir / "not_a_picture.png", "hello");
    }
    HarnessOptions options() const {
        HarnessOptions o;
        o.assetsDir = dir.path();
        return o;
    }
};

}  // namespace

TEST(TextureCache, AsyncRequestsAreAnsweredOnceEachOnTheUiThread) {
    PictureAssets assets;
    SceneHarness h(assets.options());
    auto& cache = h.engine().textures();
    cache.addImage("b.png");
    auto ui = std::this_thread::get_id();
    std::map<std::string, int> answers;
    std::map<std::string, bool> loaded;
    bool offThread = false;
    auto request = [&](const std::string& f) {
        cache.addImageAsync(f, [&, f](TexturePtr t) {
            ++answers[f];
            loaded[f] = t != nullptr;
            offThread |= std::this_thread::get_id() != ui;
        });
    };
    request("b.png");        // cached: answered during the call
    request("missing.png");  // no such file: answered during the call
    EXPECT_EQ(answers["b.png"], 1);
    EXPECT_EQ(answers["missing.png"], 1);
    request("a.png");
    request("a.png");  // same file twice: two answers, one decode
    request("not_a_picture.png");
    EXPECT_EQ(answers["a.png"], 0) << "decoded off the UI thread, answered later";
    for (int i = 0; i < 200 && (answers["a.png"] < 2 || answers["not_a_picture.png"] < 1); ++i) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h.frames(5);
    EXPECT_EQ(answers["a.png"], 2);
    EXPECT_EQ(answers["not_a_picture.png"], 1);
    EXPECT_TRUE(loaded["a.png"]);
    EXPECT_FALSE(loaded["not_a_picture.png"]);
    EXPECT_FALSE(loaded["missing.png"]);
    EXPECT_FALSE(offThread);
    EXPECT_TRUE(cache.getTextureForKey("a.png"));
}

// Decoded pictures keep every channel and know whether they are opaque, whatever the file's format.
TEST(TextureCache, PicturesDecodeToTheirColoursAndOpacity) {
    TempDir d;
    struct Case {
        const char* file;
        Uint32 format;
        SDL_Color colour;
        bool opaque;
    };
    const Case cases[] = {{"rgba.png", SDL_PIXELFORMAT_RGBA32, {10, 20, 30, 128}, false},
                          {"solid.png", SDL_PIXELFORMAT_RGBA32, {200, 100, 50, 255}, true},
                          {"rgb.png", SDL_PIXELFORMAT_RGB24, {1, 2, 3, 255}, true}};
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, c.format);
        SDL_FillRect(s, nullptr,
                     SDL_MapRGBA(s->format, c.colour.r, c.colour.g, c.colour.b, c.colour.a));
        IMG_SavePNG(s, (d / c.file).c_str());
        SDL_FreeSurface(s);
    }
    SceneHarness h(HarnessOptions{{480, 800}, d.path()});
    for (const Case& c : cases) {
        TexturePtr t = textures().addImage(c.file);
        ASSERT_TRUE(t && t->pixels()) << c.file;
        EXPECT_EQ(t->isOpaque(), c.opaque) << c.file;
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(t->pixels()->pixels)[5], t->pixels()->format, &r, &g,
                    &b, &a);
        EXPECT_EQ(r, c.colour.r) << c.file;
        EXPECT_EQ(g, c.colour.g) << c.file;
        EXPECT_EQ(b, c.colour.b) << c.file;
        EXPECT_EQ(a, c.colour.a) << c.file;
    }
}

// A picture on its way is taken at once by a synchronous load (decoded there if no worker has
// begun, else waited for) and decoded only once; whoever asked asynchronously still hears once,
// later, with the same texture.
TEST(TextureCache, ASynchronousLoadTakesAPictureOnItsWay) {
    PictureAssets assets;
    SceneHarness h(assets.options());
    auto& cache = h.engine().textures();
    for (int round = 0; round < 20; ++round) {
        cache.removeAllTextures();
        int answers = 0;
        TexturePtr answered;
        cache.addImageAsync("a.png", [&](TexturePtr t) {
            ++answers;
            answered = t;
        });
        cache.prefetch("a.png");
        cache.prefetch("not_a_picture.png");
        cache.prefetch("missing.png");
        TexturePtr t = cache.addImage("a.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 40);
        EXPECT_TRUE(t->isOpaque());
        EXPECT_FALSE(cache.addImage("not_a_picture.png"));
        EXPECT_EQ(answers, 0) << "answered from the UI queue, not during the load";
        h.frames(2);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answered, t);
        EXPECT_EQ(cache.addImage("a.png"), t);
    }
}

// A sprite of a stated size takes that size at once while its picture decodes on the workers,
// and shows the picture when drawn or asked for; a replaced picture wins.
TEST(Sprites, APictureOfStatedSizeDecodesWhileTheSceneIsBuilt) {
    PictureAssets assets;
    SceneHarness h(assets.options());
    textures().loadStatedSizes("a.png\t40x30\nb.png\t8x8\ngone.png\t5x5\n");
    auto a = Sprite::create("a.png");
    EXPECT_EQ(a->contentSize(), Size(40, 30));
    ASSERT_TRUE(a->texture());
    EXPECT_EQ(a->texture()->key(), "a.png");

    auto drawn = Sprite::create("b.png");
    auto scene = Scene::create();
    scene->add(drawn);
    h.run(scene);
    ASSERT_TRUE(h.shot(assets.dir / "frame.png"));
    EXPECT_FALSE(drawn->isEmpty());

    auto gone = Sprite::create("gone.png");
    EXPECT_TRUE(gone->isEmpty());
    EXPECT_EQ(gone->contentSize(), Size(5, 5));

    textures().removeAllTextures();
    auto replaced = Sprite::create("a.png");
    replaced->setTexture(TexturePtr());
    EXPECT_TRUE(replaced->isEmpty());
}

// A picture that is missing keeps the size it is stated to have, so a button made of it can
// still be touched.
TEST(Sprites, AMissingPictureKeepsItsStatedSize) {
    SceneHarness h(HarnessOptions{{480, 800}, ""});
    EXPECT_EQ(textures().loadStatedSizes("start.png\t232x94\nbroken line\nzero.png\t0x5\n"), 1u);
    auto start = Sprite::create("start.png");
    EXPECT_TRUE(start->isEmpty());
    EXPECT_EQ(start->contentSize(), Size(232, 94));
    EXPECT_EQ(Sprite::createFromCache("start.png")->contentSize(), Size(232, 94));
    EXPECT_EQ(Sprite::create("unlisted.png")->contentSize(), Size());
}

// Picture decoders: one for each CPU the process may use, whatever the machine has.
TEST(UsableCpus, FollowTheAffinityMaskAndTheQuota) {
    const std::pair<const char*, unsigned> quotas[] = {
        {"max 100000", 0},   {"200000 100000", 2}, {"150000 100000", 2},
        {"50000 100000", 1}, {"-1 100000", 0},     {"", 0},
        {"junk", 0},         {"100000 0", 0},      {"1500000 100000", 15}};
    for (auto [text, cpus] : quotas) EXPECT_EQ(cpusOfQuota(text), cpus) << text;

    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(usableCpus(), 1u);
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_GE(usableCpus(), 1u);
    EXPECT_LE(usableCpus(), static_cast<unsigned>(CPU_COUNT(&all)));
}

// A deferred picture has its stated size at once and its pixels only when loaded or first drawn;
// a picture set in the meantime wins.
TEST(Sprites, ADeferredPictureIsDecodedWhenNeeded) {
    TempDir d;
    writePng(d / "a.png", 8, 6);
    SceneHarness h(HarnessOptions{{480, 800}, d.path()});
    textures().loadStatedSizes("a.png\t8x6\n");
    auto loaded = Sprite::createDeferred("a.png");
    EXPECT_TRUE(loaded->isEmpty());
    EXPECT_EQ(loaded->contentSize(), Size(8, 6));
    loaded->load();
    ASSERT_FALSE(loaded->isEmpty());
    EXPECT_EQ(loaded->texture()->key(), "a.png");

    auto cached = Sprite::createDeferred("a.png");  // in the cache now: nothing to defer
    EXPECT_FALSE(cached->isEmpty());
    textures().removeAllTextures();
    auto later = Sprite::createDeferred("a.png");
    auto scene = Scene::create();
    scene->add(later);
    h.run(scene);
    ASSERT_TRUE(h.shot(d / "frame.png"));
    EXPECT_FALSE(later->isEmpty()) << "decoded for the frame that shows it";

    textures().removeAllTextures();
    auto replaced = Sprite::createDeferred("a.png");
    replaced->setTexture(TexturePtr());
    replaced->load();
    EXPECT_TRUE(replaced->isEmpty()) << "the picture set since wins";
}

TEST(Sprites, MissingOrBrokenPicturesGiveEmptySprites) {
    PictureAssets assets;
    SceneHarness h(assets.options());
    auto ok = Sprite::create("a.png");
    EXPECT_EQ(ok->contentSize(), Size(40, 30));
    for (const char* f : {"missing.png", "not_a_picture.png"}) {
        auto s = Sprite::create(f);
        EXPECT_TRUE(s->isEmpty()) << f;
        EXPECT_EQ(s->contentSize(), Size(0, 0)) << f;
    }
    EXPECT_TRUE(Sprite::createFromCache("b.png")->isEmpty()) << "cache-only lookup does not load";
}

TEST(Labels, WrapCjkAndLatinInsideTheBox) {
    SceneHarness h;
    auto natural = Label::create("你好世界", "Arial", 30);
    EXPECT_GT(natural->contentSize().width, 100);
    EXPECT_EQ(natural->lineCount(), 1);

    // One character per line when the box is narrower than a character.
    auto column = Label::create("三十六计", "fonts/huawenyuanti.ttf", 60, {10, 400}, HAlign::Center,
                                VAlign::Center);
    EXPECT_EQ(column->lineCount(), 4);
    EXPECT_EQ(column->contentSize(), Size(10, 400));

    auto cjk = Label::create("床前明月光疑是地上霜举头望明月低头思故乡", "Arial", 20, {100, 300});
    EXPECT_GE(cjk->lineCount(), 4);
    auto latin =
        Label::create("the quick brown fox jumps over the lazy dog", "Arial", 20, {120, 300});
    EXPECT_GE(latin->lineCount(), 3);
    auto longWord = Label::create("supercalifragilisticexpialidocious", "Arial", 20, {60, 300});
    EXPECT_GE(longWord->lineCount(), 3) << "a word wider than the line is split";
    float fourChars = Label::create("字字字字", "Arial", 20)->contentSize().width;
    EXPECT_EQ(Label::create("字字字字", "Arial", 20, {fourChars + 2, 100})->lineCount(), 1);
    EXPECT_EQ(Label::create("    字字字字", "Arial", 20, {fourChars + 2, 100})->lineCount(), 2)
        << "a paragraph's indent is kept and takes room";
    // A closing mark that does not fit takes the character before it to the next line, so that
    // it neither starts a line nor reaches past the box; with nothing to take along it hangs.
    for (const char* text : {"字字字字。", "字字字字。”", "字字字字。字"})
        EXPECT_EQ(Label::create(text, "Arial", 20, {fourChars + 2, 100})->lineCount(), 2) << text;
    // An opening mark at the end of a full line goes down with what it opens.
    auto quote = Label::create("字字：“床前", "Arial", 20, {fourChars + 2, 100});
    EXPECT_EQ(quote->lineCount(), 2);
    EXPECT_LT(quote->textSize().width, fourChars - 2) << "“ does not end the first line";
    float oneChar = fourChars / 4;
    EXPECT_EQ(Label::create("字。", "Arial", 20, {oneChar + 2, 100})->lineCount(), 1);
    auto paragraphs = Label::create("a\n\nb", "Arial", 20);
    EXPECT_EQ(paragraphs->lineCount(), 3) << "an empty line between paragraphs stays";
}

TEST(Labels, HugeTextsAreDrawnWithinABoundedRaster) {
    SceneHarness h;
    std::string line, lines;
    for (int i = 0; i < 100000; ++i) line += "字";
    for (int i = 0; i < 20000; ++i) lines += "第" + std::to_string(i) + "行\n";
    auto scene = Scene::create();
    auto* wide = scene->add(Label::create(line, "Arial", 20));
    auto* tall = scene->add(Label::create(lines, "Arial", 20, {300, 0}));
    h.run(scene);
    h.frames(2);
    EXPECT_GT(wide->contentSize().width, 1e6f) << "the layout keeps the whole text";
    EXPECT_EQ(tall->lineCount(), 20001);
}

TEST(Fonts, CharactersTheFontLacksComeFromAFallback) {
    SceneHarness h;
    Fonts& fonts = h.engine().fonts();
    TTF_Font* cjk = fonts.font("Arial", 40);
    ASSERT_TRUE(cjk);
    const std::string emoji = "😀";
    ASSERT_FALSE(TTF_GlyphIsProvided32(cjk, U'😀')) << "the CJK face has no emoji";
    TTF_Font* symbols =
        fonts.font("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", 40);
    if (!symbols) GTEST_SKIP() << "no symbol font installed";
    int w = 0, hgt = 0;
    TTF_SizeUTF8(symbols, emoji.c_str(), &w, &hgt);
    EXPECT_EQ(fonts.lineWidth(cjk, 40, emoji), w);
    int cjkOnly = 0;
    TTF_SizeUTF8(cjk, "字", &cjkOnly, &hgt);
    EXPECT_EQ(fonts.lineWidth(cjk, 40, "字" + emoji), cjkOnly + w) << "runs of both fonts add up";
    SDL_Surface* line = fonts.renderLine(cjk, 40, "字" + emoji + "字");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->w, 2 * cjkOnly + w);
    SDL_FreeSurface(line);
}

// The box around a surface's pixels of alpha above half.
SDL_Rect inkBox(SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g,
                        &b, &a);
            if (a > 128) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = x, y1 = std::max(y1, y);
        }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// An ideograph that a face lacks is drawn by the first fallback that has it, alone on a line or
// after other characters, on the line's baseline: the fallback's ascent may be smaller (a rare
// ideograph behind the system face) or larger (the system face behind the story face).
TEST(Fonts, IdeographsAFaceLacksComeFromTheFallbackOnTheLinesBaseline) {
    SceneHarness h;
    Fonts& fonts = h.engine().fonts();
    struct Case {
        const char* font;
        char32_t c;
        const char* fallback;
    };
    for (const Case& c :
         {Case{"Arial", 0x2AB62, "/usr/share/fonts/truetype/babelstone/BabelStoneHan.ttf"},
          Case{"fonts/huawenyuanti.ttf", U'峣',
               "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc:2"}}) {
        TTF_Font* face = fonts.font(c.font, 40);
        TTF_Font* other = fonts.font(c.fallback, 40);
        ASSERT_TRUE(face && other);
        ASSERT_FALSE(TTF_GlyphIsProvided32(face, c.c)) << c.font;
        ASSERT_TRUE(fonts.draws(c.font, c.c)) << c.font;
        SDL_Surface* alone = TTF_RenderGlyph32_Blended(other, c.c, {255, 255, 255, 255});
        SDL_Rect expected = inkBox(alone);
        SDL_FreeSurface(alone);
        int lead = 0, unused = 0;
        TTF_SizeUTF8(face, "字", &lead, &unused);
        for (const auto& [prefix, x] : {std::pair<std::string, int>{"", 0}, {"字", lead}}) {
            SDL_Surface* line = fonts.renderLine(face, 40, prefix + utf8::encode(c.c));
            ASSERT_TRUE(line);
            SDL_Rect crop{x, 0, line->w - x, line->h};
            SDL_Surface* part =
                SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, line->format->format);
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(line, &crop, part, nullptr);
            SDL_Rect ink = inkBox(part);
            std::string what = std::string(c.font) + " '" + prefix + "'";
            EXPECT_EQ(ink.w, expected.w) << what << ": the fallback's glyph";
            EXPECT_EQ(ink.h, expected.h) << what;
            EXPECT_EQ(ink.y, expected.y + TTF_FontAscent(face) - TTF_FontAscent(other))
                << what << ": on the baseline";
            SDL_FreeSurface(part);
            SDL_FreeSurface(line);
        }
    }
}

// "file:index" picks a face of a font collection; a colon without a number is part of the name.
// One face serves every size: a line rendered after other sizes were used is the same, pixel for
// pixel, as one rendered by a face opened at that size alone.
TEST(Fonts, AFaceSharedBySizesRendersAsOneOpenedAtThatSize) {
    SceneHarness h;
    auto render = [](Fonts& fonts, int px) {
        return fonts.renderLine(fonts.font("Arial", px), px, "字体 Ab");
    };
    auto pixels = [](SDL_Surface* s) {
        std::string bytes;
        for (int y = 0; s && y < s->h; ++y)
            bytes.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                         static_cast<size_t>(s->w) * 4);
        return bytes;
    };
    Fonts& shared = h.engine().fonts();
    for (int px : {18, 60, 30}) SDL_FreeSurface(render(shared, px));
    for (int px : {18, 40}) {
        Fonts alone;
        alone.loadAliases(h.engine().files().fullPathForFilename("font_aliases.txt"));
        SDL_Surface* a = render(shared, px);
        SDL_Surface* b = render(alone, px);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->w, b->w);
        EXPECT_EQ(a->h, b->h);
        EXPECT_EQ(pixels(a), pixels(b)) << px;
        EXPECT_EQ(shared.lineWidth(shared.font("Arial", px), px, "字体 Ab"), a->w);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

TEST(Fonts, AliasesPickTheFaceOfACollection) {
    const std::string noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::ifstream(noto)) GTEST_SKIP() << "no font collection installed";
    SceneHarness h;
    TempDir d;
    writeText(d / "aliases.txt",
              "First = " + noto + "\nThird = " + noto + ":2\nOdd = " + noto + ":\n");
    Fonts fonts;
    fonts.loadAliases(d / "aliases.txt");
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.font("First", 20)), "Noto Sans CJK JP");
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.font("Third", 20)), "Noto Sans CJK SC");
    EXPECT_EQ(fonts.resolve("Odd"), fonts.resolve("system")) << "no such file: the system font";
}

// A label drawn scaled wraps its text at the drawn size, whether or not it was measured at its
// nominal size first (the measures of one size must not stand in for another's).
TEST(Labels, AScaledLabelWrapsTheSameWhetherOrNotItWasMeasuredFirst) {
    SceneHarness h;
    const std::string text =
        "为了更好地保护你，请告诉我们：你已经满14周岁了吗？还没满14周岁的小朋友";
    TempDir d;
    auto shoot = [&](bool measureFirst, const std::string& file) {
        auto scene = Scene::create();
        auto l = Label::create(text, "Arial", 38, {700, 0});
        if (measureFirst) l->lineCount();
        l->setAnchorPoint({0, 0});
        l->setPosition(10, 300);
        l->setScale(0.6f);
        scene->addChild(l);
        h.engine().director().replaceScene(scene);
        h.frames(2);
        EXPECT_TRUE(h.shot(d / file));
        std::ifstream in(d / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(shoot(true, "measured.png"), shoot(false, "drawn.png"));
}

TEST(Labels, AlignmentPlacesTheTextInTheBox) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    struct Case {
        HAlign h;
        VAlign v;
        float x, y;  // expected centre of the inked area, in percent of the box
    } cases[] = {{HAlign::Left, VAlign::Top, 0.1f, 0.9f},
                 {HAlign::Center, VAlign::Center, 0.5f, 0.5f},
                 {HAlign::Right, VAlign::Bottom, 0.9f, 0.1f}};
    for (const auto& c : cases) {
        auto scene = Scene::create();
        auto bg = ColorLayer::create({0, 0, 0, 255}, {480, 800});
        scene->addChild(bg);
        auto l = Label::create("字", "Arial", 40, {400, 400}, c.h, c.v);
        l->setAnchorPoint({0, 0});
        l->setPosition(40, 200);
        scene->addChild(l);
        h.engine().director().replaceScene(scene);
        h.frames(2);
        TempDir d;
        ASSERT_TRUE(h.shot(d / "a.png"));
        SDL_Surface* s = IMG_Load((d / "a.png").c_str());
        ASSERT_TRUE(s);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                uint32_t p = static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
                if (((p >> 8) & 0xFF) > 128) sx += x, sy += rgba->h - 1 - y, ++n;
            }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
        ASSERT_GT(n, 0);
        EXPECT_NEAR((sx / n - 40) / 400, c.x, 0.08) << static_cast<int>(c.h);
        EXPECT_NEAR((sy / n - 200) / 400, c.y, 0.08) << static_cast<int>(c.v);
    }
}

TEST(TextTable, KeysMissingKeysAndBrokenFiles) {
    TempDir d;
    writeText(d / "ok.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>loading</key><string>加载中&amp;</string><key>empty</key><string></string>"
              "</dict></plist>");
    writeText(d / "broken.plist", "<plist><dict><key>loading</key><string>oops</dict>");
    TextTable t;
    ASSERT_TRUE(t.loadFile(d / "ok.plist"));
    EXPECT_EQ(t.get("loading"), "加载中&");
    EXPECT_EQ(t.get("empty"), "");
    EXPECT_EQ(t.get("no_such_key"), "");
    EXPECT_FALSE(t.loadFile(d / "broken.plist"));
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.get("loading"), "");
    EXPECT_FALSE(t.loadFile(d / "missing.plist"));
    EXPECT_EQ(t.size(), 0u);
}

TEST(UiQueue, WorkFromManyThreadsRunsOnTheDrainingThread) {
    UiQueue q;
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                q.post([&] { ++ran; });
                ++posted;
            }
        });
    while (posted < 8000) q.drain();
    for (auto& t : threads) t.join();
    q.drain();
    EXPECT_EQ(ran, 8000);
    EXPECT_EQ(q.pending(), 0u);
}

TEST(Files, WritesAreWholeAndAssetsResolveThroughSearchPaths) {
    TempDir a, b, w;
    writeText(b / "x.txt", "from b");
    Files f;
    f.addSearchPath(a.path());
    f.addSearchPath(b.path());
    f.setWritablePath(w.path() + "data");
    EXPECT_EQ(f.writablePath().back(), '/');
    EXPECT_EQ(f.fullPathForFilename("x.txt"), b / "x.txt");
    EXPECT_EQ(f.fullPathForFilename("missing.txt"), "");
    ASSERT_TRUE(f.writeFile(f.writablePath() + "y.bin", std::string("a\0b", 3)));
    EXPECT_EQ(*f.readFile(f.writablePath() + "y.bin"), std::string("a\0b", 3));
    EXPECT_FALSE(f.readFile(f.writablePath() + "nope").has_value());
    EXPECT_FALSE(f.writeFile(w / "no/such/dir/z", "x"));
}

// A copy holds exactly the bytes of its source, however many pieces it takes; a missing source
// or an unwritable folder copies nothing.
TEST(Files, CopiesAreExactAndWhole) {
    TempDir d;
    std::string bytes;
    for (int i = 0; i < (5 << 19); ++i) bytes += static_cast<char>((i * 7919) >> 3);
    Files f;
    ASSERT_TRUE(f.writeFile(d / "source.db", bytes));
    ASSERT_TRUE(f.copyFile(d / "source.db", d / "copy.db"));
    EXPECT_EQ(*f.readFile(d / "copy.db"), bytes);
    EXPECT_FALSE(f.copyFile(d / "missing.db", d / "none.db"));
    EXPECT_FALSE(std::filesystem::exists(d / "none.db"));
    EXPECT_FALSE(f.copyFile(d / "source.db", d / "no/such/dir/copy.db"));
    EXPECT_FALSE(std::filesystem::exists(d / "copy.db.part"));
}

// A write that cannot reach the disk leaves the file as it was and nothing beside it.
TEST(Files, AWriteThatDoesNotFitKeepsTheOldFile) {
    plimo::test::SmallFileSystem fs(64 << 10);
    if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    Files f;
    ASSERT_TRUE(f.writeFile(fs / "gushici.db", "old"));
    EXPECT_FALSE(f.writeFile(fs / "gushici.db", std::string(1 << 20, 'x')));
    EXPECT_EQ(*f.readFile(fs / "gushici.db"), "old");
    EXPECT_FALSE(std::filesystem::exists(fs / "gushici.db.part"));
}
