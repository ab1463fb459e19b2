#include "core/box.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Box3D& box) {
    return out << "[x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".." << box.maxY
               << ", z " << box.minZ << ".." << box.maxZ << ']';
}

std::ostream& operator<<(std::ostream& out, const Box2D& box) {
    return out << "[x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".." << box.maxY
               << ']';
}
