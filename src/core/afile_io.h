// Keyword streams over files on disk. Input is read in chunks; a token or a
// comment that straddles two chunks reads as if it were whole. Output to a
// file the stream opened itself is collected and written in large blocks
// (flushOutput, closeOutput, or when the stream goes); a file the caller
// hands in gets every line as it is written, unless the caller asks for
// blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/command_io.h"

class AFile;

class AFileIO : public CommandIO {
public:
    explicit AFileIO(CommandEnabler* root, bool createMissing = false);
    ~AFileIO() override;

    // Opens the file at path for reading (the stream owns it). 0, or -1.
    int openInput(const char* path);
    // Reads from a file the caller owns and has opened. 0, or -1 for none.
    int useInput(AFile* file);
    // Creates (or empties) the file at path for writing. 0, or -1.
    int openOutput(const char* path);
    // Writes to a file the caller owns and has opened; with inBlocks, in
    // blocks as to the stream's own files (the caller then writes to the
    // file itself only after flushOutput).
    int useOutput(AFile* file, bool inBlocks = false);
    // Flushes and closes the output. 0, or -1 when any write to it failed.
    int closeOutput();
    int openLog(const char* path);
    int useLog(AFile* file);

    int writeLine() override;
    int writeBytes(const void* data, int count) override;
    int writeLogLine() override;
    int flushOutput() override;
    bool hasOutput() const override {
        return output_.file != nullptr && output_.file != inputBinding_.file;
    }
    bool isOpen() override { return input_ != nullptr; }
    const char* inputPath() const override;
    long bytePosition() override { return consumed_; }
    int readBytes(void* buffer, int count) override;
    long bytesLeft() override;

    // Remembers the reading position in the input file (the file's mark) and
    // counts bytes read from there. 0, or -1 without input.
    int markInput();
    // Skips the line feeds and carriage returns at the reading position,
    // then moves the file to the mark plus the bytes read since, dropping
    // what was read ahead, so the file itself continues exactly where the
    // stream stopped (a binary part after keyword lines). The mark is used
    // up. 0, or -1 without input or mark.
    int rewindToMark();

    // Bytes read from the file per chunk.
    static constexpr int kChunkSize = 49999;
    // Bytes of output collected before they are written.
    static constexpr size_t kOutputBlock = 1 << 16;

protected:
    bool refill() override;

private:
    struct Binding {
        AFile* file = nullptr;
        bool owned = false;
        void release();
        void set(AFile* f, bool own);
    };
    int writeText(AFile* file, const std::string& text);
    // Makes the folder of path the document folder.
    void setFolderOf(const char* path);

    // input_ mirrors inputBinding_.file for the fast isOpen test.
    AFile* input_ = nullptr;
    Binding inputBinding_;
    Binding output_;
    Binding log_;
    std::vector<char> chunk_;
    // The stream's consumed count at markInput, -1 without a mark, and the
    // bytes read ahead of the reading position at that moment.
    long markConsumed_ = -1;
    long markAhead_ = 0;
    bool bufferOutput_ = false;  // the output is the stream's own file
    std::string pending_;        // output not yet written (and the line scratch)
};
