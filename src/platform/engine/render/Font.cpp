#include "platform/engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/Log.h"

namespace Engine {
namespace {

bool ensureTtf() {
    static bool ready = false;
    if (!ready) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::Error(std::string("SDL_ttf cannot start: ") + TTF_GetError());
            return false;
        }
        ready = true;
    }
    return true;
}

using FontKey = std::pair<std::string, int>;

}  // namespace

// One open face per font file, shared by every size of it: each TTF_Font holds its own
// FreeType face and shaping tables, so a face per size held the file's tables once per size
// (the bold face was open nine times). A size is set on the face before each use; SDL_ttf then
// drops the glyphs it had cached, which costs little since texts are kept as pictures.
struct FontFace {
    TTF_Font* Face = nullptr;
    int PixelSize = 0;
    FontFace(TTF_Font* face, int pixelSize) : Face(face), PixelSize(pixelSize) {}
    ~FontFace() {
        if (TTF_WasInit())
            TTF_CloseFont(Face);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
};

namespace {

// Closed once neither the registry nor a font of it holds it.
std::map<std::string, std::shared_ptr<FontFace>>& openFaces() {
    static auto* faces = new std::map<std::string, std::shared_ptr<FontFace>>();
    return *faces;
}

// Fonts stay open for the run once used: labels come and go with screens, the faces do not.
// Registries here are never destroyed: fonts and cached texts may be released by other statics
// at exit, after these would be gone.
std::map<FontKey, std::shared_ptr<Font>>& openFonts() {
    static auto* fonts = new std::map<FontKey, std::shared_ptr<Font>>();
    return *fonts;
}

std::set<std::string>& reportedPaths() {
    static auto* paths = new std::set<std::string>();
    return *paths;
}

// Least-recently-used cache of rendered texts. Small: a screen shows a few dozen texts.
class TextCache {
public:
    static constexpr size_t Capacity = 256;

    struct Key {
        const Font* FontFace;
        std::string Text;
        int Align;
        int Wrap;
        bool operator==(const Key& o) const {
            return FontFace == o.FontFace && Align == o.Align && Wrap == o.Wrap && Text == o.Text;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.Text) ^ (std::hash<const void*>()(k.FontFace) << 1) ^
                   (static_cast<size_t>(k.Wrap) << 7) ^ static_cast<size_t>(k.Align);
        }
    };

    TexturePtr Find(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end())
            return nullptr;
        _order.splice(_order.begin(), _order, it->second);
        ++Stats.Hits;
        return it->second->second;
    }

    void Add(Key key, TexturePtr texture) {
        _order.emplace_front(key, texture);
        _index[std::move(key)] = _order.begin();
        ++Stats.Renders;
        while (_order.size() > Capacity) {
            _index.erase(_order.back().first);
            _order.pop_back();
        }
    }

    void Forget(const Font* font) {
        for (auto it = _order.begin(); it != _order.end();) {
            if (it->first.FontFace == font) {
                _index.erase(it->first);
                it = _order.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Clear() {
        _index.clear();
        _order.clear();
    }

    size_t Size() const { return _order.size(); }
    TextCacheStats Stats;

private:
    using Entry = std::pair<Key, TexturePtr>;
    std::list<Entry> _order;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _index;
};

TextCache& textCache() {
    static auto* cache = new TextCache();
    return *cache;
}

int toTtfAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

Font::Font(std::shared_ptr<FontFace> face, std::string path, int pixelSize)
    : _face(std::move(face)), _path(std::move(path)), _pixelSize(pixelSize) {}

Font::~Font() {
    textCache().Forget(this);
}

TTF_Font* Font::sized() const {
    if (_face->PixelSize != _pixelSize && TTF_SetFontSize(_face->Face, _pixelSize) == 0)
        _face->PixelSize = _pixelSize;
    return _face->Face;
}

std::shared_ptr<Font> Font::Get(const std::string& path, int pixelSize) {
    if (pixelSize < 1)
        pixelSize = 1;
    const FontKey key{path, pixelSize};
    if (auto it = openFonts().find(key); it != openFonts().end())
        return it->second;
    if (!ensureTtf())
        return nullptr;
    std::shared_ptr<FontFace>& face = openFaces()[path];
    if (!face) {
        TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
        if (!opened) {
            openFaces().erase(path);
            if (reportedPaths().insert(path).second) {
                Log::Error("Cannot open font " + path + ": " + TTF_GetError());
            }
            return nullptr;
        }
        face = std::make_shared<FontFace>(opened, pixelSize);
    }
    auto font = std::shared_ptr<Font>(new Font(face, path, pixelSize));
    openFonts()[key] = font;
    return font;
}

void Font::CloseAll() {
    textCache().Clear();
    openFonts().clear();
    openFaces().clear();
}

int Font::LineHeight() const {
    return TTF_FontLineSkip(sized());
}

void Font::Measure(std::string_view text, int& width, int& height) const {
    width = 0;
    height = 0;
    std::string line;
    size_t start = 0;
    int lines = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        line.assign(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty())
            TTF_SizeUTF8(sized(), line.c_str(), &w, &h);
        if (w > width)
            width = w;
        ++lines;
        start = end + 1;
    }
    height = lines * LineHeight();
}

TexturePtr Font::RenderText(const std::string& text, TextAlign align, int wrapWidth) {
    if (text.empty())
        return nullptr;
    TextCache::Key key{this, text, static_cast<int>(align), wrapWidth};
    if (auto cached = textCache().Find(key))
        return cached;

    TTF_Font* face = sized();
    TTF_SetFontWrappedAlign(face, toTtfAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped rendering also honours '\n'; a wrap width of 0 breaks at newlines only.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (!surface) {
        Log::Warning("Cannot render text \"" + text + "\": " + TTF_GetError());
        return nullptr;
    }
    auto texture = Texture::FromSurface(surface, "text:" + text);
    if (texture)
        textCache().Add(std::move(key), texture);
    return texture;
}

TextCacheStats GetTextCacheStats() {
    TextCacheStats stats = textCache().Stats;
    stats.Entries = textCache().Size();
    return stats;
}

}  // namespace Engine
