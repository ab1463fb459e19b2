// PDF-based Illustrator files: the walk from the trailer through the
// cross-reference table to the private-data streams, windows of the file in
// the line buffer, and the streams read (and inflated) as one text.
//
// The walk trusts nothing in the file: every offset, count and length is
// checked against the file's size before it is used, and anything missing
// or out of range ends the walk (the parse then fails as unreadable).
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/afile.h"
#include "formats/ai_parser.h"

namespace {

// Bytes searched for "startxref" at the end of the file, for "xref" at
// the offset it gives, and loaded at an object.
constexpr int kTrailerSearch = 32;
constexpr int kXrefSearch = 5;
constexpr int kXrefEarlier = 64;
constexpr int kObjectWindow = 2048;
// The window moves on when fewer bytes of capacity than these remain.
constexpr int kXrefEntryRoom = 32;
constexpr int kPrivateEntryRoom = 101;
// The shortest line a cross-reference entry can have ("0 0 n" and a line
// end): no count may promise more entries than that allows.
constexpr int kShortestXrefEntry = 6;

const char kPrivateKey[] = "/AIPrivateData";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

voidpf allocateForInflate(voidpf, uInt items, uInt size) {
    if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
    return std::malloc(static_cast<size_t>(items) * size);
}

void freeForInflate(voidpf, voidpf address) {
    std::free(address);
}

}  // namespace

bool AIParser::loadRange(int64_t offset, int64_t length) {
    if (file_ == nullptr || offset < 0 || offset >= fileSize_ || length <= 0) return false;
    length = std::min<int64_t>({length, fileSize_ - offset, kLineCapacity});
    if (windowStart_ >= 0 && offset >= windowStart_ && offset + length <= windowStart_ + valid_) {
        position_ = static_cast<int>(offset - windowStart_);
        return true;
    }
    windowStart_ = -1;
    valid_ = position_ = 0;
    buffer_[0] = 0;
    if (file_->seekFromMark(offset) != 0) return false;
    int got = file_->read(buffer_.data(), static_cast<int>(length));
    if (got <= 0) return false;
    windowStart_ = offset;
    valid_ = got;
    buffer_[valid_] = 0;
    return true;
}

int AIParser::searchWindow(const char* text, int windowLength, bool returnStart, bool move) {
    std::string_view wanted(text);
    int end = position_ + std::min(windowLength, remaining());
    std::string_view window(buffer_.data() + position_, static_cast<size_t>(end - position_));
    size_t at = window.find(wanted);
    if (at == std::string_view::npos) return -1;
    int result =
        position_ + static_cast<int>(at) + (returnStart ? 0 : static_cast<int>(wanted.size()));
    if (move) position_ = result;
    return result;
}

void AIParser::skipLine() {
    while (position_ < valid_ && buffer_[position_] != '\r' && buffer_[position_] != '\n') {
        ++position_;
    }
    while (position_ < valid_ && (buffer_[position_] == '\r' || buffer_[position_] == '\n')) {
        ++position_;
    }
}

bool AIParser::readInt(int64_t& value) {
    while (position_ < valid_ && isSpace(buffer_[position_])) ++position_;
    bool negative = false;
    if (position_ < valid_ && (buffer_[position_] == '-' || buffer_[position_] == '+')) {
        negative = buffer_[position_++] == '-';
    }
    int digits = 0;
    int64_t number = 0;
    while (position_ < valid_ && buffer_[position_] >= '0' && buffer_[position_] <= '9') {
        number = number * 10 + (buffer_[position_++] - '0');
        // Nothing in the walk is larger than a 32-bit count or offset.
        if (number > INT_MAX) return false;
        ++digits;
    }
    if (digits == 0) return false;
    value = negative ? -number : number;
    return true;
}

int AIParser::seekObject(int32_t number, int32_t generation) {
    // An absent object is -1; entry 0 is an object like any other.
    int64_t index = static_cast<int64_t>(number) - xrefFirst_;
    if (index < 0 || index >= static_cast<int64_t>(xref_.size())) return -1;
    const XrefEntry& entry = xref_[static_cast<size_t>(index)];
    if (entry.offset < 0 || entry.offset >= fileSize_ || entry.generation != generation) return -1;
    if (!loadRange(entry.offset, kObjectWindow)) return -1;
    return static_cast<int>(index);
}

int AIParser::findReference(const char* key, int windowLength) {
    if (searchWindow(key, windowLength, false, true) < 0) return -1;
    int64_t number = 0, generation = 0;
    if (!readInt(number) || !readInt(generation)) return -1;
    return seekObject(static_cast<int32_t>(number), static_cast<int32_t>(generation));
}

bool AIParser::walkPdf() {
    bool walked = walkPdfTables();
    // The cross-reference table serves the walk only.
    std::vector<XrefEntry>().swap(xref_);
    if (!walked || streams_.empty()) return false;
    nextStream_ = 0;
    return nextPrivateDataStream();
}

bool AIParser::walkPdfTables() {
    // The trailer: "startxref" in the last bytes, then the table's offset.
    int64_t tail = std::min<int64_t>(fileSize_, kLineCapacity);
    if (!loadRange(fileSize_ - tail, tail)) return false;
    position_ = std::max(0, valid_ - kTrailerSearch);
    if (searchWindow("startxref", kTrailerSearch, false, true) < 0) return false;
    skipLine();
    int64_t xrefOffset = 0;
    if (!readInt(xrefOffset) || xrefOffset < 0 || xrefOffset >= fileSize_) return false;

    // The table: "xref" at that offset, or a little before it.
    if (!loadRange(xrefOffset, kLineCapacity)) return false;
    if (searchWindow("xref", kXrefSearch, false, true) < 0) {
        if (!loadRange(std::max<int64_t>(0, xrefOffset - kXrefEarlier), kLineCapacity))
            return false;
        if (searchWindow("xref", kXrefSearch + kXrefEarlier, false, true) < 0) return false;
    }
    skipLine();
    int64_t first = 0, count = 0;
    if (!readInt(first) || !readInt(count) || first < 0 || count < 0) return false;
    int64_t after = windowStart_ + position_;
    if (count > (fileSize_ - after) / kShortestXrefEntry || first + count > INT_MAX) return false;
    xrefFirst_ = first;
    xref_.clear();
    for (int64_t i = 0; i < count; ++i) {
        if (kLineCapacity - position_ < kXrefEntryRoom && windowStart_ + valid_ < fileSize_) {
            if (!loadRange(windowStart_ + position_, kLineCapacity)) return false;
        }
        skipLine();
        XrefEntry entry;
        int64_t offset = 0, generation = 0;
        if (!readInt(offset) || !readInt(generation)) return false;
        while (position_ < valid_ && isSpace(buffer_[position_])) ++position_;
        if (position_ >= valid_) return false;
        char type = buffer_[position_++];
        if (type != 'n' && type != 'f') return false;
        entry.number = static_cast<int32_t>(first + i);
        entry.generation = static_cast<int32_t>(generation);
        // A free entry is no object; an offset outside the file is checked
        // when the object is sought.
        entry.offset = type == 'n' ? offset : -1;
        xref_.push_back(entry);
    }

    // Root, Pages, the first page, its Illustrator piece, the Private
    // dictionary.
    if (findReference("Root", remaining()) < 0) return false;
    if (findReference("Pages", 256) < 0) return false;
    int pages = position_;
    if (searchWindow("Kids [", 256, false, true) < 0) {
        position_ = pages;
        if (searchWindow("Kids[", 256, false, true) < 0) return false;
    }
    int64_t kid = 0, kidGeneration = 0;
    if (!readInt(kid) || !readInt(kidGeneration)) return false;
    if (seekObject(static_cast<int32_t>(kid), static_cast<int32_t>(kidGeneration)) < 0)
        return false;
    if (findReference("Illustrator", 2048) < 0) return false;
    int privateIndex = findReference("Private", 1024);
    if (privateIndex < 0) return false;

    // The private-data keys, in the order the dictionary lists them, up to
    // the ">" that ends it. Windows move on through the file as needed;
    // each key takes bytes of the file, so the list cannot outgrow it.
    streams_.clear();
    if (!loadRange(xref_[static_cast<size_t>(privateIndex)].offset, kLineCapacity)) return false;
    const int keyLength = static_cast<int>(std::strlen(kPrivateKey));
    for (;;) {
        int key = searchWindow(kPrivateKey, remaining(), true, false);
        int close = streams_.empty() ? -1 : searchWindow(">", remaining(), true, false);
        if (close >= 0 && (key < 0 || close < key)) break;
        if (key < 0) {
            if (windowStart_ + valid_ >= fileSize_) break;
            // On to the next window, keeping what may start a key.
            int keepFrom = std::max(position_, valid_ - (keyLength - 1));
            if (keepFrom <= 0) return false;
            if (!loadRange(windowStart_ + keepFrom, kLineCapacity)) return false;
            continue;
        }
        position_ = key;
        if (kLineCapacity - position_ < kPrivateEntryRoom && windowStart_ + valid_ < fileSize_) {
            if (!loadRange(windowStart_ + position_, kLineCapacity)) return false;
        }
        position_ += keyLength;
        while (position_ < valid_ && !isSpace(buffer_[position_])) ++position_;
        int64_t number = 0, generation = 0;
        if (!readInt(number) || !readInt(generation)) return false;
        StreamEntry stream;
        stream.number = static_cast<int32_t>(number);
        stream.generation = static_cast<int32_t>(generation);
        streams_.push_back(stream);
    }

    // Each stream: compressed when "/Filter" comes early in its dictionary
    // and before "stream"; its length, given or referenced; where its data
    // starts.
    for (StreamEntry& stream : streams_) {
        if (seekObject(stream.number, stream.generation) < 0) return false;
        if (searchWindow("<", remaining(), false, true) < 0) return false;
        int filter = searchWindow("/Filter", 32, false, false);
        int data = searchWindow("stream", 64, false, false);
        stream.compressed = filter >= 0 && (data < 0 || filter < data);
        if (searchWindow("Length", 64, false, true) < 0) return false;
        int64_t length = 0, generation = 0;
        if (!readInt(length)) return false;
        // "n g R" refers to the object holding the length.
        int afterLength = position_;
        int64_t lengthObject = -1, lengthGeneration = 0;
        if (readInt(generation)) {
            while (position_ < valid_ && isSpace(buffer_[position_])) ++position_;
            if (position_ < valid_ && buffer_[position_] == 'R') {
                lengthObject = length;
                lengthGeneration = generation;
            }
        }
        position_ = afterLength;
        if (searchWindow("stream", 64, false, true) < 0) return false;
        // The data starts after the line end that follows the keyword.
        if (position_ < valid_ && buffer_[position_] == '\r') ++position_;
        if (position_ < valid_ && buffer_[position_] == '\n') ++position_;
        stream.offset = windowStart_ + position_;
        if (lengthObject >= 0) {
            if (seekObject(static_cast<int32_t>(lengthObject),
                           static_cast<int32_t>(lengthGeneration)) < 0)
                return false;
            if (searchWindow("obj", 12, false, true) < 0) return false;
            if (!readInt(length)) return false;
        }
        if (length < 0 || stream.offset > fileSize_ || length > fileSize_ - stream.offset) {
            return false;
        }
        stream.length = length;
    }
    return true;
}

void AIParser::endInflate() {
    if (inflateRunning_ && zstream_ != nullptr) inflateEnd(zstream_.get());
    inflateRunning_ = false;
    zstream_.reset();
}

bool AIParser::nextPrivateDataStream() {
    endInflate();
    if (nextStream_ >= streams_.size()) return false;
    const StreamEntry& stream = streams_[nextStream_++];
    streamCompressed_ = stream.compressed;
    streamRemaining_ = stream.length;
    if (file_ == nullptr || file_->seekFromMark(stream.offset) != 0) return false;
    if (!streamCompressed_) return true;
    if (inflateInput_.empty()) inflateInput_.resize(kInflateInput);
    zstream_ = std::make_unique<z_stream>();
    z_stream& z = *zstream_;
    z.next_in = inflateInput_.data();
    z.avail_in = 0;
    z.next_out = reinterpret_cast<Bytef*>(buffer_.data());
    z.avail_out = 0;
    z.data_type = Z_UNKNOWN;
    z.zalloc = allocateForInflate;
    z.zfree = freeForInflate;
    z.opaque = nullptr;
    if (inflateInit(&z) != Z_OK) {
        zstream_.reset();
        return false;
    }
    inflateRunning_ = true;
    return true;
}

bool AIParser::refillFromStream(int keep) {
    int room = kLineCapacity - valid_;
    bool finished = false;
    if (room > 0 && streamCompressed_) {
        if (!inflateRunning_) {
            endOfInput_ = true;
            buffer_[valid_] = 0;
            return true;
        }
        z_stream& z = *zstream_;
        if (z.avail_in == 0 && streamRemaining_ > 0) {
            int want = static_cast<int>(std::min<int64_t>(kInflateInput, streamRemaining_));
            int got = file_->read(inflateInput_.data(), want);
            streamRemaining_ = got < want ? 0 : streamRemaining_ - got;
            z.next_in = inflateInput_.data();
            z.avail_in = static_cast<uInt>(std::max(got, 0));
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer_.data() + valid_);
        z.avail_out = static_cast<uInt>(room);
        int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_OK || result == Z_STREAM_END) {
            valid_ += room - static_cast<int>(z.avail_out);
            finished = result == Z_STREAM_END;
        } else {
            // Damaged or cut-off data ends the text here; what came before
            // it stays read.
            valid_ = keep;
            endOfInput_ = true;
        }
    } else if (room > 0) {
        int want = static_cast<int>(std::min<int64_t>(room, streamRemaining_));
        int got = want > 0 ? file_->read(buffer_.data() + valid_, want) : 0;
        valid_ += std::max(got, 0);
        streamRemaining_ = got < want ? 0 : streamRemaining_ - got;
        finished = streamRemaining_ == 0;
    }
    if (finished && !endOfInput_) {
        if (nextStream_ >= streams_.size() || !nextPrivateDataStream()) endOfInput_ = true;
    }
    buffer_[valid_] = 0;
    return true;
}
