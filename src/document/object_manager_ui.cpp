#include "document/object_manager_ui.h"

namespace {

ObjectManagerUi defaultUi;
ObjectManagerUi* installedUi = nullptr;

}  // namespace

ObjectManagerUi& objectManagerUi() {
    return installedUi != nullptr ? *installedUi : defaultUi;
}

void installObjectManagerUi(ObjectManagerUi* ui) {
    installedUi = ui;
}
