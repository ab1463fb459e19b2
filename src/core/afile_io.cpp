/*
 * Connects CommandIO's keyword stream to AFile objects. Input, output and log each sit in a
 * Binding that records whether the stream owns the file, so release deletes only files the stream
 * opened itself. refill brings input in chunks of kChunkSize: inCursor_ and inEnd_ bound the
 * unread bytes, and consumed_ counts the bytes handed out. markInput and rewindToMark use those
 * counts to put the file back where the stream stopped. Output lines collect in pending_ when
 * buffering is on and go to disk through writeText, which reports failures through
 * markWriteFailed.
 */
#include "core/afile_io.h"

#include <cstring>

#include "core/afile.h"

// After the first call, file is null and owned is false, so a second call does nothing.
void AFileIO::Binding::release() {
    if (owned) delete file;
    file = nullptr;
    owned = false;
}

void AFileIO::Binding::set(AFile* f, bool own) {
    release();
    file = f;
    owned = own;
}

AFileIO::AFileIO(CommandEnabler* root, bool createMissing) : CommandIO(root, createMissing) {}

AFileIO::~AFileIO() {
    // Pending output is flushed while output_ still holds its file; releasing first would lose the
    // last block.
    flushOutput();
    inputBinding_.release();
    output_.release();
    log_.release();
}

int AFileIO::openInput(const char* path) {
    inputBinding_.release();
    input_ = nullptr;
    inCursor_ = inEnd_ = nullptr;
    consumed_ = 0;
    startLineCount(nullptr);
    // If openRead fails, the unique_ptr deletes the AFile; the binding takes ownership only after
    // a successful open.
    auto file = std::make_unique<AFile>(path);
    if (file->openRead() != 0) return kStreamError;
    inputBinding_.set(file.release(), true);
    input_ = inputBinding_.file;
    setFolderOf(path);
    return kStreamOk;
}

int AFileIO::useInput(AFile* file) {
    inputBinding_.release();
    input_ = nullptr;
    inCursor_ = inEnd_ = nullptr;
    consumed_ = 0;
    startLineCount(nullptr);
    if (file == nullptr) return kStreamError;
    // The file is not owned, so release at the end of the file drops the pointer but leaves the
    // caller's AFile alive and open.
    inputBinding_.set(file, false);
    input_ = file;
    setFolderOf(file->path());
    return kStreamOk;
}

const char* AFileIO::inputPath() const {
    return input_ != nullptr ? input_->path() : "";
}

void AFileIO::setFolderOf(const char* path) {
    // A bare file name lies in the current folder.
    char folder[kPathCapacity] = "";
    // Example: "notes.txt" has no slash, so the folder stays empty and the name is taken to lie in
    // the current folder.
    if (std::strchr(path, '/') == nullptr || !parentFolderOf(path, folder)) folder[0] = '\0';
    if (folder[0] == '\0' && path[0] == '/') std::strcpy(folder, "/");
    setDocumentFolder(folder);
}

int AFileIO::openOutput(const char* path) {
    closeOutput();
    auto file = std::make_unique<AFile>(path);
    if (file->create() != 0) return kStreamError;
    output_.set(file.release(), true);
    // Files the stream opens itself always buffer; for files the caller hands in, useOutput
    // decides.
    bufferOutput_ = true;
    return kStreamOk;
}

int AFileIO::useOutput(AFile* file, bool inBlocks) {
    // The flush comes before the switch, so text still pending reaches the old file and not the
    // new one.
    flushOutput();
    output_.set(file, false);
    bufferOutput_ = inBlocks && file != nullptr;
    return file ? kStreamOk : kStreamError;
}

int AFileIO::closeOutput() {
    int result = flushOutput();
    output_.release();
    bufferOutput_ = false;
    return result;
}

int AFileIO::flushOutput() {
    if (bufferOutput_ && !pending_.empty()) {
        // A failed write is recorded inside writeText, and pending_ is emptied either way, so the
        // same block is never written twice.
        writeText(output_.file, pending_);
        pending_.clear();
    }
    return CommandIO::flushOutput();
}

int AFileIO::openLog(const char* path) {
    log_.release();
    auto file = std::make_unique<AFile>(path);
    if (file->create() != 0) return kStreamError;
    log_.set(file.release(), true);
    return kStreamOk;
}

int AFileIO::useLog(AFile* file) {
    log_.set(file, false);
    return file ? kStreamOk : kStreamError;
}

bool AFileIO::refill() {
    if (input_ == nullptr) return false;
    chunk_.resize(kChunkSize);
    int n = input_->read(chunk_.data(), kChunkSize);
    if (n <= 0) {
        // The end of the file: the input is released and the stream reports
        // that no input remains.
        inputBinding_.release();
        input_ = nullptr;
        inCursor_ = inEnd_ = nullptr;
        return false;
    }
    // Near the end of the file read returns fewer bytes than kChunkSize, and inEnd_ marks the real
    // count: 120 bytes left give inEnd_ at data + 120.
    inCursor_ = chunk_.data();
    inEnd_ = chunk_.data() + n;
    return true;
}

int AFileIO::markInput() {
    if (input_ == nullptr || input_->mark() != 0) return kStreamError;
    markConsumed_ = consumed_;
    markAhead_ = static_cast<long>(inEnd_ - inCursor_);
    return kStreamOk;
}

int AFileIO::rewindToMark() {
    if (input_ == nullptr || markConsumed_ < 0) return kStreamError;
    for (;;) {
        // Line breaks are stepped over one at a time, with nextWindow called whenever the chunk
        // runs out.
        if (inCursor_ == inEnd_ && !nextWindow()) break;
        if (*inCursor_ != '\n' && *inCursor_ != '\r') break;
        ++inCursor_;
        ++consumed_;
    }
    if (input_ == nullptr) return kStreamError;  // the file ended
    // Example: marked at consumed_ 500 with 200 bytes read ahead, then read on to 850: the offset
    // is 850 - 500 - 200 = 150, so the file lands just after the last byte handed out.
    long offset = consumed_ - markConsumed_ - markAhead_;
    // The mark is used up before the seek, so even after a failed seek another markInput is
    // needed.
    markConsumed_ = -1;
    if (input_->seekFromMark(offset) != 0) return kStreamError;
    dropWindow();
    return kStreamOk;
}

int AFileIO::readBytes(void* buffer, int count) {
    if (input_ == nullptr || count < 0) return kStreamError;
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        // A request can span chunks: reading 100 bytes with 30 left copies 30, calls nextWindow,
        // then copies 70. If the input ends partway, the bytes already copied stay in buffer.
        if (inCursor_ == inEnd_ && !nextWindow()) return kStreamError;
        long n = inEnd_ - inCursor_;
        if (n > count) n = count;
        std::memcpy(out, inCursor_, static_cast<size_t>(n));
        out += n;
        count -= static_cast<int>(n);
        inCursor_ += n;
        consumed_ += n;
    }
    return kStreamOk;
}

long AFileIO::bytesLeft() {
    if (input_ == nullptr) return 0;
    // The file's position is already past everything read into the chunk, so the unread chunk
    // bytes are added back: size 1000, position 800 and 50 unread give 250.
    std::int64_t rest = input_->size() - input_->tell();
    if (rest < 0) rest = 0;
    return static_cast<long>(rest + (inEnd_ - inCursor_));
}

int AFileIO::writeText(AFile* file, const std::string& text) {
    if (file == nullptr) {
        markWriteFailed();
        return kStreamError;
    }
    if (text.empty()) return kStreamOk;
    if (file->write(text.data(), static_cast<int>(text.size())) != static_cast<int>(text.size())) {
        markWriteFailed();
        return kStreamError;
    }
    return kStreamOk;
}

int AFileIO::writeLine() {
    if (output_.file == nullptr) {
        markWriteFailed();
        return kStreamError;
    }
    // Without buffering, pending_ is only scratch for one line, so leftover text is cleared first.
    if (!bufferOutput_) pending_.clear();
    indent(pending_);
    pending_ += lineBuffer();
    if (!bufferOutput_) {
        int result = writeText(output_.file, pending_);
        pending_.clear();
        return result;
    }
    // Lines collect until pending_ reaches 65536 bytes; a single flush then writes all of them.
    if (pending_.size() >= kOutputBlock) return flushOutput();
    return kStreamOk;
}

int AFileIO::writeBytes(const void* data, int count) {
    if (count <= 0) return kStreamOk;
    if (bufferOutput_ && output_.file != nullptr) {
        // Raw bytes join the same pending_ as buffered lines, so the two stay in the order they
        // were written.
        pending_.append(static_cast<const char*>(data), static_cast<size_t>(count));
        if (pending_.size() >= kOutputBlock) return flushOutput();
        return kStreamOk;
    }
    if (output_.file == nullptr || output_.file->write(data, count) != count) {
        markWriteFailed();
        return kStreamError;
    }
    return kStreamOk;
}

int AFileIO::writeLogLine() {
    // Having no log is not an error; the line is simply dropped.
    if (log_.file == nullptr) return kStreamOk;
    std::string text;
    indent(text);
    text += lineBuffer();
    // Unlike writeLine, this adds the newline here and writes at once, never buffering.
    text += '\n';
    return writeText(log_.file, text);
}
