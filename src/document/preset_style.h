// One gradient preset of the gradient editor's shelves: a name, a thumbnail
// and the preset's object (a Gradient), written and read as a keyword block.
#pragma once

#include <memory>
#include <string>

#include "core/command_enabler.h"
#include "materials/thumbnail.h"

class VividPresetStyle : public CommandEnabler {
public:
    // Takes ownership of object (the reader fills an empty one of the right
    // class).
    VividPresetStyle(const char* name, std::unique_ptr<CommandEnabler> object);

    const char* className() const override { return "VividPresetStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Name, thumbnail and the object as a block; -1, writing nothing, without
    // a thumbnail or an object. The thumbnail goes out as bytes unless hex
    // thumbnails are asked for (hexThumbnails()).
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    static constexpr size_t kMaxNameLength = 255;

    const std::string& name() const { return name_; }
    // Cut to kMaxNameLength characters.
    void setName(const char* name);
    Thumbnail* thumbnail() const { return thumbnail_.get(); }
    void setThumbnail(std::unique_ptr<Thumbnail> thumbnail) { thumbnail_ = std::move(thumbnail); }
    CommandEnabler* object() const { return object_.get(); }

    bool highlighted = false;

private:
    int readName(CommandIO& io);
    int readThumbnailSize(CommandIO& io);
    int readHexThumbnail(CommandIO& io);
    int readBinaryThumbnail(CommandIO& io);
    int readThumbnail(CommandIO& io, bool binary);
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);

    std::string name_;
    std::unique_ptr<Thumbnail> thumbnail_;
    std::unique_ptr<CommandEnabler> object_;
};
