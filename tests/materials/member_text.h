// Scene members written to and read from memory, as scene files hold them.
#pragma once

#include <algorithm>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "scene/model/scene_x.h"

// The member's "begin" ... "end" block.
inline std::string writtenBlock(SceneMember& member) {
    MemoryBlock out(0);
    MemCmdIO io(nullptr);
    io.setOutput(&out, 0);
    member.writeBlock(io);
    return std::string(out.data(), static_cast<size_t>(io.outputOffset()));
}

// Reads text into a scene as a scene file is read; 0 or the first error.
inline int readSceneBlocks(SceneX& target, const std::string& text) {
    MemoryBlock input(text.size());
    std::copy(text.begin(), text.end(), input.data());
    MemCmdIO io(&target);
    io.setInput(&input, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result == kStreamEnd ? 0 : result;
}
