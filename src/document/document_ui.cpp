/*
 * Hands the managers the installed DocumentUi, or a built-in default when none is installed.
 */
#include "document/document_ui.h"

namespace {

DocumentUi defaultUi;
DocumentUi* installedUi = nullptr;

}  // namespace

DocumentUi& documentUi() {
    return installedUi != nullptr ? *installedUi : defaultUi;
}

void installDocumentUi(DocumentUi* ui) {
    installedUi = ui;
}
