/*
 * Holds the one installed frame manager link and the shared tab pictures. Loading creates only the
 * pictures still missing; unloading deletes them all and resets each slot to null.
 */
#include "toolkit/frame/frame_manager_link.h"

#include "toolkit/frame/frame_tree.h"
#include "toolkit/picture.h"

qvPicture* tabPictures[kTabPictureCount] = {};

namespace {

FrameManagerLink* installedLink = nullptr;

}  // namespace

FrameManagerLink* frameManagerLink() {
    return installedLink;
}

void setFrameManagerLink(FrameManagerLink* link) {
    installedLink = link;
}

void loadTabPictures() {
    for (int i = 0; i < kTabPictureCount; ++i) {
        // A slot already filled is kept, so a second call leaks nothing and reloads nothing.
        if (!tabPictures[i]) tabPictures[i] = new qvPicture(kFirstTabPictureId + i);
    }
}

void unloadTabPictures() {
    for (qvPicture*& picture : tabPictures) {
        delete picture;
        picture = nullptr;
    }
}

// The base link keeps no button workspaces, so taking ownership of the tree means deleting it at
// once.
void FrameManagerLink::assignButtonWorkspace(int, qvFrameTree* tree) {
    delete tree;
}
