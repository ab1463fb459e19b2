#include "core/command_enabler.h"

#include <cstdarg>
#include <cstring>

#include "core/c_locale.h"
#include "core/check.h"

namespace {

thread_local char messageBuffer[kCommandMessageSize];

// Tokens searched for a keyword before a load gives up.
constexpr int kKeywordSearchLimit = 100;

}  // namespace

const char* commandMessage() {
    return messageBuffer;
}

void clearCommandMessage() {
    messageBuffer[0] = '\0';
}

void setCommandMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatCv(format, args);
    va_end(args);
    size_t n = text.size() < kCommandMessageSize - 1 ? text.size() : kCommandMessageSize - 1;
    std::memcpy(messageBuffer, text.data(), n);
    messageBuffer[n] = '\0';
}

KeywordTable::KeywordTable(std::initializer_list<Entry> entries, int buckets) : names_(buckets) {
    handlers_.reserve(entries.size());
    for (const Entry& entry : entries) add(entry.first, entry.second);
    names_.freeze();
    buildQuickIndex();
}

KeywordTable::KeywordTable(const KeywordTable& base, std::initializer_list<Entry> entries,
                           int buckets)
    : names_(buckets) {
    handlers_.reserve(base.handlers_.size() + entries.size());
    for (const auto& entry : base.handlers_) add(entry.first.c_str(), entry.second);
    for (const Entry& entry : entries) add(entry.first, entry.second);
    names_.freeze();
    buildQuickIndex();
}

// The table is not shared before its construction ends, so filling it takes
// no lock: a class's first dispatch never waits for other threads' names.
void KeywordTable::add(const char* keyword, CommandHandler handler) {
    // A keyword given again (a class replacing its base's handler) keeps its
    // slot. The names are compared as the table stores them (cut at 255).
    for (auto& slot : handlers_) {
        if (std::strncmp(slot.first.c_str(), keyword, NameEntry::kMaxNameLength) == 0) {
            slot.second = handler;
            return;
        }
    }
    // The entry's value points at its slot in handlers_, which never moves:
    // the vector was reserved for every entry before the first add.
    CHECK_LT(handlers_.size(), handlers_.capacity());
    handlers_.emplace_back(keyword, handler);
    names_.internUnshared(keyword, &handlers_.back());
}

CommandHandler KeywordTable::find(const char* keyword) const {
    return find(std::string_view(keyword));
}

// The first and the last (up to) eight bytes of the keyword and its length,
// multiplied together: cheap, and keywords of one table rarely share all
// three. Below four bytes the first, middle and last byte stand in.
size_t KeywordTable::quickHome(std::string_view keyword) const {
    const size_t n = keyword.size();
    const char* p = keyword.data();
    uint64_t head = 0, tail = 0;
    if (n >= 8) {
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        head = low;
        tail = high;
    } else if (n > 0) {
        head = uint64_t{static_cast<unsigned char>(p[0])} |
               uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
               uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    }
    uint64_t h = (head * 0x9e3779b97f4a7c15ull) ^ (tail + n) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 29;
    h *= 0xff51afd7ed558ccdull;
    return static_cast<size_t>(h >> quickShift_);
}

void KeywordTable::buildQuickIndex() {
    size_t size = 16;
    unsigned shift = 60;
    while (size < 4 * handlers_.size()) {
        size *= 2;
        --shift;
    }
    if (handlers_.size() >= 0xFFFF) return;  // too many for the index: names_ alone
    quick_.assign(size, 0);
    quickShift_ = shift;
    for (size_t k = 0; k < handlers_.size(); ++k) {
        const std::string& keyword = handlers_[k].first;
        // Only names the table stores whole: the name table's cut applies to
        // the rest.
        if (keyword.size() > size_t{NameEntry::kMaxNameLength} ||
            keyword.find('\0') != std::string::npos)
            continue;
        size_t i = quickHome(keyword);
        while (quick_[i] != 0) i = (i + 1) & (size - 1);
        quick_[i] = static_cast<std::uint16_t>(k + 1);
    }
}

CommandHandler KeywordTable::find(std::string_view keyword) const {
    if (!quick_.empty() && keyword.size() <= size_t{NameEntry::kMaxNameLength}) {
        const size_t mask = quick_.size() - 1;
        for (size_t i = quickHome(keyword);; i = (i + 1) & mask) {
            std::uint16_t slot = quick_[i];
            if (slot == 0) break;
            const std::string& name = handlers_[slot - 1u].first;
            if (name.size() == keyword.size() &&
                std::memcmp(name.data(), keyword.data(), keyword.size()) == 0)
                return handlers_[slot - 1u].second;
        }
    }
    const NameEntry* entry = names_.find(keyword);
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return static_cast<const std::pair<std::string, CommandHandler>*>(entry->value)->second;
}

int CommandEnabler::readCommand(CommandIO& io) {
    clearCommandMessage();
    char token[CommandIO::kTokenSize];
    for (int left = kKeywordSearchLimit; left > 0; --left) {
        int length = 0;
        int status = io.readToken(token, sizeof token, &length);
        // (15 is the marker's length: most tokens are told apart by it alone.)
        if (length == 15 && std::memcmp(token, kEndOfStream, 15) == 0) return kStreamEnd;
        if (status == kStreamEnd) return 0;  // the input is used up
        if (CommandHandler handler =
                commandTable().find(std::string_view(token, static_cast<size_t>(length)))) {
            int result = handler(io, *this);
            if (result == kStreamError)
                setCommandMessage(
                    "Error processing scene command <<%s>> for class <<%s>> at byte %ld, line %d.",
                    token, className(), io.bytePosition(), io.lineNumber());
            return result;
        }
        if (left == 1) break;
        if (commandMessage()[0] == '\0')
            setCommandMessage(
                "Warning: Recovering from scene data error for command <<%s>> for class <<%s>> "
                "at byte %ld, line %d.",
                token, className(), io.bytePosition(), io.lineNumber());
    }
    setCommandMessage("Scene error: unknown command <<%s>> for class <<%s>> at byte %ld, line %d.",
                      token, className(), io.bytePosition(), io.lineNumber());
    return kStreamError;
}

int CommandEnabler::writeBlock(CommandIO& io) {
    io.writeFormatted("begin %s\n", className());
    io.pushObject(this);
    int result = writeCommands(io);
    io.popObject();
    io.writeFormatted("end %s\n", className());
    return result;
}

int CommandEnabler::writeIndexedBlock(CommandIO& io, int index) {
    io.writeFormatted("begin %s %d\n", className(), index);
    io.pushObject(this);
    int result = writeCommands(io);
    io.popObject();
    io.writeFormatted("end %s\n", className());
    return result;
}

int endBlockHandler(CommandIO& io, CommandEnabler& target) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, target.className()) != 0) return kStreamError;
    io.popObject();
    return kStreamOk;
}

int refuseBlockHandler(CommandIO& io, CommandEnabler&) {
    char name[CommandIO::kTokenSize];
    io.readToken(name, sizeof name);
    return kStreamError;
}

std::string escapeQuotes(const char* text) {
    std::string out;
    size_t length = std::strlen(text);
    out.reserve(length + 8);
    size_t i = 0;
    while (i < length) {
        if (text[i] != '\\' && text[i] != '"') {
            out += text[i++];
            continue;
        }
        size_t run = 0;
        while (i < length && text[i] == '\\') {
            ++run;
            ++i;
        }
        bool beforeQuote = i < length && text[i] == '"';
        bool atEnd = i == length;
        out.append(beforeQuote || atEnd ? 2 * run : run, '\\');
        if (beforeQuote) {
            out += "\\\"";
            ++i;
        }
    }
    return out;
}

void copyCommandMessage(char* buffer) {
    std::strncpy(buffer, commandMessage(), kCommandMessageSize - 1);
    buffer[kCommandMessageSize - 1] = '\0';
}
