// The keyword stream: the one text format in which every persistent class of
// the program writes and reads itself.
//
// Written form: one line per keyword, indented by one space per object on the
// stream's object stack, values separated by single spaces, LF line ends; a
// nested object is a "begin <class>" ... "end <class>" block. Read form: a
// sequence of tokens separated by blanks (space, tab, CR, LF); a token that
// starts with '#' is a comment up to the line end; a token that starts with a
// double quote runs to the closing quote and may span lines.
//
// Quoted text escaping. A run of n backslashes directly before a double quote
// inside quoted text means: n odd, (n-1)/2 backslashes and a literal quote;
// n even, n/2 backslashes and the closing quote. Backslashes anywhere else
// stand for themselves. escapeQuotes() writes text so that it reads back
// exactly; files written before backslash runs were doubled read the same
// unless a stored text held a backslash right before a double quote.
//
// CommandIO is the abstract carrier; AFileIO (files), MemCmdIO (memory
// blocks), StringsIO (text compiled into the program) and TerminalIO
// (standard streams) carry the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "core/grow_array.h"

class CommandEnabler;

// Return codes shared by the stream operations.
enum : int { kStreamOk = 0, kStreamError = -1, kStreamEnd = -3 };

// The line that closes a memory stream (and may close any stream).
extern const char kEndOfStream[];

class CommandIO {
public:
    // The size of the line buffer of the original format; lines longer than
    // this are written whole all the same.
    static constexpr int kLineBufferSize = 50000;
    // Keyword and value tokens are cut to this many characters.
    static constexpr int kTokenSize = 256;

    CommandIO(CommandEnabler* root, bool createMissing);
    virtual ~CommandIO();
    CommandIO(const CommandIO&) = delete;
    CommandIO& operator=(const CommandIO&) = delete;

    // Writing. Writers format one line (keyword, values and the final line
    // feed) into the line buffer, then call writeLine, which emits the
    // indentation and the buffer.
    std::string& lineBuffer() { return line_; }
    size_t lineEnd() const { return line_.size(); }
    static constexpr int lineBufferSize() { return kLineBufferSize; }
    // Replaces the line buffer with formatted text (C locale, no length limit).
    void formatLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends formatted text to the line buffer.
    void appendLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // formatLine, then writeLine.
    int writeFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    virtual int writeLine() = 0;
    virtual int writeBytes(const void* data, int count) = 0;
    // Replaces the line buffer with two lowercase hex digits per byte.
    virtual int formatHex(const void* data, int count);
    virtual int writeLogLine() { return 0; }
    // Hands output that the stream holds back to its destination. 0, or -1
    // once any write failed.
    virtual int flushOutput() { return writeFailed_ ? kStreamError : kStreamOk; }
    // True once any write to the output failed (a full disk, a closed file):
    // savers check it before they keep what they wrote. Output held back is
    // flushed first.
    bool writeFailed() {
        flushOutput();
        return writeFailed_;
    }
    // True when the stream has somewhere to write other than its own input:
    // keywords that answer by writing into the stream they were read from
    // are refused on streams without one.
    virtual bool hasOutput() const { return false; }

    // Reading.
    virtual bool isOpen();
    virtual long bytePosition() = 0;
    // The next token, cut to size - 1 characters and NUL-terminated; its
    // length (as cut) goes to *length when given. 0, or -3 at the end of
    // input.
    int readToken(char* buffer, int size, int* length = nullptr);
    // The next token whole. 0, or -3 at the end of input.
    int readToken(std::string& token) { return nextToken(token); }
    // Exactly count raw bytes of a payload that follows a count line.
    virtual int readBytes(void* buffer, int count) = 0;
    // Raw bytes still unread, or -1 when unknown: payload readers check a
    // stored byte count against it before they allocate.
    virtual long bytesLeft() { return -1; }

    int readDouble(double* value);
    // count values in order; the values read before a failure stay stored.
    int readDoubles(double* values, int count);
    int readDouble6(double values[6]);
    int readMatrix(double values[16]);
    int readVector3(double values[3]);
    int readVector2(double values[2]);
    // Three floats, or four when count is 4.
    int readFloats(float* values, int count);
    // "on" is 1, "off" is 0, anything else is read as an integer.
    int readSwitch(int* value);
    // A switch as a flag: any non-zero value sets it. The flag is left as it
    // was when the value does not read.
    int readFlag(bool* value);
    int readFlag(std::uint8_t* value);
    int readInt(int* value);
    int readUnsigned(unsigned* value);
    int readUnsignedLong(unsigned long* value);

    // The object stack: entry 0 is the root; "begin" handlers push the
    // object they create, "end" handlers pop it.
    void pushObject(CommandEnabler* object) { objectStack_.append(object); }
    void popObject() {
        if (objectStack_.count > 0) --objectStack_.count;
    }
    int depth() const { return objectStack_.count; }
    CommandEnabler* topObject() const {
        return objectStack_.count > 0 ? objectStack_.data[objectStack_.count - 1] : nullptr;
    }
    CommandEnabler* rootObject() const {
        return objectStack_.count > 0 ? objectStack_.data[0] : nullptr;
    }
    // The folder of the document being read, "" when unknown: handlers that
    // read a path stored relative to the document resolve it from there.
    // File streams set it when they open their input.
    const std::string& documentFolder() const { return documentFolder_; }
    // The path of the file being read, "" when the input is no file.
    virtual const char* inputPath() const { return ""; }
    void setDocumentFolder(const char* folder) { documentFolder_ = folder ? folder : ""; }

    // When set, handlers that name a member the scene lacks create a
    // placeholder of that name instead of dropping the reference.
    bool createMissing() const { return createMissing_; }

    // Hands the next keyword to the object on top of the stack.
    int readNextCommand();

    // The line of the input where reading stopped: the line of the last
    // byte consumed (1 before any), where a line feed belongs to the line it
    // ends. Line feeds of binary payloads count too, so that the number
    // matches the file as a text editor shows it. Error messages of keyword
    // readers name it.
    int lineNumber();

protected:
    // Token scanning over an input window [inCursor_, inEnd_) that refill()
    // replaces when it is used up. Every kind of stream reads its tokens
    // with the same rules; they differ only in where the bytes come from.
    virtual bool refill() { return false; }
    // Counts the line feeds of the window that is used up, then refills it.
    // Reads go through here rather than through refill(), so that no
    // window leaves without being counted.
    bool nextWindow();
    // New input: reading stands on line 1, and from is where the line
    // feeds are counted from (the start of the input, or null while there
    // is no window yet).
    void startLineCount(const char* from) {
        linesBefore_ = 0;
        lineMark_ = windowStart_ = from;
        lastWindowEndedLine_ = false;
    }
    // Counts the line feeds up to the cursor and drops the input window.
    void dropWindow();
    virtual int nextToken(std::string& token) { return scanToken(token); }
    int scanToken(std::string& token);
    // Whether an input byte is at the cursor (refilling the window as needed).
    bool haveInput();
    // The next input byte without consuming it, or -1 at the end of input.
    int peekByte();
    void skipByte() {
        ++inCursor_;
        ++consumed_;
    }
    void indent(std::string& out) const { out.append(static_cast<size_t>(depth()), ' '); }
    void markWriteFailed() { writeFailed_ = true; }

    const char* inCursor_ = nullptr;
    const char* inEnd_ = nullptr;
    long consumed_ = 0;  // bytes consumed since the input was opened

private:
    int readScanned(bool (*scan)(const char*, void*), void* value);
    // The next token in scratch_, cut to kTokenSize - 1 characters; null at
    // the end of input.
    const char* scanNumberToken();
    // Number reads first look at the token in place: after skipping blanks,
    // the start of a plain token that ends (with a blank) inside the input
    // window, its end in *end; null when the token is quoted, a comment, or
    // may go on past the window (the general scan then reads it).
    const char* windowToken(const char** end);
    // Consumes the token windowToken gave and the blank after it.
    void takeWindowToken(const char* end);
    // The next token converted by parse (in place where windowToken gives
    // it); with onOff, "on" reads as 1 and "off" as 0.
    template <typename T>
    int readNumber(T* value, const char* (*parse)(const char*, const char*, T*), bool onOff);

    // Line feeds counted before lineMark_, a place in the current window
    // (or null without one); the rest are counted when asked.
    long linesBefore_ = 0;
    const char* lineMark_ = nullptr;
    // Where the current window starts, and whether the window before it
    // ended with a line feed (the last byte consumed while the cursor stands
    // at a window's start).
    const char* windowStart_ = nullptr;
    bool lastWindowEndedLine_ = false;
    GrowArray<CommandEnabler*> objectStack_;
    bool createMissing_;
    std::string documentFolder_;
    bool writeFailed_ = false;
    std::string line_;
    std::string scratch_;  // the token of the fixed-size and number reads
};
