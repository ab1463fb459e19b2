/*
 * Returns one shared windowless interface, built on first call and kept.
 */
#include "document/object_manager_ui.h"

ObjectManagerUi& windowlessObjectManagerUi() {
    static ObjectManagerUi windowless;
    return windowless;
}
