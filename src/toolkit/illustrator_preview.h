// The Illustrator open dialog's preview: the thumbnail picture of a file and the window
// class "qvAiThumb" that shows it in a 128 x 128 square.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/picture.h"

// The thumbnail of the Illustrator file at the program path, as a 24-bit picture; null when
// the file has no readable thumbnail.
std::unique_ptr<qvPicture> readIllustratorThumbnail(const char* path);

// The picture the open Illustrator dialog shows, or null.
qvPicture* illustratorPreviewPicture();
// The preview window of the open Illustrator dialog, or null.
HWND illustratorPreviewWindow();
