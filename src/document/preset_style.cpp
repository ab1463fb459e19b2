/*
 * Reads and writes one preset as a keyword block: its name, a ThumbnailSize line followed by hex
 * or binary thumbnail data, and the preset's object inside a begin/end pair. When reading,
 * ThumbnailSize must come before the thumbnail data, or that data fails. "begin" must name the
 * class of the object the preset was built with, which is then pushed to take the keywords that
 * follow.
 */
#include "document/preset_style.h"

#include <cstring>

VividPresetStyle::VividPresetStyle(const char* name, std::unique_ptr<CommandEnabler> object)
    : object_(std::move(object)) {
    setName(name);
}

void VividPresetStyle::setName(const char* name) {
    // A null name becomes empty, and longer names are cut to 255 bytes, so a 300-character name
    // keeps its first 255.
    name_ = name != nullptr ? name : "";
    if (name_.size() > kMaxNameLength) name_.resize(kMaxNameLength);
}

int VividPresetStyle::writeCommands(CommandIO& io) {
    if (thumbnail_ == nullptr || thumbnail_->empty() || object_ == nullptr) return -1;
    io.writeFormatted("Name \"%s\"\n", escapeQuotes(name_.c_str()).c_str());
    // A failed thumbnail write returns -1 after the name line has already gone out.
    if (thumbnail_->write(io, !hexThumbnails()) != 0) return -1;
    return object_->writeBlock(io);
}

const KeywordTable& VividPresetStyle::keywords() {
    static const KeywordTable table({
        {"Name", keywordHandler<VividPresetStyle, &VividPresetStyle::readName>},
        {"ThumbnailSize", keywordHandler<VividPresetStyle, &VividPresetStyle::readThumbnailSize>},
        {"JPEGThumbnail", keywordHandler<VividPresetStyle, &VividPresetStyle::readHexThumbnail>},
        {"JPEGBinaryThumbnail",
         keywordHandler<VividPresetStyle, &VividPresetStyle::readBinaryThumbnail>},
        {"begin", keywordHandler<VividPresetStyle, &VividPresetStyle::readBegin>},
        {"end", keywordHandler<VividPresetStyle, &VividPresetStyle::readEnd>},
    });
    return table;
}

int VividPresetStyle::readName(CommandIO& io) {
    // One byte more than the limit leaves room for the terminator.
    char name[kMaxNameLength + 1];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    setName(name);
    return kStreamOk;
}

// A size outside what a thumbnail may declare leaves an empty picture, whose
// data the thumbnail keywords then refuse.
int VividPresetStyle::readThumbnailSize(CommandIO& io) {
    int width = 0, height = 0;
    if (io.readSwitch(&width) != 0 || io.readSwitch(&height) != 0) return kStreamError;
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    return kStreamOk;
}

int VividPresetStyle::readHexThumbnail(CommandIO& io) {
    return readThumbnail(io, false);
}
int VividPresetStyle::readBinaryThumbnail(CommandIO& io) {
    return readThumbnail(io, true);
}

// Thumbnail data that cannot be read or decoded fails the read: the bytes
// that follow could not be told from keywords.
int VividPresetStyle::readThumbnail(CommandIO& io, bool binary) {
    if (thumbnail_ == nullptr) return kStreamError;
    if (thumbnail_->read(io, binary) != 0) {
        thumbnail_.reset();
        return kStreamError;
    }
    return kStreamOk;
}

int VividPresetStyle::readBegin(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Any other class name, or having no object, fails the read.
    if (object_ == nullptr || std::strcmp(name, object_->className()) != 0) return kStreamError;
    io.pushObject(object_.get());
    return kStreamOk;
}

int VividPresetStyle::readEnd(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The block must close with this preset's own class name before the top object is popped.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    io.popObject();
    return kStreamOk;
}
