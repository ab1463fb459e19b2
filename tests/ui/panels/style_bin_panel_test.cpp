// The four swatch bins: their layout and scroll arithmetic, their saved
// states, and, under the harness with real input, selection, deleting,
// Clear Bin, renaming and describing through the fields, and the wheel, on
// libraries whose swatch files lie in a temporary user folder.
#include "panels_fixture.h"
// clang-format off
#include <ftw.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <utility>

#include "test_support/memory_stream.h"
// clang-format on

#include "core/path_name.h"
#include "core/user_folders.h"
#include "document/object_manager.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_kinds.h"
#include "document/swatch/swatch_libraries.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "render/scene/light.h"
#include "scene/model/material_stack.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/screen_capture.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/string_table.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/ui_strings.h"
#include "ui/controls/vivid_pane.h"
#include "ui/panels/light_style_panel.h"
#include "ui/panels/lighting_style_panel.h"
#include "ui/panels/material_style_panel.h"
#include "ui/panels/object_style_panel.h"

namespace {

// The items of the name prompt.
constexpr int kPromptText = 1004;
// These are the dialog item ids of the prompt's static text and its entry field. The hooks below
// read the proposal from the entry and type a name into it.
constexpr int kPromptEntry = 1003;

// --- Arithmetic and records, without windows ---

TEST(StyleBinLayout, ScrollRangePageAndValue) {
    // Each case gives the rows, the height in view, the row pitch and a stored value. The result
    // takes page = min(rows, visible / pitch), never below 0, then maximum = rows − page, and
    // clamps the value into 0..maximum.
    struct Case {
        int rows, visible, pitch, value;
        StyleBinScroll expected;  // maximum, page, value
    };
    // Worked example: 10 rows with 332 pixels in view at a pitch of 83 give a page of 4 and a
    // maximum of 6, so a stored 9 becomes 6. With 300 pixels in view only 3 whole rows fit, so the
    // maximum is 7.
    const Case cases[] = {
        {10, 4 * 83, 83, 9, {6, 4, 6}},                               // a stored 9 is clamped
        {10, 4 * 83, 83, 3, {6, 4, 3}}, {10, 300, 83, 0, {7, 3, 0}},  // a part row counts as hidden
        {1, 4 * 83, 83, 2, {0, 1, 0}},                                // an empty bin counts one row
        {4, 4 * 60, 60, 1, {0, 4, 0}},                                // exactly in view
        {3, -10, 60, 1, {3, 0, 1}},                                   // nothing in view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.visible << " visible");
        StyleBinScroll s = styleBinScroll(c.rows, c.visible, c.pitch, c.value);
        EXPECT_EQ(c.expected.maximum, s.maximum);
        EXPECT_EQ(c.expected.page, s.page);
        EXPECT_EQ(c.expected.value, s.value);
    }
}

TEST(StyleBinLayout, ColumnsAndRows) {
    // The column count is the width divided by the tile width, never less than one: 130 / 60 = 2
    // and 284 / 74 = 3, while 59 and 0 both give 1.
    EXPECT_EQ(2, styleBinColumns(130, 60));
    EXPECT_EQ(1, styleBinColumns(59, 60));
    EXPECT_EQ(1, styleBinColumns(0, 60));
    EXPECT_EQ(3, styleBinColumns(284, 74));
    // The row count rounds the tile count up over the columns and is never less than one: 0 tiles
    // give 1, 3 tiles in 3 columns give 1, and 4 give 2.
    EXPECT_EQ(1, styleBinRows(0, 3));
    EXPECT_EQ(1, styleBinRows(3, 3));
    EXPECT_EQ(2, styleBinRows(4, 3));
}

// Booleans are read from numbers and words: 5 reads as true and is written back as 1, and "off"
// reads as false. "maybe" fails with a nonzero result. A number field given "on" reads as 1.
TEST(StyleBinRecords, ScrollPositionAndNamesSwitchReadAndWrite) {
    VividObjectStylePanelUIState record;
    ASSERT_EQ(0, readKeywordLines("BinScrollPos 4\nShowStyleNamesAndNotes 5\n", record));
    EXPECT_EQ(4, record.binScrollPos);
    EXPECT_TRUE(record.showNames);
    int result = -1;
    EXPECT_EQ("BinScrollPos 4\nShowStyleNamesAndNotes 1\n",
              unindented(writtenLines(record, false, result)));
    ASSERT_EQ(0, readKeywordLines("ShowStyleNamesAndNotes off\n", record));
    EXPECT_FALSE(record.showNames);
    EXPECT_NE(0, readKeywordLines("ShowStyleNamesAndNotes maybe\n", record));

    VividMaterialStylePanelUIState material;
    ASSERT_EQ(0, readKeywordLines("BinScrollPos on\n", material));
    EXPECT_EQ(1, material.binScrollPos);
    material.binScrollPos = 7;
    EXPECT_EQ("BinScrollPos 7\n", unindented(writtenLines(material, false, result)));
}

// --- Bins under the harness ---

// Answers the bins' questions from a queue (then "No") and keeps them.
class QuestionQueue : public RenderWindowKeeper {
public:
    // Records each question's text and pops the first queued answer. With no answers left it
    // returns 2, which the tests treat as No; 1 is the answer they queue to go ahead.
    int askUser(const char* text, const char*, const char*, const char*, const char*) override {
        asked.push_back(text);
        if (answers.empty()) return 2;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<std::string> asked;
    std::vector<int> answers;
};

qvRect boundsOfWindow(qvWindow* window) {
    qvRect r;
    window->getBounds(r);
    return r;
}

// EnumChildWindows calls this for each descendant, grandchildren included. The counter arrives
// through the LPARAM, and returning TRUE keeps the walk going.
BOOL CALLBACK countVisible(HWND child, LPARAM count) {
    if (IsWindowVisible(child)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The windows inside window that are shown.
int visibleChildren(qvWindow* window) {
    int count = 0;
    EnumChildWindows(window->getHwnd(), countVisible, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A thumbnail of one colour, shaded down its height, in place of a render.
void paintThumbnail(VividStyle* style, int w, int h, int r, int g, int b) {
    auto picture = std::make_unique<Thumbnail>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = picture->pixelAddress(x, y);
            // k runs from 1 at the top row down towards 0.45 at the bottom. For example, with h =
            // 10 row 9 takes k = 0.505, so a red of 200 there becomes 101.
            const double k = 0.45 + 0.55 * (h - y) / h;
            p[0] = static_cast<uint8_t>(r * k);
            p[1] = static_cast<uint8_t>(g * k);
            p[2] = static_cast<uint8_t>(b * k);
        }
    style->setThumbnail(std::move(picture));
}

std::string kindFile(SwatchKind kind, const std::string& file) {
    PathName path;
    // Returns an empty string when the path cannot be made, so a later read finds no file.
    return swatchKindPath(kind, file.c_str(), path) ? std::string(path.c_str()) : std::string();
}

std::string readTestFile(const std::string& path) {
    // A missing or unreadable file gives an empty string, because the stream yields no characters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's folders inside a fresh temporary folder for the life of the
// guard (made with the C library: a Winelib program's std::filesystem cannot
// convert its paths).
class TemporaryUserFolders {
public:
    TemporaryUserFolders() {
        char pattern[] = "/tmp/qvbins-XXXXXX";
        // mkdtemp replaces the X's in place and creates the folder; each of the three variables
        // then points to a folder inside it.
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
        path = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(name);
            // An unset variable is saved as nullopt, so the destructor can unset it again instead
            // of setting it to an empty value.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (path + "/" + name).c_str(), 1);
        }
    }
    ~TemporaryUserFolders() {
        // Restores the variables first, then removes the tree. FTW_DEPTH visits files before their
        // folder, so each folder is empty by the time it is removed, and FTW_PHYS keeps the walk
        // from following links.
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        ::nftw(
            path.c_str(),
            [](const char* file, const struct stat*, int, struct FTW*) {
                return std::remove(file);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class StyleBinTest : public PanelsTest {
protected:
    // The module folder is pointed into the temporary folders before the swatch kinds and managers
    // are installed. The question queue is then installed as the document UI, so each question a
    // bin asks lands in questions.
    void SetUp() override {
        PanelsTest::SetUp();
        setModuleFolder(folders.path.c_str());
        fillUiStringTable(strings, true);
        setUiStringTable(&strings);
        installSwatchLibraryKinds(scenes.get(), &materials, &objectStyles, &lights,
                                  &lightingStyles);
        SwatchTileManagers& m = swatchTileManagers();
        m.scenes = scenes.get();
        m.materials = &materials;
        m.objectStyles = &objectStyles;
        m.lights = &lights;
        m.lightingStyles = &lightingStyles;
        installDocumentUi(&questions);
    }
    void TearDown() override {
        // The bins go first, while the managers and libraries they show still exist. The object
        // manager is unhooked from the scenes before it is freed, and the tile managers and
        // library kinds are reset to empty.
        bins.clear();
        drainQueue();
        scenes->objectManager = nullptr;
        objects.reset();
        swatchTileManagers() = SwatchTileManagers();
        installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
        for (SwatchManagerBase* m : std::initializer_list<SwatchManagerBase*>{
                 &materials, &objectStyles, &lights, &lightingStyles})
            m->library().clear();
        setUiStringTable(nullptr);
        resetModuleFolder();
        PanelsTest::TearDown();
    }

    // A bin of class P at (x, 0), shown and laid out.
    template <class P>
    P& makeBin(int x, int width, int height) {
        // The new bin is owned by bins, shown and laid out with updateControls(0). The queue is
        // then drained so its tiles and fields are placed before the test reads them.
        auto* bin = new P(qvRect(x, 0, x + width, height), top.get());
        bins.emplace_back(bin);
        bin->show();
        bin->updateControls(0);
        drainQueue();
        return *bin;
    }

    VividStyle* addLightingStyle(const char* description = "", SceneX* owner = nullptr) {
        // The style goes into the lighting library, owned by the given scene or by the current one
        // when none is given; the entry the library made is returned.
        auto style =
            std::make_unique<VividLightingStyle>(owner != nullptr ? owner : &scene(), &scene());
        style->setDescription(description);
        return lightingStyles.library().add(std::move(style), -2, -2);
    }
    VividStyle* addMaterial(const char* name, int column, int row) {
        // Column and row give the material's cell in the bin; -1, -1 keeps it outside the bin, as
        // GridBinsFitTheirColumnsToThePane shows.
        auto* material = new MaterialX(&scene(), name);
        return materials.library().add(std::make_unique<VividMaterialStyle>(&scene(), material, 1),
                                       column, row);
    }
    VividStyle* addLight(const char* name) {
        auto style = std::make_unique<VividLightStyle>(&scene());
        // The light's item is a name handle in the scene's name table.
        style->setItem(NameHandle(&scene().nameTable(), name));
        return lights.library().add(std::move(style), -2, -2);
    }
    VividStyle* addObjectStyle(const char* name) {
        auto* style = new ObjectXStyle(&scene(), name, 15);
        return objectStyles.library().add(
            std::make_unique<VividObjectStyle>(&scene(), style, false, 1), -2, -2);
    }
    // Replaces the text of a field by typing it, then commits it with the
    // key. Each call clicks at another place, so that no click makes a
    // double click with the one before.
    void typeInto(qvEditField* field, const char* text, WORD commitKey) {
        HWND hwnd = field->getHwnd();
        clickAt(hwnd, 4 + 9 * (clicks++ % 4), 6);
        // Selecting all the text makes the typing replace it; for an empty text, WM_CLEAR removes
        // the selection instead.
        SendMessageA(hwnd, EM_SETSEL, 0, -1);
        if (*text == '\0')
            SendMessageA(hwnd, WM_CLEAR, 0, 0);
        else
            typeText(text);
        tapKey(commitKey);
    }
    // The first glyph selected through an object manager of the test.
    ObjectX* selectFirstGlyph() {
        // A fresh object manager is hooked into the scenes, and refreshSelection makes it take up
        // the glyph just selected.
        objects = std::make_unique<VividObjectManager>(scenes.get());
        scenes->objectManager = objects.get();
        auto* glyph = dynamic_cast<ObjectX*>(scene().findObject("Glyph0"));
        scene().clearSelection(false);
        scene().addToSelection(glyph, 0, false, false);
        objects->refreshSelection(true);
        return glyph;
    }
    int highlights(StyleLibrary& library) {
        int code = 0;
        // Each entry's highlight becomes one decimal digit, in library order: highlights 1, 0 and
        // 2 give 102. The code reads correctly only while each highlight stays below 10.
        for (int i = 0; i < library.count(); ++i) code = code * 10 + library.entry(i)->highlight();
        return code;
    }

    // Declared first, so the environment points into the temporary folders before the other
    // members are built and stays that way until after they are destroyed.
    TemporaryUserFolders folders;
    qvStringTable strings;
    // Lighting styles kept apart from the current scene: their names are
    // taken only there.
    SceneX lightingLibrary{"Lighting Library"};
    VividMaterialManager materials;
    VividObjectStyleManager objectStyles;
    VividLightManager lights;
    VividLightingStyleManager lightingStyles;
    QuestionQueue questions;
    std::vector<std::unique_ptr<VividStyleBinPanel>> bins;
    std::unique_ptr<VividObjectManager> objects;
    // Counts the clicks made by typeInto and by some tests, so that successive clicks land at
    // different spots.
    int clicks = 0;
};

}  // namespace

TEST_F(StyleBinTest, LightingBinListsStylesWithNameAndNotesFieldsAndKeepsItsScroll) {
    {
        // The lighting bin lists one tile per row, 120 wide and 83 high, with a name field and a
        // notes field beside it. Ids run 11400 + i for tiles, 11600 + i for names and 11800 + i
        // for notes. A bin height of 25 + 4 × 83 leaves 4 × 83 in view.
        auto& empty = makeBin<VividLightingStylePanel>(0, 316, 25 + 4 * 83);
        EXPECT_EQ(0, empty.tileCount());
        EXPECT_EQ(0, empty.scrollBar()->maximum());
        bins.clear();
    }
    for (int i = 0; i < 10; ++i) addLightingStyle(("notes " + std::to_string(i)).c_str());
    auto& bin = makeBin<VividLightingStylePanel>(0, 316, 25 + 4 * 83);
    ASSERT_EQ(10, bin.tileCount());
    EXPECT_EQ(4 * 83, bin.visibleHeight());
    EXPECT_EQ(0, bin.scrollBar()->minimum());
    EXPECT_EQ(6, bin.scrollBar()->maximum());
    EXPECT_EQ(4, bin.scrollBar()->pageSize());
    for (int i : {0, 3, 9}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qvRect(0, 83 * i, 120, 83 * i + 83), boundsOfWindow(bin.tile(i)));
        EXPECT_EQ(11400 + i, bin.tile(i)->getCommandId());
        EXPECT_EQ(lightingStyles.library().entry(i), bin.tile(i)->style());
        // Fields beside the tile, as wide as the pane leaves them.
        EXPECT_EQ(11600 + i, bin.nameField(i)->getId());
        EXPECT_EQ(11800 + i, bin.notesField(i)->getId());
        EXPECT_EQ(qvRect(122, 83 * i, 300, 83 * i + 18), boundsOfWindow(bin.nameField(i)));
        // The notes field starts at 17, one pixel above the name field's bottom, and ends 2 pixels
        // short of the tile's bottom.
        EXPECT_EQ(qvRect(122, 83 * i + 17, 300, 83 * i + 81), boundsOfWindow(bin.notesField(i)));
        char text[kEditTextCapacity];
        bin.nameField(i)->getText(text, sizeof text);
        EXPECT_STREQ(lightingStyles.library().entry(i)->name(), text);
        bin.notesField(i)->getText(text, sizeof text);
        EXPECT_EQ("notes " + std::to_string(i), text);
    }

    // A stored position past the end is clamped by the next layout.
    VividLightingStylePanelUIState record;
    record.binScrollPos = 9;
    // Applying the record sets the bar to the stored 9 without clamping. The layout that follows
    // clamps it to 6, so tile 6 sits at the top and tile 5 lies one row above the view.
    bin.applyUIState(&record);
    EXPECT_EQ(9, bin.scrollBar()->value());
    bin.updateControls(0);
    EXPECT_EQ(6, bin.scrollBar()->value());
    EXPECT_EQ(qvRect(0, 0, 120, 83), boundsOfWindow(bin.tile(6)));
    int row = 0, column = 0;
    bin.tile(5)->gridPosition(row, column);
    EXPECT_EQ(-1, row);
    EXPECT_EQ(0, column);
    bin.storeUIState(&record);
    // The stored position is the clamped one.
    EXPECT_EQ(6, record.binScrollPos);

    // Tiles that were out of sight come back to their places with their
    // fields when scrolled into sight.
    bin.scrollRows(-6);
    for (int i : {0, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qvRect(0, 83 * i, 120, 83 * i + 83), boundsOfWindow(bin.tile(i)));
        EXPECT_EQ(qvRect(122, 83 * i, 300, 83 * i + 18), boundsOfWindow(bin.nameField(i)));
        char text[kEditTextCapacity];
        bin.nameField(i)->getText(text, sizeof text);
        EXPECT_STREQ(lightingStyles.library().entry(i)->name(), text);
    }
}

// An open empties a library and loads it again; the bin follows every
// count, showing exactly one tile and its two fields for each entry, each
// with that entry's name, and nothing of the entries that went.
TEST_F(StyleBinTest, BinFollowsItsLibraryThroughShrinkingEmptyingAndGrowing) {
    // The bin is built empty. Each round rebuilds the library with the given count and calls
    // updateFromDocument.
    auto& bin = makeBin<VividLightingStylePanel>(0, 316, 25 + 4 * 83);
    StyleLibrary& library = lightingStyles.library();
    for (int count : {5, 2, 0, 4, 6}) {
        SCOPED_TRACE(count);
        library.clear();
        for (int i = 0; i < count; ++i) addLightingStyle(("row " + std::to_string(i)).c_str());
        bin.updateFromDocument(0);
        drainQueue();
        ASSERT_EQ(count, bin.tileCount());
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(library.entry(k), bin.tile(k)->style());
            EXPECT_EQ(qvRect(0, 83 * k, 120, 83 * k + 83), boundsOfWindow(bin.tile(k)));
            char text[kEditTextCapacity];
            bin.nameField(k)->getText(text, sizeof text);
            EXPECT_STREQ(library.entry(k)->name(), text);
            bin.notesField(k)->getText(text, sizeof text);
            EXPECT_EQ("row " + std::to_string(k), text);
        }
        // Three shown windows per entry, the tile and its two fields, and none left over from a
        // larger count.
        EXPECT_EQ(3 * count, visibleChildren(bin.pane()));
        if (count == 0) continue;
        // A click on the last tile in sight selects its own entry (each
        // click far from the one before, so that none is a double click).
        const int last = std::min(count, 4) - 1;
        clickAt(bin.tile(last)->getHwnd(), 20 + 60 * (clicks++ % 2), 30);
        EXPECT_EQ(1, library.entry(last)->highlight());
        EXPECT_EQ(1, library.highlightCount());
    }
}

// Each panel width gives the pane 16 pixels less. A width of 146 leaves 130, two 60-pixel columns,
// so the third tile wraps to the second row; 75 leaves 59, one column.
TEST_F(StyleBinTest, GridBinsFitTheirColumnsToThePane) {
    for (const char* name : {"Key", "Fill", "Rim"}) addLight(name);
    struct Case {
        int panelWidth;  // the pane is 16 narrower
        qvRect second, third;
    };
    const Case cases[] = {
        {146, qvRect(60, 0, 120, 60), qvRect(0, 60, 60, 120)},
        {75, qvRect(0, 60, 60, 120), qvRect(0, 120, 60, 180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelWidth);
        auto& bin = makeBin<VividLightStylePanel>(0, c.panelWidth, 300);
        ASSERT_EQ(3, bin.tileCount());
        EXPECT_EQ(qvRect(0, 0, 60, 60), boundsOfWindow(bin.tile(0)));
        EXPECT_EQ(c.second, boundsOfWindow(bin.tile(1)));
        EXPECT_EQ(c.third, boundsOfWindow(bin.tile(2)));
        // Light tiles take ids from 11200, so the third tile is 11202.
        EXPECT_EQ(11202, bin.tile(2)->getCommandId());
        bins.clear();
    }

    // A material kept outside the bin has no tile; the ids close up.
    addMaterial("Gold", 0, 0);
    VividStyle* outside = addMaterial("Docked", -1, -1);
    // Red is the library's third entry but the bin's second tile, in the second cell, since Docked
    // has no tile.
    VividStyle* red = addMaterial("Red", 0, 1);
    auto& materialBin = makeBin<VividMaterialStylePanel>(0, 316, 300);
    ASSERT_EQ(2, materialBin.tileCount());
    EXPECT_EQ(red, materialBin.tile(1)->style());
    EXPECT_EQ(11201, materialBin.tile(1)->getCommandId());
    EXPECT_EQ(qvRect(60, 0, 120, 60), boundsOfWindow(materialBin.tile(1)));
    EXPECT_EQ(-1, outside->binColumn());
}

TEST_F(StyleBinTest, ObjectStyleBinSwitchesBetweenGridAndNamedListWithoutRebuilding) {
    for (const char* name : {"Chrome", "Brass", "Glass", "Stone"}) addObjectStyle(name);
    auto& bin = makeBin<VividObjectStylePanel>(0, 300, 300);
    ASSERT_EQ(4, bin.tileCount());
    EXPECT_EQ(3, objectStyles.shownColumnCount());  // (300 - 16) / 74
    // Tile 2 fills the third column at x 148, and tile 3 starts the second row at y 83; object
    // tiles are 74 by 83.
    EXPECT_EQ(qvRect(148, 0, 222, 83), boundsOfWindow(bin.tile(2)));
    EXPECT_EQ(qvRect(0, 83, 74, 166), boundsOfWindow(bin.tile(3)));
    // The fields wait out of sight.
    qvEditField* name = bin.nameField(1);
    EXPECT_TRUE(name->isHidden());
    // Hidden fields are parked at their tile's bounds shifted by 10000 for the name and 20000 for
    // the notes.
    EXPECT_EQ(qvRect(10074, 10000, 10148, 10083), boundsOfWindow(name));
    EXPECT_EQ(qvRect(20074, 20000, 20148, 20083), boundsOfWindow(bin.notesField(1)));
    char text[kEditTextCapacity];
    bin.menu()->getItemText(9, text);
    EXPECT_STREQ("Show Names and Notes", text);

    // Menu command 10310 turns names on. The bin switches to one column, the same field objects
    // are shown beside their tiles, and ids start from 11800 for names and 12000 for notes.
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10310, kEventOther);
    EXPECT_TRUE(bin.namesShown());
    EXPECT_EQ(1, objectStyles.shownColumnCount());
    EXPECT_EQ(name, bin.nameField(1));
    EXPECT_FALSE(name->isHidden());
    EXPECT_EQ(qvRect(0, 83, 74, 166), boundsOfWindow(bin.tile(1)));
    EXPECT_EQ(qvRect(76, 83, 284, 101), boundsOfWindow(name));
    EXPECT_EQ(11801, name->getId());
    EXPECT_EQ(12001, bin.notesField(1)->getId());
    bin.menu()->getItemText(9, text);
    EXPECT_STREQ("Hide Names and Notes", text);

    VividObjectStylePanelUIState record;
    // The switch round-trips through the record, and applying a record with names off turns the
    // menu text back.
    bin.storeUIState(&record);
    EXPECT_TRUE(record.showNames);
    record.showNames = false;
    bin.applyUIState(&record);
    bin.menu()->getItemText(9, text);
    EXPECT_STREQ("Show Names and Notes", text);
}

TEST_F(StyleBinTest, ClicksSelectAndShiftExtendsOrRemoves) {
    for (const char* name : {"Gold", "Red", "Blue"}) addMaterial(name, -2, -2);
    auto& bin = makeBin<VividMaterialStylePanel>(0, 316, 300);
    StyleLibrary& library = materials.library();
    ASSERT_EQ(3, bin.tileCount());
    // highlights follows the order of selection. A plain click gives tile 0 highlight 1 (100), a
    // Shift click adds tile 2 as 2 (102), and a second Shift click on tile 2 removes it.
    clickAt(bin.tile(0)->getHwnd(), 30, 30);
    EXPECT_EQ(100, highlights(library));
    clickWith(VK_SHIFT, bin.tile(2)->getHwnd(), 30, 30);
    EXPECT_EQ(102, highlights(library));
    // Away from the last click, so that it is no double click.
    clickWith(VK_SHIFT, bin.tile(2)->getHwnd(), 12, 48);
    EXPECT_EQ(100, highlights(library));
    EXPECT_EQ(1, library.highlightCount());
    clickWith(VK_SHIFT, bin.tile(1)->getHwnd(), 30, 30);
    // A Shift click adds tile 1; a plain click on tile 2 then drops both others and leaves tile 2
    // alone with highlight 1.
    clickAt(bin.tile(2)->getHwnd(), 30, 30);
    EXPECT_EQ(1, highlights(library));
    EXPECT_EQ(1, library.highlightCount());
    // A click on the empty pane clears the selection.
    clickAt(bin.pane()->getHwnd(), 250, 250);
    EXPECT_EQ(0, highlights(library));
    EXPECT_EQ(0, library.highlightCount());
}

TEST_F(StyleBinTest, MaterialsDroppedOnTheEmptyPaneGoBehindTheOthers) {
    VividStyle* a = addMaterial("A", 0, 0);
    VividStyle* b = addMaterial("B", 0, 1);
    VividStyle* c = addMaterial("C", 0, 2);
    VividStyle* d = addMaterial("D", -1, -1);
    auto& bin = makeBin<VividMaterialStylePanel>(0, 316, 300);
    ASSERT_EQ(3, bin.tileCount());
    StyleLibrary& library = materials.library();
    // A, B and C sit in the bin's first column and D outside it. A and D are selected, and the
    // drop command brings D in and moves A.
    library.setHighlight(a, false);
    library.setHighlight(d, true);
    // What the pane sends for a drop of a placed tile.
    bin.sendCommand(3, 1, kEventOther);
    ASSERT_EQ(4, bin.tileCount());
    const VividStyle* order[] = {b, c, d, a};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(order[k], bin.tile(k)->style()) << k;
    // A goes after the last occupied cell and D into the first free cell, the one A left. Both
    // stay selected, and D's swatch file is written.
    EXPECT_EQ(3, a->binRow());  // after the last occupied cell
    EXPECT_EQ(0, d->binRow());  // the first free cell
    EXPECT_EQ(0, d->binColumn());
    EXPECT_EQ(2, library.highlightCount());
    EXPECT_TRUE(materialSwatchExists("D"));
}

TEST_F(StyleBinTest, DeleteKeysAndButtonAskFirstAndOnlyYesDeletes) {
    for (int i = 0; i < 3; ++i) addLightingStyle();
    // The styles' files and index are written first, so the delete can be seen on disk. Backspace
    // and Delete each ask once and, with no queued answer, get No, so nothing is deleted.
    scenes->writeLightingStyleIndex(nullptr, false);
    auto& bin = makeBin<VividLightingStylePanel>(0, 316, 300);
    StyleLibrary& library = lightingStyles.library();
    const std::string doomed = library.entry(1)->name();
    clickAt(bin.tile(1)->getHwnd(), 30, 30);
    ASSERT_EQ(10, highlights(library));
    takeFocus(bin.tile(1));
    tapKey(VK_BACK);
    tapKey(VK_DELETE);
    ASSERT_EQ(2u, questions.asked.size());
    for (const std::string& text : questions.asked)
        EXPECT_EQ(
            "Are you sure you want to delete the selected\rswatch(es)? This will also delete "
            "them from the disk.\r\rThis cannot be undone.",
            text);
    EXPECT_EQ(3, library.count());
    EXPECT_EQ(3, bin.tileCount());

    // A single Yes, queued before the delete button is clicked, removes the selected style from
    // the library, the bin and the disk.
    questions.answers = {1};
    clickAt(bin.deleteButton()->getHwnd(), 7, 7);
    EXPECT_EQ(3u, questions.asked.size());
    ASSERT_EQ(2, library.count());
    EXPECT_EQ(nullptr, library.findByName(doomed.c_str()));
    EXPECT_EQ(2, bin.tileCount());
    EXPECT_FALSE(lightingStyleSwatchExists(doomed.c_str()));
}

TEST_F(StyleBinTest, ClearBinKeepsLightingFilesButWithAltDeletesTheOtherSwatches) {
    addLightingStyle("first");
    addLightingStyle("second");
    VividStyle* gold = addMaterial("Gold", -2, -2);
    ASSERT_GT(scene().lightCount(), 0);
    VividStyle* key = lights.addSwatch(dynamic_cast<LightX*>(scene().lightAt(0)), -2, -2);
    ASSERT_NE(nullptr, key);
    scenes->writeAllIndexes();
    const std::string goldName = gold->name(), keyName = key->name();
    ASSERT_TRUE(materialSwatchExists(goldName.c_str()));
    ASSERT_TRUE(lightSwatchExists(keyName.c_str()));
    ASSERT_TRUE(lightingStyleSwatchExists(lightingStyles.library().entry(0)->name()));
    auto& bin = makeBin<VividLightingStylePanel>(0, 316, 300);

    // "No" keeps everything.
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10322, kEventOther);
    EXPECT_EQ(2, lightingStyles.library().count());

    questions.answers = {1};
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10322, kEventOther);
    EXPECT_EQ(0, lightingStyles.library().count());
    EXPECT_EQ(0, bin.tileCount());
    EXPECT_EQ(1, materials.library().count());
    EXPECT_EQ(1, lights.library().count());
    // The files and the index stay, so the next start brings them back.
    int added = 0;
    // The load finds both styles again because their files were left in place.
    ASSERT_EQ(0, scenes->loadLightingStyleLibrary(&added, true, false));
    EXPECT_EQ(2, lightingStyles.library().count());
    bin.updateControls(0);
    EXPECT_EQ(2, bin.tileCount());

    questions.answers = {1};
    // Alt is held through real input, and the test waits until it is down so the panel sees it
    // while the command runs. With Alt held, the clear also deletes the material and light
    // swatches and their files.
    sendKey(VK_MENU, false);
    waitUntilHeld(VK_MENU);
    drainQueue();
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10322, kEventOther);
    // Letting go of Alt alone opens the window's menu loop: Escape ends it.
    sendKey(VK_MENU, true);
    tapKey(VK_ESCAPE);
    EXPECT_EQ(0, lightingStyles.library().count());
    EXPECT_EQ(-1, gold->binColumn());  // kept outside the bin without docks
    EXPECT_EQ(0, lights.library().count());
    EXPECT_FALSE(materialSwatchExists(goldName.c_str()));
    EXPECT_FALSE(lightSwatchExists(keyName.c_str()));
}

TEST_F(StyleBinTest, DuplicateCopiesIntoFreeCellsAndWritesTheirFiles) {
    // Gold sits in cell 0, 0 and Red in cell 0, 2. The duplicate of the selected Gold takes the
    // free cell 0, 1, gets a name of its own and has its file written.
    VividStyle* gold = addMaterial("Gold", 0, 0);
    addMaterial("Red", 0, 2);
    auto& bin = makeBin<VividMaterialStylePanel>(0, 316, 300);
    materials.library().setHighlight(gold, false);
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10315, kEventOther);
    ASSERT_EQ(3, materials.library().count());
    VividStyle* copy = materials.library().entry(2);
    EXPECT_NE(std::string("Gold"), copy->name());
    EXPECT_EQ(0, copy->binColumn());
    EXPECT_EQ(1, copy->binRow());
    EXPECT_TRUE(materialSwatchExists(copy->name()));
    EXPECT_EQ(3, bin.tileCount());
}

TEST_F(StyleBinTest, TypedNamesRenameSwatchFileAndIndexAndRefusedOnesChangeNothing) {
    // Both styles belong to lightingLibrary, so their names are checked there. The index lists the
    // names one per line, in library order.
    VividStyle* first = addLightingStyle("notes", &lightingLibrary);
    VividStyle* second = addLightingStyle("", &lightingLibrary);
    scenes->writeLightingStyleIndex(nullptr, false);
    const std::string secondName = second->name();
    const std::string index =
        kindFile(SwatchKind::LightingStyle, swatchKindInfo(SwatchKind::LightingStyle).indexName);
    auto& bin = makeBin<VividLightingStylePanel>(0, 316, 300);

    // typeInto commits with Return; the rename moves the swatch file and rewrites the index.
    typeInto(bin.nameField(0), "dusk", VK_RETURN);
    EXPECT_STREQ("dusk", first->name());
    EXPECT_TRUE(lightingStyleSwatchExists("dusk"));
    EXPECT_EQ("dusk\n" + secondName + "\n", readTestFile(index));

    // The name of the other swatch of the bin, and an empty text: style,
    // file, index and field stay as they were.
    const std::string secondFile =
        readTestFile(kindFile(SwatchKind::LightingStyle,
                              secondName + swatchKindInfo(SwatchKind::LightingStyle).extension));
    ASSERT_FALSE(secondFile.empty());
    // Both the other swatch's name and an empty text are refused, and the field goes back to the
    // current name.
    typeInto(bin.nameField(0), secondName.c_str(), VK_RETURN);
    typeInto(bin.nameField(0), "", VK_RETURN);
    EXPECT_STREQ("dusk", first->name());
    EXPECT_TRUE(lightingStyleSwatchExists("dusk"));
    EXPECT_EQ("dusk\n" + secondName + "\n", readTestFile(index));
    EXPECT_EQ(secondFile, readTestFile(kindFile(
                              SwatchKind::LightingStyle,
                              secondName + swatchKindInfo(SwatchKind::LightingStyle).extension)));
    char text[kEditTextCapacity];
    bin.nameField(0)->getText(text, sizeof text);
    EXPECT_STREQ("dusk", text);

    // A name that the current scene leaves free but the style's own scene
    // has: the style refuses it, and the file is not moved either.
    new MaterialX(&lightingLibrary, "taken");
    auto* chrome = new ObjectXStyle(&lightingLibrary, "Chrome", 15);
    VividStyle* swatch = objectStyles.library().add(
        std::make_unique<VividObjectStyle>(&lightingLibrary, chrome, false, 1), -2, -2);
    scenes->writeObjectStyleIndex(nullptr, false);
    ASSERT_TRUE(objectStyleSwatchExists("Chrome"));
    // The object bin lies at x 340, clear of the lighting bin. Its names are turned on so the
    // field is shown and takes clicks.
    auto& objectBin = makeBin<VividObjectStylePanel>(340, 316, 300);
    objectBin.sendCommand(VividStyleBinPanel::kMenuId, 10310, kEventOther);
    typeInto(objectBin.nameField(0), "taken", VK_RETURN);
    EXPECT_STREQ("Chrome", swatch->name());
    EXPECT_TRUE(objectStyleSwatchExists("Chrome"));
    EXPECT_FALSE(objectStyleSwatchExists("taken"));
    objectBin.nameField(0)->getText(text, sizeof text);
    EXPECT_STREQ("Chrome", text);
    typeInto(objectBin.nameField(0), "polished", VK_RETURN);
    EXPECT_STREQ("polished", swatch->name());
    EXPECT_TRUE(objectStyleSwatchExists("polished"));
    EXPECT_FALSE(objectStyleSwatchExists("Chrome"));

    // A long description is kept whole.
    std::string notes(120, 'n');
    bin.notesField(0)->setText(notes.c_str());
    HWND field = bin.notesField(0)->getHwnd();
    clickAt(field, 5, 5);
    // The caret goes after the 120th character, so the key adds at the end. tapKey('X') without
    // Shift types a lower-case x, and Tab commits the field.
    SendMessageA(field, EM_SETSEL, 120, 120);
    tapKey('X');
    tapKey(VK_TAB);
    EXPECT_EQ(notes + "x", static_cast<VividLightingStyle*>(first)->description());
    const std::string swatchFile = readTestFile(
        kindFile(SwatchKind::LightingStyle,
                 std::string("dusk") + swatchKindInfo(SwatchKind::LightingStyle).extension));
    // The swatch file, under its new name dusk, holds the whole text.
    EXPECT_NE(std::string::npos, swatchFile.find(notes + "x"));
}

TEST_F(StyleBinTest, OneWheelNotchScrollsOneRow) {
    // Twelve object styles in three columns make four rows; with two rows in view, the maximum is
    // 2.
    for (int i = 0; i < 12; ++i) addObjectStyle(("Style" + std::to_string(i)).c_str());
    auto& bin = makeBin<VividObjectStylePanel>(0, 300, 25 + 2 * 83);
    ASSERT_EQ(3, objectStyles.shownColumnCount());
    ASSERT_EQ(2, bin.scrollBar()->maximum());
    mouseTo(bin.tile(0)->getHwnd(), 30, 30);
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A negative delta of one notch is a turn towards the user, which scrolls down.
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    while (bin.scrollBar()->value() == 0) drainQueue();
    EXPECT_EQ(1, bin.scrollBar()->value());
    // After one row of scrolling, tile 3, the first of the second row, is at the top and tile 0
    // lies one pitch above it.
    EXPECT_EQ(qvRect(0, 0, 74, 83), boundsOfWindow(bin.tile(3)));
    EXPECT_EQ(qvRect(0, -83, 74, 0), boundsOfWindow(bin.tile(0)));
}

TEST_F(StyleBinTest, SaveObjectStyleWithoutAStyleInTheSelectionSaysSo) {
    auto& bin = makeBin<VividObjectStylePanel>(0, 316, 300);
    // With no selection, command 10311 tells the user through the default UI hooks and adds
    // nothing to the library.
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10311, kEventOther);
    ASSERT_FALSE(defaultUiHooks().calls().empty());
    EXPECT_EQ(
        "\rThe primary selection does not contain an Object Style. Select a single Vector "
        "Object or a single 3D Text character and try again.",
        defaultUiHooks().calls().back().text);
    EXPECT_EQ(0, objectStyles.library().count());
}

TEST_F(StyleBinTest, SavingTheSelectionsStyleAsksANameOnlyForANewOne) {
    selectFirstGlyph();
    ObjectXStyle* style = objects->currentProfile();
    ASSERT_NE(nullptr, style);
    // A member of the proposed name makes the proposal another one.
    new ObjectXStyle(&scene(), "Object Style", 15);
    auto& bin = makeBin<VividObjectStylePanel>(0, 316, 300);
    StyleLibrary& library = objectStyles.library();
    std::string title, prompt, proposal;
    {
        // The hook reads the dialog's title, prompt and proposal, then cancels, so nothing is
        // saved.
        DialogHook hook([&](HWND d) {
            title = windowText(d);
            prompt = windowText(GetDlgItem(d, kPromptText));
            proposal = windowText(GetDlgItem(d, kPromptEntry));
            pressButton(d, IDCANCEL);
        });
        bin.sendCommand(VividStyleBinPanel::kMenuId, 10311, kEventOther);
    }
    EXPECT_EQ("Object Style Name", title);
    EXPECT_EQ("Enter Object Style Name:", prompt);
    EXPECT_EQ("Object Style.1", proposal);
    EXPECT_EQ(0, library.count());

    {
        // OK with "Chrome" renames the object's own style and saves it as the library's only
        // swatch, highlighted and with its file.
        DialogHook hook([&](HWND d) {
            SetDlgItemTextA(d, kPromptEntry, "Chrome");
            pressButton(d, IDOK);
        });
        bin.sendCommand(VividStyleBinPanel::kMenuId, 10311, kEventOther);
    }
    ASSERT_EQ(1, library.count());
    auto* saved = dynamic_cast<VividObjectStyle*>(library.entry(0));
    ASSERT_NE(nullptr, saved);
    // The swatch holds the object's own style, now under the typed name.
    EXPECT_EQ(style, saved->objectStyle());
    EXPECT_STREQ("Chrome", style->name());
    EXPECT_EQ(1, saved->highlight());
    EXPECT_EQ(1, bin.tileCount());
    EXPECT_TRUE(objectStyleSwatchExists("Chrome"));

    // A style the library holds by name is only rendered again, at 74 x 83.
    paintThumbnail(saved, 10, 10, 200, 0, 0);
    int dialogs = 0;
    {
        DialogHook hook([&](HWND d) {
            ++dialogs;
            pressButton(d, IDCANCEL);
        });
        bin.sendCommand(VividStyleBinPanel::kMenuId, 10311, kEventOther);
        Thumbnail* picture = saved->thumbnail(-1, -1);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(74, picture->width());
        EXPECT_EQ(83, picture->height());
    }
    EXPECT_EQ(0, dialogs);
    EXPECT_EQ(1, library.count());

    // "Rebuild all" (Shift) asks, then renders every swatch at 64 x 73.
    questions.answers = {1};
    // Shift is held through real input and waited for, so command 10316 runs as rebuild all; the
    // one queued Yes answers its question.
    sendKey(VK_SHIFT, false);
    waitUntilHeld(VK_SHIFT);
    drainQueue();
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10316, kEventOther);
    sendKey(VK_SHIFT, true);
    ASSERT_EQ(1u, questions.asked.size());
    EXPECT_EQ("\rRebuild all Object Style swatches?", questions.asked[0]);
    EXPECT_EQ(64, saved->thumbnail(-1, -1)->width());
    EXPECT_EQ(73, saved->thumbnail(-1, -1)->height());
}

TEST_F(StyleBinTest, UnlinkAndRemoveGiveTheSelectionNewStylesAndBeep) {
    ObjectX* glyph = selectFirstGlyph();
    ObjectXStyle* shared = glyph->style();
    auto& bin = makeBin<VividObjectStylePanel>(0, 316, 300);
    const int beeps = beepCount();
    // Commands 10313 and 10314 each give the glyph a new style, named from the glyph with .1 and
    // then .2, and each beeps once; the shared style is left as it was.
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10313, kEventOther);
    EXPECT_STREQ("Glyph0-style.1", glyph->style()->name());
    EXPECT_NE(shared, glyph->style());
    EXPECT_EQ(beeps + 1, beepCount());
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10314, kEventOther);
    EXPECT_STREQ("Glyph0-style.2", glyph->style()->name());
    EXPECT_EQ(beeps + 2, beepCount());
    // Without a selection nothing changes and nothing beeps.
    scene().clearSelection(false);
    objects->refreshSelection(true);
    bin.sendCommand(VividStyleBinPanel::kMenuId, 10313, kEventOther);
    EXPECT_STREQ("Glyph0-style.2", glyph->style()->name());
    EXPECT_EQ(beeps + 2, beepCount());
    EXPECT_EQ(0, objectStyles.library().count());
}

TEST_F(StyleBinTest, AChangedMaterialRendersAgainOnlyTheObjectStyleSwatchesUsingIt) {
    auto* gold = new MaterialX(&scene(), "Gold");
    VividStyle* users = addObjectStyle("Users");
    VividStyle* others = addObjectStyle("Others");
    auto* usersStyle = static_cast<VividObjectStyle*>(users)->objectStyle();
    // Gold is put on the front stack (true) of part 3 of the Users style, and on the back stack of
    // the Others style.
    usersStyle->partMaterialStack(3, true)->setItemMaterial(
        0, NameHandle(&scene().nameTable(), "Gold"));
    // The back of a part does not count.
    static_cast<VividObjectStyle*>(others)
        ->objectStyle()
        ->partMaterialStack(3, false)
        ->setItemMaterial(0, NameHandle(&scene().nameTable(), "Gold"));
    auto& bin = makeBin<VividObjectStylePanel>(0, 316, 300);
    paintThumbnail(users, 10, 10, 0, 200, 0);
    paintThumbnail(others, 10, 10, 0, 0, 200);
    // Only Users is rendered again, at 74 by 83, and has its file written; Others keeps its
    // 10-pixel picture and gets no file.
    bin.refreshSwatchesUsingMaterial(gold);
    EXPECT_EQ(74, users->thumbnail(-1, -1)->width());
    EXPECT_EQ(83, users->thumbnail(-1, -1)->height());
    EXPECT_EQ(10, others->thumbnail(-1, -1)->width());
    EXPECT_TRUE(objectStyleSwatchExists("Users"));
    EXPECT_FALSE(objectStyleSwatchExists("Others"));
}

TEST_F(StyleBinTest, TheFourBinsFilled) {
    // The window is widened to hold four 316-wide bins side by side, placed 318 apart below.
    MoveWindow(topHwnd(), 0, 0, 4 * 316 + 40, 460, TRUE);
    drainQueue();
    const int colours[][3] = {{230, 180, 60},  {200, 60, 50},  {60, 120, 210}, {80, 180, 90},
                              {170, 90, 190},  {220, 130, 40}, {90, 200, 200}, {150, 150, 150},
                              {240, 220, 120}, {120, 60, 40}};
    for (int i = 0; i < 5; ++i) {
        VividStyle* s = addLightingStyle(("Soft light from the " + std::to_string(i)).c_str());
        paintThumbnail(s, 110, 73, colours[i][0], colours[i][1], colours[i][2]);
    }
    for (int i = 0; i < 10; ++i) {
        VividStyle* light = addLight(("Light" + std::to_string(i)).c_str());
        paintThumbnail(light, 50, 50, colours[i][0], colours[i][1], colours[i][2]);
        VividStyle* m = addMaterial(("Material" + std::to_string(i)).c_str(), -2, -2);
        // Materials take the colours in reverse order and object styles swap green and blue, so
        // neighbouring bins differ.
        paintThumbnail(m, 50, 50, colours[9 - i][0], colours[9 - i][1], colours[9 - i][2]);
        VividStyle* o = addObjectStyle(("Object" + std::to_string(i)).c_str());
        paintThumbnail(o, 64, 73, colours[i][0], colours[i][2], colours[i][1]);
    }
    // Entries 2 and 5 are selected so the capture shows highlighted tiles.
    materials.library().setHighlight(materials.library().entry(2), false);
    materials.library().setHighlight(materials.library().entry(5), true);
    makeBin<VividLightingStylePanel>(0, 316, 415);
    makeBin<VividLightStylePanel>(318, 316, 415);
    makeBin<VividMaterialStylePanel>(636, 316, 415);
    makeBin<VividObjectStylePanel>(954, 316, 415);
    // The capture is written as style_bins.bmp; the test makes no check on it.
    writeBmp(*paintAndCapture(), "style_bins.bmp");
}
