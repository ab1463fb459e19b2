// Helpers of the workspace tests: a frame manager link that hands out
// holders made here and keeps the layouts handed to it, stored trees built
// from a compact description, and reading and writing layout blocks.
#pragma once

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/frame/frame_window.h"

class RecordingFrameManager : public FrameManagerLink {
public:
    qvPanel* panelFrame(int number, bool) override {
        auto found = holders.find(number);
        return found == holders.end() ? nullptr : found->second;
    }
    void takeLayout(qvFrameTree* tree) override { layouts.emplace_back(tree); }
    qvWindow* setupWindow() override { return nullptr; }
    qvWindow* frameArea() override { return area; }

    std::map<int, qvPanel*> holders;
    std::vector<std::unique_ptr<qvFrameTree>> layouts;
    qvWindow* area = nullptr;
};

// A stored leaf or inner node.
inline std::unique_ptr<qvFrameTreeNode> leaf(const qvRect& r, std::vector<int> numbers = {},
                                             int selected = 0) {
    auto n = std::make_unique<qvFrameTreeNode>();
    n->rect = r;
    for (int number : numbers) n->panels.append(number);
    n->selected = selected;
    return n;
}

inline std::unique_ptr<qvFrameTreeNode> inner(int direction, const qvRect& r, int split,
                                              std::unique_ptr<qvFrameTreeNode> a,
                                              std::unique_ptr<qvFrameTreeNode> b) {
    auto n = std::make_unique<qvFrameTreeNode>();
    n->direction = direction;
    n->rect = r;
    n->split = split;
    n->first = std::move(a);
    n->second = std::move(b);
    return n;
}

// A root object whose "begin" makes a layout tree, as the frame manager's
// reader does.
class LayoutReader : public CommandEnabler {
public:
    const char* className() const override { return "LayoutReader"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({{"begin", beginTree}});
        return table;
    }
    int writeCommands(CommandIO&) override { return 0; }

private:
    static int beginTree(CommandIO& io, CommandEnabler&) {
        char name[CommandIO::kTokenSize];
        io.readToken(name, sizeof name);
        if (std::strcmp(name, "qvFrameTree") != 0) return -1;
        io.pushObject(new qvFrameTree());  // the link takes it at its end
        return 0;
    }
};

inline std::string writeLayout(qvFrameTree& tree) {
    MemoryBlock block(16);
    MemCmdIO io(&tree);
    io.setOutput(&block, 0);
    tree.writeBlock(io);
    io.finishOutput();
    return std::string(block.data(), block.size());
}

// Reads layout blocks; the trees go to the link. The status of the last
// command read.
inline int readLayouts(const std::string& text) {
    MemoryBlock block;
    block.resize(text.size());
    std::memcpy(block.data(), text.data(), text.size());
    LayoutReader reader;
    MemCmdIO io(&reader);
    io.setInput(&block, 0);
    int status = 0;
    while (io.isOpen() && (status = io.readNextCommand()) == 0) {
    }
    return status;
}
