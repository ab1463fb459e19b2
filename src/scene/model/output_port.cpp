#include "scene/model/output_port.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>
#include <typeinfo>

#include "scene/model/scene_member.h"

namespace {

std::atomic<uint64_t> changeStampCounter{0};

// Clears a flag when the scope ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

const char* detailLevelName(DetailLevel level) {
    switch (level) {
        case DetailLevel::Preview:
            return "Preview";
        case DetailLevel::Render:
            return "Render";
        case DetailLevel::Preview2D:
            return "Preview2D";
    }
    return "";
}

std::ostream& operator<<(std::ostream& out, DetailLevel level) {
    return out << detailLevelName(level);
}

uint64_t takeChangeStamp() {
    return changeStampCounter.fetch_add(1) + 1;
}

uint64_t currentChangeStamp() {
    return changeStampCounter.load();
}

void resetChangeStampCounter(uint64_t value) {
    changeStampCounter.store(value);
}

static_assert(OutputPort::kNameLength == SceneMember::kPortNameLength);

PortLinkList::~PortLinkList() {
    if (data_ != inline_) delete[] data_;
}

void PortLinkList::push_back(PortLink* link) {
    if (size_ == capacity_) {
        // A list that outgrows its inline room is mostly a mesh port's
        // dependents: an object's dynamic mesh feeds a dozen ports. Its first
        // heap storage takes room for 16, so that it is made once.
        const int grownCapacity = data_ == inline_ ? 16 : 2 * capacity_;
        auto* grown = new PortLink*[static_cast<size_t>(grownCapacity)];
        std::copy(data_, data_ + size_, grown);
        if (data_ != inline_) delete[] data_;
        data_ = grown;
        capacity_ = grownCapacity;
    }
    data_[size_++] = link;
}

// Links mostly go in reverse order of linking: the search starts at the end.
void PortLinkList::erase(const PortLink* link) {
    for (int i = size_ - 1; i >= 0; --i) {
        if (data_[i] != link) continue;
        std::copy(data_ + i + 1, data_ + size_, data_ + i);
        --size_;
        return;
    }
}

OutputPort::OutputPort(const char* name, SceneMember* owner) : owner_(owner) {
    size_t length = strnlen(name, kNameLength);
    std::memcpy(name_, name, length);
    name_[length] = '\0';
    if (owner_ != nullptr) owner_->addPort(this, name_);
}

OutputPort::~OutputPort() {
    // Links of other ports that fed from this one become unconnected.
    for (PortLink* link : dependents_) {
        link->sourcePort_ = nullptr;
        if (link->port_ != nullptr) link->port_->dirty_ = true;
    }
    // The links are members of the subclass and are already gone.
    for (PortLink* link : inputs_)
        if (link != nullptr) link->port_ = nullptr;
    if (owner_ != nullptr) owner_->removePort(this);
    holdSettings(nullptr, false);
}

void OutputPort::holdSettings(Settings* held, bool inRoom) {
    if (settings_ != nullptr && !settingsInRoom_) delete settings_;
    settings_ = held;
    settingsInRoom_ = inRoom;
}

// Two passes: the first reads the links' ports (to tell the owner's links
// from other members') while they are all still set, the second clears them.
void OutputPort::detachForOwnerTeardown(const SceneMember& owner) {
    const int count = owner.portCount();
    for (int i = 0; i < count; ++i) {
        owner.portAt(i)->dependents_.keepIf([&owner](PortLink* link) {
            if (link->port_ == nullptr || link->port_->owner_ != &owner) return true;
            link->sourcePort_ = nullptr;
            return false;
        });
    }
    for (int i = 0; i < count; ++i) {
        OutputPort* port = owner.portAt(i);
        for (PortLink* link : port->inputs_) link->port_ = nullptr;
        port->inputs_.clear();
        port->owner_ = nullptr;
    }
}

bool OutputPort::isValid() {
    if (dirty_) return false;
    if (validating_) return false;  // met again through a link cycle
    FlagGuard guard(validating_);
    for (PortLink* link : inputs_) {
        if (!link->isValid()) {
            dirty_ = true;
            return false;
        }
    }
    return true;
}

void OutputPort::touch() {
    if (touching_) return;
    FlagGuard guard(touching_);
    dirty_ = false;
    stamp_ = takeChangeStamp();
    for (PortLink* link : inputs_) link->touchSource();
}

bool OutputPort::hasUnconnectedInput() const {
    for (const PortLink* link : inputs_)
        if (link->sourcePort_ == nullptr) return true;
    return false;
}

void OutputPort::setSettings(const Settings& settings) {
    if (settings_ != nullptr && !settings.differs(*settings_)) return;
    if (settings_ == nullptr || typeid(*settings_) != typeid(settings) ||
        !settings_->copyFrom(settings)) {
        Settings* room = settingsRoom();
        if (room != nullptr && room != settings_ && typeid(*room) == typeid(settings) &&
            room->copyFrom(settings))
            holdSettings(room, true);
        else
            holdSettings(settings.clone().release(), false);
    }
    dirty_ = true;
}

void* OutputPort::evaluateWith(const Settings& settings) {
    setSettings(settings);
    return evaluate();
}

void* OutputPort::evaluate() {
    if (evaluating_) return nullptr;  // the port feeds itself through a cycle
    FlagGuard guard(evaluating_);
    if (!isValid()) {
        if (!compute(settings_)) {
            dirty_ = true;
            return nullptr;
        }
        dirty_ = false;
        stamp_ = takeChangeStamp();
    }
    return output();
}

PortLink::PortLink(const char* inputName, OutputPort* port) : port_(port), inputName_(inputName) {
    if (port_ != nullptr) port_->inputs_.push_back(this);
}

PortLink::~PortLink() {
    setSourcePort(nullptr);
    if (port_ != nullptr) port_->inputs_.erase(this);
}

void PortLink::setSourcePort(OutputPort* source) {
    if (sourcePort_ == source) return;
    if (sourcePort_ != nullptr) sourcePort_->dependents_.erase(this);
    sourcePort_ = source;
    if (sourcePort_ != nullptr) sourcePort_->dependents_.push_back(this);
}

void PortLink::connect(const NameHandle& source, const char* portName) {
    // Held once for the handle operations below: the lock is recursive, and
    // taking it again on the owning thread is cheap.
    std::lock_guard<NameTableLock> names(nameTableLock());
    auto* member = static_cast<SceneMember*>(source.member());
    if (member != nullptr) {
        // Relinking to the port already linked (objects relink all their
        // ports after each change) skips the search of the port table.
        if (sourcePort_ != nullptr && sourcePort_->owner() == member &&
            source_.table() != nullptr && source_.equals(source) &&
            std::strcmp(sourcePort_->name(), portName) == 0)
            return;
        OutputPort* found = member->findPort(portName);
        if (found == nullptr) {
            std::fputs("bad link", stdout);
            return;
        }
        connectPort(source, found);
        return;
    }
    if (port_ != nullptr) {
        port_->dirty_ = true;
        port_->releaseOutput();
    }
}

void PortLink::connectPort(const NameHandle& source, OutputPort* port) {
    std::lock_guard<NameTableLock> names(nameTableLock());
    // (An unconnected link names no table and so is never equal.)
    if (source_.table() != nullptr && source_.equals(source) && sourcePort_ == port) return;
    source_.assign(source);
    setSourcePort(port);
    if (port_ != nullptr) {
        port_->dirty_ = true;
        port_->releaseOutput();
    }
}

void PortLink::setSettings(const Settings& settings) {
    if (required_ != nullptr && !settings.differs(*required_)) return;
    if (required_ == nullptr || typeid(*required_) != typeid(settings) ||
        !required_->copyFrom(settings))
        required_ = settings.clone();
}

bool PortLink::isValid() {
    if (sourcePort_ == nullptr) return false;
    if (required_ != nullptr) {
        const Settings* held = sourcePort_->settings();
        if (held == nullptr || required_->differs(*held)) return false;
    }
    if (port_ == nullptr || sourcePort_->stamp() >= port_->stamp()) return false;
    return sourcePort_->isValid();
}

void PortLink::touchSource() {
    if (sourcePort_ != nullptr) sourcePort_->touch();
}

void* PortLink::sourceValue() {
    if (sourcePort_ == nullptr) return nullptr;
    if (required_ != nullptr) sourcePort_->setSettings(*required_);
    return sourcePort_->evaluate();
}
