// Small helpers of the extrusion tests: outlines from point lists and
// keyword text in and out of scenes.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "geometry/input_profile2.h"
#include "scene/model/scene_x.h"

// Appends a shape of one Linear run through the points; closed repeats the
// first point at the end.
inline void addPolygonShape(InputProfile2& outline, std::initializer_list<Vector2D> points,
                            bool closed = true) {
    outline.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = outline.shapes[outline.shapes.count - 1];
    shape.runs.append(Curve2());
    Curve2& run = shape.runs[0];
    run.setKind(kCurveLinear);
    for (const Vector2D& p : points) run.appendAnchor(p);
    if (closed) run.appendAnchor(*points.begin());
    shape.updateClosure();
}

// Reads keyword text with target on top of the stream, command by command
// until one fails or the text ends. The result of the last command.
inline int readKeywords(CommandEnabler& target, const std::string& text) {
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    MemCmdIO io(&target);
    io.setInput(&block, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}

// Reads keyword text with the scene on top of the stream, as a scene file's
// block is read. The result of the last command.
inline int readIntoScene(SceneX& scene, const std::string& text) {
    return readKeywords(scene, text);
}

// The block an object writes ("begin <class>" ... "end <class>").
inline std::string writtenBlock(CommandEnabler& object) {
    MemoryBlock block(0);
    MemCmdIO io(&object);
    io.setOutput(&block, 0);
    object.writeBlock(io);
    return std::string(reinterpret_cast<const char*>(block.data()),
                       static_cast<size_t>(io.outputOffset()));
}
