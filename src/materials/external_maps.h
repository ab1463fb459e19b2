// External maps: image maps whose picture is not a file of the scene but
// comes from outside (a numbered layer map that the layer-map shader asks
// for, the background media). Such a map is named "|ExtMap" followed by a
// text (or a number) and linked to an image file whose path is that same
// name.
#pragma once

class ImageMap;
class SceneX;

// The image map named "|ExtMap" + text, made (with its image file) when the
// scene has none. Null for a null text or when the name is taken by a member
// of another kind.
ImageMap* findOrCreateExternalMap(SceneX& scene, const char* text);
// The same for "|ExtMap" followed by the decimal number.
ImageMap* findOrCreateExternalMap(SceneX& scene, int number);
