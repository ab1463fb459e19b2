/*
 * Stores a file's path and derives its file name from it.
 */
#include "toolkit/file_spec.h"

void qvFileSpec::set(const char* path) {
    path_ = path != nullptr ? path : "";
    fileNameOfPath(path_.c_str(), name_, sizeof name_);
}
