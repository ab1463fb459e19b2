/*
 * Keeps the process-wide OBJ reader in an atomic that any thread may set or read.
 */
#include "geometry/obj_file_reader.h"

#include <atomic>

namespace {

// Null until a reader is installed; callers must check before use.
std::atomic<ObjFileReader> gObjFileReader{nullptr};

}  // namespace

void setObjFileReader(ObjFileReader reader) {
    gObjFileReader.store(reader);
}

ObjFileReader objFileReader() {
    return gObjFileReader.load();
}
