// Persistent classes and their keyword tables.
//
// Every class that stores itself in the keyword format derives from
// CommandEnabler. It writes its keyword lines in writeCommands, names itself
// in className (the name written after "begin" and "end") and hands out its
// class's KeywordTable in commandTable; reading dispatches each keyword to
// the handler that the table of the object on top of the stream's stack
// gives for it.
//
// How a class registers its keywords (once per process, never per object):
//
//   class Curve2 : public CommandEnabler {
//   public:
//       const char* className() const override { return "Curve2"; }
//       const KeywordTable& commandTable() const override { return keywords(); }
//       int writeCommands(CommandIO& io) override;
//       static const KeywordTable& keywords();
//   private:
//       int readClosed(CommandIO& io);
//   };
//
//   const KeywordTable& Curve2::keywords() {
//       static const KeywordTable table({
//           {"closed", keywordHandler<Curve2, &Curve2::readClosed>},
//           {"end", endBlockHandler},
//       });
//       return table;
//   }
//
// The function-local static is built, thread-safely, the first time any
// Curve2 is read or asks for its table, and is only read afterwards. A class
// that shares keywords with its base passes the base's table first:
// `KeywordTable table(Base::keywords(), {...})`; its own entries replace the
// base's handlers of the same keyword.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command_io.h"
#include "core/name_table.h"

// A keyword handler reads the keyword's values from the stream into the
// target. 0 done, -1 error (the dispatch then reports "Error processing
// scene command ...").
using CommandHandler = int (*)(CommandIO& io, CommandEnabler& target);

// Adapts a member function `int T::f(CommandIO&)` to a CommandHandler.
template <class T, int (T::*Method)(CommandIO&)>
int keywordHandler(CommandIO& io, CommandEnabler& target) {
    return (static_cast<T&>(target).*Method)(io);
}

// The keywords of one class: keyword -> handler, filled once at
// construction and then frozen, so lookups from several threads take no
// lock.
class KeywordTable {
public:
    using Entry = std::pair<const char*, CommandHandler>;
    static constexpr int kBuckets = 4093;

    explicit KeywordTable(std::initializer_list<Entry> entries, int buckets = kBuckets);
    KeywordTable(const KeywordTable& base, std::initializer_list<Entry> entries,
                 int buckets = kBuckets);
    KeywordTable(const KeywordTable&) = delete;
    KeywordTable& operator=(const KeywordTable&) = delete;

    // The handler of a keyword (case-sensitive), or null.
    CommandHandler find(const char* keyword) const;
    CommandHandler find(std::string_view keyword) const;
    int count() const { return static_cast<int>(handlers_.size()); }

private:
    void add(const char* keyword, CommandHandler handler);
    // Fills quick_ once every keyword is in.
    void buildQuickIndex();
    // The slot of quick_ where a keyword of that spelling starts its probe.
    size_t quickHome(std::string_view keyword) const;

    NameTable names_;
    std::vector<std::pair<std::string, CommandHandler>> handlers_;
    // An open-addressed index of the keywords (1 + their place in
    // handlers_, 0 for an empty slot), a power of two in size. It answers
    // every lookup of a keyword exactly as spelt; anything else (no such
    // keyword, a token cut by the name table's rules) goes to names_.
    std::vector<std::uint16_t> quick_;
    unsigned quickShift_ = 63;
};

class CommandEnabler {
public:
    virtual ~CommandEnabler() = default;

    // Writes the object's keyword lines (nested objects through writeBlock).
    // 0 on success.
    virtual int writeCommands(CommandIO& io) = 0;
    virtual const KeywordTable& commandTable() const = 0;
    virtual const char* className() const = 0;

    // Reads tokens until one is a keyword of this object's class and calls
    // its handler. Up to 99 unknown tokens are skipped (the first is
    // reported as a warning in commandMessage); the 100th is an error.
    // Returns 0 (also when the input is used up), the handler's result,
    // -1, or -3 at the end-of-stream marker.
    int readCommand(CommandIO& io);

    // Writes "begin <class>", the object's keyword lines one level deeper
    // and "end <class>"; the end line is written even when writeCommands
    // fails. Returns writeCommands' result.
    int writeBlock(CommandIO& io);
    // The same with the indexed opening line "begin <class> <index>".
    int writeIndexedBlock(CommandIO& io, int index);
};

// The "end" handler: reads the class name that follows, pops the stream's
// object stack when it is the target's class name, else -1.
int endBlockHandler(CommandIO& io, CommandEnabler& target);
// A "begin" handler for classes that hold no nested objects: reads the class
// name and refuses it.
int refuseBlockHandler(CommandIO& io, CommandEnabler& target);

// Prepares a text for writing between double quotes: each double quote gets
// a backslash, and a run of backslashes before a double quote or at the end
// of the text is doubled, so the reader gives back exactly this text.
std::string escapeQuotes(const char* text);

// The last keyword-stream warning or error of this thread, cleared at the
// start of every keyword dispatch. At most 263 characters.
constexpr int kCommandMessageSize = 264;
const char* commandMessage();
void setCommandMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clearCommandMessage();
// Copies commandMessage() with its terminating zero into buffer, which holds
// kCommandMessageSize bytes.
void copyCommandMessage(char* buffer);
