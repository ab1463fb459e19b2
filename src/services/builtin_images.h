// The three built-in pictures: the backgrounds of material and light-style
// swatch thumbnails, and a third picture that nothing reads. They are made
// once while the application starts (after the built-in scene is read) and
// freed at exit together with the built-in scene.
#pragma once

class ImageBuffer;

// Reads the built-in scene when that has not happened yet, then makes each
// picture that does not exist yet. -1 when there is no built-in scene (it
// could not be read); 0 otherwise, also when it was read before.
int createBuiltinImages();
// Frees the built-in scene, then the pictures.
void freeBuiltinImages();
// The material and light-style backgrounds (null before they are made).
void builtinImages(ImageBuffer** materialBackground, ImageBuffer** lightStyleBackground);
ImageBuffer* spareBuiltinImage();
// Replaces the two backgrounds (owned from now on; the old ones are freed).
void setBuiltinImages(ImageBuffer* materialBackground, ImageBuffer* lightStyleBackground);
// Forgets all three pictures without freeing them.
void resetBuiltinImages();
