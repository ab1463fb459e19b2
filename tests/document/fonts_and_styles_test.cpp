// The text manager's installed fonts and font menu, and the object-style
// manager's drops, clash question and library files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_kinds.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"
#include "text/text_attr.h"
#include "text/text_block.h"

namespace {

// --- Fonts ---

// The menu as text: items "label=id", separators "|", sub-menus "[name:
// items]".
class RecordingMenu : public FontMenuSink {
public:
    void addItem(const char* text, int id) override {
        items.push_back(std::string(text) + "=" + std::to_string(id));
    }
    void addSeparator() override { items.push_back("|"); }
    // The sub-menu is owned here and returned for the builder to fill; its marker goes into this
    // menu's items so text() can pair the two in order.
    FontMenuSink* addSubmenu(const char* name) override {
        subs.push_back(std::make_unique<RecordingMenu>());
        subs.back()->name = name;
        items.push_back(std::string("[") + name + "]");
        return subs.back().get();
    }
    // Joins items with spaces and follows each sub-menu marker with that sub-menu's items in
    // braces; the '=' check keeps an entry like "[Unknown]=6", which starts with '[' but is a
    // plain item, from taking a sub-menu's place.
    std::string text() const {
        std::string out;
        size_t sub = 0;
        for (const std::string& item : items) {
            if (!out.empty()) out += " ";
            out += item;
            if (item.find('=') == std::string::npos && item[0] == '[' && sub < subs.size())
                out += "{" + subs[sub++]->text() + "}";
        }
        return out;
    }
    std::string name;
    std::vector<std::string> items;
    std::vector<std::unique_ptr<RecordingMenu>> subs;
};

class FontsTest : public testing::Test {
protected:
    // systemFonts() is a static list shared by every manager, so it is emptied before and after
    // each test.
    void SetUp() override {
        defaultUiHooks().reset();
        VividTextManager::systemFonts().clear();
    }
    void TearDown() override {
        // Empty sources undo install() for whatever test runs next.
        defaultUiHooks().setFontSources({}, {});
        VividTextManager::systemFonts().clear();
        defaultUiHooks().reset();
    }
    // Registry values (name, file) of TrueType fonts in C:\Windows\fonts,
    // all of which open, with faces as reported.
    void install(std::vector<std::pair<std::string, std::string>> values,
                 std::vector<std::pair<std::string, int>> faces = {},
                 std::vector<std::string> openable = {}) {
        FontSources sources;
        sources.faces = std::move(faces);
        sources.registryOpened = true;
        sources.registryValues = std::move(values);
        sources.systemRoot = "C:\\Windows";
        // By default every registry file can be opened under C:\Windows\fonts; passing a list
        // makes only those files exist.
        if (openable.empty())
            for (const auto& [name, file] : sources.registryValues)
                openable.push_back("C:\\Windows\\fonts\\" + file);
        defaultUiHooks().setFontSources(sources, openable);
    }
    std::string menu() {
        RecordingMenu sink;
        texts.buildFontMenu(&sink, true);
        return sink.text();
    }

    VividPrefs prefs;
    VividSceneManager scenes{&prefs};
    VividTextManager texts{&scenes};
};

TEST_F(FontsTest, JoinedFacesShareTheirFileAndMissingFilesComeFromSystem32) {
    install({{"Alpha & Beta (TrueType)", "ab.ttc"},
             {"Gamma (TrueType)", "gamma.ttf"},
             {"Delta (OpenType)", "delta.otf"},
             {"Raster 8", "raster.fon"},
             {"Epsilon (TrueType)", "D:\\fonts\\eps.ttf"}},
            {}, {"C:\\Windows\\fonts\\ab.ttc", "C:\\Windows\\fonts\\delta.otf"});
    // Five records come out: "Alpha & Beta" splits into two, and the raster .fon value is left
    // out.
    texts.collectSystemFonts();
    auto& list = VividTextManager::systemFonts();
    ASSERT_EQ(5u, list.size());
    EXPECT_EQ("Alpha", list[0]->fullName);
    EXPECT_EQ("Beta", list[1]->fullName);
    // Paths lose the drive letter and use forward slashes, so C:\Windows\fonts\ab.ttc becomes
    // /Windows/fonts/ab.ttc.
    EXPECT_EQ("/Windows/fonts/ab.ttc", list[0]->filePath);
    EXPECT_EQ(list[0]->filePath, list[1]->filePath);
    EXPECT_EQ(1, list[0]->id);
    EXPECT_EQ(2, list[1]->id);
    // Not in the fonts folder: the system folder, unchecked.
    EXPECT_EQ("/Windows/system32/gamma.ttf", list[2]->filePath);
    // kind tells the OpenType Delta (2) from the TrueType Gamma (1).
    EXPECT_EQ(2, list[3]->kind);
    EXPECT_EQ(1, list[2]->kind);
    // An absolute registry path keeps its own folder, minus the drive letter.
    EXPECT_EQ("/fonts/eps.ttf", list[4]->filePath);
    // With no family reported, the face name is the full name.
    EXPECT_EQ("Gamma", list[2]->faceName);
}

TEST_F(FontsTest, FacesTakeTheirFamilyWeightAndSlant) {
    std::vector<FontFamilyRecord> families;
    for (const char* name : {"Arial", "Arial Black", "Lucida Sans Regular"}) {
        FontFamilyRecord f;
        f.name = name;
        f.length = static_cast<int>(f.name.size());
        // A family longer than 10 characters that ends in " Regular" matches on its name without
        // those 8 characters, so "Lucida Sans Regular" matches on its first 11, "Lucida Sans".
        f.endsWithRegular = f.name.size() > 10 && f.name.find(" Regular") == f.name.size() - 8;
        f.matchLength = f.endsWithRegular ? f.length - 8 : f.length;
        families.push_back(f);
    }
    struct Case {
        const char* full;
        const char* face;
        int weight;
        bool italic;
    } cases[] = {
        {"Arial", "Arial", 400, false},
        {"Arial Bold Italic", "Arial", 700, true},
        {"arial black", "Arial Black", 400, false},
        {"Arial Black Italic", "Arial Black", 400, true},
        {"Lucida Sans Demibold", "Lucida Sans Regular", 600, false},
        {"Arial Fancy Bold", "Arial", 700, false},
        {"Verdana Bold", "Verdana Bold", 400, false},
    };
    // Matching ignores case and prefers the longer family ("arial black" is Arial Black, not
    // Arial); Bold and Demibold anywhere after the family give 700 and 600, and Italic sets
    // italic; "Verdana Bold", with no matching family, keeps its full name as the face and weight
    // 400.
    for (const Case& c : cases) {
        FontRecord record;
        record.fullName = c.full;
        VividTextManager::matchFontFamily(record, families);
        EXPECT_EQ(c.face, record.faceName) << c.full;
        EXPECT_EQ(c.weight, record.weight) << c.full;
        EXPECT_EQ(c.italic, record.italic) << c.full;
    }
}

TEST(FontNames, LabelsFamiliesAndStyles) {
    // fontFamilyName drops style words and more: "Times New Roman" gives "Times" and
    // "Copperplate32bc" gives "Copperplate", but "BarBold", with no space before Bold, stays.
    EXPECT_EQ("Helvetica", VividTextManager::fontFamilyName("Helvetica ExtraBold"));
    EXPECT_EQ("Times", VividTextManager::fontFamilyName("Times New Roman"));
    EXPECT_EQ("Foo BarBold", VividTextManager::fontFamilyName("Foo BarBold"));
    EXPECT_EQ("Copperplate", VividTextManager::fontFamilyName("Copperplate32bc"));
    EXPECT_EQ("DejaVu Sans", VividTextManager::fontFamilyName("DejaVu Sans Bold Oblique"));
    // fontLabel strips a trailing " Regular" or "-Roman", keeps a name that is only "Regular", and
    // turns " Plain" into an empty label.
    EXPECT_EQ("Arial", VividTextManager::fontLabel("Arial Regular"));
    EXPECT_EQ("Arial", VividTextManager::fontLabel("Arial-Roman"));
    EXPECT_EQ("Regular", VividTextManager::fontLabel("Regular"));
    EXPECT_EQ("", VividTextManager::fontLabel(" Plain"));
    // fontStyleName is the text after the family with its space or hyphen dropped, or "Plain" when
    // nothing follows.
    EXPECT_EQ("Plain", VividTextManager::fontStyleName("X", "X"));
    EXPECT_EQ("Bold Italic", VividTextManager::fontStyleName("X Bold Italic", "X"));
    EXPECT_EQ("Light", VividTextManager::fontStyleName("X-Light", "X"));
}

TEST_F(FontsTest, FourFacesOfAFamilyFormOneSubMenuAndASingleFaceIsAnItem) {
    install({{"Xeno Italic (TrueType)", "xi.ttf"},
             {"Xeno (TrueType)", "x.ttf"},
             {"Xeno Bold Italic (TrueType)", "xbi.ttf"},
             {"Xeno Bold (TrueType)", "xb.ttf"},
             {"Yak (TrueType)", "y.ttf"},
             {" Plain (TrueType)", "u.ttf"}});
    // Labels sort by their bytes: '[' comes after the capitals.
    EXPECT_EQ("[Xeno]{Plain=1 Bold=2 Bold Italic=3 Italic=4} Yak=5 [Unknown]=6", menu());
    // The " Plain" face, whose label is empty, is listed as "[Unknown]"; ids count from 1 across
    // sub-menu items and plain items alike.
    std::vector<FontRecord>& entries = texts.menuFonts();
    ASSERT_EQ(6u, entries.size());
    EXPECT_EQ("[Unknown]", entries[5].fullName);
    // familyCount on a family's first entry is the number of faces after it: 3 for the four Xeno
    // faces, and 1 for the two-face Mono family below.
    EXPECT_EQ(3, entries[0].familyCount);
    EXPECT_EQ(4, entries[3].menuId);
    int found = -1;
    // Exact names are found; indexOfFont does not match "xeno bold" in another case, and
    // menuIndexOfFont answers 0 for an unknown name.
    EXPECT_EQ(1, VividTextManager::findSystemFont("Xeno Bold", found));
    EXPECT_EQ(1, found);
    EXPECT_EQ(-1, VividTextManager::indexOfFont("xeno bold"));
    EXPECT_EQ(0, texts.menuIndexOfFont("Missing"));
}

TEST_F(FontsTest, TrueTypeAndOpenTypeUnderOnePrefixFormSeparateFamilies) {
    install({{"Mono (TrueType)", "m.ttf"},
             {"Mono Bold (TrueType)", "mb.ttf"},
             {"Mono Black (OpenType)", "mk.otf"},
             {"Mono Light (OpenType)", "ml.otf"}});
    // Sorted, Mono Bold comes between the OpenType faces: it joins the
    // TrueType family before them.
    EXPECT_EQ("[Mono]{Plain=1 Bold=2} [Mono]{Black=3 Light=4}", menu());
    auto& list = VividTextManager::systemFonts();
    ASSERT_EQ(4u, list.size());
    // The system list keeps the full name as the label, while the menu shows only "Bold".
    EXPECT_EQ("Mono Bold", list[1]->label);
    EXPECT_EQ(1, list[0]->familyCount);

    // Without a family before that shares the prefix the kinds stay apart.
    install({{"Zed (TrueType)", "z.ttf"},
             {"Zed Black (OpenType)", "zk.otf"},
             {"Zed Light (OpenType)", "zl.otf"}});
    // The lone TrueType "Zed" stays a plain item while its two OpenType faces form a sub-menu.
    EXPECT_EQ("Zed=1 [Zed]{Black=2 Light=3}", menu());
}

TEST_F(FontsTest, FavouritesComeFirstThenASeparator) {
    install({{"Alpha (TrueType)", "a.ttf"}, {"Beta (TrueType)", "b.ttf"}});
    EXPECT_EQ("Alpha=1 Beta=2", menu());
    TextAttr* first = prefs.appendFontFavorite();
    first->Name = "Beta";
    first->DisplayName = "My Beta";
    TextAttr* second = prefs.appendFontFavorite();
    second->Name = "Gone";
    second->DisplayName = "Gone";
    // Favourites take ids 1 and 2, an unknown name shows as "<unknown>", the separator's slot is
    // id 3 and the fonts resume at 4; menuIndexOfFont counts from 0, so Alpha, the fourth item, is
    // 3.
    EXPECT_EQ("My Beta=1 <unknown>=2 | Alpha=4 Beta=5", menu());
    // Building the menu also writes the found favourite's Index.
    EXPECT_EQ(1, first->Index);
    EXPECT_EQ(3, texts.menuIndexOfFont("Alpha"));
}

TEST_F(FontsTest, TheMissingFontReportCountsDistinctNamesAndCanSubstitute) {
    install({{"Alpha (TrueType)", "a.ttf"}, {"Times New Roman (TrueType)", "times.ttf"}});
    menu();
    SceneX scene("Fonts");
    TextBlock block(&scene, "Report");
    // Five missing names, one of them twice, around an installed one.
    for (const char* name : {"Gone 1", "Alpha", "Gone 2", "Gone 1", "Gone 3", "Gone 4", "Gone 5"})
        block.addStyle()->Name = name;
    std::vector<std::string> names;
    // The count is of distinct missing names (5), but names holds at most four of them, in
    // first-seen order.
    EXPECT_EQ(5, VividTextManager::lookUpBlockFonts(block, false, names));
    EXPECT_EQ((std::vector<std::string>{"Gone 1", "Gone 2", "Gone 3", "Gone 4"}), names);
    // The installed Alpha style gets its font index filled in along the way.
    EXPECT_EQ(VividTextManager::indexOfFont("Alpha"), block.styleAt(1)->Index);
    // The message gives the count, lists three names and then "..." when more are missing.
    EXPECT_EQ(
        "\rUnable to find 5 fonts. A substitute will be used.\rMissing fonts:\r  - Gone 1\r"
        "  - Gone 2\r  - Gone 3\r    ...",
        VividTextManager::missingFontsMessage(5, names));
    // One missing font reads "1 font" and lists just that name.
    EXPECT_EQ("\rUnable to find 1 font. A substitute will be used.\rMissing fonts:\r  - Gone 1\r",
              VividTextManager::missingFontsMessage(1, {"Gone 1"}));

    // With substitution the missing styles take the default font, and a
    // second look finds nothing missing.
    EXPECT_EQ(5, VividTextManager::lookUpBlockFonts(block, true, names));
    EXPECT_EQ("Times New Roman", block.styleAt(0)->Name);
    EXPECT_EQ(VividTextManager::indexOfFont("Times New Roman"), block.styleAt(0)->Index);
    EXPECT_EQ("Alpha", block.styleAt(1)->Name);
    // After substitution nothing is missing, and names is cleared rather than left over from the
    // last call.
    EXPECT_EQ(0, VividTextManager::lookUpBlockFonts(block, false, names));
    EXPECT_TRUE(names.empty());
}

// --- Object styles ---

// The windows of the swatch drops: the pick under a point answers with the
// object set, questions with queued buttons.
class DropWindows : public SwatchUi {
public:
    Object* underPoint = nullptr;
    std::vector<int> answers;
    std::vector<std::string> asked;
    // Returns queued answers first to last, and 1 once the queue is empty, recording every
    // question asked.
    int askUser(QuestionOwner, const char* text, const char*, const char*, const char*) override {
        asked.push_back(text);
        if (answers.empty()) return 1;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Reports underPoint as the picked object, part 0, whatever view, rect, point or camera is
    // passed; false when underPoint is null.
    bool pickObjectPart(const ViewPickSettings*, const int[4], int, int, Camera*, Object** object,
                        int* part) override {
        *object = underPoint;
        *part = 0;
        return underPoint != nullptr;
    }
};

class ObjectStylesTest : public testing::Test {
protected:
    // Member classes and the built-in scene come first, then the UI hooks; the scene is opened and
    // made current before the library kinds are installed and the object manager is handed to the
    // style manager, and the object-style swatch folder is created under the temporary user
    // folders.
    void SetUp() override {
        registerAllMemberClasses();
        loadBuiltinScene();
        defaultUiHooks().reset();
        installDocumentUi(&documents);
        installSwatchUi(&windows);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 1, 0, 0, 1, 1, 0, 0);
        defaultSceneHooks().setCurrentScene(scenes->currentScene());
        installSwatchLibraryKinds(scenes.get(), &materials, &styles, nullptr, nullptr);
        objects = std::make_unique<VividObjectManager>(scenes.get());
        styles.setObjectManager(objects.get());
        PathName path;
        ASSERT_TRUE(swatchFolderPath("Object Style Swatches", nullptr, nullptr, path));
        std::filesystem::create_directories(path.c_str());
    }
    // Teardown runs roughly in reverse: the library kinds are uninstalled before both libraries
    // are emptied, and the object manager goes before the scene manager.
    void TearDown() override {
        installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
        materials.library().deleteAll();
        styles.library().deleteAll();
        objects.reset();
        scenes.reset();
        defaultSceneHooks().reset();
        installSwatchUi(nullptr);
        installDocumentUi(nullptr);
        defaultUiHooks().reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    // Creates an ObjectXStyle in the current scene and files it in the library at the given
    // column, row 0; the returned pointer is the library's entry.
    VividStyle* addSwatch(const char* name, int column) {
        auto* style = new ObjectXStyle(&scene(), name, 15);
        return styles.library().add(std::make_unique<VividObjectStyle>(&scene(), style, false, 1),
                                    column, 0);
    }
    // Only alert calls are kept, in the order the hooks recorded them.
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        return out;
    }

    TemporaryUserFolders folders;
    DocumentUi documents;
    DropWindows windows;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    VividMaterialManager materials;
    VividObjectStyleManager styles;
};

TEST_F(ObjectStylesTest, TheClashQuestionIsAskedOncePerKindAndLoad) {
    SceneX source("Source");
    auto* style = new ObjectXStyle(&source, "S", 15);
    auto* material = new MaterialX(&source, "M");
    struct Case {
        int button, answer;
    } cases[] = {{1, 2}, {2, 4}, {3, 1}};
    // For each button the stored answers are reset and two presses queued; four calls across two
    // kinds must ask exactly twice, once per kind, and every call gives the same mapped answer
    // (button 1 gives 2, 2 gives 4, 3 gives 1).
    for (const Case& c : cases) {
        resetObjectStyleMergeAnswers();
        windows.asked.clear();
        windows.answers = {c.button, c.button};
        EXPECT_EQ(c.answer, mergeSwatchChoice(style));
        EXPECT_EQ(c.answer, mergeSwatchChoice(style));
        EXPECT_EQ(c.answer, mergeSwatchChoice(material));
        EXPECT_EQ(c.answer, mergeSwatchChoice(material));
        EXPECT_EQ(2u, windows.asked.size());
        EXPECT_EQ(c.answer, objectStyleMergeAnswer(2));
    }
    // A null member answers 4.
    EXPECT_EQ(4, mergeSwatchChoice(nullptr));
}

TEST_F(ObjectStylesTest, ADropOnAnObjectGivesItAPrivateCopyAndALatheTheMessage) {
    VividStyle* swatch = addSwatch("Gold", 0);
    auto* vector = new ObjectX(&scene(), "Vec");
    vector->setStyleByName("defaultObjXStyle");
    auto* selected = new ObjectX(&scene(), "Other");
    selected->setStyleByName("defaultObjXStyle");
    scene().select(selected, 0);
    windows.underPoint = vector;
    ObjectStyleDrop drop;
    drop.record = swatch;
    drop.viewWidth = 100;
    drop.viewHeight = 100;
    // Without keepShared the picked object gets a style that is neither the swatch's nor its old
    // one.
    styles.applyStyleAtPoint(drop);
    ASSERT_NE(nullptr, vector->style());
    EXPECT_STRNE("Gold", vector->style()->name());
    EXPECT_STRNE("defaultObjXStyle", vector->style()->name());
    // Only the object under the point changed, not the selection.
    EXPECT_STREQ("defaultObjXStyle", selected->style()->name());
    drop.keepShared = true;
    // With keepShared the swatch's own style, "Gold", is applied.
    styles.applyStyleAtPoint(drop);
    EXPECT_STREQ("Gold", vector->style()->name());

    auto* lathe = new ObjectX(&scene(), "Lat");
    lathe->setStyleByName("defaultObjXStyle");
    auto* long_ = new ObjectXStyle(&scene(), "LongStyle", 15);
    long_->setExtrusionStyle(ExtrusionStyle::VividLong);
    lathe->setStyleByName("LongStyle");
    windows.underPoint = lathe;
    // An object whose style uses the VividLong extrusion keeps its style, and the drop raises
    // exactly one alert.
    styles.applyStyleAtPoint(drop);
    EXPECT_STREQ("LongStyle", lathe->style()->name());
    EXPECT_EQ(std::vector<std::string>{"\rObject Styles cannot be applied to Lathe Objects. Only "
                                       "materials can be applied to Lathe Objects."},
              alerts());

    // The selection form refuses an unselected object under the point.
    windows.underPoint = vector;
    drop.view = nullptr;
    scene().clearSelection(true);
    ObjectStyleDrop onView = drop;
    // The pick stub ignores the view, so the drop's own address serves as a non-null view.
    static const ViewPickSettings* const kAnyView = reinterpret_cast<ViewPickSettings*>(&drop);
    onView.view = kAnyView;
    EXPECT_FALSE(styles.applyStyleToSelectionAtPoint(onView));
}

TEST_F(ObjectStylesTest, SavedSwatchesLoadBehindTheExistingColumns) {
    addSwatch("Gold", 0);
    addSwatch("Silver", 1);
    const std::string path = folders.folder.path() + "/lib.qvs";
    ASSERT_EQ(0, styles.saveLibrary(path.c_str()));
    ASSERT_EQ(2, styles.library().columnCount());
    // Another bin, then Append: the scene's styles of the same names are
    // replaced, and the file's swatches follow the bin's column.
    styles.library().deleteAll();
    addSwatch("Bronze", 0);
    // The scene already holds Gold and Silver, so the load asks one clash question, answered with
    // button 1.
    windows.answers = {1};
    ASSERT_EQ(0, styles.loadLibrary(path.c_str(), false));
    EXPECT_EQ(1u, windows.asked.size());
    StyleLibrary& library = styles.library();
    ASSERT_EQ(3, library.count());
    std::vector<std::string> cells;
    for (int i = 0; i < library.count(); ++i)
        cells.push_back(std::string(library.entry(i)->name()) + "@" +
                        std::to_string(library.entry(i)->binColumn()));
    // The file's columns 0 and 1 land behind the bin's single column, at 1 and 2.
    EXPECT_EQ((std::vector<std::string>{"Bronze@0", "Gold@1", "Silver@2"}), cells);
    // Gold's library entry wraps the very style the scene finds under that name.
    EXPECT_EQ(scene().findObjectStyle("Gold"), library.findByName("Gold")->member());
}

TEST_F(ObjectStylesTest, ADropOutsideTheBinAppliesTheSwatchToTheSelection) {
    VividStyle* swatch = addSwatch("Gold", 0);
    auto* vector = new ObjectX(&scene(), "Vec");
    vector->setStyleByName("defaultObjXStyle");
    scene().select(vector, 0);
    objects->refreshSelection(true);
    setSwatchDragItem(swatch);
    SwatchTile source;
    source.kind = kObjectStyleTileKind;
    // No source tile answers -256, a material tile 0, and an object-style tile 1, the last
    // applying the dragged swatch to the selected object.
    EXPECT_EQ(-256, styles.dropSwatch(nullptr, nullptr, 0));
    SwatchTile other;
    other.kind = kMaterialTileKind;
    EXPECT_EQ(0, styles.dropSwatch(&other, nullptr, 0));
    EXPECT_EQ(1, styles.dropSwatch(&source, nullptr, 0));
    EXPECT_NE(nullptr, vector->style());
    EXPECT_STRNE("defaultObjXStyle", vector->style()->name());
    // Clearing the drag item keeps it from reaching later tests.
    setSwatchDragItem(nullptr);
}

}  // namespace

namespace {

TEST_F(ObjectStylesTest, ASwatchDraggedOntoAnotherTakesItsPlaceInTheBin) {
    VividStyle* gold = addSwatch("Gold", 0);
    addSwatch("Silver", 1);
    VividStyle* bronze = addSwatch("Bronze", 2);
    SwatchTile source;
    source.kind = kObjectStyleTileKind;
    source.style = bronze;
    SwatchTile target = source;
    target.style = gold;
    target.hasCell = true;
    target.column = 0;
    target.row = 0;
    setSwatchDragItem(bronze);
    // Bronze, dragged from column 2 onto Gold's cell at column 0, takes column 0 and the others
    // shift one column right; the column count stays 3.
    EXPECT_EQ(1, styles.dropSwatch(&source, &target, 0));
    std::vector<std::string> cells;
    StyleLibrary& library = styles.library();
    for (int i = 0; i < library.count(); ++i)
        cells.push_back(std::string(library.entry(i)->name()) + "@" +
                        std::to_string(library.entry(i)->binColumn()));
    EXPECT_EQ((std::vector<std::string>{"Bronze@0", "Gold@1", "Silver@2"}), cells);
    EXPECT_EQ(3, library.columnCount());
    // Onto its own column: nothing moves.
    EXPECT_EQ(1, styles.dropSwatch(&source, &source, 0));
    EXPECT_EQ(0, bronze->binColumn());
    setSwatchDragItem(nullptr);
}

}  // namespace
