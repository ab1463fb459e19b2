// Rendering a batch item to files: its project opened, each text batch of
// the text-variable table rendered frame by frame into numbered pictures or
// an AVI movie, every frame shown in a render window with its progress in
// the title. Escape, the window's close box and the queue's stop end the run.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "core/scene_time.h"
#include "core/ui_hooks.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/profiles/profile_sequence.h"
#include "formats/avi_movie_writer.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "render/image/image_buffer.h"
#include "render/image/rendered_picture.h"
#include "render/media_flags.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "simulation/render_item_unit.h"

namespace {

// Helpers split and rebuild paths and format names, and MovieFrame turns each rendered ImageBuffer
// into an uncompressed 24-bit bitmap frame for the AVI writer. renderToFiles opens the item's
// project and loops over text batches. For each batch it opens the movie if one is wanted, then
// walks the frame range: it renders each frame, shows it in the render window, and writes a
// picture or a movie frame. The renderer's file flag, preview drawing and the current frame are
// saved before each batch's frames and restored after them, even when stopped. kCancelWindowClosed
// is the cancel reason that means the user's close box has already destroyed the window.
constexpr int kCancelWindowClosed = -10000;

// Returns the text after the last '/', or the whole path when there is none; "out/clip.avi" gives
// "clip.avi".
std::string fileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its file-name part replaced by name (folders of the same
// name keep theirs).
std::string withFileName(const std::string& path, const std::string& name) {
    // For example, ("out/a.png", "b") gives "out/b", and a path with no '/' gives just "b".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// The pattern takes the string first and then the number; a pattern with only %s ignores the
// number, as the alert call does. snprintf cuts the result at 511 characters.
std::string format(const char* pattern, const std::string& text, int number) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), number);
    return buffer;
}

// A frame of the movie: 24-bit rows from the bottom up, each padded to four
// bytes, the image laid over the background colour.
struct MovieFrame {
    // Each row's stride is rounded up to a multiple of four, so width 5 gives 15 bytes, which
    // become 16. The header follows the 40-byte Windows bitmap info layout, little-endian. A
    // positive height marks rows stored bottom-up, and the compression field stays zero.
    MovieFrame(int width, int height) : width(width), height(height), stride((width * 3 + 3) & ~3) {
        header.assign(40, 0);
        bits.assign(static_cast<size_t>(stride) * height, 0);
        auto put = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(0, 40);
        put(4, static_cast<std::uint32_t>(width));
        put(8, static_cast<std::uint32_t>(height));
        header[12] = 1;   // planes
        header[14] = 24;  // bits a pixel
        put(20, static_cast<std::uint32_t>(bits.size()));
    }
    // Image row y goes to stored row height-1-y, in blue, green, red order. byte() maps NaN and
    // negatives to 0 and clamps at 255. For example, r 0.5 with alpha 0.5 over a background r of 1
    // gives 0.5+0.5, which is 255.
    void fill(const ImageBuffer& image, const ColorRGBA& background) {
        auto byte = [](float c) {
            const float v = c * 255.0f;
            return static_cast<std::uint8_t>(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : v);
        };
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bits.data() + static_cast<size_t>(height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                ColorRGBA c;
                image.getPixel(x, y, c);
                // The rendered colour is premultiplied.
                const float k = 1.0f - c.a;
                row[3 * x + 0] = byte(c.b + background.b * k);
                row[3 * x + 1] = byte(c.g + background.g * k);
                row[3 * x + 2] = byte(c.r + background.r * k);
            }
        }
    }
    // The frame points into this object's vectors, so it is only usable while this MovieFrame
    // lives and is not refilled.
    AviFrame frame() const {
        return AviFrame{header.data(), header.size(), bits.data(), bits.size()};
    }

    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> bits;
};

}  // namespace

// Returns -1 on any failure to open or write, and -3 when stopped. A non-null keepGoing that drops
// to 0 stops the run at the next check.
int VividSceneManager::renderToFiles(const RenderItemUnit& item, std::uint8_t* keepGoing) {
    DocumentUi& ui = documentUi();
    VividTrackManager* tracks = trackManager;
    if (tracks == nullptr) return -1;

    // The item's project, opened as the Open command opens it; a project
    // that does not open renders nothing.
    openScene(item.projectPath.c_str(), 1, 1, 0, 1, 1, 0, 1);
    // Success is judged by the scene state, not by openScene, which returns nothing here.
    if (!projectOpened() || currentScene() == nullptr) return -1;
    ui.setSceneFile(item.projectPath.c_str());
    tracks->removeAllTracksKeepingSelection(false);
    tracks->refreshTracks(nullptr);

    const bool movie = item.outputType == kOutputMOV;
    const bool aviMovie = item.outputType == kOutputAVI;
    const std::string outputPath = item.outputPath.c_str();
    const std::string baseName = fileNamePart(outputPath);
    // With no table rows the batch loop runs once, with batch 0. A negative variableIndex selects
    // rows 1 to rows, so 3 rows give batches 1, 2 and 3; otherwise only that index runs.
    const int rows = textVariableRowCount();
    const bool batches = rows > 0;
    const bool allBatches = item.variableIndex < 0;
    int firstBatch = 0, lastBatch = 0;
    if (batches) {
        firstBatch = allBatches ? 1 : item.variableIndex;
        lastBatch = allBatches ? rows : item.variableIndex;
    }
    const int width = static_cast<int>(renderer()->outputWidth);
    const int height = static_cast<int>(renderer()->outputHeight);

    bool cancelled = false;
    int status = 0;
    for (int batch = firstBatch; batch <= lastBatch && !cancelled; ++batch) {
        // Batch 0 leaves textVariableBatch and the linked text as they stand.
        if (batch > 0) {
            textVariableBatch = batch;
            if (objectManager != nullptr) objectManager->updateLinkedTextBlocks();
        }

        // The movie of the batch: QuickTime movies cannot be made here.
        std::unique_ptr<AviMovieWriter> avi;
        std::string moviePath;
        if (movie) {
            // This happens before any renderer or preview state is changed, so there is nothing to
            // restore.
            showAlert("\rQuickTime is not installed on this computer. Unable to proceed.");
            return -1;
        }
        if (aviMovie) {
            // For example, "out/clip" at batch 2 becomes "out/clip_2.avi". The check is
            // case-sensitive, so "X.AVI" still gets ".avi" appended.
            moviePath = batches ? format("%s_%d", outputPath, batch) : outputPath;
            const size_t n = moviePath.size();
            if (n < 4 || moviePath.compare(n - 4, 4, ".avi") != 0) moviePath += ".avi";
            // A zero width or height leaves avi null and takes the alert path.
            if (width > 0 && height > 0) avi = AviMovieWriter::open(moviePath.c_str(), 1000);
            if (avi == nullptr) {
                showAlert(format("\rUnable to write to:\r  %s\r\rPlease try again.",
                                 fileNamePart(moviePath), 0)
                              .c_str());
                return -1;
            }
            // The rate is on a 1000 scale, so 29.97 fps gives 29970. The first frame added is a
            // blank one carrying the rate, and if it fails the method returns -1 without an alert.
            const int rate = static_cast<int>(std::lround(tracks->getFramesPerSecond() * 1000.0));
            MovieFrame blank(width, height);
            if (avi->addFrameWithOptions(blank.frame(), rate) != kAviOk) return -1;
        }
        const std::string batchName = batches ? format("%s_%d", baseName, batch) : baseName;

        const int savedFrame = static_cast<int>(tracks->getCurrentFrame());
        int first = tracks->getFrameStart(), last = tracks->getFrameEnd();
        // A renderWhat of 1 limits the frames to the work range.
        if (renderer()->renderWhat == 1) {
            first = tracks->getWorkFrameStart();
            last = tracks->getWorkFrameEnd();
        }
        // A movie of 24-bit frames has no alpha: the frames are laid over
        // the background.
        if (aviMovie) renderer()->noAlphaMask = false;
        // The returned flag decides whether preview drawing is turned back on after the batch.
        const bool preview = ui.setPreviewDrawing(false);
        const bool wasRenderingToFiles = renderer()->renderingToFiles;
        renderer()->renderingToFiles = true;

        RenderWindowHandle* window = nullptr;
        std::unique_ptr<ImageBuffer> kept;  // the image when no window took it
        const ImageBuffer* shown = nullptr;
        std::unique_ptr<MovieFrame> movieFrame;
        bool movieFailed = false;
        // Stops are checked before the frame is set, after it is set, after rendering, around
        // showing the image, and after writing.
        for (int frame = first; frame <= last; ++frame) {
            if (keepGoing != nullptr && *keepGoing == 0) {
                cancelled = true;
                break;
            }
            // Clears the render-cancel state, so a close during this frame is seen by
            // renderCancelReason below.
            setRenderCancel(false, 0);
            RenderSettings settings;
            if (cameraManager != nullptr)
                if (Camera* camera = cameraManager->currentCamera())
                    settings.cameraName = camera->name();
            renderer()->presetFinalOutput(settings, currentScene(), width, height,
                                          renderer()->pixelAspect());
            tracks->setCurrentFrame(frame, false, 0, true);
            if (ui.isEscapeDown()) {
                cancelled = true;
                break;
            }
            // Profiles take the frame relative to the scene start, while the time is absolute;
            // frame 48 at 24 fps is 2.0 s. A zero fps gives 0 s.
            ProfileM::setCurrentFrame(frame - tracks->getFrameStart());
            const double fps = tracks->getFramesPerSecond();
            const double seconds = fps > 0.0 ? frame / fps : 0.0;
            setSceneTimeSeconds(seconds);

            std::unique_ptr<ImageBuffer> image;
            // A render that throws counts as a stop, so the run returns -3 rather than -1.
            try {
                image = renderer()->render(currentScene(), settings);
            } catch (const std::exception&) {
                cancelled = true;
            }
            if (cancelled || reportRenderProgress(0, 0) != 0 || image == nullptr) {
                cancelled = true;
                break;
            }

            // The title names the frame's file (or the movie) and its place.
            const std::string suffix =
                RenderItemUnit::buildOutputName(item.outputType, true, frame);
            const std::string shownName = aviMovie ? fileNamePart(moviePath) : batchName + suffix;
            char title[256];
            // Frame 12 in the range 10 to 19 reads "Frame 3 of 10".
            const int position = frame - first + 1, count = last - first + 1;
            if (!batches)
                std::snprintf(title, sizeof title, "%s - Frame %d of %d", shownName.c_str(),
                              position, count);
            else if (!allBatches)
                std::snprintf(title, sizeof title, "%s - Text Batch %d - Frame %d of %d",
                              shownName.c_str(), batch, position, count);
            else
                std::snprintf(title, sizeof title, "%s - Text Batch %d of %d - Frame %d of %d",
                              shownName.c_str(), batch, lastBatch, position, count);
            // The limit keeps the appended text, and the terminator, within the 256-byte title.
            std::strncat(title, " (press ESCAPE to abort)", sizeof title - std::strlen(title) - 1);

            ColorRGBA background(renderer()->backgroundColor[0], renderer()->backgroundColor[1],
                                 renderer()->backgroundColor[2], renderer()->backgroundColor[3]);
            // When background media has a texture at this time, the background becomes transparent
            // black, so movie frames keep the rendered colour alone.
            if (renderer()->useBackgroundMedia) {
                ImageMap* map = defaultBackgroundMap();
                MediaCache* cache = mediaCache();
                if (map != nullptr && cache != nullptr &&
                    cache->textureFor(*map, seconds, true, true) != nullptr)
                    background = ColorRGBA(0, 0, 0, 0);
            }

            // shown is taken before the image is moved away, and the movie frame is filled from
            // it.
            shown = image.get();
            if (frame == first) {
                // The window box is 16 pixels wider and taller than the picture.
                const WindowBox box{0, 0, width + 16, height + 16};
                window =
                    ui.createRenderWindow(box, title, image, !renderer()->noAlphaMask, background);
                kept = std::move(image);
                if (window != nullptr) ui.openRenderWindow(window);
            } else {
                if (window != nullptr) ui.setRenderWindowTitle(window, title);
                if (reportRenderProgress(0, 0) != 0) {
                    cancelled = true;
                    break;
                }
                if (window != nullptr) {
                    // Once the window holds the new image, kept is released, so kept only holds an
                    // image when there is no window.
                    ui.showRenderImage(window, std::move(image));
                    kept.reset();
                    ui.pumpRenderWindow(window);
                } else {
                    kept = std::move(image);
                }
                if (reportRenderProgress(0, 0) != 0) {
                    cancelled = true;
                    break;
                }
            }
            if (cancelled || ui.isEscapeDown()) {
                cancelled = true;
                break;
            }

            if (aviMovie) {
                // Built once for the first frame and refilled for each later one.
                if (movieFrame == nullptr) movieFrame = std::make_unique<MovieFrame>(width, height);
                movieFrame->fill(*shown, background);
                // A failed frame ends the batch, and after cleanup the method returns -1.
                if (avi->addFrame(movieFrame->frame()) != kAviOk) {
                    movieFailed = true;
                    break;
                }
            } else {
                // Frame numbers in names are the scene's own.
                const std::string picture =
                    withFileName(outputPath, format("%s_%04d", batchName, frame));
                // The window saves its own copy of the image; without a window, kept is saved with
                // the background.
                const int saved =
                    window != nullptr
                        ? ui.saveRenderWindowImage(window, picture.c_str(), item.outputType)
                        : saveRenderedPicture(*kept, picture.c_str(), item.outputType, background);
                // A picture that could not be written fails the item, but
                // the run goes on with the next frames.
                if (saved != 0) status = -1;
            }
            if ((keepGoing != nullptr && *keepGoing == 0) || reportRenderProgress(0, 0) != 0) {
                cancelled = true;
                break;
            }
        }

        // Finishing the batch, whether the frames ended or were stopped.
        renderer()->renderingToFiles = wasRenderingToFiles;
        if (ui.objectListExists() && objectManager != nullptr)
            objectManager->buildAllGeometry(DetailLevel::Preview);
        if (preview) {
            ui.updatePreviewControls();
            ui.setPreviewDrawing(true);
        }
        tracks->setCurrentFrame(savedFrame, false, 0, true);
        // A window the user closed is gone already.
        if (window != nullptr && renderCancelReason() != kCancelWindowClosed)
            ui.destroyRenderWindow(window);
        kept.reset();
        // A failed close fails the item just as a failed frame does.
        if (avi != nullptr && avi->close() != kAviOk) movieFailed = true;
        if (movieFailed) return -1;
    }
    // A stop outranks a picture that failed to save; otherwise status is 0 or -1.
    if (reportRenderProgress(0, 0) != 0 || cancelled) return -3;
    return status;
}
