/*
 * Holds an image's pixels and the operations on them. PixelStore keeps RGBA pixels either as an
 * in-memory array of floats or bytes, or in a file-backed TileStore, and turns every access into a
 * ColorRGBA. ImageBuffer owns one store and chooses the store kind in allocate from the image's
 * byte size and a memory limit. It picks the float or byte accessor from its pixel type and keeps
 * the transparency flag in step with every pixel it writes. Conversions, compositing, cropping and
 * flattening all run through getPixel and setPixel, except for fast paths that work straight on an
 * in-memory float array.
 */
#include "render/image/image_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/thread_team.h"

namespace {

// Set through setFloatImageLoader; while it is null, the file-loading constructor calls loadFloat
// instead.
FloatImageLoader imageLoader = nullptr;

// Edge of each square tile in a file-backed store; the 2500 pixels a tile holds in allocate's
// arithmetic come from this value squared.
constexpr int kTileSize = 50;

}  // namespace

void setFloatImageLoader(FloatImageLoader loader) {
    imageLoader = loader;
}

// --- PixelStore --------------------------------------------------------------

PixelStore::PixelStore(int width, int height, const float* pixels)
    : width_(width), height_(height) {
    // Four channels a pixel; the size_t casts keep width x height from overflowing int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    floats_.resize(count);  // zeros
    if (pixels != nullptr) {
        // Rows of a large image are copied (and so their pages first
        // touched) on the thread team, small ones on this thread.
        float* to = floats_.data();
        const int rows = height;
        const size_t rowFloats = static_cast<size_t>(width) * 4;
        // The cut-off is 1<<20 floats, that is 262,144 pixels, such as 512 x 512; smaller images
        // copy on one thread.
        const int threads = count >= (size_t{1} << 20) ? thread_team::threadCount() : 1;
        thread_team::forEachIndex(
            rows, thread_team::chunkFor(rows, threads),
            [&](int y, int) {
                // Each row is a separate slice of both arrays, so the threads never write the same
                // floats.
                std::memcpy(to + static_cast<size_t>(y) * rowFloats,
                            pixels + static_cast<size_t>(y) * rowFloats, rowFloats * sizeof(float));
            },
            threads);
    }
    ready_ = true;
}

// Byte pixels are copied or zeroed on the calling thread, whatever the image size.
PixelStore::PixelStore(int width, int height, const std::uint8_t* pixels)
    : width_(width), height_(height) {
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (pixels != nullptr)
        bytes_.assign(pixels, pixels + count);
    else
        bytes_.assign(count, 0);
    ready_ = true;
}

PixelStore::PixelStore(int width, int height, PixelType type, int tileWidth, int tileHeight,
                       int maxResident, const char* folder)
    : width_(width), height_(height) {
    // Bytes a pixel: four floats of 4 bytes, or four single bytes.
    int bytes = type == PixelType::Float ? 16 : 4;
    tiles_ = std::make_unique<TileStore>(width, height, tileWidth, tileHeight, bytes, maxResident,
                                         folder);
    // A store without its file could hold nothing: the allocation fails.
    if (!tiles_->ok()) throw std::bad_alloc();
    ready_ = true;
}

// Moves each coordinate to the nearest edge, so x = -5 becomes 0 and x = width becomes width - 1.
bool PixelStore::clamp(int& x, int& y) const {
    bool clamped = false;
    if (x < 0 || x >= width_) {
        x = x < 0 ? 0 : width_ - 1;
        clamped = true;
    }
    if (y < 0 || y >= height_) {
        y = y < 0 ? 0 : height_ - 1;
        clamped = true;
    }
    return clamped;
}

// The colour is converted to four bytes before the store is chosen, so both branches write the
// same bytes.
int PixelStore::setPixel(int x, int y, const ColorRGBA& color) {
    bool clamped = clamp(x, y);
    std::uint8_t bytes[4];
    color.toBytesRGBA(bytes);
    if (tiles_) {
        // A failed tile write answers -1 at once, whether or not the coordinates were clamped.
        if (tiles_->writePixel(x, y, bytes) != 0) return -1;
    } else {
        std::memcpy(&bytes_[offset(x, y)], bytes, 4);
    }
    return clamped ? -1 : 0;
}

int PixelStore::getPixel(int x, int y, ColorRGBA& color) {
    bool clamped = clamp(x, y);
    const std::uint8_t* bytes;
    if (tiles_) {
        bytes = tiles_->pixelAt(x, y);
        if (bytes == nullptr) {
            // An unloadable tile reads as a default ColorRGBA.
            color = ColorRGBA();
            return -1;
        }
    } else {
        bytes = &bytes_[offset(x, y)];
    }
    color = ColorRGBA::fromBytesRGBA(bytes);
    return clamped ? -1 : 0;
}

int PixelStore::setPixelFloat(int x, int y, const ColorRGBA& color) {
    bool clamped = clamp(x, y);
    const float values[4] = {color.r, color.g, color.b, color.a};
    if (tiles_) {
        if (tiles_->writePixel(x, y, values) != 0) return -1;
    } else {
        std::memcpy(&floats_[offset(x, y)], values, sizeof values);
    }
    return clamped ? -1 : 0;
}

int PixelStore::getPixelFloat(int x, int y, ColorRGBA& color) {
    bool clamped = clamp(x, y);
    const float* values;
    if (tiles_) {
        values = reinterpret_cast<const float*>(tiles_->pixelAt(x, y));
        if (values == nullptr) {
            color = ColorRGBA();
            return -1;
        }
        // memcpy reads the four floats from the tile's bytes without relying on how those bytes
        // are aligned.
        float copy[4];
        std::memcpy(copy, values, sizeof copy);
        color = ColorRGBA(copy[0], copy[1], copy[2], copy[3]);
    } else {
        values = &floats_[offset(x, y)];
        color = ColorRGBA(values[0], values[1], values[2], values[3]);
    }
    return clamped ? -1 : 0;
}

// Only y is checked; every x in the loop is in range. The per-pixel answers are dropped, so the
// row returns 0 even when a tile read or write fails inside it.
int PixelStore::accessRow(int y, ColorRGBA* row, bool write, bool floats) {
    if (y < 0 || y >= height_) return -1;
    for (int x = 0; x < width_; ++x) {
        if (write)
            floats ? setPixelFloat(x, y, row[x]) : setPixel(x, y, row[x]);
        else
            floats ? getPixelFloat(x, y, row[x]) : getPixel(x, y, row[x]);
    }
    return 0;
}

int PixelStore::setRow(int y, const ColorRGBA* row) {
    // The const_cast is needed only because accessRow takes one pointer for both directions; with
    // write set, accessRow only reads the row.
    return accessRow(y, const_cast<ColorRGBA*>(row), true, false);
}

int PixelStore::getRow(int y, ColorRGBA* row) {
    return accessRow(y, row, false, false);
}

int PixelStore::setRowFloat(int y, const ColorRGBA* row) {
    return accessRow(y, const_cast<ColorRGBA*>(row), true, true);
}

int PixelStore::getRowFloat(int y, ColorRGBA* row) {
    return accessRow(y, row, false, true);
}

// Swaps rows from both ends toward the middle; with height 5 it swaps (0,4) and (1,3), and row 2
// stays. Two row buffers hold the pair so neither row is overwritten before it is read.
int PixelStore::flip(bool floats) {
    std::vector<ColorRGBA> top(static_cast<size_t>(width_)), bottom(top.size());
    for (int i = 0, j = height_ - 1; j > i; ++i, --j) {
        accessRow(i, top.data(), false, floats);
        accessRow(j, bottom.data(), false, floats);
        accessRow(i, bottom.data(), true, floats);
        accessRow(j, top.data(), true, floats);
    }
    return 0;
}

int PixelStore::flipRows() {
    return flip(false);
}

int PixelStore::flipRowsFloat() {
    return flip(true);
}

// --- ImageBuffer -------------------------------------------------------------

ImageBuffer::ImageBuffer(int width, int height, PixelType type, const void* pixels,
                         std::int64_t memoryLimit) {
    // reset puts every member into a known empty state before allocate replaces the store.
    reset();
    allocate(width, height, type, pixels, memoryLimit);
}

ImageBuffer::ImageBuffer(const char* path, bool premultiplyAlpha) {
    reset();
    path_ = PathName(path, false);
    // A custom loader reports success as true; loadFloat reports it as 0. Either way, the pixels
    // must also exist for the load to count.
    const bool loaded = imageLoader != nullptr ? imageLoader(path, *this) : loadFloat(path) == 0;
    if (loaded && pixels_ != nullptr) {
        setFileName(path);
        if (premultiplyAlpha) premultiply();
    } else {
        // On failure the image has no pixels and no name, but path_ keeps the requested path.
        pixels_.reset();
        width_ = height_ = 0;
        pixelType_ = PixelType::None;
    }
}

ImageBuffer::ImageBuffer(const ImageBuffer& source, PixelType type) {
    reset();
    if (type == PixelType::None) type = source.pixelType_;
    path_ = source.path_;
    // The whole fixed-size name array is copied, terminator included.
    std::memcpy(name_, source.name_, sizeof name_);
    if (source.pixels_ == nullptr || type == PixelType::None) return;
    // Same encoding in memory: the pixels are copied as they are.
    auto* sourceData = const_cast<ImageBuffer&>(source).pixelData();
    if (type == source.pixelType_ && sourceData != nullptr) {
        allocate(source.width_, source.height_, type, sourceData, 0);
        // The flag is copied from the source rather than recomputed, because allocate with source
        // pixels may already have rescanned it.
        setHasTransparency(source.hasTransparency());
        extra_ = source.extra_;
        return;
    }
    // A different encoding is converted through ColorRGBA, pixel by pixel. setPixel notes each
    // alpha, so the transparency flag follows the pixels written.
    allocate(source.width_, source.height_, type, nullptr, 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            ColorRGBA c;
            source.getPixel(x, y, c);
            setPixel(x, y, c);
        }
    }
    extra_ = source.extra_;
}

void ImageBuffer::reset() {
    pixels_.reset();
    width_ = height_ = 0;
    pixelType_ = PixelType::None;
    hasAlphaChannel_ = false;
    hasTransparency_ = false;
    name_[0] = '\0';
    extra_.clear();
}

// Past the memory limit the pixels go to 50 x 50 tiles in a temporary file,
// keeping (limit - 1,024,000) / (bytes a pixel x 2,500) tiles, at least one,
// in memory.
int ImageBuffer::allocate(int width, int height, PixelType type, const void* pixels,
                          std::int64_t memoryLimit, const char* tileFolder) {
    // Float and Byte are the only encodings a store can hold.
    if ((type != PixelType::Float && type != PixelType::Byte) || width <= 0 || height <= 0)
        throw std::bad_alloc();
    int bytesPerPixel = type == PixelType::Float ? 16 : 4;
    std::int64_t total = static_cast<std::int64_t>(width) * bytesPerPixel * height;
    std::unique_ptr<PixelStore> store;
    // A memoryLimit of 0 means no limit. For example, 1000 x 1000 floats make 16,000,000 bytes,
    // which reaches a 2,024,000 limit and goes to tiles.
    if (memoryLimit != 0 && total >= memoryLimit) {
        if (memoryLimit < kMinMemoryLimit) throw std::bad_alloc();
        // With that limit and 16 bytes a pixel: (2,024,000 - 1,024,000) / 40,000 = 25 resident
        // tiles.
        std::int64_t resident = (memoryLimit - kMinMemoryLimit) / (bytesPerPixel * 2500);
        if (resident < 1) resident = 1;
        // The cap keeps the count within int range for the cast below.
        if (resident > 1 << 30) resident = 1 << 30;
        store = std::make_unique<PixelStore>(width, height, type, kTileSize, kTileSize,
                                             static_cast<int>(resident), tileFolder);
        // A tile-backed store starts empty, and any given pixels are not copied into it. Clearing
        // the pointer also skips the transparency scan below.
        pixels = nullptr;
    } else if (type == PixelType::Float) {
        store = std::make_unique<PixelStore>(width, height, static_cast<const float*>(pixels));
    } else {
        store =
            std::make_unique<PixelStore>(width, height, static_cast<const std::uint8_t*>(pixels));
    }
    pixels_ = std::move(store);
    width_ = width;
    height_ = height;
    pixelType_ = type;
    // The scan only sets the flag when hasAlphaChannel_ is set; otherwise it clears it.
    if (pixels != nullptr) updateTransparencyFlag();
    return 0;
}

int ImageBuffer::getSize(int& width, int& height) const {
    if (pixels_ == nullptr) return -1;
    width = width_;
    height = height_;
    return 0;
}

void* ImageBuffer::pixelData() {
    if (pixels_ == nullptr) return nullptr;
    // Only the vector matching the type holds data; for a tile-backed store both are empty, so
    // this answers null.
    if (pixelType_ == PixelType::Float) return pixels_->floatData();
    return pixels_->byteData();
}

int ImageBuffer::setPixel(int x, int y, const ColorRGBA& color) {
    if (pixels_ == nullptr) return -1;
    // The flag is noted before the write, so it is set even when the write then fails.
    noteAlpha(color.a);
    return pixelType_ == PixelType::Float ? pixels_->setPixelFloat(x, y, color)
                                          : pixels_->setPixel(x, y, color);
}

int ImageBuffer::getPixel(int x, int y, ColorRGBA& color) const {
    if (pixels_ == nullptr) return -1;
    return pixelType_ == PixelType::Float ? pixels_->getPixelFloat(x, y, color)
                                          : pixels_->getPixel(x, y, color);
}

void ImageBuffer::setFileName(const char* text) {
    if (text == nullptr) {
        name_[0] = '\0';
        return;
    }
    // strncpy adds no terminator when text fills the buffer, so the last byte is set by hand;
    // longer names are cut to 259 characters.
    std::strncpy(name_, text, sizeof name_ - 1);
    name_[sizeof name_ - 1] = '\0';
    // The path is built from the possibly shortened name, not from text.
    path_ = PathName(name_, false);
}

void ImageBuffer::ensureExtraBuffer() {
    // The buffer is made only once; an existing buffer is kept as it is.
    if (extra_.empty() && pixels_ != nullptr)
        extra_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0.0);
}

void ImageBuffer::updateTransparencyFlag() {
    if (pixels_ == nullptr) return;
    setHasTransparency(false);
    if (!hasAlphaChannel_) return;
    // Stops at the first pixel with alpha below 1. A fully opaque image is read to its end.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            ColorRGBA c;
            getPixel(x, y, c);
            if (c.a < 1.0f) {
                setHasTransparency(true);
                return;
            }
        }
    }
}

// Rows of an in-memory image run on the thread team; every pixel is
// rewritten by one thread, so the result does not depend on their number.
// change(c) returns whether it changed the pixel.
template <class Change>
void ImageBuffer::changeEveryPixel(Change change) {
    // Only in-memory stores are split across threads, and only in-memory float images are changed
    // straight in their array. Byte images in memory run in parallel through getPixel and
    // setPixel.
    const bool parallel = pixels_ != nullptr && pixels_->tiles() == nullptr;
    auto* data =
        pixelType_ == PixelType::Float && parallel ? static_cast<float*>(pixelData()) : nullptr;
    const int rows = height();
    const int threads = parallel ? thread_team::threadCount() : 1;
    thread_team::forEachIndex(
        rows, thread_team::chunkFor(rows, threads),
        [&](int y, int) {
            for (int x = 0; x < width_; ++x) {
                ColorRGBA c;
                float* p =
                    data != nullptr ? data + (static_cast<size_t>(y) * width_ + x) * 4 : nullptr;
                if (p != nullptr)
                    c = ColorRGBA(p[0], p[1], p[2], p[3]);
                else
                    getPixel(x, y, c);
                // Pixels the change leaves alone are not written back.
                if (!change(c)) continue;
                if (p == nullptr) {
                    setPixel(x, y, c);
                    continue;
                }
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
                // Several threads may call noteAlpha at once; the flag is atomic.
                noteAlpha(c.a);
            }
        },
        threads);
}

void ImageBuffer::premultiply() {
    // For example, (0.8, 0.4, 0.2, 0.5) becomes (0.4, 0.2, 0.1, 0.5). Opaque pixels are skipped
    // because multiplying by 1 changes nothing.
    changeEveryPixel([](ColorRGBA& c) {
        if (c.a >= 1.0f) return false;
        c = ColorRGBA(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        return true;
    });
}

void ImageBuffer::unpremultiply() {
    changeEveryPixel([](ColorRGBA& c) {
        // Alpha 0 is skipped to avoid dividing by zero, and alpha 1 because dividing by 1 changes
        // nothing.
        if (c.a <= 0.0f || c.a >= 1.0f) return false;
        c = ColorRGBA(std::min(c.r / c.a, 1.0f), std::min(c.g / c.a, 1.0f),
                      std::min(c.b / c.a, 1.0f), c.a);
        return true;
    });
}

void ImageBuffer::fill(const ColorRGBA& color) {
    // The straight path needs float pixels in an in-memory array; every other case writes pixel by
    // pixel.
    auto* data = pixelType_ == PixelType::Float && pixels_ != nullptr && pixels_->tiles() == nullptr
                     ? static_cast<float*>(pixelData())
                     : nullptr;
    if (data == nullptr) {
        // Without pixels, height() is -1, so the loop does not run.
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width_; ++x) setPixel(x, y, color);
        return;
    }
    // Float pixels in memory: the rows are written straight, on the thread
    // team (the motion-blur and field passes clear a whole frame each).
    if (width_ > 0 && height_ > 0) noteAlpha(color.a);
    const float r = color.r, g = color.g, b = color.b, a = color.a;
    const size_t rowFloats = static_cast<size_t>(width_) * 4;
    thread_team::forEachRange(height_, thread_team::chunkFor(height_, thread_team::threadCount()),
                              [&](int begin, int end, int) {
                                  float* __restrict p =
                                      data + static_cast<size_t>(begin) * rowFloats;
                                  // count is in pixels, so the range covers (end - begin) whole
                                  // rows starting at row begin.
                                  const size_t count = static_cast<size_t>(end - begin) * width_;
#pragma omp simd
                                  for (size_t i = 0; i < count; ++i) {
                                      p[i * 4] = r;
                                      p[i * 4 + 1] = g;
                                      p[i * 4 + 2] = b;
                                      p[i * 4 + 3] = a;
                                  }
                              });
}

int ImageBuffer::flipVertical() {
    if (pixels_ == nullptr) return -1;
    return pixelType_ == PixelType::Float ? pixels_->flipRowsFloat() : pixels_->flipRows();
}

// A size that is not positive takes the full width or height; the
// rectangle is moved inside the image. With flipRows, row i comes from row
// h - 1 - y - i, clamped into the image.
std::unique_ptr<ImageBuffer> ImageBuffer::crop(int x, int y, int w, int h, bool flipRows) const {
    // Without pixels, the answer is an empty image rather than null.
    if (pixels_ == nullptr) return std::make_unique<ImageBuffer>();
    // For example, width 100, x = 80, w = 40: w stays 40 and x moves to 60, so the rectangle ends
    // at the right edge.
    if (w <= 0 || w > width_) w = width_;
    if (h <= 0 || h > height_) h = height_;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (y + h > height_) y = height_ - h;
    if (x + w > width_) x = width_ - w;
    auto out = std::make_unique<ImageBuffer>(w, h, pixelType_);
    for (int i = 0; i < h; ++i) {
        // With h = 10, y = 0 and flipRows set, output row 0 reads row 9 and output row 9 reads row
        // 0.
        int row = flipRows ? std::clamp(h - 1 - y - i, 0, height_ - 1) : y + i;
        for (int j = 0; j < w; ++j) {
            ColorRGBA c;
            getPixel(x + j, row, c);
            out->setPixel(j, i, c);
        }
    }
    return out;
}

int ImageBuffer::compositeOver(const ImageBuffer* background, bool straightAlpha,
                               bool flipBackground) {
    if (background == nullptr || pixels_ == nullptr || background->pixels_ == nullptr ||
        background->width_ != width_ || background->height_ != height_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        // With flipBackground set, background row by lines up with this image's row y counted from
        // the other end.
        int by = flipBackground ? height_ - 1 - y : y;
        for (int x = 0; x < width_; ++x) {
            ColorRGBA f, b;
            getPixel(x, y, f);
            background->getPixel(x, by, b);
            // Out = s x f + (1 - f.a) x b. With straight alpha s = f.a, otherwise colour is taken
            // as premultiplied. For f.a = 0.25 and straight alpha, s = 0.25 and k = 0.75.
            float k = 1.0f - f.a;
            float s = straightAlpha ? f.a : 1.0f;
            setPixel(
                x, y,
                ColorRGBA(s * f.r + k * b.r, s * f.g + k * b.g, s * f.b + k * b.b, f.a + k * b.a));
        }
    }
    return 0;
}

int ImageBuffer::compositeOverColor(const ColorRGBA& color, bool straightAlpha) {
    // height() is -1 without pixels, so the loop then does nothing; the call still returns 0.
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width_; ++x) {
            ColorRGBA f;
            getPixel(x, y, f);
            float k = 1.0f - f.a;
            float s = straightAlpha ? f.a : 1.0f;
            setPixel(x, y,
                     ColorRGBA(s * f.r + k * color.r, s * f.g + k * color.g, s * f.b + k * color.b,
                               f.a + k * color.a));
        }
    }
    return 0;
}

std::unique_ptr<ImageBuffer> ImageBuffer::flattenOnColor(const Vector3D& c,
                                                         bool straightAlpha) const {
    // The copy supplies the size, type, name and extra buffer; every pixel is then overwritten
    // with an opaque result.
    auto out = std::make_unique<ImageBuffer>(*this, pixelType_);
    for (int y = 0; y < out->height(); ++y) {
        for (int x = 0; x < width_; ++x) {
            ColorRGBA f;
            getPixel(x, y, f);
            float k = 1.0f - f.a;
            float s = straightAlpha ? f.a : 1.0f;
            out->setPixel(x, y,
                          ColorRGBA(static_cast<float>(c.x) * k + s * f.r,
                                    static_cast<float>(c.y) * k + s * f.g,
                                    static_cast<float>(c.z) * k + s * f.b, 1.0f));
        }
    }
    return out;
}

void ImageBuffer::flattenOnColorBGRA(const Vector3D& c, bool straightAlpha,
                                     std::uint8_t* out) const {
    if (pixels_ == nullptr || out == nullptr) return;
    const auto toByte = [](float v) -> std::uint8_t {
        // The !(v > 0) test also sends NaN to 0. For example, 0.5 gives 128.0 and becomes byte
        // 128; anything at 1 or above gives 255.
        if (!(v > 0.0f)) return 0;
        return static_cast<std::uint8_t>(std::min(255.0f, v * 255.0f + 0.5f));
    };
    const float r = static_cast<float>(c.x), g = static_cast<float>(c.y),
                b = static_cast<float>(c.z);
    const auto put = [&](const ColorRGBA& f) {
        const float k = 1.0f - f.a, s = straightAlpha ? f.a : 1.0f;
        out[0] = toByte(b * k + s * f.b);
        out[1] = toByte(g * k + s * f.g);
        out[2] = toByte(r * k + s * f.r);
        out[3] = 255;
        // Each call moves out forward one pixel, so pixels land in the order they are put.
        out += 4;
    };
    // A picture of floats in memory (what a render makes) is read straight
    // from its pixels: this runs for every frame a render window shows.
    if (pixelType_ == PixelType::Float)
        if (const float* in = const_cast<PixelStore&>(*pixels_).floatData()) {
            // Pixels are read row 0 first, in the same order as the per-pixel loop below, so both
            // paths write the same bytes.
            const size_t count = static_cast<size_t>(width_) * height_;
            for (size_t i = 0; i < count; ++i, in += 4) put(ColorRGBA(in[0], in[1], in[2], in[3]));
            return;
        }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            ColorRGBA f;
            getPixel(x, y, f);
            put(f);
        }
}

void ImageBuffer::copyFieldLines(const ImageBuffer& source, bool oddRows) {
    // Both images must be float images of the same size.
    if (pixels_ == nullptr || source.pixels_ == nullptr || pixelType_ != PixelType::Float ||
        source.pixelType_ != PixelType::Float || source.width_ != width_ ||
        source.height_ != height_)
        return;
    auto* to = static_cast<float*>(pixelData());
    auto* from = const_cast<ImageBuffer&>(source).pixels_->floatData();
    // Null here means a tile-backed store; those are left untouched.
    if (to == nullptr || from == nullptr) return;
    size_t rowFloats = static_cast<size_t>(width_) * 4;
    // Row 0 or 1 is the first row copied, then every second row after it.
    for (int y = oddRows ? 1 : 0; y < height_; y += 2)
        std::memcpy(to + y * rowFloats, from + y * rowFloats, rowFloats * sizeof(float));
}
