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

Font::Font(TTF_Font* font, std::string path, int pixelSize)
    : _font(font), _path(std::move(path)), _pixelSize(pixelSize) {}

Font::~Font() {
    textCache().Forget(this);
    if (_font && TTF_WasInit())
        TTF_CloseFont(_font);
}

std::shared_ptr<Font> Font::Get(const std::string& path, int pixelSize) {
    if (pixelSize < 1)
        pixelSize = 1;
    const FontKey key{path, pixelSize};
    if (auto it = openFonts().find(key); it != openFonts().end())
        return it->second;
    if (!ensureTtf())
        return nullptr;
    TTF_Font* face = TTF_OpenFont(path.c_str(), pixelSize);
    if (!face) {
        if (reportedPaths().insert(path).second) {
            Log::Error("Cannot open font " + path + ": " + TTF_GetError());
        }
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font(face, path, pixelSize));
    openFonts()[key] = font;
    return font;
}

void Font::CloseAll() {
    textCache().Clear();
    openFonts().clear();
}

int Font::LineHeight() const {
    return TTF_FontLineSkip(_font);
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
            TTF_SizeUTF8(_font, line.c_str(), &w, &h);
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

    TTF_SetFontWrappedAlign(_font, toTtfAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped rendering also honours '\n'; a wrap width of 0 breaks at newlines only.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(_font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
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
