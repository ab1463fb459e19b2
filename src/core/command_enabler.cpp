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
}

KeywordTable::KeywordTable(const KeywordTable& base, std::initializer_list<Entry> entries,
                           int buckets)
    : names_(buckets) {
    handlers_.reserve(base.handlers_.size() + entries.size());
    for (const auto& entry : base.handlers_) add(entry.first.c_str(), entry.second);
    for (const Entry& entry : entries) add(entry.first, entry.second);
    names_.freeze();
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

CommandHandler KeywordTable::find(std::string_view keyword) const {
    const NameEntry* entry = names_.find(keyword);
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return static_cast<const std::pair<std::string, CommandHandler>*>(entry->value)->second;
}

int CommandEnabler::readCommand(CommandIO& io) {
    clearCommandMessage();
    std::string token;
    for (int left = kKeywordSearchLimit; left > 0; --left) {
        int status = io.readToken(token);
        // (15 is the marker's length: most tokens are told apart by it alone.)
        if (token.size() == 15 && token == kEndOfStream) return kStreamEnd;
        if (status == kStreamEnd) return 0;  // the input is used up
        if (token.size() > static_cast<size_t>(CommandIO::kTokenSize - 1))
            token.resize(CommandIO::kTokenSize - 1);
        if (CommandHandler handler = commandTable().find(std::string_view(token))) {
            int result = handler(io, *this);
            if (result == kStreamError)
                setCommandMessage(
                    "Error processing scene command <<%s>> for class <<%s>> at byte %ld.",
                    token.c_str(), className(), io.bytePosition());
            return result;
        }
        if (left == 1) break;
        if (commandMessage()[0] == '\0')
            setCommandMessage(
                "Warning: Recovering from scene data error for command <<%s>> for class <<%s>> "
                "at byte %ld.",
                token.c_str(), className(), io.bytePosition());
    }
    setCommandMessage("Scene error: unknown command <<%s>> for class <<%s>> at byte %ld.",
                      token.c_str(), className(), io.bytePosition());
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
