// A scene written to and read from a file the way the scene manager does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/afile_io.h"
#include "core/command_enabler.h"
#include "scene/model/scene_x.h"
#include "test_support/temp_folder.h"

// The file around a scene block, as the scene manager writes and reads it:
// its "begin SceneX" line hands the block to the target scene.
class SceneFile : public CommandEnabler {
public:
    explicit SceneFile(SceneX& scene) : scene_(scene) {}
    int writeCommands(CommandIO& io) override { return scene_.writeBlock(io); }
    const char* className() const override { return "SceneFile"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({{"begin", beginCommand}});
        return table;
    }

private:
    static int beginCommand(CommandIO& io, CommandEnabler& target) {
        char name[CommandIO::kTokenSize];
        if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, "SceneX") != 0)
            return kStreamError;
        io.pushObject(&static_cast<SceneFile&>(target).scene_);
        return kStreamOk;
    }

    SceneX& scene_;
};

inline std::string writeScene(SceneX& scene, const std::string& path) {
    {
        SceneFile file(scene);
        AFileIO io(&file);
        EXPECT_EQ(0, io.openOutput(path.c_str()));
        file.writeCommands(io);
        EXPECT_FALSE(io.writeFailed());
    }
    return readTestFile(path);
}

// Reads every command of the file; the result of the last one.
inline int readScene(SceneX& scene, const std::string& path) {
    SceneFile file(scene);
    AFileIO io(&file);
    EXPECT_EQ(0, io.openInput(path.c_str()));
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}
