// Lazily evaluated outputs of scene members.
//
// Everything a member computes from its parameters (outlines, sweeps,
// meshes, bounds) is held in an OutputPort: a cached result with its
// parameters (Settings) and named inputs (PortLink) fed by ports of other
// members. Nothing is pushed downstream: a reader asks a port for its value,
// and the port recomputes only when it was marked dirty, when an input is
// unconnected or carries other parameters than required, or when an input was
// computed more recently than the port itself. Recency is told by change
// stamps from one process-wide 64-bit counter, so it never wraps in practice.
//
// A link cycle (possible in data read from a file) never recurses forever: a
// port that is met again while it is being checked, evaluated or touched
// counts as invalid and yields no value.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/name_table.h"

class SceneMember;
class PortLink;

// The evaluation levels of geometry. A member keeps one port of each kind
// per level and names it with the level's name as prefix ("PreviewBounds").
enum class DetailLevel : int { Preview = 0, Render = 1, Preview2D = 2 };

constexpr int kDetailLevelCount = 3;

// "Preview", "Render" or "Preview2D".
const char* detailLevelName(DetailLevel level);
std::ostream& operator<<(std::ostream& out, DetailLevel level);

// Takes a change stamp: increments the process-wide counter and returns the
// new value. Safe on any thread.
uint64_t takeChangeStamp();
// The counter's current value (the last stamp taken).
uint64_t currentChangeStamp();
// Sets the counter, for tests.
void resetChangeStampCounter(uint64_t value = 0);

// The parameters of one kind of port. Each port kind has its own subclass.
class Settings {
public:
    virtual ~Settings() = default;
    // True when any value differs from other's, a Settings of the same kind.
    virtual bool differs(const Settings& other) const = 0;
    virtual std::unique_ptr<Settings> clone() const = 0;
    // Copies other, a Settings of the same kind, into this one; false when
    // the kind does not copy in place (the holder then takes a clone).
    virtual bool copyFrom(const Settings& /*other*/) { return false; }
};

// The links of a port (its inputs, or the links it feeds), in insertion
// order. The first four are held in place: most ports have one input and few
// dependents, so building a member's ports allocates nothing here.
class PortLinkList {
public:
    PortLinkList() = default;
    ~PortLinkList();
    PortLinkList(const PortLinkList&) = delete;
    PortLinkList& operator=(const PortLinkList&) = delete;

    int size() const { return size_; }
    PortLink* operator[](int i) const { return data_[i]; }
    PortLink* const* begin() const { return data_; }
    PortLink* const* end() const { return data_ + size_; }
    void push_back(PortLink* link);
    // Removes the first occurrence of link, keeping the order of the rest.
    void erase(const PortLink* link);
    // Keeps the links for which keep(link) is true, in their order.
    template <typename Keep>
    void keepIf(Keep keep) {
        int kept = 0;
        for (int i = 0; i < size_; ++i)
            if (keep(data_[i])) data_[kept++] = data_[i];
        size_ = kept;
    }
    void clear() { size_ = 0; }

private:
    PortLink* inline_[4] = {};
    PortLink** data_ = inline_;
    int size_ = 0;
    int capacity_ = 4;
};

class OutputPort {
public:
    // Enters the port in owner's port table under name (at most 63
    // characters kept).
    OutputPort(const char* name, SceneMember* owner);
    virtual ~OutputPort();
    OutputPort(const OutputPort&) = delete;
    OutputPort& operator=(const OutputPort&) = delete;

    // Builds the output from settings (null before the first setSettings)
    // and the inputs' source ports. False on failure.
    virtual bool compute(const Settings* settings) = 0;
    // The current output (owned by the port), or null.
    virtual void* output() = 0;
    // Ports that own large outputs free them here.
    virtual void releaseOutput() {}
    // A port that always takes settings of one kind keeps a member of that
    // kind and returns it here: settings of that kind are copied into it
    // (through Settings::copyFrom) instead of into a heap copy, which saves
    // the port an allocation and a free.
    virtual Settings* settingsRoom() { return nullptr; }

    // Not dirty, and every input connected, with the required settings, older
    // than this port and itself valid. An invalid input marks this port
    // dirty.
    virtual bool isValid();
    // Clears dirty, takes a new stamp, then touches every connected source.
    virtual void touch();
    virtual bool hasUnconnectedInput() const;
    // Keeps a copy of settings and marks the port dirty, unless it holds
    // settings that do not differ.
    virtual void setSettings(const Settings& settings);
    // setSettings, then evaluate.
    virtual void* evaluateWith(const Settings& settings);
    // Recomputes when not valid (a new stamp on success) and returns the
    // output; null when the computation fails or the port is met again
    // inside its own evaluation (a link cycle).
    virtual void* evaluate();
    void* value() { return evaluate(); }
    void* valueWith(const Settings& settings) { return evaluateWith(settings); }

    const char* name() const { return name_; }
    SceneMember* owner() const { return owner_; }
    const Settings* settings() const { return settings_; }
    bool isDirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    uint64_t stamp() const { return stamp_; }
    int inputCount() const { return inputs_.size(); }
    PortLink* inputAt(int i) const { return inputs_[i]; }

    // For a member being destroyed, before its ports go: cuts every link
    // between two ports of owner's port table and leaves those ports without
    // an owner, so that each port and link then goes without searching
    // another's lists or the table. Links to or from ports of other members
    // stay, and still unlink themselves when they go.
    static void detachForOwnerTeardown(const SceneMember& owner);

    // Port names are kept to this many characters.
    static constexpr int kNameLength = 63;

private:
    friend class PortLink;

    // Replaces the held settings by held, which lies in the port's room when
    // inRoom is set, else on the heap (the port then owns it).
    void holdSettings(Settings* held, bool inRoom);

    char name_[kNameLength + 1];
    // A heap copy that the port owns, or the subclass's room (see
    // settingsRoom); null before the first setSettings.
    Settings* settings_ = nullptr;
    bool settingsInRoom_ = false;
    bool dirty_ = false;
    uint64_t stamp_ = 0;
    PortLinkList inputs_;      // this port's inputs, in build order
    PortLinkList dependents_;  // links of other ports fed by this one
    SceneMember* owner_;
    // Set while the port is being checked, evaluated or touched, so that a
    // link cycle ends instead of recursing.
    bool validating_ = false;
    bool evaluating_ = false;
    bool touching_ = false;
};

// A named input of a port, fed by a port of another member found by member
// name and port name. The link does not own its source port; when that port
// is destroyed the link becomes unconnected.
class PortLink {
public:
    // Appends the link to port's inputs. The link keeps inputName itself,
    // not a copy: it must outlive the link (links are named by literals).
    PortLink(const char* inputName, OutputPort* port);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Feeds the link from the port named portName of the member that source
    // names. A member without such a port leaves the link as it was and
    // prints "bad link". Unless the link already fed from that very port,
    // the owning port is marked dirty and releases its output.
    void connect(const NameHandle& source, const char* portName);
    // The same as connect with the name of port, when the caller already
    // holds port (a port of the member that source names).
    void connectPort(const NameHandle& source, OutputPort* port);
    // Sets the settings the source port must hold for the input to be valid.
    void setSettings(const Settings& settings);
    bool isValid();
    void touchSource();
    // Hands the link's required settings to its source port, evaluates it
    // and returns its value: the common start of every compute that reads
    // an input. Null when the link is unconnected or the source yields
    // nothing.
    void* sourceValue();

    OutputPort* port() const { return port_; }
    const char* inputName() const { return inputName_; }
    const NameHandle& source() const { return source_; }
    OutputPort* sourcePort() const { return sourcePort_; }
    const Settings* requiredSettings() const { return required_.get(); }

private:
    friend class OutputPort;
    void setSourcePort(OutputPort* port);

    OutputPort* port_;
    // Not copied: an object holds a few dozen links, and a copy of each name
    // would make up more than half of a link's size.
    const char* inputName_;
    NameHandle source_;
    OutputPort* sourcePort_ = nullptr;
    std::unique_ptr<Settings> required_;
};
