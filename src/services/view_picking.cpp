/*
 * Turns a pixel of a view into a world ray through the camera and picks along it. pickAtViewPoint
 * does the work; the other three functions wrap it and return the object or the hit element's
 * material part. The camera's aspect may be changed while the ray is computed, and it is set back
 * before the pick.
 */
#include "services/view_picking.h"

#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// The view coordinate of pixel p of n: 0 at the first pixel, 1 at the last.
double viewCoordinate(int p, int n) {
    // For n > 1, pixel 0 maps to 0 and pixel n-1 maps to 1; for example p = 3, n = 5 gives 0.75. A
    // single pixel maps to 0.5.
    return n > 1 ? static_cast<double>(p) / (n - 1) : 0.5;
}

}  // namespace

bool pickAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height, int x,
                     int y, Object** object, int* element, bool useOutputAspect,
                     const GrowArray<SceneMember*>* candidates) {
    // The outputs are cleared first, so every early return leaves "nothing hit".
    if (object != nullptr) *object = nullptr;
    if (element != nullptr) *element = -1;
    // This also keeps outputHeight from being a divisor of zero in the aspect sums below.
    if (width <= 0 || height <= 0 || view.outputHeight <= 0) return false;
    double u = viewCoordinate(x, width);
    double v = viewCoordinate(y, height);
    // The aspect is saved here and restored once the ray has been built, so the camera leaves the
    // call as it came in.
    double aspect = camera.aspect();
    double pixelAspect = view.pixelAspect;
    if (useOutputAspect) {
        camera.setAspect(static_cast<double>(view.outputWidth) / view.outputHeight);
        pixelAspect = 1.0;
    }
    if (!view.pickOptions[0]) {
        double frame = view.outputWidth * pixelAspect / view.outputHeight;
        if (frame > 0 && camera.aspect() > frame) {
            // k scales the distance from the centre. For example, an output frame of 16:9 (about
            // 1.778) and a camera aspect of 2.4 give k = 1.35, and u = 0.2 becomes 0.5 - 1.35 *
            // 0.3 = 0.095.
            double k = camera.aspect() / frame;
            u = 0.5 - k * (0.5 - u);
            v = 0.5 - k * (0.5 - v);
        }
    }
    double ray[6];
    camera.worldRayAt(ray, u, v);
    camera.setAspect(aspect);
    return pickAlongRay(view, *camera.scene(), ray, object, element, 0, 0, 0, candidates);
}

Object* objectAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                          int x, int y, bool useOutputAspect,
                          const GrowArray<SceneMember*>* candidates) {
    Object* object = nullptr;
    int element = -1;
    pickAtViewPoint(view, camera, width, height, x, y, &object, &element, useOutputAspect,
                    candidates);
    return object;
}

int objectAndPartAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                             int x, int y, const GrowArray<SceneMember*>* candidates,
                             Object** object) {
    Object* hit = nullptr;
    int element = -1;
    bool found =
        pickAtViewPoint(view, camera, width, height, x, y, &hit, &element, false, candidates);
    if (object != nullptr) *object = hit;
    // hit is dereferenced only when the pick reports a hit.
    return found ? hit->elementPart(element, true, DetailLevel::Preview) : -1;
}

int elementPartAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                           int x, int y, const GrowArray<SceneMember*>* candidates) {
    // A null object pointer means only the part is returned. The output aspect is not used.
    return objectAndPartAtViewPoint(view, camera, width, height, x, y, candidates, nullptr);
}
