// Editing the style of one character of 3D text: a scene holds a block of
// 1,000 characters (each with a style of its own, as text objects are made)
// and 0, 2,000 or 8,000 other objects; one numeric setting of one
// character's style changes, as a keyword of the style editor does. The
// style pushes its settings to its own users only, so the time of an edit
// should stay flat however many other objects the scene holds.
// Prints microseconds per edit (best and median of the runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "text/text_block.h"
#include "text/text_objects.h"

namespace {

constexpr int kCharacters = 1000;
constexpr int kEditsPerRun = 200;

// One line of text laid out by glyph advances, as the editor does.
void layOut(TextBlock& block) {
    double x = 0;
    for (int i = 0; i < block.charCount(); ++i) {
        TextChar* c = block.charAt(i);
        TextAttr* style = block.charStyle(i);
        quorvane::Font* font = block.fontAt(style->Index);
        c->charPosX = x;
        c->charPosY = 0;
        c->charWidth = font->glyphAdvance(c->code) * style->Size;
        x += c->charWidth;
    }
}

}  // namespace

int main() {
    registerAllMemberClasses();
    if (builtinScene() == nullptr) loadBuiltinScene();
    auto font = loadDejaVuSans();
    if (font->failed()) {
        std::fprintf(stderr, "DejaVu Sans is missing\n");
        return 1;
    }
    std::string text;
    for (int i = 0; i < kCharacters; ++i) text += static_cast<char>('A' + i % 26);

    for (int others : {0, 2000, 8000}) {
        std::vector<double> perEdit;
        for (int run = 0; run < 5; ++run) {
            SceneX scene("StyleEdit");
            auto* block = new TextBlock(&scene, "Text Block");
            block->setOfficialName("Text");
            block->addFont()->assign(*font);
            TextAttr attr;
            attr.Size = 72;
            for (unsigned char code : text)
                block->insertChar(block->charCount(), code, attr, false);
            layOut(*block);
            TextObjectBuilder builder(*block, nullptr, false);
            builder.build(TextObjectOptions(), nullptr);
            for (int i = 0; i < others; ++i)
                new ObjectP(&scene, ("Other " + std::to_string(i)).c_str());
            auto* middle = static_cast<ObjectX*>(builder.newObjects()[kCharacters / 2]);
            ObjectXStyle* style = middle->style();
            // The style's first push lists its users from the scene once.
            style->setSpikeAngle(10.0);

            auto start = std::chrono::steady_clock::now();
            for (int edit = 0; edit < kEditsPerRun; ++edit) style->setSpikeAngle(10.0 + edit % 7);
            double total =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            perEdit.push_back(total / kEditsPerRun);
            // The edits reached the character's ports.
            const auto* face = static_cast<const ObjectX::FaceSettings*>(
                middle->facePort(DetailLevel::Render).settings());
            if (face == nullptr || face->spikeAngle != 10.0 + (kEditsPerRun - 1) % 7) {
                std::fprintf(stderr, "the edits did not reach the character\n");
                return 1;
            }
        }
        std::sort(perEdit.begin(), perEdit.end());
        std::printf(
            "%d characters, %5d other objects: one style edit  best %8.2f us   median %8.2f us\n",
            kCharacters, others, perEdit.front(), perEdit[perEdit.size() / 2]);
    }
    return 0;
}
